/*
 * Checks the path from LFO settings to rendered curve points, first for the planning steps and
 * then for whole waves. integrateSpeedEnvelope works out how many cycles are played and
 * lfoEdgeFades how long the ends fade; renderLfoPoints is then tested with settings for speed,
 * fades, depth and base curve. The later tests place such waves on a pitch curve or on a 0 to 1
 * lane, where regions are baked again when the lane is known. Nearly all of them use one triangle
 * cycle, so that peaks, troughs and zero crossings fall on times that can be worked out by hand.
 */
#include "model/notes/curves/LfoRender.h"
#include "model/notes/curves/CurveEval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace velmora::model;

namespace
{
/** One cycle of a triangle: 0, up to 1, down to -1, back to 0. */
CurvePointList triangle()
{
    // The cycle starts and ends on 0, so neighbouring cycles join without a jump and a whole
    // number of cycles ends on the base.
    return { CurvePoint (0, 0), CurvePoint (0.25, 1), CurvePoint (0.5, 0), CurvePoint (0.75, -1), CurvePoint (1, 0) };
}

// Depth multiplies the shape: with the default 2.0 the peaks lie 2.0 above the base and the
// troughs 2.0 below.
NoteLfo triangleLfo (double cycles, double depth = 2.0)
{
    NoteLfo lfo;
    lfo.cycles = cycles;
    lfo.depth = depth;
    lfo.shape = triangle();
    return lfo;
}

// Over this base a rendered value is the wave's own offset, so the tests can compare it directly
// with shape times depth.
const LfoBaseCurve flatZero = [] (double) { return 0.0; };

double maxAbsValue (const CurvePointList& pts)
{
    // Looks at point values only, not at the curve between them; an empty list gives 0.
    double m = 0.0;

    for (const auto& p : pts)
        m = std::max (m, std::abs (p.value));

    return m;
}

// Equal neighbouring times are allowed, because a shape that jumps at its cycle end needs two
// points at one time. A failing ASSERT leaves only this helper, and the calling test goes on.
void expectSortedAndFinite (const CurvePointList& pts)
{
    for (size_t i = 0; i < pts.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (pts[i].t) && std::isfinite (pts[i].value)) << i;

        if (i > 0)
            ASSERT_GE (pts[i].t, pts[i - 1].t) << i;
    }
}

//==============================================================================
struct SpeedCase
{
    const char* name;
    double cycles;
    int anchor;
    CurvePointList env;
    // In each row the effective cycles are the base cycles times the mean speed, for example 2.5 *
    // 0.5 = 1.25.
    double base, offset, effective, mean;
};

class SpeedEnvelopePlanning : public ::testing::TestWithParam<SpeedCase>
{
};

TEST_P (SpeedEnvelopePlanning, PlansCyclesPerAnchor)
{
    const auto& c = GetParam();
    const auto plan = integrateSpeedEnvelope (c.cycles, c.anchor, c.env);
    EXPECT_NEAR (plan.baseCycles, c.base, 1e-6) << c.name;
    EXPECT_NEAR (plan.endPhaseOffset, c.offset, 1e-6) << c.name;
    EXPECT_NEAR (plan.effectiveCycles, c.effective, 1e-6) << c.name;
    EXPECT_NEAR (plan.meanSpeed, c.mean, 1e-6) << c.name;
}

const CurvePointList halfSpeed { CurvePoint (0, 0.5), CurvePoint (1, 0.5) };
const CurvePointList nearlyEven { CurvePoint (0, 1.005), CurvePoint (1, 0.995) };
const CurvePointList stopped { CurvePoint (0, 0.0), CurvePoint (1, 0.0) };

