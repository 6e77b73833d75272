/*
 * Checks the curve edits in shapeedits and the default sine against worked point lists and sampled
 * curves. The edits change a list in place, so a test copies its source shape first where it needs
 * it again. Where the exact points matter, expectPoints compares position, value and both handles;
 * where an edit splits a curved segment, evaluatePointCurve compares the values of the two curves
 * instead.
 */
#include "model/notes/curves/ShapeEdits.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/curves/ShapePresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::model;

namespace
{
struct Expected
{
    double t, value, inX, inY, outX, outY;
};

void expectPoints (const CurvePointList& got, const std::vector<Expected>& want)
{
    // The ASSERT leaves only this helper and not the calling test, but that is enough to keep the
    // loop from indexing past a shorter list.
    ASSERT_EQ (got.size(), want.size());

    for (size_t i = 0; i < want.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_NEAR (got[i].t, want[i].t, 1e-12);
        EXPECT_NEAR (got[i].value, want[i].value, 1e-12);
        EXPECT_NEAR (got[i].inX(), want[i].inX, 1e-12);
        EXPECT_NEAR (got[i].inY(), want[i].inY, 1e-12);
        EXPECT_NEAR (got[i].outX(), want[i].outX, 1e-12);
        EXPECT_NEAR (got[i].outY(), want[i].outY, 1e-12);
    }
}
} // namespace

TEST (DefaultSineShape, FollowsTheSineWithinAThousandth)
{
    const auto sine = makeDefaultSineShape();
    ASSERT_EQ (sine.size(), 5u);
    EXPECT_EQ (sine[0].outX(), 0.087899);
    EXPECT_EQ (sine[2].inY(), 0.552285);

    for (const auto& [t, v] : { std::pair { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 0.75, -1.0 }, { 1.0, 0.0 } })
        EXPECT_NEAR (evaluatePointCurve (sine, t), v, 1e-12) << t;

    double worst = 0.0;

    for (int i = 0; i <= 1000; ++i)
    {
        const double t = i / 1000.0;
        worst = std::max (worst, std::abs (evaluatePointCurve (sine, t) - std::sin (2.0 * M_PI * t)));
    }

    EXPECT_LT (worst, 1e-3);
}

TEST (ShapeEdits, MirrorSwapsTheHandlesAndSorts)
{
    CurvePointList shape { CurvePoint (0, 0), CurvePoint (0.25, 1, 0, 0, 0.1, 0.2), CurvePoint (1, 0) };
    shapeedits::mirror (shape);
    // The middle point moves from 0.25 to 1 - 0.25 = 0.75. Its out handle (0.1, 0.2) becomes the
    // in handle with only x negated, since time now runs the other way.
    expectPoints (shape, { { 0, 0, 0, 0, 0, 0 }, { 0.75, 1, -0.1, 0.2, 0, 0 }, { 1, 0, 0, 0, 0, 0 } });
}

TEST (ShapeEdits, InvertNegatesAndClampsToTheRange)
{
    CurvePointList shape { CurvePoint (0, 0.5, 0, 0.1, 0, 0.3), CurvePoint (1, -0.25) };
    auto bipolar = shape;
    shapeedits::invert (bipolar, -1.0, 1.0);
    expectPoints (bipolar, { { 0, -0.5, 0, -0.1, 0, -0.3 }, { 1, 0.25, 0, 0, 0, 0 } });

    auto unipolar = shape;
    shapeedits::invert (unipolar, 0.0, 1.0);
    // Negating 0.5 gives -0.5, which is below this range and clamps to 0, while -0.25 becomes 0.25
    // and fits.
    EXPECT_EQ (unipolar[0].value, 0.0);
    EXPECT_EQ (unipolar[1].value, 0.25);
}

TEST (ShapeEdits, NudgeRotatesTheShape)
{
    const CurvePointList triangle = makeTriangleShapePoints();

    auto quarter = triangle;
    ASSERT_TRUE (shapeedits::nudge (quarter, 0.25));
    // A quarter turn to the right puts the peak at 0.5. The low point lands on the seam, so -1
    // stands both at 0 and at 1.
    expectPoints (quarter,
                  { { 0, -1, 0, 0, 0, 0 }, { 0.25, 0, 0, 0, 0, 0 }, { 0.5, 1, 0, 0, 0, 0 }, { 1, -1, 0, 0, 0, 0 } });

    auto back = triangle, forward = triangle;
    shapeedits::nudge (back, -1.0 / 8.0);
    shapeedits::nudge (forward, 7.0 / 8.0);
    EXPECT_EQ (back, forward);

    for (double none : { 0.0, 1.0, 3.0, std::numeric_limits<double>::quiet_NaN() })
    {
        auto same = triangle;
        EXPECT_FALSE (shapeedits::nudge (same, none)) << none;
        EXPECT_EQ (same, triangle);
    }
}

TEST (ShapeEdits, NudgeSplittingACurvedSegmentKeepsTheCurve)
{
    const auto sine = makeDefaultSineShape();
    auto nudged = sine;
    const double x = 0.1;
    ASSERT_TRUE (shapeedits::nudge (nudged, x));

    // The split point and the joined ends are plain points.
    for (const auto& p : nudged)
        EXPECT_FALSE (p.isBroken() || p.isAuto());

    for (int i = 0; i <= 200; ++i)
    {
        const double t = i / 200.0;
        // The nudge moves the shape right by x, so t = 0.05 reads the sine at 0.05 - 0.1 + 1 =
        // 0.95.
        const double source = t - x < 0.0 ? t - x + 1.0 : t - x;
        EXPECT_NEAR (evaluatePointCurve (nudged, t), evaluatePointCurve (sine, source), 2e-3) << t;
    }
}

TEST (ShapeEdits, SanitiseDropsNonFiniteAndClampsAndSorts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CurvePointList points { CurvePoint (0.7, 3.0), CurvePoint (nan, 0.0), CurvePoint (0.2, -inf),
                            CurvePoint (-0.5, 0.5, nan, 1.0, inf, 0.0), CurvePoint (2.0, -2.0) };
    EXPECT_TRUE (shapeedits::sanitise (points, -1.0, 1.0));
    // A point with a non-finite t or value is dropped, but a non-finite handle part only becomes
    // 0. A second pass finds nothing to change and returns false.
    expectPoints (points, { { 0, 0.5, 0, 1, 0, 0 }, { 0.7, 1, 0, 0, 0, 0 }, { 1, -1, 0, 0, 0, 0 } });
    EXPECT_FALSE (shapeedits::sanitise (points, -1.0, 1.0));
}
