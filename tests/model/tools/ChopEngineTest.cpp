#include "model/tools/ChopEngine.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora::model;

namespace
{
CurvePoint chopTestPoint (double t, double value)
{
    CurvePoint p;
    p.t = t;
    p.value = value;
    return p;
}

CurvePointList chopFlatSpeed (double value = 1.0) { return { chopTestPoint (0.0, value), chopTestPoint (1.0, value) }; }

using ChopTestPieces = std::vector<ChopRhythm::Piece>;

ChopRhythm chopOffBeat()
{
    ChopRhythm rhythm;

    for (int i = 0; i < 4; ++i)
        rhythm.slices.emplace_back (i + 0.5, i + 0.9);

    return rhythm;
}

void expectPairsNear (const ChopTestPieces& actual, const ChopTestPieces& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (actual[i].first, expected[i].first, 1e-9) << "piece " << i;
        EXPECT_NEAR (actual[i].second, expected[i].second, 1e-9) << "piece " << i;
    }
}

/** Quick chop's speed at u, written out step by step: the ends clamp to 0..1, the inside to 0.05..4. */
double chopReferenceSpeed (const CurvePointList& c, double u)
{
    if (c.size() < 2)
        return 1.0;

    if (u <= c.front().t)
        return std::clamp (c.front().value, 0.0, 1.0);

    if (u >= c.back().t)
        return std::clamp (c.back().value, 0.0, 1.0);

    for (std::size_t i = 0; i + 1 < c.size(); ++i)
        if (c[i].t <= u && u <= c[i + 1].t)
        {
            if (c[i + 1].t - c[i].t < 0.0001)
                return std::clamp (c[i].value, 0.0, 1.0);

            const double f = (u - c[i].t) / (c[i + 1].t - c[i].t);
            return std::clamp (c[i].value + f * (c[i + 1].value - c[i].value), 0.05, 4.0);
        }

    return 1.0;
}

/** The boundaries from the cumulative table of 257 entries, as quick chop reads them. */
std::vector<double> chopReferencePositions (int n, const CurvePointList& speed)
{
    std::vector<double> c (257, 0.0);

    for (int i = 0; i < 256; ++i)
        c[(std::size_t) i + 1] = c[(std::size_t) i] + chopReferenceSpeed (speed, (i + 0.5) / 256.0) / 256.0;

    const double total = c[256];

    if (total < 0.001)
        return {};

    std::vector<double> out;

    for (int i = 0; i <= n; ++i)
    {
        const double p = (double) i / n * total;
        double result = 1.0;

        for (int j = 0; j < 256; ++j)
            if (c[(std::size_t) j + 1] >= p)
            {
                result = (j + (p - c[(std::size_t) j]) / (c[(std::size_t) j + 1] - c[(std::size_t) j] + 1e-12)) / 256.0;
                break;
            }

        out.push_back (result);
    }

    return out;
}
} // namespace

TEST (ChopEngine, FlatSpeedCutsFourEvenSlices)
{
    const auto cuts = computeCutPositions (4, chopFlatSpeed());
    const std::vector<double> expected { 0.0, 0.25, 0.5, 0.75, 1.0 };
    ASSERT_EQ (cuts.size(), expected.size());

    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (cuts[i], expected[i], 1e-9);
}

TEST (ChopEngine, SpeedAtZeroEverywhereStillCutsEvenly)
{
    const auto cuts = computeCutPositions (4, chopFlatSpeed (0.0));
    ASSERT_EQ (cuts.size(), 5u);

    for (std::size_t i = 0; i < cuts.size(); ++i)
        EXPECT_NEAR (cuts[i], (double) i / 4.0, 1e-9);

    // The rhythm table raises every cell to 0.01 and spreads its cycles evenly: at rate 100 the curve at 0 gives
    // one Off-Beat cycle across the region, as a flat curve at 1 does at rate 1
    expectPairsNear (computeRhythmSlices (chopFlatSpeed (0.0), 100.0, chopOffBeat()),
                     { { 0.125, 0.225 }, { 0.375, 0.475 }, { 0.625, 0.725 }, { 0.875, 0.975 } });
    const ChopSpeedTable table (chopFlatSpeed (0.0), ChopSpeedSampling::rhythm, 100.0);
    EXPECT_NEAR (table.total(), 1.0, 1e-9);
    EXPECT_NEAR (table.positionOf (0.5), 0.5, 1e-9);
}