// The anchor decides what the speed envelope may change. With start, 3 cycles at half speed simply
// play 1.5. With end, 2.5 cycles play 1.25, and a phase offset of 0.75 moves the end to phase 2.0;
// 4 cycles play 2.0, which is whole already, so the offset is 0. With both, the base is raised to
// 3 / 0.5 = 6 so that 3 cycles are still played. A stopped envelope counts as speed 0.01, giving 2
// * 0.01 = 0.02 cycles, and non-finite cycles make the whole plan zero.
INSTANTIATE_TEST_SUITE_P (
    Cases, SpeedEnvelopePlanning,
    ::testing::Values (
        SpeedCase { "no envelope, start", 2.0, toInt (LfoSpeedAnchor::start), {}, 2.0, 0.0, 2.0, 1.0 },
        SpeedCase { "half speed, start", 3.0, toInt (LfoSpeedAnchor::start), halfSpeed, 3.0, 0.0, 1.5, 0.5 },
        SpeedCase { "half speed, end: phase offset to a whole cycle", 2.5, toInt (LfoSpeedAnchor::end), halfSpeed, 2.5,
                    0.75, 1.25, 0.5 },
        SpeedCase { "whole effective cycles, end: no offset", 4.0, toInt (LfoSpeedAnchor::end), halfSpeed, 4.0, 0.0,
                    2.0, 0.5 },
        SpeedCase { "half speed, both: keeps the cycles", 3.0, toInt (LfoSpeedAnchor::both), halfSpeed, 6.0, 0.0, 3.0,
                    0.5 },
        SpeedCase { "nearly even envelope", 2.0, toInt (LfoSpeedAnchor::start), nearlyEven, 2.0, 0.0, 2.0, 1.0 },
        SpeedCase { "stopped envelope is clamped to 0.01", 2.0, toInt (LfoSpeedAnchor::start), stopped, 2.0, 0.0, 0.02,
                    0.01 },
        SpeedCase { "non-finite cycles", std::nan (""), toInt (LfoSpeedAnchor::start), {}, 0.0, 0.0, 0.0, 0.0 }));

//==============================================================================
struct FadeCase
{
    const char* name;
    std::function<void (NoteLfo&)> setup;
    // Both are counted in cycles: start 1.25 with length 2.5 is a wave that runs from phase 1.25
    // to 3.75.
    double start, length;
    bool allowFadeIn;
    // The expected fade lengths, also in cycles, with the end before the start.
    double endLength, startLength;
};

class EdgeFades : public ::testing::TestWithParam<FadeCase>
{
};

TEST_P (EdgeFades, FadeOnlyPartCyclesOfTiedWaves)
{
    const auto& c = GetParam();
    NoteLfo lfo;
    c.setup (lfo);
    const auto env = lfoEdgeFades (lfo, c.start, c.length, c.allowFadeIn);
    EXPECT_NEAR (env.endFade.length, c.endLength, 1e-12) << c.name;
    EXPECT_NEAR (env.startFade.length, c.startLength, 1e-12) << c.name;
}

