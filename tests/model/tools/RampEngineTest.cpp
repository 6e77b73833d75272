#include "model/tools/RampEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmora::model;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rampenginetest
{
namespace
{
struct RampCase
{
    const char* name;
    PitchPointSpan note;
    RampSettings settings;
    double depthScale;
    PitchPointSpan expected;
};

RampSettings rampOf (double depth, double time, bool rampOut, bool extendMidi, CurvePointList shape = {})
{
    RampSettings s;
    s.depth = depth;
    s.time = time;
    s.rampOut = rampOut;
    s.extendMidi = extendMidi;
    s.shape = std::move (shape);
    return s;
}

const CurvePointList flatCurve { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) };
const CurvePointList mirroredDefault { CurvePoint (0.0, 0.0), CurvePoint (1.0, -1.0) };

void expectSpan (const PitchPointSpan& actual, const PitchPointSpan& expected)
{
    EXPECT_DOUBLE_EQ (actual.start, expected.start);
    EXPECT_DOUBLE_EQ (actual.length, expected.length);
    ASSERT_EQ (actual.points.size(), expected.points.size());

    for (std::size_t i = 0; i < expected.points.size(); ++i)
    {
        SCOPED_TRACE ("point " + std::to_string (i));
        EXPECT_NEAR (actual.points[i].t, expected.points[i].t, 1e-12);
        EXPECT_NEAR (actual.points[i].value, expected.points[i].value, 1e-12);
        EXPECT_FALSE (actual.points[i].isAuto());
    }
}
} // namespace

TEST (RampEngine, TheFourCasesGiveTheirExactPointLists)
{
    const std::vector<RampCase> cases = {
        // D: into the start, eating into the note
        { "D",
          { 0.0, 1.0, flatCurve },
          rampOf (7.0, 0.25, false, false),
          1.0,
          { 0.0, 1.0, { { 0.0, -3.5 }, { 0.25, 0.0 }, { 1.0, 0.0 } } } },
        // C: out at the end, eating into the note; the note's point at t 1 gives way to the ramp
        { "C",
          { 0.0, 1.0, flatCurve },
          rampOf (7.0, 0.25, true, false, mirroredDefault),
          1.0,
          { 0.0, 1.0, { { 0.0, 0.0 }, { 0.75, 0.0 }, { 1.0, -3.5 } } } },
        // A: out after the end, adding its time: the curve squeezed into 0..0.5, the anchor, the ramp
        { "A",
          { 1.0, 1.0, flatCurve },
          rampOf (7.0, 1.0, true, true, mirroredDefault),
          1.0,
          { 1.0, 2.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 0.5, 0.0 }, { 0.5, 0.0 }, { 1.0, -3.5 } } } },
        // B: into the start before the note, adding its time: the start moves earlier by the ramp time
        { "B",
          { 2.0, 1.0, flatCurve },
          rampOf (7.0, 1.0, false, true),
          1.0,
          { 1.0, 2.0, { { 0.0, -3.5 }, { 0.5, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } } } },
        // B may leave a start below 0: the store's resize decides what it means
        { "B before 0",
          { 0.25, 1.0, {} },
          rampOf (4.0, 0.5, false, true),
          1.0,
          { -0.25, 1.5, { { 0.0, -2.0 }, { 1.0 / 3.0, 0.0 } } } },
        // A ramp longer than the note takes all of it: none of the note's own points survives
        { "D longer than the note",
          { 0.0, 0.5, { { 0.0, 1.0 }, { 0.5, 2.0 }, { 1.0, 1.0 } } },
          rampOf (2.0, 1.0, false, false),
          1.0,
          { 0.0, 0.5, { { 0.0, 0.0 }, { 1.0, 1.0 } } } },
        // An empty pitch curve reads as 0 everywhere: the junction and the anchors take 0
        { "A empty curve",
          { 0.0, 1.0, {} },
          rampOf (2.0, 1.0, true, true, mirroredDefault),
          1.0,
          { 0.0, 2.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 0.5, 0.0 }, { 1.0, -1.0 } } } },
        // depthScale 0: the ramp is flat at the junction, the note's points near it still give way
        { "D depthScale 0",
          { 0.0, 1.0, { { 0.0, 2.0 }, { 0.252, 2.0 }, { 1.0, 2.0 } } },
          rampOf (7.0, 0.25, false, false),
          0.0,
          { 0.0, 1.0, { { 0.0, 2.0 }, { 0.25, 2.0 }, { 1.0, 2.0 } } } },
        // The 0.005 margin: a point just past it is kept, and no end anchor is added beside the note's own
        { "D margin",
          { 0.0, 1.0, { { 0.0, 0.0 }, { 0.256, 1.0 }, { 0.995, 1.0 } } },
          rampOf (2.0, 0.25, false, false),
          1.0,
          { 0.0,
            1.0,
            { { 0.0, -1.0 + 1.0 / 0.256 * 0.25 }, { 0.25, 1.0 / 0.256 * 0.25 }, { 0.256, 1.0 }, { 0.995, 1.0 } } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectSpan (makeRampedPitchPoints (c.note, c.settings, c.depthScale), c.expected);
    }
}

