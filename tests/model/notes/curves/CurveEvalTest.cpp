/*
 * Pins down the numbers that curve evaluation gives, then the editing operations that must
 * preserve them: splitting, slicing, rotating a cycle, applying LFO offsets, sanitising and
 * sorting. The pitch, lane and generic evaluators differ at the edges of a curve, so a table
 * states one expected result for each of them. The split, slice and rotation tests use
 * evaluatePointCurve as their yardstick, comparing the edited curve with the original at many
 * times instead of checking handle numbers.
 */
#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/NoteLfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace velmora::model;

namespace
{
CurvePoint pt (double t, double v) { return CurvePoint (t, v); }

CurvePoint handled (double t, double v, double inX, double inY, double outX, double outY)
{
    return CurvePoint (t, v, inX, inY, outX, outY);
}

// The auto flag matters at the end of a curve: the pitch and lane evaluators skip trailing auto
// points, while evaluatePointCurve still interpolates towards them.
CurvePoint autoPt (double t, double v)
{
    CurvePoint p (t, v);
    p.setAuto (true);
    return p;
}

// One curve and one time with three expected results, since the evaluators disagree on purpose: an
// empty curve is 0 for pitch, 0.5 for a lane and 0 for the generic evaluator.
struct EvalCase
{
    const char* name;
    CurvePointList points;
    double t;
    double pitch; ///< evalPitchCurve
    double lane; ///< evalLaneCurve
    double generic; ///< evaluatePointCurve
};

class CurveEvaluation : public ::testing::TestWithParam<EvalCase>
{
};

TEST_P (CurveEvaluation, GivesTheValueOfEachEvaluator)
{
    const auto& c = GetParam();
    EXPECT_NEAR (evalPitchCurve (c.points, c.t), c.pitch, 1e-9) << c.name;
    EXPECT_NEAR (evalLaneCurve (c.points, c.t), c.lane, 1e-9) << c.name;
    EXPECT_NEAR (evaluatePointCurve (c.points, c.t), c.generic, 1e-9) << c.name;
}

// Pitch climbs from 0 at t 0 to a late first point, so 0.8 at t 0.5 gives 0.4 at 0.25, while the
// other two hold 0.8. A first point at 0.00005 counts as being at the start, so no climb happens.
// For the trailing auto point, the generic result is 0.4 + 0.5 x 0.5 = 0.65, and the note curves
// hold 0.4. If all points are auto, the first one survives and gives 0.3 throughout.
INSTANTIATE_TEST_SUITE_P (
    Cases, CurveEvaluation,
    ::testing::Values (
        EvalCase { "empty", {}, 0.3, 0.0, 0.5, 0.0 },
        EvalCase { "single point everywhere", { pt (0.5, 0.7) }, 0.9, 0.7, 0.7, 0.7 },
        EvalCase { "before a first point at t 0.00005", { pt (0.00005, 0.8), pt (1, 0.2) }, 0.0, 0.8, 0.8, 0.8 },
        EvalCase { "pitch rises from 0 before a late first point",
                   { pt (0.5, 0.8), pt (1, 0.8) },
                   0.25,
                   0.4,
                   0.8,
                   0.8 },
        EvalCase { "after the last point", { pt (0, 0.1), pt (0.5, 0.9) }, 0.75, 0.9, 0.9, 0.9 },
        EvalCase { "linear middle", { pt (0, 0.0), pt (1, 1.0) }, 0.25, 0.25, 0.25, 0.25 },
        EvalCase { "narrow segment gives its left value",
                   { pt (0, 0.2), pt (0.5, 0.2), pt (0.50005, 0.9), pt (1, 0.9) },
                   0.50002,
                   0.2,
                   0.2,
                   0.2 },
        EvalCase { "lane clamps to 0..1", { pt (0, -2.0), pt (1, 3.0) }, 0.5, 0.5, 0.5, 0.5 },
        EvalCase { "lane clamps high values", { pt (0, 3.0), pt (1, 3.0) }, 0.5, 3.0, 1.0, 3.0 },
        EvalCase { "trailing auto points are ignored by the note curves",
                   { pt (0, 0.0), pt (0.5, 0.4), autoPt (1, 0.9) },
                   0.75,
                   0.4,
                   0.4,
                   0.65 },
        EvalCase { "an all-auto curve keeps its first point",
                   { autoPt (0, 0.3), autoPt (1, 0.9) },
                   0.5,
                   0.3,
                   0.3,
                   0.6 }));

TEST (CurveEvaluation, ASweepGivesWhatTheEvaluatorsGiveInAnyOrder)
{
    // ordered, with a step (two points at one t), unsorted, a trailing auto point, handles, one point, empty
    const CurvePointList curves[] = {
        { pt (0.0, 0.1), pt (0.25, 0.9), pt (0.5, 0.2), pt (1.0, 0.6) },
        { pt (0.1, 0.2), pt (0.4, 0.2), pt (0.4, 0.8), pt (0.4, 0.3), pt (0.9, 1.0) },
        { pt (0.0, 0.5), pt (0.7, 0.1), pt (0.3, 0.9), pt (1.0, 0.4) },
        { pt (0.2, 0.3), pt (0.6, 0.7), autoPt (0.9, 0.1) },
        { handled (0.0, 0.0, 0.0, 0.0, 0.2, 0.5), handled (1.0, 1.0, -0.3, 0.2, 0.0, 0.0) },
        { pt (0.5, 0.4) },
        {},
    };

    for (const auto& points : curves)
    {
        for (bool pitch : { true, false })
        {
            // Two separate sweeps over the same points: one is asked in rising order, the other
            // back and forth. Both must equal the plain evaluators, so an answer may not depend on
            // what was asked before.
            CurveSweep rising (points, pitch), jumping (points, pitch);
            const auto expected = [&] (double t)
            { return pitch ? evalPitchCurve (points, t) : evalLaneCurve (points, t); };

            for (int k = -2; k <= 42; ++k)
            {
                // Runs from -0.05 to 1.05, past both ends of the curves. k = 16 is exactly 0.4,
                // where the second curve steps.
                const double t = k / 40.0;
                EXPECT_DOUBLE_EQ (rising.at (t), expected (t)) << t;
            }

            // Goes backwards several times and asks for 0.4 twice in a row, which the rising loop
            // never does.
            for (double t : { 0.9, 0.1, 0.4, 0.4, 0.05, 1.0, 0.3, 0.7 })
                EXPECT_DOUBLE_EQ (jumping.at (t), expected (t)) << t;
        }
    }
}

TEST (CurveEvaluation, BezierSegmentIsSymmetricAndBoundedByItsControlPolygon)
{
    // An S-curve with flat handles: symmetric about the middle, monotonic, within the end values.
    const CurvePointList s { handled (0, 0, 0, 0, 0.4, 0), handled (1, 1, -0.4, 0, 0, 0) };

    EXPECT_NEAR (evaluatePointCurve (s, 0.5), 0.5, 1e-3);
    // Point symmetry makes the values at 0.2 and 0.8 add up to 1. The tolerance is twice that of
    // the line above because two evaluations contribute their errors.
    EXPECT_NEAR (evaluatePointCurve (s, 0.2) + evaluatePointCurve (s, 0.8), 1.0, 2e-3);
    EXPECT_LT (evaluatePointCurve (s, 0.2), 0.2); // eased in

    // Below the whole curve, so the first comparison passes.
    double previous = -1.0;

    for (int i = 0; i <= 100; ++i)
    {
        const double v = evaluatePointCurve (s, i / 100.0);
        EXPECT_GE (v, previous - 1e-6);
        EXPECT_GE (v, -1e-9);
        EXPECT_LE (v, 1.0 + 1e-9);
        previous = v;
    }
}

TEST (CurveEvaluation, OutHandleAloneMakesABezierSegment)
{
    // Only the left point has a handle: the right control point sits at the right end.
    const CurvePointList pts { handled (0, 0, 0, 0, 0.5, 1.0), pt (1, 0) };
    // Both end values are 0, so a straight segment would give 0 here. The control points (0, 0),
    // (0.5, 1), (1, 0), (1, 0) give about 0.44 instead, which shows that one handle is enough to
    // bend the segment.
    const double mid = evaluatePointCurve (pts, 0.5);
    EXPECT_GT (mid, 0.2);
    EXPECT_LT (mid, 0.75);
    EXPECT_NEAR (evaluatePointCurve (pts, 1.0), 0.0, 1e-12);
}

TEST (CurveEvaluation, PitchRiseFollowsTheFirstPointsInHandle)
{
    const CurvePointList straight { pt (0.5, 2.0) };
    // The in handle is an offset from its point, so the control point lies at t 0.25, value 3.0.
    // It pulls the climb above the straight line, which is at 1.0 there.
    const CurvePointList bent { handled (0.5, 2.0, -0.25, 1.0, 0, 0) };
    EXPECT_NEAR (evalPitchCurve (straight, 0.25), 1.0, 1e-9);
    EXPECT_GT (evalPitchCurve (bent, 0.25), 1.2);
}

TEST (CurveEvaluation, SteepAndHostileHandlesStayFinite)
{
    const double big = std::numeric_limits<double>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // The last curve has handles reaching 0.3 sideways in a segment only 0.0002 wide, so its
    // control points lie far outside the segment they shape.
    const CurvePointList cases[] = {
        { handled (0, 0, 0, 0, 1e-12, 1e12), handled (1, 1, -1e-12, -1e12, 0, 0) }, // near-vertical handles
        { handled (0, 0, 0, 0, 0.3, big), handled (1, 1, -0.3, big, 0, 0) }, // overflowing heights
        { handled (0, 0, 0, 0, nan, nan), handled (1, 1, inf, -inf, 0, 0) }, // garbage handles
        { handled (0, 0, 0, 0, 0.3, 5), handled (0.0002, 1, -0.3, 5, 0, 0), pt (1, 0) },
    };

    for (const auto& pts : cases)
    {
        // 0.0001 falls inside the narrow segment of the last curve. NaN and infinity are asked as
        // times too, so finite results must hold for a bad query as well as for bad points.
        for (double t : { -1.0, 0.0, 0.0001, 0.1, 0.37, 0.5, 0.9999, 1.0, 2.0, nan, inf })
        {
            EXPECT_TRUE (std::isfinite (evalPitchCurve (pts, t))) << t;
            EXPECT_TRUE (std::isfinite (evalLaneCurve (pts, t))) << t;
            EXPECT_TRUE (std::isfinite (evaluatePointCurve (pts, t))) << t;
        }
    }
}

TEST (CurveEvaluation, UnsortedPointsWithoutASegmentGiveZero)
{
    const CurvePointList pts { pt (0, 1.0), pt (0.8, 2.0), pt (0.2, 3.0), pt (1.0, 4.0) };
    // 0.9 lies only in the (0.2, 1.0) segment; 0.5 lies in (0, 0.8).
    EXPECT_NEAR (evaluatePointCurve (pts, 0.5), 1.625, 1e-9);
    // Comparisons with a NaN time are false, so neither segment beside that point can claim 0.5,
    // and the result is 0.
    const CurvePointList broken { pt (0, 1.0), pt (std::nan (""), 2.0), pt (1.0, 3.0) };
    EXPECT_EQ (evaluatePointCurve (broken, 0.5), 0.0);
}

//==============================================================================
TEST (CurveSplit, FindsExistingPointsAndRefusesTheEnds)
{
    CurvePointList pts { pt (0, 0), pt (0.5, 1), pt (1, 0) };
    // 0.5000005 is close enough to the point at 0.5 to count as that point. Its index comes back
    // and nothing is inserted, which the size check below confirms.
    EXPECT_EQ (findOrSplitCurveAt (pts, 0.5000005), 1);
    EXPECT_EQ (findOrSplitCurveAt (pts, 0.0), 0);
    EXPECT_EQ (pts.size(), 3u);

    // A split needs a point on both sides. Times before the first or after the last point return
    // -1, which a caller must check before using the result as an index.
    CurvePointList two { pt (0.2, 0), pt (0.8, 1) };
    EXPECT_EQ (findOrSplitCurveAt (two, 0.1), -1);
    EXPECT_EQ (findOrSplitCurveAt (two, 0.9), -1);

    CurvePointList one { pt (0.5, 1) };
    EXPECT_EQ (findOrSplitCurveAt (one, 0.3), -1);
}

TEST (CurveSplit, LinearAndNarrowSegmentsInsertPlainPoints)
{
    CurvePointList pts { pt (0, 0), pt (1, 2) };
    ASSERT_EQ (findOrSplitCurveAt (pts, 0.25), 1);
    EXPECT_NEAR (pts[1].value, 0.5, 1e-12);
    EXPECT_FALSE (pts[1].hasHandles());

    // The segment is too narrow to interpolate, so the new point takes the left value 0.3, not the
    // 0.66 that lies on the straight line. This agrees with how evaluation treats narrow segments.
    CurvePointList narrow { pt (0, 0.3), pt (0.00005, 0.9) };
    ASSERT_EQ (findOrSplitCurveAt (narrow, 0.00003), 1);
    EXPECT_EQ (narrow[1].value, 0.3);
}

TEST (CurveSplit, SplittingABezierKeepsTheCurvesShape)
{
    const CurvePointList original { handled (0, 0, 0, 0, 0.3, 1.5), handled (1, 1, -0.2, -0.8, 0, 0) };

    for (double x : { 0.1, 0.37, 0.5, 0.81 })
    {
        // A fresh copy for each split time, so the splits don't pile up and the new point is
        // always at index 1.
        auto split = original;
        const int index = findOrSplitCurveAt (split, x);
        ASSERT_EQ (index, 1);
        EXPECT_EQ (split.size(), 3u);
        EXPECT_DOUBLE_EQ (split[1].t, x);
        EXPECT_FALSE (split[1].isBroken());
        EXPECT_FALSE (split[1].isAuto());

        for (int i = 0; i <= 50; ++i)
        {
            const double t = i / 50.0;
            // The comparison covers both halves, not just the split point: handles of the wrong
            // length would still meet at x but bend differently on either side.
            EXPECT_NEAR (evaluatePointCurve (split, t), evaluatePointCurve (original, t), 2e-3)
                << "x " << x << " t " << t;
        }
    }
}

//==============================================================================
TEST (CurveSlice, CutsAndRenormalisesASpan)
{
    const CurvePointList line { pt (0, 0), pt (1, 1) };
    // Times are stretched to fill 0..1 while values stay as they were: the cut at 0.25 becomes t 0
    // and keeps the value 0.25.
    const auto sliced = sliceCurve (line, 0.25, 0.75);
    ASSERT_EQ (sliced.size(), 2u);
    EXPECT_NEAR (sliced[0].t, 0.0, 1e-12);
    EXPECT_NEAR (sliced[0].value, 0.25, 1e-12);
    EXPECT_NEAR (sliced[1].t, 1.0, 1e-12);
    EXPECT_NEAR (sliced[1].value, 0.75, 1e-12);

    // The three ways to slice must agree exactly, not just within a tolerance.
    EXPECT_EQ (CurvePoints::sliceRange (line, 0.25, 0.75), sliced);
    EXPECT_EQ (PointCurve (line).slice (0.25, 0.75).points, sliced);
}

TEST (CurveSlice, LeavesDegenerateInputAlone)
{
    const CurvePointList line { pt (0, 0), pt (1, 1) };
    // A span of no width can't be stretched to 0..1, so the curve comes back uncut. A single point
    // has no segment to cut and comes back with its own time.
    EXPECT_EQ (sliceCurve (line, 0.5, 0.5), line);
    EXPECT_EQ (sliceCurve ({ pt (0.3, 1) }, 0.0, 1.0), (CurvePointList { pt (0.3, 1) }));
}

TEST (CurveSlice, SlicedBezierMatchesTheOriginalOverTheSpan)
{
    const CurvePointList original { handled (0, 0, 0, 0, 0.4, 2.0), handled (1, 1, -0.4, 0.5, 0, 0) };
    const double a = 0.2, b = 0.7;
    const auto sliced = sliceCurve (original, a, b);
    // The outward-facing handles at the two cut ends are cleared, since no segment is left there
    // for them to shape.
    EXPECT_EQ (sliced.front().inX(), 0.0);
    EXPECT_EQ (sliced.back().outY(), 0.0);

    for (int i = 0; i <= 20; ++i)
    {
        const double u = i / 20.0;
        // Maps the slice's own time back to the original: u = 0.5 is 0.2 + 0.5 x 0.5 = 0.45.
        EXPECT_NEAR (evaluatePointCurve (sliced, u), evaluatePointCurve (original, a + u * (b - a)), 3e-3);
    }
}

//==============================================================================
TEST (CycleRotation, StartsTheShapeAtThePhase)
{
    const CurvePointList saw { pt (0, 0), pt (0.5, 1), pt (1, 0) };
    const auto rotated = rotateCycleShape (saw, 0.25);

    for (int i = 0; i <= 40; ++i)
    {
        const double u = i / 40.0;
        // The rotated shape reads the original a quarter cycle ahead and wraps. At u = 0.75 the
        // sum is 1.0 and fmod gives 0, which is harmless here because the saw has the same value
        // at both ends.
        const double expected = evaluatePointCurve (saw, std::fmod (u + 0.25, 1.0));
        EXPECT_NEAR (evaluatePointCurve (rotated, u), expected, 1e-9) << u;
    }

    EXPECT_DOUBLE_EQ (rotated.front().t, 0.0);
    EXPECT_DOUBLE_EQ (rotated.back().t, 1.0);
}

TEST (CycleRotation, LeavesShapesItCannotRotateUnchanged)
{
    const CurvePointList saw { pt (0, 0), pt (0.5, 1), pt (1, 0) };
    const CurvePointList partial { pt (0.1, 0), pt (1, 1) };

    // 0.00005 and 0.99995 are both within a hair of a whole cycle, so they count as no rotation
    // and add no extra points.
    EXPECT_EQ (rotateCycleShape (saw, 0.00005), saw);
    EXPECT_EQ (rotateCycleShape (saw, 0.99995), saw);
    // The shape starts at 0.1 and so doesn't cover a whole cycle. There is nothing to wrap round
    // into the gap.
    EXPECT_EQ (rotateCycleShape (partial, 0.5), partial);
    EXPECT_EQ (rotateCycleShape ({ pt (0, 1) }, 0.5), (CurvePointList { pt (0, 1) }));
}

TEST (CycleRotation, JoinsDifferentEndsAtTheirMean)
{
    const CurvePointList ramp { pt (0, -1), pt (1, 1) };
    const auto rotated = rotateCycleShape (ramp, 0.5);
    // The old end (1) and old start (-1) now meet at u = 0.5, where their mean is 0. The new start
    // is the middle of the ramp, which is 0 as well.
    EXPECT_NEAR (evaluatePointCurve (rotated, 0.5), 0.0, 1e-9);
    EXPECT_NEAR (evaluatePointCurve (rotated, 0.0), 0.0, 1e-9);
}

//==============================================================================
TEST (LfoOffsets, AddFollowOffsetsOnlyWhereEveryConditionHolds)
{
    const CurvePointList base { pt (0, 0), pt (0.5, 1), pt (1, 2) };

    // The baseline meets every condition: the anchors are in order and inside the curve, and t1
    // equals the time of point 1. Each later case breaks one thing, so a failure names the
    // condition at fault.
    NoteLfo good;
    good.t0 = 0.0;
    good.t1 = 0.5;
    good.ai0 = 0;
    good.ai1 = 1;
    good.followEnd = true;
    good.tied = true;
    good.followOffset = 0.25;

    struct Case
    {
        const char* name;
        std::function<void (NoteLfo&)> change;
        double expectedMiddle;
    };

    const Case cases[] = {
        { "all conditions hold", [] (NoteLfo&) {}, 1.25 },
        { "no offset", [] (NoteLfo& l) { l.followOffset = 0.0; }, 1.0 },
        { "not following", [] (NoteLfo& l) { l.followEnd = false; }, 1.0 },
        { "not tied", [] (NoteLfo& l) { l.tied = false; }, 1.0 },
        { "cut at the end", [] (NoteLfo& l) { l.ce = true; }, 1.0 },
        { "anchors reversed",
          [] (NoteLfo& l)
          {
              l.ai0 = 1;
              l.ai1 = 0;
          },
          1.0 },
        { "anchor out of range", [] (NoteLfo& l) { l.ai1 = 3; }, 1.0 },
        { "end point moved away from t1", [] (NoteLfo& l) { l.t1 = 0.5 + 1e-6; }, 1.0 },
    };

    for (const auto& c : cases)
    {
        // A copy for each case keeps one change from leaking into the next.
        auto lfo = good;
        c.change (lfo);
        auto pts = base;
        CurvePoints::applyLfoOffsets (pts, { lfo }, 1.0);
        EXPECT_NEAR (pts[1].value, c.expectedMiddle, 1e-12) << c.name;

        // The same conditions must decide adding and removing. If only one of the two applied the
        // offset, the point would end at 0.75 or 1.25 instead of returning to 1.0.
        CurvePoints::applyLfoOffsets (pts, { lfo }, -1.0);
        EXPECT_NEAR (pts[1].value, 1.0, 1e-12) << c.name << " (taken off again)";
    }
}

TEST (CurveSanitise, ReplacesNonFiniteNumbersAndSorts)
{
    CurvePointList pts { handled (0.5, std::nan (""), 0, 0, INFINITY, 0), pt (0.2, 1) };
    EXPECT_TRUE (sanitiseCurve (pts));
    EXPECT_EQ (pts[0].t, 0.2);
    EXPECT_EQ (pts[1].value, 0.0);
    EXPECT_EQ (pts[1].outX(), 0.0);
    // The return value says whether anything changed, so a second pass over the repaired curve
    // reports false.
    EXPECT_FALSE (sanitiseCurve (pts));
}

// Points at the same t form a step, and their order says which value comes before it and which
// after. The sort must therefore be stable: 1.0 stays ahead of 3.0.
TEST (CurveEvaluation, SortingByTKeepsEqualTInPlaceAndSaysWhenItReordered)
{
    CurvePointList points { CurvePoint (0.5, 1.0), CurvePoint (0.2, 2.0), CurvePoint (0.5, 3.0) };
    EXPECT_FALSE (isSortedByT (points));
    EXPECT_TRUE (sortByT (points));
    EXPECT_DOUBLE_EQ (points[0].value, 2.0);
    EXPECT_DOUBLE_EQ (points[1].value, 1.0);
    EXPECT_DOUBLE_EQ (points[2].value, 3.0);
    EXPECT_TRUE (isSortedByT (points));
    EXPECT_FALSE (sortByT (points)); // already in order: left as it is
    EXPECT_DOUBLE_EQ (points[1].value, 1.0);
}
} // namespace