// A fade covers the part cycle at its end of the wave. From 1.25 to 3.75 the start is 0.75 short
// of the whole cycle at 2.0, and the end is 0.75 past the one at 3.0. A part of 0.1 cycles, as at
// 2.1, is raised to 0.5, but a wave only 0.2 long limits both fades to 0.2. Cutting one end or
// letting the end follow removes the fade there and leaves the other end alone.
INSTANTIATE_TEST_SUITE_P (
    Cases, EdgeFades,
    ::testing::Values (
        FadeCase { "1.25 to 3.75 fades both ends", [] (NoteLfo&) {}, 1.25, 2.5, true, 0.75, 0.75 },
        FadeCase { "fade in not allowed", [] (NoteLfo&) {}, 1.25, 2.5, false, 0.75, 0.0 },
        FadeCase { "whole cycles do not fade", [] (NoteLfo&) {}, 1.0, 2.0, true, 0.0, 0.0 },
        FadeCase { "at least half a cycle", [] (NoteLfo&) {}, 0.0, 2.1, true, 0.5, 0.0 },
        FadeCase { "never longer than the wave", [] (NoteLfo&) {}, 0.9, 0.2, true, 0.2, 0.2 },
        FadeCase { "untied waves keep their ends", [] (NoteLfo& l) { l.tied = false; }, 1.25, 2.5, true, 0.0, 0.0 },
        FadeCase { "cut at the start", [] (NoteLfo& l) { l.cs = true; }, 1.25, 2.5, true, 0.75, 0.0 },
        FadeCase { "cut at the end", [] (NoteLfo& l) { l.ce = true; }, 1.25, 2.5, true, 0.0, 0.75 },
        FadeCase { "following end", [] (NoteLfo& l) { l.followEnd = true; }, 1.25, 2.5, true, 0.0, 0.75 },
        FadeCase { "explicit envelope is returned unchanged",
                   [] (NoteLfo& l)
                   {
                       // This wave covers whole cycles and would get no fades, so 0.3 and 0.1 can
                       // only come from the envelope set here.
                       l.ez = true;
                       l.edges.endFade.length = 0.3;
                       l.edges.startFade.length = 0.1;
                   },
                   1.0, 2.0, true, 0.3, 0.1 }));

//==============================================================================
TEST (LfoRender, RendersNothingForDegenerateLfos)
{
    // Each row spoils one property of a two-cycle wave that otherwise renders, so the empty result
    // can be put down to that property.
    const std::pair<const char*, std::function<void (NoteLfo&)>> cases[] = {
        { "too few cycles", [] (NoteLfo& l) { l.cycles = 0.04; } },
        { "empty span",
          [] (NoteLfo& l)
          {
              l.t0 = 0.5;
              l.t1 = 0.5;
          } },
        { "reversed span",
          [] (NoteLfo& l)
          {
              l.t0 = 0.6;
              l.t1 = 0.5;
          } },
        { "no depth", [] (NoteLfo& l) { l.depth = 0.0005; } },
        { "no shape", [] (NoteLfo& l) { l.shape.clear(); } },
        { "non-finite cycles", [] (NoteLfo& l) { l.cycles = INFINITY; } },
        { "non-finite span", [] (NoteLfo& l) { l.t1 = std::nan (""); } },
    };

    for (const auto& [name, change] : cases)
    {
        auto lfo = triangleLfo (2.0);
        change (lfo);
        EXPECT_TRUE (renderLfoPoints (lfo, flatZero).empty()) << name;
    }
}

TEST (LfoRender, LaysTheWaveOverItsSpanOnTheBaseCurve)
{
    auto lfo = triangleLfo (2.0, 1.5);
    lfo.t0 = 0.2;
    lfo.t1 = 0.6;

    const auto pts = renderLfoPoints (lfo, [] (double) { return 3.0; });
    // Two cycles of five corners share the point where they meet, which makes 5 + 4 = 9 points at
    // least.
    ASSERT_GE (pts.size(), 9u);
    expectSortedAndFinite (pts);
    EXPECT_DOUBLE_EQ (pts.front().t, 0.2);
    EXPECT_DOUBLE_EQ (pts.back().t, 0.6);

    // Two cycles: peaks at 1/8 and 5/8 of the span, troughs at 3/8 and 7/8.
    EXPECT_NEAR (evaluatePointCurve (pts, 0.2 + 0.4 * 0.125), 4.5, 1e-9);
    // The trough at 3/8 of the span: the base of 3.0 minus the depth of 1.5.
    EXPECT_NEAR (evaluatePointCurve (pts, 0.2 + 0.4 * 0.375), 1.5, 1e-9);
    EXPECT_NEAR (evaluatePointCurve (pts, 0.2 + 0.4 * 0.625), 4.5, 1e-9);
    EXPECT_NEAR (pts.front().value, 3.0, 1e-9);
    EXPECT_NEAR (pts.back().value, 3.0, 1e-9);
}

