/*
 * Checks how expression layers and LFOs are written into a note's lanes. The first tests work on
 * bare curves: a shape is combined with a lane, clamped to 0..1, and given extra points where
 * straight lines between the existing ones would be wrong. The NoteData tests then cover the
 * bookkeeping around that: LFOs are baked before layers, used layers and LFOs are removed, and
 * edited flags are set only when a lane was written. Velocity layers end up in the note velocity
 * and, on a chopped note, in the chop's velocity envelope.
 */
#include "model/notes/curves/ExprLayerRender.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/NoteData.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::model;

namespace
{
CurvePointList linePoints (double a, double b) { return { CurvePoint (0.0, a), CurvePoint (1.0, b) }; }

ExprLayer renderedLayer (int target, ExprCombine combine, CurvePointList curve)
{
    ExprLayer layer;
    layer.target = target;
    layer.combine = toInt (combine);
    layer.renderedCurve = std::move (curve);
    return layer;
}

// The size check returns from this helper on a mismatch, so the loop can't index past the shorter
// list. The result must have no handles, because rendering describes curves by straight pieces.
void expectLayerPoints (const CurvePointList& actual, const CurvePointList& expected, double tTolerance = 1e-6)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (actual[i].t, expected[i].t, tTolerance) << "point " << i;
        EXPECT_NEAR (actual[i].value, expected[i].value, 1e-9) << "point " << i;
        EXPECT_FALSE (actual[i].hasHandles()) << "point " << i;
    }
}
} // namespace

//==============================================================================
TEST (ExprLayerCombine, AddsReplacesOrScalesAndClampsToTheLaneRange)
{
    struct Case
    {
        int mode;
        double lane, shape, expected;
    };

    // Mode 1 adds, 2 replaces, and 0 scales by 1 + shape: 0.4 x 1.5 = 0.6. The unknown mode 7
    // behaves like scaling. Results are clamped, so 0.8 + 0.5 gives 1.0 and 0.2 - 0.5 gives 0.0.
    for (const auto& c : { Case { 1, 0.4, 0.3, 0.7 }, Case { 1, 0.8, 0.5, 1.0 }, Case { 1, 0.2, -0.5, 0.0 },
                           Case { 2, 0.9, 0.25, 0.25 }, Case { 2, 0.9, 1.5, 1.0 }, Case { 0, 0.6, 0.0, 0.6 },
                           Case { 0, 0.6, -1.0, 0.0 }, Case { 0, 0.4, 0.5, 0.6 }, Case { 7, 0.4, 0.5, 0.6 } })
        EXPECT_NEAR (combineLayerValue (c.mode, c.lane, c.shape), c.expected, 1e-12)
            << c.mode << " " << c.lane << " " << c.shape;

    EXPECT_EQ (combineLayerValue (1, std::nan (""), 0.2), 0.0);
}

TEST (ExprLayerRender, AnEmptyLaneStartsFromItsDefaultLine)
{
    // The default depends on the lane: lane 0 starts at 1.0, lanes 1 and 2 at 0.5. Adding the
    // shape gives 1.0 - 0.5, 0.5 + 0.2 and 0.5 - 0.1.
    expectLayerPoints (renderLayerCurve ({}, 0, 1, linePoints (-0.5, -0.5)), linePoints (0.5, 0.5));
    expectLayerPoints (renderLayerCurve ({}, 1, 1, linePoints (0.2, 0.2)), linePoints (0.7, 0.7));
    expectLayerPoints (renderLayerCurve ({}, 2, 1, linePoints (-0.1, -0.1)), linePoints (0.4, 0.4));

    // Fewer than two shape points: the lane as it is, an empty one as its default points.
    expectLayerPoints (renderLayerCurve ({}, 0, 1, { CurvePoint (0.5, 0.3) }), linePoints (1.0, 1.0));
    const CurvePointList lane { CurvePoint (0.0, 0.1), CurvePoint (0.4, 0.9), CurvePoint (1.0, 0.2) };
    EXPECT_EQ (renderLayerCurve (lane, 0, 1, {}), lane);
}

TEST (ExprLayerRender, ReplaceKeepsNoLanePointAndClampsWithAPointAtTheCrossing)
{
    const CurvePointList lane { CurvePoint (0.0, 0.2), CurvePoint (0.5, 0.9), CurvePoint (1.0, 0.3) };
    // The shape goes on rising above 1, so the corner where clamping begins needs its own point. A
    // single line from 0.3 to 1.0 would give 0.65 at t 0.5, where the right value is 0.9.
    const auto result = renderLayerCurve (lane, 0, 2, linePoints (0.3, 1.5));

    // 0.3 + 1.2 t reaches 1 at t = 7 / 12.
    expectLayerPoints (result, { CurvePoint (0.0, 0.3), CurvePoint (7.0 / 12.0, 1.0), CurvePoint (1.0, 1.0) });
}