TEST (ChopEngine, FewerThanTwoSlicesCutNothing)
{
    EXPECT_TRUE (computeCutPositions (1, chopFlatSpeed()).empty());
    EXPECT_TRUE (computeCutPositions (0, chopFlatSpeed()).empty());
}

TEST (ChopEngine, FasterSpeedPacksMoreCutsIntoItsPart)
{
    // Speed 4 in the first half, 1 in the second: the first half takes four fifths of the cuts
    const CurvePointList speed { chopTestPoint (0.0, 4.0), chopTestPoint (0.5, 4.0), chopTestPoint (0.5001, 1.0),
                                 chopTestPoint (1.0, 1.0) };
    const auto cuts = computeCutPositions (5, speed);
    ASSERT_EQ (cuts.size(), 6u);
    EXPECT_NEAR (cuts[4], 0.5, 0.01);
    EXPECT_NEAR (cuts.back(), 1.0, 1e-9);
}

TEST (ChopEngine, OffBeatRhythmAtThreeRates)
{
    const struct
    {
        double rate;
        ChopTestPieces expected;
    } cases[] = {
        { 1.0, { { 0.125, 0.225 }, { 0.375, 0.475 }, { 0.625, 0.725 }, { 0.875, 0.975 } } },
        { 0.5, { { 0.25, 0.45 }, { 0.75, 0.95 } } },
        // 1.5 cycles: the second cycle keeps the pieces that start before its half; each cycle spans 1 / 1.5
        { 1.5,
          { { 0.125 / 1.5, 0.225 / 1.5 },
            { 0.375 / 1.5, 0.475 / 1.5 },
            { 0.625 / 1.5, 0.725 / 1.5 },
            { 0.875 / 1.5, 0.975 / 1.5 },
            { 1.125 / 1.5, 1.225 / 1.5 },
            { 1.375 / 1.5, 1.475 / 1.5 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        expectPairsNear (computeRhythmSlices (chopFlatSpeed(), c.rate, chopOffBeat()), c.expected);
    }

    const auto cuts = rhythmCutList (computeRhythmSlices (chopFlatSpeed(), 1.0, chopOffBeat()));
    const std::vector<double> expected { 0, 0.125, 0.225, 0.375, 0.475, 0.625, 0.725, 0.875, 0.975, 1 };
    ASSERT_EQ (cuts.size(), expected.size());

    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (cuts[i], expected[i], 1e-9);
}

TEST (ChopEngine, RhythmWithoutPiecesOrCycleGivesNothing)
{
    EXPECT_TRUE (computeRhythmSlices (chopFlatSpeed(), 1.0, ChopRhythm {}).empty());
    auto tiny = chopOffBeat();
    tiny.length = 0.0005;
    EXPECT_TRUE (computeRhythmSlices (chopFlatSpeed(), 1.0, tiny).empty());
    EXPECT_TRUE (rhythmCutList ({}).empty());
}

TEST (ChopEngine, RhythmExpansionStopsAfterFiveHundredPieces)
{
    ChopRhythm many;

    for (int i = 0; i < 100; ++i)
        many.slices.emplace_back (i * 0.04, i * 0.04 + 0.035);

    // Six cycles of 100 pieces: the sixth cycle is not started
    EXPECT_EQ (computeRhythmSlices (chopFlatSpeed(), 6.0, many).size(), 500u);
}

TEST (ChopEngine, QuickChopPositions)
{
    const struct
    {
        const char* what;
        CurvePointList speed;
        int slices;
        std::vector<double> expected;
    } cases[] = {
        { "no curve: even", {}, 4, { 0, 0.25, 0.5, 0.75, 1 } },
        { "one point: even", { chopTestPoint (0.3, 0.0) }, 2, { 0, 0.5, 1 } },
        { "flat at 1", chopFlatSpeed(), 4, { 0, 0.25, 0.5, 0.75, 1 } },
        // Ends clamp to 0..1: a curve at 3 reads 3 inside (linear), so it stays even
        { "flat at 3", chopFlatSpeed (3.0), 3, { 0, 1.0 / 3.0, 2.0 / 3.0, 1 } },
        // Every sample falls at or outside the ends, which clamp to 0..1: the total stays below 0.001
        { "all zero: no positions", { chopTestPoint (0.5, 0.0), chopTestPoint (0.5, 0.0) }, 4, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto positions = chopSlicePositions (c.slices, c.speed);
        ASSERT_EQ (positions.size(), c.expected.size());

        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR (positions[i], c.expected[i], 1e-9);
    }

    // The inside of the curve clamps to 0.05..4 (a point at 0 reads 0.05 there), the ends to 0..1
    EXPECT_DOUBLE_EQ (quickChopSpeedAt ({ chopTestPoint (0.2, 5.0), chopTestPoint (0.8, 5.0) }, 0.1), 1.0);
    EXPECT_DOUBLE_EQ (quickChopSpeedAt ({ chopTestPoint (0.2, 5.0), chopTestPoint (0.8, 5.0) }, 0.5), 4.0);
    EXPECT_DOUBLE_EQ (quickChopSpeedAt ({ chopTestPoint (0.0, 0.0), chopTestPoint (1.0, 0.0) }, 0.5), 0.05);
}

TEST (ChopEngine, DivideChipCounts)
{
    const struct
    {
        double region;
        int kind;
        int expected[4];
    } cases[] = {
        { 4.0, 0, { 4, 8, 16, 32 } },
        { 4.0, 1, { 6, 12, 24, 48 } },
        { 4.0, 2, { 3, 5, 11, 21 } },
        { 0.25, 0, { 0, 1, 1, 2 } },
    };

    for (const auto& c : cases)
        for (int chip = 0; chip < 4; ++chip)
        {
            SCOPED_TRACE (testing::Message() << c.region << " kind " << c.kind << " chip " << chip);
            EXPECT_EQ (chopDivideCount (c.region, chip, c.kind), c.expected[chip]);
        }

    EXPECT_FALSE (isUsableChopDivideCount (chopDivideCount (0.25, 2, 0)));
    EXPECT_TRUE (isUsableChopDivideCount (chopDivideCount (0.25, 3, 0)));
}

TEST (ChopEngine, ThinningKeepsTheShape)
{
    CurvePointList twelve, ramp;

    for (int i = 0; i < 12; ++i)
        twelve.push_back (chopTestPoint (i / 11.0, i % 2));

    for (int i = 0; i < 40; ++i)
        ramp.push_back (chopTestPoint (i / 39.0, i * 0.5));

    EXPECT_EQ (thinChopPieceCurve (twelve, 12, 0.02).size(), 12u);
    const auto thinnedRamp = thinChopPieceCurve (ramp, 12, 0.02);
    ASSERT_EQ (thinnedRamp.size(), 2u);
    EXPECT_DOUBLE_EQ (thinnedRamp.back().value, 39 * 0.5);

    // 13 points on a flat line, one of them off it by exactly the tolerance (dropped) or a little more (kept)
    for (const auto& [offset, expectedSize] : { std::pair { 0.02, 2u }, std::pair { 0.0201, 3u } })
    {
        CurvePointList line;

        for (int i = 0; i < 13; ++i)
            line.push_back (chopTestPoint (i / 12.0, i == 6 ? offset : 0.0));

        EXPECT_EQ (thinChopPieceCurve (line, 12, 0.02).size(), expectedSize) << offset;
    }

    // Two points at one t: no division by zero
    CurvePointList same (14, chopTestPoint (0.5, 1.0));
    same[7].value = 3.0;
    const auto thinned = thinChopPieceCurve (same, 12, 0.02);
    // Kept: the ends, the peak and the first point after it (its chord from the peak runs at one t)
    EXPECT_EQ (thinned.size(), 4u);
}

TEST (ChopEngine, QuickChopPositionsFollowTheCumulativeSpeedTable)
{
    const struct
    {
        const char* what;
        CurvePointList speed;
        int slices;
    } cases[] = {
        { "flat: even slices", chopFlatSpeed(), 8 },
        { "a ramp from 0.2 to 3", { chopTestPoint (0.0, 0.2), chopTestPoint (1.0, 3.0) }, 6 },
        { "a dip to 0 inside clamps to 0.05",
          { chopTestPoint (0.0, 1.0), chopTestPoint (0.5, 0.0), chopTestPoint (1.0, 1.0) },
          5 },
        { "below 0.05 all along the inside",
          { chopTestPoint (0.0, 0.01), chopTestPoint (0.3, 0.02), chopTestPoint (1.0, 0.01) },
          4 },
        { "a step at one t",
          { chopTestPoint (0.0, 1.0), chopTestPoint (0.4, 1.0), chopTestPoint (0.4, 3.0), chopTestPoint (1.0, 3.0) },
          7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto expected = chopReferencePositions (c.slices, c.speed);
        const auto positions = chopSlicePositions (c.slices, c.speed);
        ASSERT_EQ (positions.size(), expected.size());
        ASSERT_EQ (positions.size(), (std::size_t) c.slices + 1);

        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (positions[i], expected[i], 1e-9) << "boundary " << i;

        EXPECT_TRUE (std::is_sorted (positions.begin(), positions.end()));
    }

    // Flat speed cuts even slices; an inside that clamps to 0.05 cuts even slices too (the ends read only the
    // first and last samples)
    const auto flat = chopSlicePositions (8, chopFlatSpeed());

    for (int i = 0; i <= 8; ++i)
        EXPECT_NEAR (flat[(std::size_t) i], i / 8.0, 1e-9);

    const auto slow = chopSlicePositions (4, { chopTestPoint (0.0, 0.01), chopTestPoint (1.0, 0.01) });
    ASSERT_EQ (slow.size(), 5u);

    for (int i = 0; i <= 4; ++i)
        EXPECT_NEAR (slow[(std::size_t) i], i / 4.0, 1e-9);
}

TEST (ChopEngine, SimplifyPolylineMarksOnlyBetweenItsEnds)
{
    // A flat run with a bump at 3 and a step at 7: over 0..9 both are kept; over 4..9 only the step
    CurvePointList points;

    for (int i = 0; i < 10; ++i)
        points.push_back (chopTestPoint (i / 9.0, i == 3 ? 1.0 : (i >= 7 ? 0.5 : 0.0)));

    std::vector<unsigned char> keep (points.size(), 0);
    simplifyPolyline (points, 0, 9, 0.02, keep);
    EXPECT_EQ (keep[0], 0) << "the ends are the caller's";
    EXPECT_EQ (keep[9], 0);
    EXPECT_EQ (keep[3], 1);
    EXPECT_EQ (keep[6], 1);
    EXPECT_EQ (keep[7], 1);

    std::vector<unsigned char> part (points.size(), 0);
    simplifyPolyline (points, 4, 9, 0.02, part);
    EXPECT_EQ (std::count (part.begin(), part.begin() + 4, 1), 0) << "nothing before the first index";
    EXPECT_EQ (part[3], 0);
    EXPECT_EQ (part[6] + part[7], 2);

    // Fewer than three points: nothing to mark
    std::vector<unsigned char> none (points.size(), 0);
    simplifyPolyline (points, 2, 3, 0.0, none);
    EXPECT_EQ (std::count (none.begin(), none.end(), 1), 0);
}