TEST (LfoRender, WithoutABaseCurveRunsFromP0ToP1)
{
    auto lfo = triangleLfo (1.0);
    lfo.p0 = 1.0;
    lfo.p1 = 5.0;
    // With no base function the wave rides on the straight line from p0 to p1. Halfway the
    // triangle crosses 0, which leaves the line's own middle, (1 + 5) / 2 = 3.
    const auto pts = renderLfoPoints (lfo, nullptr);
    EXPECT_NEAR (pts.front().value, 1.0, 1e-9);
    EXPECT_NEAR (pts.back().value, 5.0, 1e-9);
    EXPECT_NEAR (evaluatePointCurve (pts, 0.5), 3.0, 1e-9);
}

TEST (LfoRender, TiedPartCycleLandsOnTheBaseAndUntiedKeepsItsEnd)
{
    // The extra quarter cycle stops the triangle on its peak, 2.0 above the base. The tied wave
    // has to fade from there to the base; the start is at phase 0 and needs no fade.
    auto tied = triangleLfo (2.25, 2.0);
    const auto landed = renderLfoPoints (tied, flatZero);
    EXPECT_NEAR (landed.back().value, 0.0, 1e-9);

    auto untied = tied;
    untied.tied = false;
    const auto free = renderLfoPoints (untied, flatZero);
    EXPECT_NEAR (free.back().value, 2.0, 1e-9); // a quarter cycle in: the peak

    // Away from the fade the two agree.
    EXPECT_NEAR (evaluatePointCurve (landed, 0.25), evaluatePointCurve (free, 0.25), 1e-9);
}

TEST (LfoRender, ExplicitEndFadeReachesItsValue)
{
    auto lfo = triangleLfo (2.0, 2.0);
    // Turns on the fades given below instead of those worked out from part cycles; two whole
    // cycles would get none.
    lfo.ez = true;
    lfo.edges.endFade.length = 0.5;
    // With automatic off the end goes to the given value. Without it this wave would end on the
    // base at 0, since it stops on a whole cycle.
    lfo.edges.endFade.automatic = false;
    lfo.edges.endFade.value = 1.0;
    const auto pts = renderLfoPoints (lfo, flatZero);
    EXPECT_NEAR (pts.back().value, 1.0, 1e-9);
    EXPECT_NEAR (evaluatePointCurve (pts, 0.125), 2.0, 1e-9); // before the fade
}

TEST (LfoRender, FollowingEndLandsOnTheMovedAnchor)
{
    // The wave stops a quarter cycle in, so its end lies off the base and gives the follow offset
    // a value other than zero.
    auto lfo = triangleLfo (2.25, 2.0);
    lfo.followEnd = true;

    // Over a flat base the wave ends where it is: that end becomes the follow offset.
    const auto probe = renderLfoPoints (lfo, flatZero);
    lfo.followOffset = evaluatePointCurve (probe, 1.0);
    EXPECT_NEAR (lfo.followOffset, 2.0, 1e-9);

    // The anchor moved by the offset: the wave starts on the old curve and ends on the moved anchor.
    const auto pts = renderLfoPoints (lfo, [off = lfo.followOffset] (double t) { return off * t; });
    EXPECT_NEAR (pts.front().value, 0.0, 1e-9);
    EXPECT_NEAR (pts.back().value, 2.0, 1e-9);
}

TEST (LfoRender, DepthEnvelopeScalesTheWave)
{
    auto lfo = triangleLfo (4.0, 2.0);
    lfo.depthEnv = { CurvePoint (0, 0.0), CurvePoint (1, 0.0) };
    EXPECT_NEAR (maxAbsValue (renderLfoPoints (lfo, flatZero)), 0.0, 1e-12);

    // A level of 0.5 halves the depth of 2.0, so the highest point is 1.0.
    lfo.depthEnv = { CurvePoint (0, 0.5), CurvePoint (1, 0.5) };
    EXPECT_NEAR (maxAbsValue (renderLfoPoints (lfo, flatZero)), 1.0, 1e-9);
}

