// The vibrato search's two small steps: closing a run of steady swings and splicing replacement points into a
// pitch curve in place of the stretches they cover.

#include "model/notes/curves/SteadyRunSplice.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace
{
// Only minCycles is set, and the other settings keep their defaults, so the outcome of a case
// hangs on the cycle count alone.
LfoDetectParams spliceTestCycles (int minCycles)
{
    LfoDetectParams settings;
    settings.minCycles = minCycles;
    return settings;
}

/** A point that tells itself apart: t = the label, every member and flag set from it. */
CurvePoint spliceLabelled (double label)
{
    // Label 6 passes 60, -6, 7, 8 and -9 with both flags true, while label 4 sets the first flag
    // true and the second false. Two labels differ in every number, so a point that loses or swaps
    // a member in the splice no longer matches its own label.
    return CurvePoint (label, label * 10.0, -label, label + 1.0, label + 2.0, -label - 3.0, (int) label % 2 == 0,
                       (int) label % 3 == 0);
}

std::vector<CurvePoint> spliceLabelledPoints (int first, int count)
{
    std::vector<CurvePoint> points;

    for (int i = 0; i < count; ++i)
        points.push_back (spliceLabelled (first + i));

    return points;
}

// Both ends are inclusive: a segment from 2 to 4 covers three points. The replacement may hold
// fewer points than it covers, more, or none.
WobbleSegment spliceSegmentOver (int firstPoint, int lastPoint, std::vector<CurvePoint> replacement)
{
    WobbleSegment segment;
    segment.firstPoint = firstPoint;
    segment.lastPoint = lastPoint;
    segment.replacementPoints = std::move (replacement);
    segment.lfo.depth = 0.5; // not read by the splice
    return segment;
}

/** The labels (t) of a curve's points, each point checked whole against its label's. */
std::vector<double> spliceLabelsOf (const std::vector<CurvePoint>& points)
{
    std::vector<double> labels;

    for (const auto& p : points)
    {
        // The expected point is rebuilt from t alone, so a wrong t slips through here and shows up
        // in the returned label list instead. The checks don't stop the test, and the full list is
        // returned even after a mismatch.
        const auto expected = spliceLabelled (p.t);
        EXPECT_EQ (p.value, expected.value);
        EXPECT_EQ (p.inX(), expected.inX());
        EXPECT_EQ (p.inY(), expected.inY());
        EXPECT_EQ (p.outX(), expected.outX());
        EXPECT_EQ (p.outY(), expected.outY());
        EXPECT_EQ (p.isBroken(), expected.isBroken());
        EXPECT_EQ (p.isAuto(), expected.isAuto());
        labels.push_back (p.t);
    }

    return labels;
}
} // namespace

TEST (SteadyRun, ARunOfTwiceTheCyclesInSwingsIsRecordedAndTheCountRestarts)
{
    struct Case
    {
        int runLength, minCycles, regionStart, runStart;
        bool recorded;
        int firstSwing, endSwing;
    };

    // A run needs at least 2 * minCycles swings: with 3 cycles, 6 are recorded and 5 are not. The
    // recorded range starts at regionStart + runStart and its end is exclusive, so 8 swings from
    // 10 + 3 give 13 to 21. A run of length zero leaves no entry even when only one cycle is asked
    // for.
    const Case cases[] = {
        { 6, 3, 0, 0, true, 0, 6 },  { 5, 3, 0, 0, false, 0, 0 },       { 8, 3, 10, 3, true, 13, 21 },
        { 0, 3, 4, 2, false, 0, 0 }, { 0, 1, 0, 0, false, 0, 0 },       { 7, 4, 2, 1, false, 0, 0 },
        { 8, 4, 2, 1, true, 3, 11 }, { 30, 4, 100, 0, true, 100, 130 },
    };

    for (const auto& c : cases)
    {
        // One run is already in the list, so a call that overwrites or clears instead of appending
        // is noticed.
        std::vector<SwingRange> runs { { 1, 2 } };
        // The count goes in by reference and must come back as 0 whether or not the run was long
        // enough; otherwise the next run would begin with the swings of this one.
        std::int32_t runLength = c.runLength;
        closeSteadyRun (runLength, spliceTestCycles (c.minCycles), c.regionStart, c.runStart, runs);
        EXPECT_EQ (runLength, 0);
        // This has to stop the test on a mismatch, since back() below would otherwise read the
        // earlier run and report misleading numbers.
        ASSERT_EQ (runs.size(), c.recorded ? 2u : 1u) << c.runLength << " swings, " << c.minCycles << " cycles";
        EXPECT_EQ (runs.front().firstSwing, 1) << "earlier runs stay";

        if (c.recorded)
        {
            EXPECT_EQ (runs.back().firstSwing, c.firstSwing);
            EXPECT_EQ (runs.back().endSwing, c.endSwing);
        }
    }
}

