/*
 * Checks how a ShapeSpec is turned into curve points, first for a whole shape and then for the
 * segment that falls on one note. Small helpers build a known triangle or ramp, and the tests
 * count peaks, measure the value range or evaluate the result at chosen positions. The last two
 * tests run one ShapeSegmentRenderer over many slices and require the same points, bit for bit in
 * value, as a separate renderShapeSegment call for each slice.
 */
#include "model/notes/curves/ShapeRender.h"
#include "model/notes/curves/CurveEval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velmora::model;

namespace
{
// Peaks at a quarter, dips at three quarters and starts and ends on 0, so the peaks and dips of a
// render tell how many cycles it holds.
CurvePointList triangle()
{
    return { CurvePoint (0, 0), CurvePoint (0.25, 1), CurvePoint (0.5, 0), CurvePoint (0.75, -1), CurvePoint (1, 0) };
}

CurvePointList ramp() { return { CurvePoint (0, -1), CurvePoint (1, 1) }; }

// Sets only shape, combine and cycles. The other fields keep their defaults until a test changes
// them.
ShapeSpec spec (CurvePointList shape, int combine, double cycles = 1.0)
{
    ShapeSpec s;
    s.shape = std::move (shape);
    s.combine = combine;
    s.cycles = cycles;
    return s;
}

// Gives the lowest and highest point value, without looking at the curve between points. An empty
// list gives 1e9 and -1e9, so check for points first.
std::pair<double, double> range (const CurvePointList& pts)
{
    double lo = 1e9, hi = -1e9;

    for (const auto& p : pts)
    {
        lo = std::min (lo, p.value);
        hi = std::max (hi, p.value);
    }

    return { lo, hi };
}

// Counts points and not crossings, so a line that merely passes through the value adds nothing.
int countNear (const CurvePointList& pts, double value)
{
    int n = 0;

    for (const auto& p : pts)
        n += std::abs (p.value - value) < 1e-9 ? 1 : 0;

    return n;
}

//==============================================================================
TEST (ShapePoints, RendersNothingForUnusableShapes)
{
    // One point makes no curve, 0.04 cycles are too few, and a NaN count or note length must also
    // end in an empty list.
    EXPECT_TRUE (renderShapePoints (spec ({ CurvePoint (0, 1) }, toInt (ExprCombine::scale))).empty());
    EXPECT_TRUE (renderShapePoints (spec (triangle(), toInt (ExprCombine::scale), 0.04)).empty());
    EXPECT_TRUE (renderShapePoints (spec (triangle(), toInt (ExprCombine::scale), std::nan (""))).empty());
    EXPECT_TRUE (renderShapeSegment (spec (triangle(), toInt (ExprCombine::scale)), 0, 1, std::nan (""), 0, 1).empty());
}

TEST (ShapePoints, MapsValuesIntoTheLayersUnits)
{
    struct Case
    {
        const char* name;
        int combine, anchor, direction;
        double depth;
        double lo, hi;
    };

    // With scale the triangle's -1..1 is multiplied by the depth. With add, direction 1 maps it to
    // 0..1 and direction 2 to -1..0. With replace, depth is the height of a band inside 0..1 and
    // anchor places it: half depth in the middle gives 0.5 - 0.25 to 0.5 + 0.25.
    const Case cases[] = {
        { "scale, both directions", toInt (ExprCombine::scale), 0, 0, 1.0, -1.0, 1.0 },
        { "scale, half depth", toInt (ExprCombine::scale), 0, 0, 0.5, -0.5, 0.5 },
        { "add, boost", toInt (ExprCombine::add), 0, 1, 1.0, 0.0, 1.0 },
        { "add, cut", toInt (ExprCombine::add), 0, 2, 1.0, -1.0, 0.0 },
        { "replace, full depth", toInt (ExprCombine::replace), 0, 0, 1.0, 0.0, 1.0 },
        { "replace, bottom, half depth", toInt (ExprCombine::replace), 0, 0, 0.5, 0.0, 0.5 },
        { "replace, middle, half depth", toInt (ExprCombine::replace), 1, 0, 0.5, 0.25, 0.75 },
        { "replace, top, half depth", toInt (ExprCombine::replace), 2, 0, 0.5, 0.5, 1.0 },
        { "replace, no depth sits on the top", toInt (ExprCombine::replace), 2, 0, 0.0, 1.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        auto s = spec (triangle(), c.combine);
        s.anchor = c.anchor;
        s.direction = c.direction;
        s.depth = c.depth;
        const auto pts = renderShapePoints (s);
        ASSERT_FALSE (pts.empty()) << c.name;
        const auto [lo, hi] = range (pts);
        EXPECT_NEAR (lo, c.lo, 1e-9) << c.name;
        EXPECT_NEAR (hi, c.hi, 1e-9) << c.name;
        EXPECT_DOUBLE_EQ (pts.front().t, 0.0) << c.name;
        EXPECT_DOUBLE_EQ (pts.back().t, 1.0) << c.name;
    }
}

TEST (ShapePoints, FractionalCyclesAreCutAndManyAreCapped)
{
    const auto half = renderShapePoints (spec (triangle(), toInt (ExprCombine::scale), 1.5));
    // In 1.5 cycles the peaks fall at cycle 0.25 and 1.25, but the only dip is at 0.75, as the
    // next would be at 1.75.
    EXPECT_EQ (countNear (half, 1.0), 2);
    EXPECT_EQ (countNear (half, -1.0), 1);
    EXPECT_NEAR (half.back().value, 0.0, 1e-9); // the cut falls mid-cycle at 0

    const auto capped = renderShapePoints (spec (triangle(), toInt (ExprCombine::scale), 1000.0));
    // One peak per cycle shows that 1000 cycles were held to 512.
    EXPECT_EQ (countNear (capped, 1.0), 512);
}

TEST (ShapePoints, RepeatedShapesWithDifferentEndsAreClosed)
{
    const auto pts = renderShapePoints (spec (ramp(), toInt (ExprCombine::scale), 3.0));
    // Each cycle rises from -1 to 1 and is closed back onto -1 before the next one starts.
    EXPECT_EQ (countNear (pts, 1.0), 3);
    EXPECT_NEAR (pts.back().value, -1.0, 1e-9);
    EXPECT_NEAR (pts.front().value, -1.0, 1e-9);
}

TEST (ShapePoints, NeutralOnlyWhenTheShapeChangesNothing)
{
    EXPECT_FALSE (spec (triangle(), toInt (ExprCombine::scale)).isNeutral());
    EXPECT_TRUE (spec ({ CurvePoint (0, 0), CurvePoint (1, 0) }, toInt (ExprCombine::add)).isNeutral());
    // A flat 0 adds nothing, but as a replacement it is a level of its own and changes the result.
    EXPECT_FALSE (spec ({ CurvePoint (0, 0), CurvePoint (1, 0) }, toInt (ExprCombine::replace)).isNeutral());

    auto flat = spec (triangle(), toInt (ExprCombine::scale));
    flat.depth = 0.0;
    EXPECT_TRUE (flat.isFlat());
}

TEST (ShapeSpecs, FromALayerClampEveryChoice)
{
    ExprLayer layer;
    layer.target = 9;
    layer.spread = -3;
    layer.combine = 5;
    layer.fit = 4;
    layer.anchor = 7;
    layer.direction = -1;
    layer.depthEnvSpan = 3;
    layer.depth = 0.7;
    layer.shape = triangle();

    // Choices out of range are brought to the nearest end, as target 9 becomes 3 and direction -1
    // becomes 0, while an unknown combine becomes scale. The depth and the shape pass through as
    // they are.
    const ShapeSpec s (layer);
    EXPECT_EQ (s.target, 3);
    EXPECT_EQ (s.spread, 0);
    EXPECT_EQ (s.combine, toInt (ExprCombine::scale));
    EXPECT_EQ (s.fit, 1);
    EXPECT_EQ (s.anchor, 2);
    EXPECT_EQ (s.direction, 0);
    EXPECT_EQ (s.depthEnvSpan, 2);
    EXPECT_EQ (s.depth, 0.7);
    EXPECT_EQ (s.shape, layer.shape);
    EXPECT_FALSE (s.fitToNotes);
}

//==============================================================================
TEST (ShapeSegments, SpreadModesPlaceTheShapeOnTheNote)
{
    auto across = spec (ramp(), toInt (ExprCombine::scale));
    across.spread = 1;

    // Across the phrase: this note holds the middle half of the rising ramp.
    const auto phrase = renderShapeSegment (across, 0.25, 0.75, 1.0, 0.0, 1.0);
    // The ramp's value at x is 2x - 1, so the slice from 0.25 to 0.75 runs from -0.5 to 0.5.
    EXPECT_NEAR (evaluatePointCurve (phrase, 0.0), -0.5, 1e-6);
    EXPECT_NEAR (evaluatePointCurve (phrase, 1.0), 0.5, 1e-6);

    // A chop slice (the second half of its note) whose slice of the phrase is the same gets the same
    // curve: the part is mapped onto the span.
    const auto part = renderShapeSegment (across, 0.25, 0.75, 0.5, 0.5, 1.0);

    for (double t : { 0.0, 0.3, 0.5, 1.0 })
        EXPECT_NEAR (evaluatePointCurve (part, t), evaluatePointCurve (phrase, t), 1e-6) << t;

    // Across pitch: a flat line at the phrase's value at from.
    auto byPitch = across;
    byPitch.spread = 2;
    const auto flat = renderShapeSegment (byPitch, 0.75, 0.75, 1.0, 0.0, 1.0);
    ASSERT_EQ (flat.size(), 2u);
    EXPECT_NEAR (flat[0].value, 0.5, 1e-6);
    EXPECT_NEAR (flat[1].value, 0.5, 1e-6);

    // Each note, stretched: the whole ramp over the note, whatever its slice.
    auto each = across;
    each.spread = 0;
    const auto stretched = renderShapeSegment (each, 0.25, 0.75, 1.0, 0.0, 1.0);
    EXPECT_NEAR (stretched.front().value, -1.0, 1e-6);
    EXPECT_NEAR (stretched.back().value, 1.0, 1e-6);
}

TEST (ShapeSegments, TimeFitRepeatsOrPlacesCyclesOfFixedLength)
{
    auto s = spec (triangle(), toInt (ExprCombine::scale));
    s.spread = 0;
    s.fit = 1;
    s.length = 0.25;

    s.loop = true;
    // A note of 1.0 holds 1.0 / 0.25 = 4 cycles. The next note holds 0.625 / 0.25 = 2.5, and its
    // last half cycle still reaches a peak, which makes 3.
    EXPECT_EQ (countNear (renderShapeSegment (s, 0, 1, 1.0, 0, 1), 1.0), 4);
    EXPECT_EQ (countNear (renderShapeSegment (s, 0, 1, 0.625, 0, 1), 1.0), 3);

    // Looping from the end: the part cycle falls at the start and the note ends on a whole cycle.
    s.atEnd = true;
    const auto fromEnd = renderShapeSegment (s, 0, 1, 0.375, 0, 1);
    EXPECT_NEAR (fromEnd.back().value, 0.0, 1e-9);
    EXPECT_NEAR (fromEnd.front().value, 0.0, 1e-9); // a half cycle before the whole one
    // 0.375 / 0.25 = 1.5 cycles. Counted from the end, the half cycle at the start is the second
    // half of the triangle, which holds a dip and no peak.
    EXPECT_EQ (countNear (fromEnd, -1.0), 2);

    // Once: one cycle at the start, held; or at the end.
    s.loop = false;
    s.atEnd = false;
    const auto once = renderShapeSegment (s, 0, 1, 1.0, 0, 1);
    EXPECT_EQ (countNear (once, 1.0), 1);
    // The cycle fills the first quarter of the note, so its peak is at 0.25 * 0.25 = 0.0625.
    EXPECT_NEAR (evaluatePointCurve (once, 0.0625), 1.0, 1e-9);
    EXPECT_NEAR (evaluatePointCurve (once, 0.6), 0.0, 1e-9);

    s.atEnd = true;
    const auto onceAtEnd = renderShapeSegment (s, 0, 1, 1.0, 0, 1);
    // The cycle now starts at 0.75, which puts the peak at 0.75 + 0.0625 = 0.8125; before it the
    // start value 0 is held.
    EXPECT_NEAR (evaluatePointCurve (onceAtEnd, 0.8125), 1.0, 1e-9);
    EXPECT_NEAR (evaluatePointCurve (onceAtEnd, 0.3), 0.0, 1e-9);
}

TEST (ShapeSegments, EachNoteDepthEnvelopeScalesFromTheAnchorLevel)
{
    auto s = spec ({ CurvePoint (0, 1), CurvePoint (1, 1) }, toInt (ExprCombine::replace)); // full level
    s.spread = 1;
    s.anchor = 1;
    s.depthEnvSpan = 1;
    s.depthEnv = { CurvePoint (0, 0), CurvePoint (1, 1) };

    const auto pts = renderShapeSegment (s, 0.0, 0.5, 1.0, 0, 1);
    EXPECT_NEAR (evaluatePointCurve (pts, 0.0), 0.5, 1e-6); // no depth: the middle level
    // The envelope runs over the note itself. Read across the phrase it would be only half open at
    // 0.5, and the level would be 0.75.
    EXPECT_NEAR (evaluatePointCurve (pts, 1.0), 1.0, 1e-6); // full depth at the note's end
}

TEST (ShapeSegments, LayerRenderRecordsTheLength)
{
    ExprLayer layer;
    layer.shape = triangle();
    layer.spread = 0;
    layer.combine = toInt (ExprCombine::add);
    renderExprLayerPoints (layer, 2.5);
    EXPECT_EQ (layer.renderedLength, 2.5);
    ASSERT_FALSE (layer.renderedCurve.empty());
    // Positions in the rendered curve are fractions of the note, so the peak stays at 0.25
    // although the length is 2.5.
    EXPECT_NEAR (evaluatePointCurve (layer.renderedCurve, 0.25), 1.0, 1e-9);
}
} // namespace

TEST (ShapeSegmentRenderer, GivesTheSamePointsAsRenderingEachNote)
{
    struct Case
    {
        int spread, fit, depthEnvSpan, speedEnvSpan;
        double cycles;
        bool loop, atEnd;
    } cases[] = {
        { 1, 0, 0, 0, 4.0, false, false }, { 1, 0, 1, 0, 2.5, false, false }, { 0, 0, 0, 0, 3.0, false, false },
        { 0, 0, 2, 2, 3.0, false, false }, { 0, 1, 0, 0, 1.0, true, false },  { 0, 1, 0, 0, 1.0, true, true },
        { 0, 1, 0, 0, 1.0, false, true },  { 2, 0, 0, 0, 1.0, false, false },
    };

    // Slices of a phrase, some with a part (a chop piece) and notes of different lengths
    struct Slice
    {
        double from, to, length, partFrom, partTo;
    } slices[] = { { 0.0, 0.25, 1.0, 0.0, 1.0 }, { 0.25, 0.6, 1.4, 0.0, 1.0 }, { 0.6, 1.0, 0.3, 0.2, 0.7 } };

    for (const auto& c : cases)
    {
        auto s = spec (triangle(), 1, c.cycles);
        s.spread = c.spread;
        s.fit = c.fit;
        s.length = 0.25;
        s.loop = c.loop;
        s.atEnd = c.atEnd;
        s.depthEnvSpan = c.depthEnvSpan;
        s.speedEnvSpan = c.speedEnvSpan;
        s.depthEnv = { CurvePoint (0, 0.2), CurvePoint (1, 1) };
        s.speedEnv = { CurvePoint (0, 1), CurvePoint (1, 0.5) };
        // One renderer serves all slices of a case, so anything it keeps from one slice must not
        // change the next.
        ShapeSegmentRenderer renderer (s);

        for (const auto& slice : slices)
        {
            const auto alone = renderShapeSegment (s, slice.from, slice.to, slice.length, slice.partFrom, slice.partTo);
            const auto shared = renderer.segment (slice.from, slice.to, slice.length, slice.partFrom, slice.partTo);
            ASSERT_EQ (alone.size(), shared.size()) << c.spread << c.fit << slice.from;

            for (size_t i = 0; i < alone.size(); ++i)
            {
                // Exact equality on purpose: the shared renderer has to give the same numbers, not
                // merely a close curve.
                EXPECT_EQ (alone[i].t, shared[i].t);
                EXPECT_EQ (alone[i].value, shared[i].value);
                EXPECT_EQ (alone[i].inY(), shared[i].inY());
                EXPECT_EQ (alone[i].outX(), shared[i].outX());
            }
        }
    }
}

TEST (ShapeSegmentRenderer, PhraseSlicesMatchSlicingTheWholePhrase)
{
    // Many notes across a phrase of many points: slice ends on the phrase's points, within a split's reach of
    // them, just outside it, at the phrase's ends and slices narrower than that reach
    auto s = spec (triangle(), 1, 4.0);
    s.spread = 1;
    s.depthEnvSpan = 0;
    const auto phrase = renderShapePoints (s, 0);
    ASSERT_GT (phrase.size(), 8u);

    std::vector<std::pair<double, double>> slices;

    // Overlapping slices 0.002 wide, stepped by 0.001. The last one runs from 0.999 to 1.001, past
    // the phrase's end.
    for (int i = 0; i < 1000; ++i)
        slices.push_back ({ i / 1000.0, (i + 2) / 1000.0 });

    // For each point a slice starts on or near it, another ends there and a third is only 5e-7
    // wide. Around the first and last points some of these reach outside 0..1.
    for (const auto& p : phrase)
        for (const double near : { 0.0, 4e-7, -4e-7, 2e-6, -2e-6 })
        {
            slices.push_back ({ p.t + near, p.t + near + 0.03 });
            slices.push_back ({ p.t + near - 0.03, p.t + near });
            slices.push_back ({ p.t + near, p.t + near + 5e-7 });
        }

    slices.push_back ({ 0.0, 1.0 });
    slices.push_back ({ -0.1, 0.2 });
    slices.push_back ({ 0.9, 1.1 });

    // Built once for the whole list. The slices jump back and forth along the phrase, so the
    // renderer cannot count on being asked in rising order.
    ShapeSegmentRenderer renderer (s);

    for (const auto& [from, to] : slices)
    {
        const auto alone = renderShapeSegment (s, from, to, 0.5);
        const auto shared = renderer.segment (from, to, 0.5);
        ASSERT_EQ (alone.size(), shared.size()) << from << " " << to;

        for (size_t i = 0; i < alone.size(); ++i)
        {
            EXPECT_EQ (alone[i].t, shared[i].t) << from << " " << to;
            EXPECT_EQ (alone[i].value, shared[i].value);
            EXPECT_EQ (alone[i].inX(), shared[i].inX());
            EXPECT_EQ (alone[i].inY(), shared[i].inY());
            EXPECT_EQ (alone[i].outX(), shared[i].outX());
            EXPECT_EQ (alone[i].outY(), shared[i].outY());
        }
    }
}