TEST (LfoRender, EndAnchorStartsOnAPartCycleAndEndsWhole)
{
    auto lfo = triangleLfo (2.0, 1.0);
    // Untied, so that no fade pulls the part cycle at the start onto the base and hides the trough
    // checked below.
    lfo.tied = false;
    lfo.speedAnchor = toInt (LfoSpeedAnchor::end);
    // 2 * 0.625 = 1.25 cycles are played. To end on phase 2.0 the wave has to begin at 2.0 - 1.25
    // = 0.75.
    lfo.speedEnv = { CurvePoint (0, 0.625), CurvePoint (1, 0.625) }; // 1.25 cycles played

    const auto pts = renderLfoPoints (lfo, flatZero);
    expectSortedAndFinite (pts);
    EXPECT_NEAR (pts.front().value, -1.0, 1e-6); // phase 0.75: the trough
    EXPECT_NEAR (pts.back().value, 0.0, 1e-6); // phase 2.0: a whole cycle
}

TEST (LfoRender, SpeedEnvelopeMovesTheWaveButKeepsItsCycles)
{
    auto lfo = triangleLfo (4.0, 1.0);
    lfo.speedAnchor = toInt (LfoSpeedAnchor::both);
    // The mean speed is 0.6, so holding both ends at 4 cycles takes a base of 4 / 0.6, about 6.67
    // cycles.
    lfo.speedEnv = { CurvePoint (0, 0.2), CurvePoint (1, 1.0) };

    const auto pts = renderLfoPoints (lfo, flatZero);
    expectSortedAndFinite (pts);

    // Every shape corner is a point: 4 peaks at +1 and 4 troughs at -1.
    int peaks = 0, troughs = 0;

    for (const auto& p : pts)
    {
        peaks += std::abs (p.value - 1.0) < 1e-9 ? 1 : 0;
        troughs += std::abs (p.value + 1.0) < 1e-9 ? 1 : 0;
    }

    EXPECT_EQ (peaks, 4);
    EXPECT_EQ (troughs, 4);

    // Slow at the start: the first peak comes later than 1/16 of the span.
    double firstPeak = 1.0;

    for (const auto& p : pts)
        if (std::abs (p.value - 1.0) < 1e-9)
        {
            firstPeak = p.t;
            break;
        }

    // At an even speed the first peak would come a quarter of the way into the first of four
    // cycles, at exactly 1/16.
    EXPECT_GT (firstPeak, 1.0 / 16.0);
}

TEST (LfoRender, ShapesThatJumpAtTheCycleEndStaySorted)
{
    NoteLfo lfo;
    lfo.cycles = 3.0;
    lfo.depth = 1.0;
    lfo.tied = false;
    // Each cycle ends on 1 and the next begins on -1, so the two values meet at one time. The
    // points must still come out in order there, and the last one must keep the 1 instead of
    // wrapping round to -1.
    lfo.shape = { CurvePoint (0, -1), CurvePoint (1, 1) }; // a ramp

    const auto pts = renderLfoPoints (lfo, flatZero);
    expectSortedAndFinite (pts);
    EXPECT_NEAR (pts.front().value, -1.0, 1e-9);
    EXPECT_NEAR (pts.back().value, 1.0, 1e-9);
    EXPECT_NEAR (evaluatePointCurve (pts, 0.5), 0.0, 1e-6); // middle of the second ramp
}

TEST (LfoRender, ManyCyclesStayBounded)
{
    auto lfo = triangleLfo (1000.0, 1.0);
    const auto pts = renderLfoPoints (lfo, flatZero);
    expectSortedAndFinite (pts);
    // Four new corners per cycle already make about 4000 points, so the limit leaves room for
    // extra ones but not for unbounded growth. The peaks must still reach the full depth.
    EXPECT_LT (pts.size(), 20000u);
    EXPECT_NEAR (maxAbsValue (pts), 1.0, 1e-9);
}

