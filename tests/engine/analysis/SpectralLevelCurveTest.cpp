/*
 * Pins down how a level becomes a brightness and then a colour, mostly through tables of inputs
 * and expected values. The simple mapping (floor, rise, brightness) is checked first, then the
 * editable curve made from it, its tidying and its interpolation, and last the colour maps that
 * take the result. The render settings must give the same values as the free function and the
 * curve, so a change to one path has to be made in the others. The snapshot checks in between
 * cover which analysis results count as complete, usable and current.
 */
#include "engine/analysis/spectral/SpectralColours.h"
#include "engine/analysis/spectral/SpectralRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace velmora::engine::spectral;

namespace
{
// Works out the expected value independently of the tested function, before brightness. Here e is
// the floor as a level (-45 dB is 0.5) and rise is the share of the range above it over which the
// smoothstep climbs. For x = 0.75, e = 0.5, rise = 0.5: base is 0.5, g is 0.25 / 0.25 = 1, so the
// result is 0.5. The small minimums keep the divisors above zero when e reaches 1.
float smoothRamp (float x, float e, float rise)
{
    const float base = std::clamp ((x - e) / std::max (1.0f - e, 0.001f), 0.0f, 1.0f);
    const float g = std::clamp ((x - e) / std::max ((1.0f - e) * rise, 0.0001f), 0.0f, 1.0f);
    return g * g * (3.0f - 2.0f * g) * base;
}
} // namespace

TEST (SpectralLevelCurve, SimpleLevelAtTheFloorsRiseAndBrightness)
{
    struct Case
    {
        float level, floorDb, rise, brightness, expected;
        const char* what;
    };

    // The floor maps to a level as 1 + floorDb / 90, so -90 dB is 0, -45 dB is 0.5 and 0 dB is 1.
    // The 0.0028 of the sixth row is the smoothstep of 0.1, which is 0.028, times the ramp 0.1.
    const Case cases[] = {
        { 0.0f, -90.0f, 1.0f, 1.0f, 0.0f, "floor -90 dB: level 0 is dark" },
        { 1.0f, -90.0f, 1.0f, 1.0f, 1.0f, "floor -90 dB: level 1 is full" },
        { 0.5f, -90.0f, 1.0f, 1.0f, 0.25f, "smoothstep 0.5 times the ramp 0.5" },
        { 0.99f, 0.0f, 1.0f, 1.0f, 0.0f, "floor 0 dB: every level under 1 is dark" },
        { 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, "floor 0 dB: level 1 has no room to rise" },
        { 0.1f, -90.0f, 1.0f, 1.0f, 0.0f, "0.0028 is at or under 0.003" },
        { 0.2f, -45.0f, 1.0f, 1.0f, 0.0f, "below the floor" },
        { 0.5f, -90.0f, 1.0f, 0.05f, std::pow (0.25f, 10.0f), "brightness under 0.1 counts as 0.1" },
        { 0.5f, -90.0f, 1.0f, 4.0f, std::pow (0.25f, 0.25f), "brightness 4 takes the fourth root" },
        { 0.75f, -45.0f, 0.5f, 1.0f, smoothRamp (0.75f, 0.5f, 0.5f), "rise 0.5 over the upper half" },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (spectrogramLevel (c.level, c.floorDb, c.rise, c.brightness), c.expected, 1.0e-6f) << c.what;

    // The settings' simple mapping is the same function
    SpectralRenderSettings settings;
    settings.floorDb = -45.0f;
    settings.kneeWidth = 0.5f;
    settings.brightness = 2.0f;

    // With the floor at 0.5 and the rise ending at 0.75, these levels fall below the floor, within
    // the rise, past it and at the top.
    for (const float x : { 0.3f, 0.55f, 0.8f, 1.0f })
        EXPECT_FLOAT_EQ (levelCurve (x, settings), spectrogramLevel (x, -45.0f, 0.5f, 2.0f)) << x;
}

TEST (SpectralLevelCurve, SimpleCurveStartsAsTheSimpleMapping)
{
    using Points = std::vector<std::pair<float, float>>;

    // The rise ends at k = e + (1 - e) * rise. Here that is 0 + 1 * 1 = 1, so the two end points
    // are enough.
    const auto full = makeSimpleLevelCurve (-90.0f, 1.0f, 1.0f);
    EXPECT_TRUE (full.custom);
    EXPECT_EQ (full.points, (Points { { 0.0f, 0.0f }, { 1.0f, 1.0f } })) << "no floor point, k is 1";

    const auto knee = makeSimpleLevelCurve (-45.0f, 0.5f, 1.0f);
    // Stops the test before the indexing below if the list is shorter.
    ASSERT_EQ (knee.points.size(), 4u);
    EXPECT_EQ (knee.points[0], std::make_pair (0.0f, 0.0f));
    EXPECT_EQ (knee.points[1], std::make_pair (0.5f, 0.0f));
    // k is 0.5 + 0.5 * 0.5 = 0.75. The curve stays at 0 up to the floor point at 0.5 and then
    // climbs through this one.
    EXPECT_FLOAT_EQ (knee.points[2].first, 0.75f);
    EXPECT_FLOAT_EQ (knee.points[2].second, spectrogramLevel (0.75f, -45.0f, 0.5f, 1.0f));
    EXPECT_EQ (knee.points[3], std::make_pair (1.0f, 1.0f));

    // A floor of 0 dB: the rise ends beyond 0.97 and level 1 is dark
    const auto closed = makeSimpleLevelCurve (0.0f, 1.0f, 1.0f);
    // The floor point lands on x = 1 beside the end point and both are kept, so a curve may hold
    // two equal points.
    EXPECT_EQ (closed.points, (Points { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 0.0f } }));
}

