/*
 * Checks that a CurvePoint keeps its two flags and its optional handles apart through setters,
 * copies, moves, self-assignment and repair of infinite handles. Most tests walk a mask from 0 to
 * 7, one bit each for handles, broken and automatic, so every combination is met. pointOf builds
 * the point for a combination, and expectSame compares two points through each accessor as well as
 * operator==.
 */
#include "model/notes/types/CurvePoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

using velmora::model::CurvePoint;

namespace
{
// Passing four zeros gives a point without handles. The other numbers are exact in binary and
// differ among the handles, so swapped coordinates would be noticed.
CurvePoint pointOf (bool handles, bool broken, bool isAuto)
{
    return handles ? CurvePoint (0.25, 0.5, -0.125, 0.75, 0.0625, -0.5, broken, isAuto)
                   : CurvePoint (0.25, 0.5, 0.0, 0.0, 0.0, 0.0, broken, isAuto);
}

// Reads every part by itself, so a failure names the part that was lost, which operator== alone
// couldn't do.
void expectSame (const CurvePoint& got, const CurvePoint& want)
{
    EXPECT_EQ (got.t, want.t);
    EXPECT_EQ (got.value, want.value);
    EXPECT_EQ (got.inX(), want.inX());
    EXPECT_EQ (got.inY(), want.inY());
    EXPECT_EQ (got.outX(), want.outX());
    EXPECT_EQ (got.outY(), want.outY());
    EXPECT_EQ (got.isBroken(), want.isBroken());
    EXPECT_EQ (got.isAuto(), want.isAuto());
    EXPECT_EQ (got.hasHandles(), want.hasHandles());
    EXPECT_TRUE (got == want);
}
} // namespace

TEST (CurvePoint, FlagsAndHandlesAreIndependent)
{
    for (int mask = 0; mask < 8; ++mask)
    {
        // Mask 5, for example, is 1 + 4: handles and automatic, but not broken.
        const bool handles = (mask & 1) != 0, broken = (mask & 2) != 0, isAuto = (mask & 4) != 0;
        SCOPED_TRACE (mask);
        auto p = pointOf (handles, broken, isAuto);
        EXPECT_EQ (p.hasHandles(), handles);
        EXPECT_EQ (p.isBroken(), broken);
        EXPECT_EQ (p.isAuto(), isAuto);
        EXPECT_EQ (p.inX(), handles ? -0.125 : 0.0);
        EXPECT_EQ (p.outY(), handles ? -0.5 : 0.0);

        // Flipping both flags must leave the handles as they were, whether the point has any or
        // not.
        p.setBroken (! broken);
        p.setAuto (! isAuto);
        EXPECT_EQ (p.isBroken(), ! broken);
        EXPECT_EQ (p.isAuto(), ! isAuto);
        EXPECT_EQ (p.hasHandles(), handles);
        EXPECT_EQ (p.inY(), handles ? 0.75 : 0.0);

        // Setting a handle first gives clearHandles something to remove even for masks that began
        // without handles. The flipped flags have to survive both calls.
        p.setOutHandle (0.5, 0.5);
        p.clearHandles();
        EXPECT_FALSE (p.hasHandles());
        EXPECT_EQ (p.isBroken(), ! broken);
        EXPECT_EQ (p.isAuto(), ! isAuto);
    }
}

TEST (CurvePoint, CopiesAndMovesCarryEveryNumberAndFlag)
{
    for (int from = 0; from < 8; ++from)
    {
        const auto source = pointOf ((from & 1) != 0, (from & 2) != 0, (from & 4) != 0);

        {
            SCOPED_TRACE ("copy and move construction " + std::to_string (from));
            // The source is compared after the copy too, so a copy that took the handles away from
            // it would fail.
            CurvePoint copied (source);
            expectSame (copied, source);
            auto moveFrom = source;
            CurvePoint moved (std::move (moveFrom));
            expectSame (moved, source);
            // A moved-from point keeps its place, value and flags and has no handles.
            EXPECT_FALSE (moveFrom.hasHandles());
            EXPECT_EQ (moveFrom.t, source.t);
            EXPECT_EQ (moveFrom.isBroken(), source.isBroken());
            EXPECT_EQ (moveFrom.isAuto(), source.isAuto());
        }

        // All 64 pairs of source and target are tried. A target with handles must drop them when
        // the source has none, and one without must gain them when the source has some.
        for (int to = 0; to < 8; ++to)
        {
            SCOPED_TRACE ("assignment " + std::to_string (from) + " over " + std::to_string (to));
            auto copied = pointOf ((to & 1) != 0, (to & 2) != 0, (to & 4) != 0);
            copied = source;
            expectSame (copied, source);

            auto moved = pointOf ((to & 1) != 0, (to & 2) != 0, (to & 4) != 0);
            auto moveFrom = source;
            moved = std::move (moveFrom);
            expectSame (moved, source);
        }
    }
}

TEST (CurvePoint, AssignmentToItselfKeepsThePoint)
{
    for (int mask = 0; mask < 8; ++mask)
    {
        SCOPED_TRACE (mask);
        const auto want = pointOf ((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0);
        auto p = want;
        // A second name for p, so both assignments below have one object as source and target. An
        // operator that gave up the target's handles before reading the source would lose them
        // here.
        auto& same = p;
        p = same;
        expectSame (p, want);
        p = std::move (same);
        expectSame (p, want);
    }
}

TEST (CurvePoint, EqualityAndFinitenessSeeFlagsAndHandles)
{
    const auto base = pointOf (true, false, false);
    auto broken = base;
    broken.setBroken (true);
    auto automatic = base;
    automatic.setAuto (true);
    auto noHandles = base;
    noHandles.clearHandles();

    EXPECT_NE (base, broken);
    EXPECT_NE (base, automatic);
    // These two each have one flag set, so a comparison that merely asked whether some flag is set
    // would call them equal.
    EXPECT_NE (broken, automatic);
    EXPECT_NE (base, noHandles);
    // Explicit zero handles equal no handles at all.
    EXPECT_EQ (CurvePoint (0.25, 0.5), CurvePoint (0.25, 0.5, 0.0, 0.0, 0.0, 0.0));

    EXPECT_TRUE (base.isFinite());
    auto hostile = broken;
    hostile.setInY (std::numeric_limits<double>::infinity());
    EXPECT_FALSE (hostile.isFinite());
    // Returns whether it had to change something: true for the infinite handle, which becomes 0,
    // and false on the second call below. The broken flag is untouched by the repair.
    EXPECT_TRUE (hostile.makeHandlesFinite());
    EXPECT_TRUE (hostile.isFinite());
    EXPECT_EQ (hostile.inY(), 0.0);
    EXPECT_TRUE (hostile.isBroken());
    EXPECT_FALSE (hostile.makeHandlesFinite());
}

TEST (CurvePoint, ANegativeZeroHandleKeepsItsBlock)
{
    auto p = pointOf (false, true, true);
    // Negative zero equals zero, so the point still counts as having no handles, yet inX has to
    // give the sign back. The sign bit is read directly because an equality check can't see it.
    p.setInX (-0.0);
    EXPECT_TRUE (std::signbit (p.inX()));
    EXPECT_FALSE (p.hasHandles());
    EXPECT_TRUE (p.isBroken());
    EXPECT_TRUE (p.isAuto());
}