//==============================================================================
TEST (LfoAnchoring, FitsTheSpanOnItsAnchorPoints)
{
    const CurvePointList pitch { CurvePoint (0, 0), CurvePoint (0.25, 1), CurvePoint (0.75, 3), CurvePoint (1, 0) };
    auto lfo = triangleLfo (2.0);
    // Anchors are indexes into the pitch points: 1 and 2 give the span 0.25 to 0.75 and the end
    // values 1 and 3.
    lfo.ai0 = 1;
    lfo.ai1 = 2;

    const auto fitted = anchorLfoToCurve (pitch, lfo);
    EXPECT_DOUBLE_EQ (fitted.t0, 0.25);
    EXPECT_DOUBLE_EQ (fitted.t1, 0.75);
    EXPECT_NEAR (fitted.p0, 1.0, 1e-12);
    EXPECT_NEAR (fitted.p1, 3.0, 1e-12);
    ASSERT_FALSE (fitted.renderedPoints.empty());
    EXPECT_NEAR (fitted.renderedPoints.front().value, 1.0, 1e-9);
    EXPECT_NEAR (fitted.renderedPoints.back().value, 3.0, 1e-9);

    auto unanchored = lfo;
    // The anchors are now in the wrong order, so they are ignored and the span set below is kept.
    unanchored.ai0 = 2;
    unanchored.ai1 = 1;
    unanchored.t0 = 0.0;
    unanchored.t1 = 0.5;
    const auto kept = anchorLfoToCurve (pitch, unanchored);
    EXPECT_DOUBLE_EQ (kept.t0, 0.0);
    EXPECT_DOUBLE_EQ (kept.t1, 0.5);
}

TEST (LaneLfo, ConvertsToAPitchLfoAndBack)
{
    ExprLfo lane;
    lane.cycles = 3.0;
    lane.depth = 4.0;
    lane.tied = false;
    lane.perp = true;
    lane.cs = true;
    lane.shape = triangle();
    lane.t0 = 0.3;

    // The conversion copies the wave's settings and leaves t0 at 0, because the lane places the
    // points itself afterwards.
    const auto n = exprLfoAsNoteLfo (lane);
    EXPECT_EQ (n.cycles, 3.0);
    EXPECT_EQ (n.depth, 4.0);
    EXPECT_FALSE (n.tied);
    EXPECT_TRUE (n.perp);
    EXPECT_TRUE (n.cs);
    EXPECT_EQ (n.shape, lane.shape);
    EXPECT_EQ (n.t0, 0.0); // the span is not carried

    const CurvePointList rendered { CurvePoint (0, -6, -0.1, 1.2, 0.2, -2.4), CurvePoint (0.5, 0), CurvePoint (1, 9) };
    // Times become 2 + 4 * t, and values become 0.5 + v / 12, held within 0 to 1: -6 gives 0, 0
    // gives 0.5, and 9 gives 1.25, cut to 1. Handles are offsets, so they are scaled without the
    // shift and the 0.5: -0.1 * 4 = -0.4 across and 1.2 / 12 = 0.1 up.
    const auto mapped = lfoPointsToLane (rendered, 2.0, 4.0);
    EXPECT_DOUBLE_EQ (mapped[0].t, 2.0);
    EXPECT_DOUBLE_EQ (mapped[0].value, 0.0);
    EXPECT_DOUBLE_EQ (mapped[0].inX(), -0.4);
    EXPECT_DOUBLE_EQ (mapped[0].inY(), 0.1);
    EXPECT_DOUBLE_EQ (mapped[0].outY(), -0.2);
    EXPECT_DOUBLE_EQ (mapped[1].t, 4.0);
    EXPECT_DOUBLE_EQ (mapped[1].value, 0.5);
    EXPECT_DOUBLE_EQ (mapped[2].value, 1.0); // clamped
}