TEST (SpectralLevelCurve, TidySortsClampsAndFillsShortLists)
{
    using Points = std::vector<std::pair<float, float>>;

    struct Case
    {
        Points in, expected;
    };

    // Fewer than two points are replaced by the identity line, even when one was given. Otherwise
    // both coordinates are clamped to 0..1 and the points sorted by x, and no end points are
    // added: the third list ends at 0.8 and the fourth starts at 0.5.
    const Case cases[] = {
        { {}, { { 0.0f, 0.0f }, { 1.0f, 1.0f } } },
        { { { 0.4f, 0.9f } }, { { 0.0f, 0.0f }, { 1.0f, 1.0f } } },
        { { { 0.8f, 0.2f }, { -0.5f, 1.5f }, { 0.3f, -1.0f } }, { { 0.0f, 1.0f }, { 0.3f, 0.0f }, { 0.8f, 0.2f } } },
        { { { 2.0f, 0.5f }, { 0.5f, 0.5f } }, { { 0.5f, 0.5f }, { 1.0f, 0.5f } } },
    };

    for (const auto& c : cases)
    {
        SpectralCurve curve;
        curve.points = c.in;
        curve.tidy();
        EXPECT_EQ (curve.points, c.expected) << c.in.size();
    }

    // One point reads as the identity once tidied
    SpectralCurve one;
    one.custom = true;
    one.points = { { 0.5f, 0.8f } };
    one.tidy();

    for (const float x : { 0.0f, 0.25f, 0.5f, 0.9f, 1.0f })
        EXPECT_FLOAT_EQ (one.valueAt (x), x);
}

TEST (SpectralLevelCurve, ValueAtIsPiecewiseLinearAndSafeAtOneX)
{
    SpectralCurve curve;
    curve.points = { { 0.2f, 0.1f }, { 0.6f, 0.9f } };

    struct Case
    {
        float x, expected;
    };

    // Outside the outer points the curve stays flat at their values: 0.1 below x = 0.2 and 0.9
    // above x = 0.6.
    for (const auto& c :
         { Case { 0.0f, 0.1f }, Case { 0.2f, 0.1f }, Case { 0.4f, 0.5f }, Case { 0.6f, 0.9f }, Case { 1.0f, 0.9f } })
        EXPECT_FLOAT_EQ (curve.valueAt (c.x), c.expected) << c.x;

    // Two points at one x: the first value up to and at it, the second beyond
    curve.points = { { 0.5f, 0.2f }, { 0.5f, 0.7f } };
    EXPECT_FLOAT_EQ (curve.valueAt (0.3f), 0.2f);
    EXPECT_FLOAT_EQ (curve.valueAt (0.5f), 0.2f);
    EXPECT_FLOAT_EQ (curve.valueAt (0.50001f), 0.7f);

    curve.points = { { 0.0f, 0.0f }, { 0.5f, 0.2f }, { 0.5f, 0.7f }, { 1.0f, 1.0f } };
    EXPECT_FLOAT_EQ (curve.valueAt (0.5f), 0.2f);
    // Halfway between (0.5, 0.7) and (1, 1): the second point of the step starts this segment.
    EXPECT_FLOAT_EQ (curve.valueAt (0.75f), 0.85f);
    // The step has zero width, and interpolating across it would divide by zero.
    EXPECT_TRUE (std::isfinite (curve.valueAt (0.5f)));

    // Fewer than two points: the level itself
    curve.points = { { 0.3f, 0.9f } };
    EXPECT_FLOAT_EQ (curve.valueAt (0.3f), 0.3f);
    // The level is clamped to 1 even when there is no line to follow.
    EXPECT_FLOAT_EQ (curve.valueAt (1.7f), 1.0f);

    // The render settings' custom curve reads the same way
    SpectralRenderSettings settings;
    settings.customCurve = true;
    settings.customCurvePoints = { { 0.0f, 0.0f }, { 0.5f, 0.2f }, { 0.5f, 0.7f }, { 1.0f, 1.0f } };
    EXPECT_FLOAT_EQ (levelCurve (0.75f, settings), 0.85f);
}