TEST (ExprLayerRender, ScaleByMinusOneSilencesAndByZeroLeavesTheLane)
{
    const CurvePointList lane = linePoints (0.4, 0.8);
    expectLayerPoints (renderLayerCurve (lane, 0, 0, linePoints (0.0, 0.0)), lane);

    // (shape + 1) x lane = t x (0.4 + 0.4 t): 0 at the start, the lane at the end, and the curve between.
    const auto silenced = renderLayerCurve (lane, 0, 0, linePoints (-1.0, 0.0));
    EXPECT_NEAR (evalLaneCurve (silenced, 0.0), 0.0, 1e-9);
    EXPECT_NEAR (evalLaneCurve (silenced, 1.0), 0.8, 1e-9);

    // The product of two lines is a parabola: 0.3 at t 0.5, where one straight piece from 0 to 0.8
    // would give 0.4. The renderer must add points in between to stay within 0.004.
    for (double t : { 0.25, 0.5, 0.75 })
        EXPECT_NEAR (evalLaneCurve (silenced, t), t * (0.4 + 0.4 * t), 0.004) << t;
}

TEST (ExprLayerRender, AnOvershootInsideASegmentGainsTheExactCrossing)
{
    // A flat lane at 0.8 plus a rise of 0.4 crosses 1 halfway (the range check allows 1e-6 over 1) and
    // stays clamped after it.
    const auto result = renderLayerCurve (linePoints (0.8, 0.8), 0, 1, linePoints (0.0, 0.4));
    expectLayerPoints (result, { CurvePoint (0.0, 0.8), CurvePoint (0.5 + 2.5e-6, 1.0), CurvePoint (1.0, 1.0) }, 1e-8);
}

TEST (ExprLayerRender, ACurvedLaneAndShapeFollowTheClampedCombination)
{
    const CurvePointList lane { CurvePoint (0.0, 0.2, 0, 0, 0.2, 0.3), CurvePoint (0.6, 0.7, -0.2, 0.1, 0.1, 0.1),
                                CurvePoint (1.0, 0.4) };
    const CurvePointList shape { CurvePoint (0.0, 0.1), CurvePoint (0.3, 0.6, -0.1, -0.2, 0.1, 0.2),
                                 CurvePoint (0.8, -0.3), CurvePoint (1.0, 0.2) };

    for (int mode : { 0, 1 })
    {
        const auto result = renderLayerCurve (lane, 0, mode, shape);
        ASSERT_GE (result.size(), 2u);

        // Equal times are allowed, since a step needs two points at one t.
        for (size_t i = 1; i < result.size(); ++i)
            EXPECT_LE (result[i - 1].t, result[i].t);

        for (int i = 0; i <= 200; ++i)
        {
            const double t = i / 200.0;
            // The shape is read with the pitch evaluator because it may be negative: the lane
            // evaluator would clamp its -0.3 to 0. The shape has a point at t 0, so the pitch
            // climb from 0 doesn't come into play.
            const double expected =
                combineLayerValue (mode, evalLaneCurve (lane, t), shape.empty() ? 0.0 : evalPitchCurve (shape, t));
            EXPECT_NEAR (evalLaneCurve (result, t), expected, 0.0045) << "mode " << mode << " t " << t;
        }
    }
}

//==============================================================================
TEST (NoteDataLaneLfoBake, TheLfoReplacesTheLaneOverItsSpanWithEdgePoints)
{
    NoteData n;
    ExprLfo lfo;
    lfo.type = toIndex (ExprLane::slide);
    lfo.t0 = 0.25;
    lfo.t1 = 0.75;
    lfo.renderedPoints = { CurvePoint (0.25, 0.5), CurvePoint (0.5, 0.9), CurvePoint (0.75, 0.5) };
    // Has no rendered points, so it adds nothing to the lane, yet it is removed along with the
    // slide LFO that does.
    ExprLfo unrendered;
    unrendered.type = toIndex (ExprLane::slide);
    ExprLfo pressureLfo = lfo;
    pressureLfo.type = toIndex (ExprLane::pressure);
    n.exprLfos = { lfo, unrendered, pressureLfo };

    n.bakeLaneLfos (toIndex (ExprLane::slide));

    // The points 1e-5 outside the span hold the lane's own value of 0.5. They confine the LFO to
    // its span; without them the lane would slope from t 0 towards the LFO's first point whenever
    // the two values differ.
    expectLayerPoints (n.slidePoints, { CurvePoint (0.0, 0.5), CurvePoint (0.25 - 1e-5, 0.5), CurvePoint (0.25, 0.5),
                                        CurvePoint (0.5, 0.9), CurvePoint (0.75, 0.5), CurvePoint (0.75 + 1e-5, 0.5),
                                        CurvePoint (1.0, 0.5) });
    EXPECT_TRUE (n.slideEdited);
    ASSERT_EQ (n.exprLfos.size(), 1u) << "every slide LFO goes, the pressure one stays";
    EXPECT_EQ (n.exprLfos[0].type, toIndex (ExprLane::pressure));

    // A lane without an LFO of 2 rendered points is left alone.
    NoteData plain;
    plain.exprLfos = { unrendered };
    plain.bakeLaneLfos (toIndex (ExprLane::slide));
    EXPECT_TRUE (plain.slidePoints.empty());
    EXPECT_FALSE (plain.slideEdited);
    EXPECT_EQ (plain.exprLfos.size(), 1u);
}