TEST (LaneLfo, RendersOnTheLaneWithinZeroToOne)
{
    const CurvePointList lanePoints { CurvePoint (0, 0.5), CurvePoint (0.4, 0.5), CurvePoint (0.8, 0.7),
                                      CurvePoint (1, 0.7) };

    ExprLfo lfo;
    lfo.type = toIndex (ExprLane::slide);
    lfo.ai0 = 1;
    lfo.ai1 = 2;
    // Twelve units of depth cover the lane's full height, so the triangle swings 1.0 either side
    // of a base between 0.5 and 0.7. The values would leave 0 to 1 if they were not limited.
    lfo.depth = 12.0; // the whole lane
    lfo.shape = triangle();

    const auto placed = renderExprLfo (lanePoints, lfo);
    EXPECT_DOUBLE_EQ (placed.t0, 0.4);
    EXPECT_DOUBLE_EQ (placed.t1, 0.8);
    EXPECT_NEAR (placed.v0, 0.5, 1e-12);
    EXPECT_NEAR (placed.v1, 0.7, 1e-12);
    ASSERT_FALSE (placed.renderedPoints.empty());
    EXPECT_DOUBLE_EQ (placed.renderedPoints.front().t, 0.4);
    EXPECT_DOUBLE_EQ (placed.renderedPoints.back().t, 0.8);
    // The wave starts and ends on the lane's own values, so it joins the points on either side
    // without a step.
    EXPECT_NEAR (placed.renderedPoints.front().value, 0.5, 1e-9);
    EXPECT_NEAR (placed.renderedPoints.back().value, 0.7, 1e-9);

    for (const auto& p : placed.renderedPoints)
    {
        EXPECT_GE (p.value, 0.0);
        EXPECT_LE (p.value, 1.0);
    }
}

//==============================================================================
TEST (LaneRegions, RebakeFollowsAnchorsOrSnapsToNearbyPoints)
{
    // Lane points are timed in beats, here 0, 4 and 8, not as a fraction of a note.
    const CurvePointList lane { CurvePoint (0, 0.2), CurvePoint (4, 0.8), CurvePoint (8, 0.2) };

    CCLaneLfo region;
    region.shape = triangle();
    region.depth = 3.0;

    struct Case
    {
        const char* name;
        int ai0, ai1;
        double t0, t1;
        // The span expected after the rebake, whichever rule chose it.
        double expectedA, expectedB;
    };

    // Valid anchors win over the stored times, so 1.0 to 2.0 becomes 0.0 to 4.0. Otherwise each
    // end goes to a lane point within 0.05 beats: 3.96 moves to 4.0, but 3.94 stays. Index 7 does
    // not exist among three points, so that region falls back to its times. In the last row both
    // 3.97 and 4.03 would land on 4.0 and leave no span, so the region's own ends are kept.
    const Case cases[] = {
        { "valid anchors", 0, 1, 1.0, 2.0, 0.0, 4.0 },
        { "ends snap within 0.05", -1, -1, 3.96, 8.04, 4.0, 8.0 },
        { "ends too far keep their beats", -1, -1, 1.0, 6.0, 1.0, 6.0 },
        { "ends 0.04 from a point snap onto it", -1, -1, 0.04, 3.96, 0.0, 4.0 },
        { "ends 0.06 from a point keep their beats", -1, -1, 0.06, 3.94, 0.06, 3.94 },
        { "anchors past the lane's points snap instead", 1, 7, 3.97, 7.98, 4.0, 8.0 },
        { "a collapsed span keeps its own ends", -1, -1, 3.97, 4.03, 3.97, 4.03 },
    };

    for (const auto& c : cases)
    {
        auto r = region;
        r.ai0 = c.ai0;
        r.ai1 = c.ai1;
        r.t0 = c.t0;
        r.t1 = c.t1;

        const auto baked = rebakeLaneLfoRegion (lane, r);
        EXPECT_DOUBLE_EQ (baked.t0, c.expectedA) << c.name;
        EXPECT_DOUBLE_EQ (baked.t1, c.expectedB) << c.name;
        // The start value is read from the lane at the new start, not at the time the region had
        // before.
        EXPECT_NEAR (baked.v0, evalLaneCurve (lane, c.expectedA), 1e-12) << c.name;
        ASSERT_FALSE (baked.renderedPoints.empty()) << c.name;
        EXPECT_DOUBLE_EQ (baked.renderedPoints.front().t, c.expectedA) << c.name;
        EXPECT_DOUBLE_EQ (baked.renderedPoints.back().t, c.expectedB) << c.name;
        EXPECT_NEAR (baked.renderedPoints.front().value, baked.v0, 1e-9) << c.name;
    }

    // However deep the LFO, its baked values stay inside the lane's 0..1
    for (const double depth : { 12.0, 48.0, 1000.0 })
    {
        // The anchors 0 and 2 below stretch the region over the whole lane, where a depth of 12
        // already swings past both limits.
        auto deep = region;
        deep.ai0 = 0;
        deep.ai1 = 2;
        deep.cycles = 3.0;
        deep.depth = depth;
        const auto baked = rebakeLaneLfoRegion (lane, deep);
        ASSERT_GT (baked.renderedPoints.size(), 2u) << depth;

        for (const auto& p : baked.renderedPoints)
        {
            EXPECT_GE (p.value, 0.0) << depth;
            EXPECT_LE (p.value, 1.0) << depth;
        }
    }
}