TEST (SpectralLevelCurve, SnapshotChecks)
{
    // Sets the value count apart from frames times rows so that the two can disagree.
    auto grid = [] (int frames, int rows, size_t values)
    {
        SpectralAnalysisSnapshot s;
        s.frameCount = frames;
        s.rows = rows;
        s.magnitudes.assign (values, 0.5f);
        return s;
    };

    struct GridCase
    {
        int frames, rows;
        size_t values;
        bool expected;
    };

    // 3 x 4 needs 12 values. Surplus values are accepted, one missing is not, and a zero or
    // negative dimension fails whatever the count.
    for (const auto& c : { GridCase { 3, 4, 12, true }, GridCase { 3, 4, 13, true }, GridCase { 3, 4, 11, false },
                           GridCase { 0, 4, 12, false }, GridCase { 3, 0, 12, false }, GridCase { -1, 4, 0, false },
                           GridCase { 2, -3, 6, false } })
        EXPECT_EQ (snapshotGridComplete (grid (c.frames, c.rows, c.values)), c.expected)
            << c.frames << " x " << c.rows << " with " << c.values;

    struct FineCase
    {
        int frames;
        size_t peaks, edges;
        bool expected;
    };

    // The offsets need exactly one entry more than there are frames, and the peaks must not be
    // empty. Zero frames with one offset still pass, so this check alone does not promise a frame
    // to draw.
    for (const auto& c : { FineCase { 2, 5, 3, true }, FineCase { 2, 0, 3, false }, FineCase { 2, 5, 2, false },
                           FineCase { 2, 5, 4, false }, FineCase { 0, 1, 1, true } })
    {
        SpectralAnalysisSnapshot s;
        s.frameCount = c.frames;
        s.peaks.resize (c.peaks);
        // The offsets are all zero, so a passing case shows that the check looks at list lengths
        // and not at how the offsets divide the peaks.
        s.peakOffsets.assign (c.edges, 0);
        EXPECT_EQ (fineSnapshotUsable (s), c.expected) << c.frames << " frames, " << c.peaks << " peaks, " << c.edges;
    }

    // Two snapshots with equal contents: only the address decides which one is current, and null
    // never counts as current, not even against null.
    const auto a = std::make_shared<SpectralAnalysisSnapshot>(), b = std::make_shared<SpectralAnalysisSnapshot>();

    struct CurrentCase
    {
        const SpectralAnalysisSnapshot *held, *current;
        bool expected;
    };

    for (const auto& c : { CurrentCase { a.get(), a.get(), true }, CurrentCase { a.get(), b.get(), false },
                           CurrentCase { a.get(), nullptr, false }, CurrentCase { nullptr, a.get(), false },
                           CurrentCase { nullptr, nullptr, false } })
        EXPECT_EQ (isCurrentSnapshot (c.held, c.current), c.expected);
}

TEST (SpectralLevelCurve, ColourMapsRunThroughTheirStops)
{
    struct Case
    {
        int map;
        float level;
        std::uint32_t mono, expected;
        const char* what;
    };

    // Ice, Viridis and Green have evenly spaced stops, so thirds hit the inner ones exactly. The
    // mono argument matters only to map 3, which runs from near black through that colour at 0.5.
    const Case cases[] = {
        { 1, 0.0f, 0, 0xff020617u, "Ice starts near black" },
        { 1, 1.0f / 3.0f, 0, 0xff123c8cu, "Ice's second stop" },
        { 1, 1.0f, 0, 0xffffffffu, "Ice ends white" },
        { 2, 2.0f / 3.0f, 0, 0xff35b779u, "Viridis's third stop" },
        { 4, 0.0f, 0, 0xff020a07u, "Green starts near black" },
        { 4, 1.0f, 0, 0xfff7fee7u, "Green's last stop" },
        { 4, 2.0f, 0, 0xfff7fee7u, "levels above 1 count as 1" },
        { 0, 0.2f, 0, 0xff38004du, "Inferno at the end of its first band" },
        { 0, 1.0f, 0, 0xfff7fa66u, "Inferno's top" },
        { 3, 0.5f, 0xff22c55eu, 0xff22c55eu, "Mono's middle is the custom colour" },
        { 3, 0.5f, 0x00ff0000u, 0xffffffffu, "a custom colour without alpha gives white" },
        { 3, 0.0f, 0x00ff0000u, 0xff020617u, "Mono starts near black" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (colourMapColour (c.map, c.level, 1.0f, c.mono), c.expected) << c.what;
}