TEST (NoteDataLayerRebuild, WritesMatchingLayersIntoTheLanesAndKeepsTheOthersInOrder)
{
    NoteData n;
    n.velocity = 90;
    // Adding -0.5 gives 0.5 below, since the empty pressure lane starts from 1.0.
    const auto pressure = renderedLayer (toIndex (ExprLane::pressure), ExprCombine::add, linePoints (-0.5, -0.5));
    auto pan = renderedLayer (toIndex (ExprLane::pan), ExprCombine::replace, linePoints (0.1, 0.9));
    // The group numbers only serve to recognise the two remaining layers and their order after the
    // pressure layer is gone.
    pan.group = 4;
    auto velocity = renderedLayer (toIndex (ExprLane::velocity), ExprCombine::replace, linePoints (0.3, 0.3));
    velocity.group = 5;
    n.exprLayers = { pan, pressure, velocity };

    EXPECT_TRUE (n.rebuildExprLayerCurves (toIndex (ExprLane::pressure)));
    expectLayerPoints (n.pressurePoints, linePoints (0.5, 0.5));
    EXPECT_TRUE (n.pressureEdited);
    ASSERT_EQ (n.exprLayers.size(), 2u);
    EXPECT_EQ (n.exprLayers[0].group, 4);
    EXPECT_EQ (n.exprLayers[1].group, 5);
    // The pressure layer was used up by the first call, so nothing matches and the result is
    // false.
    EXPECT_FALSE (n.rebuildExprLayerCurves (toIndex (ExprLane::pressure)));

    // Every target: the pan shape is written, the velocity layer on an unchopped note goes unchanged.
    EXPECT_TRUE (n.rebuildExprLayerCurves (-1));
    expectLayerPoints (n.panPoints, linePoints (0.1, 0.9));
    EXPECT_TRUE (n.panEdited);
    // The shape at 0.3 would mean a velocity of about 38. A rebuild drops the layer without using
    // it here, unlike a direct applyVelocityLayer call, which does set the velocity of an
    // unchopped note.
    EXPECT_EQ (n.velocity, 90);
    EXPECT_TRUE (n.exprLayers.empty());
}

TEST (NoteDataLayerRebuild, ALayerThatWritesNothingIsDroppedWithoutTouchingTheNote)
{
    NoteData n;
    n.slidePoints = linePoints (0.2, 0.4);
    n.exprLayers = { renderedLayer (toIndex (ExprLane::slide), ExprCombine::add, { CurvePoint (0.5, 0.3) }) };
    const NoteData before = n;

    // A shape of one point can't be rendered. The call still returns true because the layer was
    // removed, so true doesn't mean that a lane changed.
    EXPECT_TRUE (n.rebuildExprLayerCurves (toIndex (ExprLane::slide)));
    EXPECT_TRUE (n.exprLayers.empty());
    EXPECT_EQ (n.slidePoints, before.slidePoints);
    EXPECT_FALSE (n.slideEdited);
}

TEST (NoteDataLayerRebuild, LaneLfosAreBakedBeforeTheLayerIsLaidOverThem)
{
    NoteData n;
    ExprLfo lfo;
    lfo.type = toIndex (ExprLane::pressure);
    lfo.t0 = 0.0;
    lfo.t1 = 1.0;
    lfo.renderedPoints = { CurvePoint (0.0, 0.2), CurvePoint (0.5, 0.6), CurvePoint (1.0, 0.2) };
    n.exprLfos = { lfo };
    n.exprLayers = { renderedLayer (toIndex (ExprLane::pressure), ExprCombine::add, linePoints (0.1, 0.1)) };

    // The order shows in the numbers: the LFO first writes 0.2, 0.6, 0.2 and the layer adds 0.1 to
    // that. The other way round, the LFO would overwrite the layer's result and the 0.1 would be
    // lost.
    EXPECT_TRUE (n.rebuildExprLayerCurves (-1));
    EXPECT_TRUE (n.exprLfos.empty());
    expectLayerPoints (n.pressurePoints, { CurvePoint (0.0, 0.3), CurvePoint (0.5, 0.7), CurvePoint (1.0, 0.3) });
}