TEST (CurveSplice, MarkedSegmentsGiveWayToTheirReplacementPoints)
{
    const auto source = spliceLabelledPoints (0, 10);
    const auto a = spliceLabelledPoints (100, 2), b = spliceLabelledPoints (200, 3);

    struct Case
    {
        const char* name;
        std::vector<WobbleSegment> segments;
        // Marks run parallel to the segments, by index. Any nonzero value counts as marked, which
        // is why one case uses 7.
        std::vector<std::uint8_t> marks;
        // How many source points are walked, which can be fewer than the source holds.
        int n;
        std::vector<double> expected;
    };

    // In the first case points 2 to 4 give way to 100 and 101, while 6 to 8 stay because their
    // mark is 0. In the last, the walk ends after point 2, yet the segment starting there still
    // contributes its whole replacement. With no points walked, no segment start is reached and
    // the result is empty.
    const Case cases[] = {
        { "one marked, one not",
          { spliceSegmentOver (2, 4, a), spliceSegmentOver (6, 8, b) },
          { 1, 0 },
          10,
          { 0, 1, 100, 101, 5, 6, 7, 8, 9 } },
        { "no segments", {}, {}, 10, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { "none marked",
          { spliceSegmentOver (2, 4, a), spliceSegmentOver (6, 8, b) },
          { 0, 0 },
          10,
          { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { "at the start", { spliceSegmentOver (0, 3, a) }, { 1 }, 10, { 100, 101, 4, 5, 6, 7, 8, 9 } },
        { "at the end", { spliceSegmentOver (7, 9, b) }, { 7 }, 10, { 0, 1, 2, 3, 4, 5, 6, 200, 201, 202 } },
        { "nothing in its place", { spliceSegmentOver (3, 5, {}) }, { 1 }, 10, { 0, 1, 2, 6, 7, 8, 9 } },
        { "touching",
          { spliceSegmentOver (1, 3, a), spliceSegmentOver (4, 6, b) },
          { 1, 1 },
          10,
          { 0, 100, 101, 200, 201, 202, 7, 8, 9 } },
        { "the second of two marked",
          { spliceSegmentOver (1, 2, a), spliceSegmentOver (5, 6, b) },
          { 0, 1 },
          10,
          { 0, 1, 2, 3, 4, 200, 201, 202, 7, 8, 9 } },
        { "more replacement than replaced",
          { spliceSegmentOver (4, 5, spliceLabelledPoints (300, 6)) },
          { 1 },
          8,
          { 0, 1, 2, 3, 300, 301, 302, 303, 304, 305, 6, 7 } },
        { "no points", { spliceSegmentOver (2, 4, a) }, { 1 }, 0, {} },
        { "fewer points walked than the segment covers",
          { spliceSegmentOver (2, 4, a) },
          { 1 },
          3,
          { 0, 1, 100, 101 } },
    };

    for (const auto& c : cases)
    {
        const auto sourceBefore = source;
        const auto result = spliceSegmentPoints (source, c.n, c.segments, c.marks);
        EXPECT_EQ (spliceLabelsOf (result), c.expected) << c.name;
        EXPECT_EQ (spliceLabelsOf (source), spliceLabelsOf (sourceBefore)) << "the source is not changed";
    }
}

TEST (CurveSplice, AWalkLongerThanTheSourceOrMarksShorterThanTheSegmentsStayWithinWhatIsGiven)
{
    const auto source = spliceLabelledPoints (0, 5);
    // A walk of 50 over five points stops after the fifth, and a negative count yields an empty
    // curve rather than an error.
    EXPECT_EQ (spliceLabelsOf (spliceSegmentPoints (source, 50, {}, {})), (std::vector<double> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ (spliceLabelsOf (spliceSegmentPoints (source, -1, {}, {})), std::vector<double> {});

    // A segment without a mark is left alone
    const std::vector<WobbleSegment> segments { spliceSegmentOver (0, 1, spliceLabelledPoints (100, 1)),
                                                spliceSegmentOver (3, 4, spliceLabelledPoints (200, 1)) };
    // There is one mark for two segments, so the second has no entry to look up. It counts as
    // unmarked, and points 3 and 4 remain.
    EXPECT_EQ (spliceLabelsOf (spliceSegmentPoints (source, 5, segments, { 1 })),
               (std::vector<double> { 100, 2, 3, 4 }));
}