TEST (LaneRegions, RebakeAllSkipsUnbakedAndTinyRegions)
{
    CCAutomationLane lane;
    lane.points = { CurvePoint (0, 0.5), CurvePoint (4, 0.5) };

    CCLaneLfo baked;
    baked.shape = triangle();
    baked.t0 = 0.0;
    baked.t1 = 4.0;
    // Having points at all marks a region as baked. A single point is enough here, and it lets the
    // check below tell a fresh bake, with more than one point, from the old one.
    baked.renderedPoints = { CurvePoint (0, 0.1) };

    auto unbaked = baked;
    unbaked.renderedPoints.clear();

    auto tiny = baked;
    tiny.t0 = 1.0;
    // A span of 0.0005 beats is too short to bake again, so this region keeps its old point
    // instead of losing it.
    tiny.t1 = 1.0005;

    lane.regions = { baked, unbaked, tiny };
    rebakeNoteLfoRegions (lane);

    EXPECT_GT (lane.regions[0].renderedPoints.size(), 1u);
    EXPECT_TRUE (lane.regions[1].renderedPoints.empty());
    EXPECT_EQ (lane.regions[2].renderedPoints, tiny.renderedPoints);
}

TEST (LaneRegions, LaneValueComesFromRegionsThenPointsThenDefault)
{
    CCAutomationLane lane;
    lane.defaultValue = 0.3;
    EXPECT_DOUBLE_EQ (lane.valueAt (2.0), 0.3);

    // From here the points decide: halfway between 0 at beat 0 and 1 at beat 4 the lane gives 0.5.
    lane.points = { CurvePoint (0, 0.0), CurvePoint (4, 1.0) };
    EXPECT_DOUBLE_EQ (lane.valueAt (2.0), 0.5);

    CCLaneLfo region;
    region.t0 = 1.0;
    region.t1 = 3.0;
    region.renderedPoints = { CurvePoint (1, 0.9), CurvePoint (3, 0.9) };
    lane.regions = { region };
    EXPECT_DOUBLE_EQ (lane.valueAt (2.0), 0.9);
    // Beat 3.5 lies past the region's end at 3, so the points count again: 3.5 / 4 = 0.875.
    EXPECT_DOUBLE_EQ (lane.valueAt (3.5), 0.875);
}
} // namespace