//==============================================================================
TEST (NoteDataVelocityLayer, WithoutSlicesTheNoteTakesTheLayerVelocity)
{
    auto layer = renderedLayer (toIndex (ExprLane::velocity), ExprCombine::replace, linePoints (0.5, 0.9));

    NoteData plain;
    // Only the start of the shape counts: 0.5 x 127 = 63.5. The rise to 0.9 has no effect on a
    // note without slices.
    plain.applyVelocityLayer (layer);
    EXPECT_EQ (plain.velocity, layer.velocityValue());
    EXPECT_EQ (plain.velocity, 64); // 63.5 rounds to even

    NoteData oneCut;
    oneCut.hasChop = true;
    // A single position bounds no slice, so the note is treated as unchopped and the envelope
    // stays empty.
    oneCut.chop->slicePositions = { 0.5 };
    oneCut.applyVelocityLayer (layer);
    EXPECT_EQ (oneCut.velocity, 64);
    EXPECT_TRUE (oneCut.chop->velocityEnv.empty());
}

TEST (NoteDataVelocityLayer, EachSliceBecomesAVelocityPointRelativeToTheLoudest)
{
    NoteData n;
    n.hasChop = true;
    // Five positions bound four slices. The shape is read at the slice starts, but the envelope
    // points sit at the slice middles, such as 0.125 for 0..0.25.
    n.chop->slicePositions = { 0.0, 0.25, 0.5, 0.75, 1.0 };
    n.exprLayers = { renderedLayer (toIndex (ExprLane::velocity), ExprCombine::replace, linePoints (0.2, 1.0)) };

    // The shape at each slice start: 0.2, 0.4, 0.6, 0.8 of 127 gives 25, 51, 76, 102.
    EXPECT_TRUE (n.rebuildExprLayerCurves (toIndex (ExprLane::velocity)));
    EXPECT_EQ (n.velocity, 102);
    EXPECT_TRUE (n.exprLayers.empty());
    // The note takes the loudest slice, 102, and the envelope holds ratios to it, so 51 becomes
    // 0.5 and no ratio exceeds 1. The first and last ratios are repeated at 0 and 1 to keep the
    // ends level.
    expectLayerPoints (n.chop->velocityEnv, { CurvePoint (0.0, 25.0 / 102.0), CurvePoint (0.125, 25.0 / 102.0),
                                              CurvePoint (0.375, 51.0 / 102.0), CurvePoint (0.625, 76.0 / 102.0),
                                              CurvePoint (0.875, 1.0), CurvePoint (1.0, 1.0) });
}

TEST (NoteDataVelocityLayer, RhythmRangesInsideAPartialRangeUseTheChopVelocityAndTheEdges)
{
    NoteData n;
    n.velocity = 80;
    n.hasChop = true;
    n.chop->mode = 1;
    n.chop->rangeStart = 0.5;
    n.chop->rangeEnd = 0.9;
    // These ranges are relative to the chop range, not the note. The old envelope is read at their
    // middles: 0.5 + 0.5 x 0.25 = 0.625 for the first and 0.875 for the second.
    n.chop->rhythmRanges = { { 0.0, 0.5 }, { 0.5, 1.0 } };
    n.chop->velocityEnv = linePoints (0.5, 1.0);
    // A scale layer at 0 on a base of 127: slice velocity 127 x m, the edges 127.
    auto layer = renderedLayer (toIndex (ExprLane::velocity), ExprCombine::scale, linePoints (0.0, 0.0));
    // The layer scales from this base and not from the note's own velocity of 80.
    layer.baseVelocity = 127;

    n.applyVelocityLayer (layer);

    // g 0.25 gives m 0.625 (79.375 -> 79), g 0.75 gives m 0.875 (111.125 -> 111); the edges give 127.
    EXPECT_EQ (n.velocity, 127);
    // The parts of the note outside 0.5..0.9 raise the loudest velocity to 127 but get no envelope
    // point. The ends at 0 and 1 repeat the nearest slice.
    expectLayerPoints (n.chop->velocityEnv, { CurvePoint (0.0, 79.0 / 127.0), CurvePoint (0.25, 79.0 / 127.0),
                                              CurvePoint (0.75, 111.0 / 127.0), CurvePoint (1.0, 111.0 / 127.0) });
}
