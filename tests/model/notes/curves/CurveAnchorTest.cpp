/*
 * Checks how the two ends of a span attach to nearby curve points, and how a point counts as
 * already present by its time. The curves come from pointsAt, which gives the same value, 0.5, to
 * whatever times it gets, so the expected results rest on times and indices alone.
 */
#include "model/notes/curves/ExprLayerRender.h"
#include "model/notes/curves/LfoRender.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace curveanchortest
{
CurvePointList pointsAt (std::initializer_list<double> times)
{
    CurvePointList list;

    for (const auto t : times)
    {
        CurvePoint p;
        p.t = t;
        p.value = 0.5;
        list.push_back (p);
    }

    return list;
}
} // namespace curveanchortest

using namespace curveanchortest;

TEST (CurveAnchor, SnapAnchorRangeSnapsWithinReachAndFallsBackOtherwise)
{
    // A valid index pair wins over distance: 0, 1 gives 0.30 and 0.60, although they lie 0.10 and
    // 0.20 from the positions. Reversed or out-of-range pairs fall back to snapping. In the tie
    // case 0.21875 and 0.28125 are exact in binary, so rounding can't decide it.
    const struct
    {
        std::initializer_list<double> points;
        int i0, i1;
        double x0, x1, start, end;
    } cases[] {
        { { 0.18, 0.50, 0.84 }, -1, -1, 0.20, 0.80, 0.18, 0.84 },
        { { 0.18, 0.86 }, -1, -1, 0.20, 0.80, 0.18, 0.80 }, // 0.86 is more than 0.05 away
        { { 0.30, 0.60 }, -1, -1, 0.20, 0.80, 0.20, 0.80 },
        { { 0.30, 0.60 }, 1, 0, 0.20, 0.80, 0.20, 0.80 }, // valid indices in reverse order
        { { 0.30, 0.60 }, 0, 1, 0.20, 0.80, 0.30, 0.60 },
        { { 0.30, 0.60 }, 0, 2, 0.28, 0.80, 0.30, 0.80 }, // an index past the end: snapping
        { {}, -1, -1, 0.25, 0.75, 0.25, 0.75 },
        { { 0.21875, 0.28125 }, -1, -1, 0.25, 0.80, 0.21875, 0.80 }, // equal distances: the earlier point
        { { 0.10, 0.30, 0.50 }, -1, -1, 0.20, 0.52, 0.20, 0.50 },
        { { 0.50 }, -1, -1, 0.48, 0.52, 0.48, 0.52 }, // both ends on one point: no span, the positions
    };

    for (const auto& c : cases)
    {
        const auto curve = pointsAt (c.points);
        // No case expects -1.0, so an output left unwritten shows up as a mismatch.
        double start = -1.0, end = -1.0;
        snapAnchorRange (curve, c.i0, c.i1, c.x0, c.x1, start, end);
        EXPECT_DOUBLE_EQ (start, c.start) << c.x0 << " " << c.x1 << " " << curve.size();
        EXPECT_DOUBLE_EQ (end, c.end) << c.x0 << " " << c.x1 << " " << curve.size();
    }
}

TEST (CurveAnchor, HasPointAtComparesTimesWithinAMillionth)
{
    const auto list = pointsAt ({ 0.25, 0.5 });
    const auto at = [] (double t)
    {
        CurvePoint p;
        p.t = t;
        // Differs from the 0.5 in the list, so a match proves that values are not compared.
        p.value = 0.9;
        return p;
    };

    EXPECT_TRUE (hasPointAt (list, at (0.25)));
    EXPECT_TRUE (hasPointAt (list, at (0.5 + 0.0000009)));
    EXPECT_FALSE (hasPointAt (list, at (0.5 + 0.0000011)));
    EXPECT_FALSE (hasPointAt (list, at (0.75)));
    EXPECT_FALSE (hasPointAt ({}, at (0.25)));
}