TEST (RampEngine, ANoteOrATimeUnderAThousandthOfABeatComesBackUnchanged)
{
    const PitchPointSpan shortNote { 3.0, 0.0005, { { 0.0, 1.0 }, { 0.4, -2.0 } } };

    for (const bool extend : { false, true })
        for (const bool out : { false, true })
        {
            expectSpan (makeRampedPitchPoints (shortNote, rampOf (7.0, 0.25, out, extend), 1.0), shortNote);

            const PitchPointSpan note { 1.0, 1.0, flatCurve };
            expectSpan (makeRampedPitchPoints (note, rampOf (7.0, 0.0005, out, extend), 1.0), note);
        }
}

TEST (RampEngine, PlaceRampShapeScalesTimesValuesAndHandlesAndClearsAuto)
{
    CurvePointList shape { CurvePoint (0.0, -1.0, 0.0, 0.0, 0.3, 0.0),
                           CurvePoint (1.0, 0.0, -0.3, 0.1, 0.0, 0.0, true, true) };
    const auto placed = placeRampShape (shape, 0.25, true, 3.5, 2.0);

    ASSERT_EQ (placed.size(), 2u);
    EXPECT_DOUBLE_EQ (placed[0].t, 0.75);
    EXPECT_DOUBLE_EQ (placed[0].value, -1.5);
    EXPECT_DOUBLE_EQ (placed[0].outX(), 0.075);
    EXPECT_DOUBLE_EQ (placed[1].t, 1.0);
    EXPECT_DOUBLE_EQ (placed[1].value, 2.0);
    EXPECT_DOUBLE_EQ (placed[1].inX(), -0.075);
    EXPECT_DOUBLE_EQ (placed[1].inY(), 0.35);
    EXPECT_TRUE (placed[1].isBroken());
    EXPECT_FALSE (placed[1].isAuto());

    EXPECT_EQ (makeDefaultRampShape(), (CurvePointList { CurvePoint (0.0, -1.0), CurvePoint (1.0, 0.0) }));
}

TEST (RampEngine, TheDepthFactorRepeatsForAKeyAndSeedAndStaysInsideZeroToOne)
{
    int differing = 0;

    for (std::uint32_t key = 0; key < 64; ++key)
    {
        const double f = rampDepthFactor (key, 7u);
        EXPECT_GE (f, 0.0);
        EXPECT_LE (f, 1.0);
        EXPECT_EQ (f, rampDepthFactor (key, 7u));
        differing += f != rampDepthFactor (key, 8u) ? 1 : 0;
    }

    EXPECT_GT (differing, 50) << "another seed gives other depths";
    // key 0 with seed 0 hashes to 0
    EXPECT_EQ (rampDepthFactor (0u, 0u), 0.0);
}
} // namespace rampenginetest
