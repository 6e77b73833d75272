/*
 * Renders LFOs as curve points over a pitch or lane curve, and renders them again when that curve
 * changes. The speed envelope is first integrated into a plan, PhaseMap turns the plan into a
 * mapping between position and phase, and the wave is then sampled at chosen phases and added to
 * the base curve. Lane LFOs take the same path: lane values 0..1 are mapped to -6..6 before
 * rendering and back afterwards. The functions that anchor or rebake find the span first, then
 * read the base at its ends, then render, and each step relies on the one before.
 */
#include "model/notes/curves/LfoRender.h"

#include "model/notes/curves/LfoRenderSteps.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/CurveSegment.h"
#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// The lower bound keeps the speed positive, so the accumulated phase rises all the time and
// PhaseMap can be read backwards.
constexpr double minSpeed = 0.01;
constexpr double maxSpeed = 4.0;

inline double fractionOf (double v) noexcept { return v - std::floor (v); }

/** The speed envelope's value at u, clamped to 0.01..4 (1 for an empty envelope). */
double speedAt (const CurvePointList& env, double u)
{
    if (env.empty())
        return 1.0;

    const double s = evaluatePointCurve (env, u);
    return std::isfinite (s) ? std::clamp (s, minSpeed, maxSpeed) : 1.0;
}

bool isEvenSpeed (const CurvePointList& env) noexcept
{
    return env.empty()
           || (env.size() == 2 && std::abs (env[0].value - 1.0) <= 0.01 && std::abs (env[1].value - 1.0) <= 0.01);
}

/** Smooth ease from 0 to 1. */
inline double ease (double p) noexcept
{
    p = clamp01 (p);
    return p * p * (3.0 - 2.0 * p);
}

/** The phase (cycles) of an LFO at each position u (0..1) of its span, and the way back. */
class PhaseMap
{
public:
    PhaseMap (const SpeedEnvelopePlan& plan, int speedAnchor, const CurvePointList& speedEnv)
    {
        // Only the end anchor shifts the starting phase; with the others the wave begins at phase
        // 0.
        offset = speedAnchor == toInt (LfoSpeedAnchor::end) ? plan.endPhaseOffset : 0.0;
        scale = plan.baseCycles;
        linear = isEvenSpeed (speedEnv);

        if (linear)
        {
            // An even envelope plays at its mean speed throughout.
            slope = scale * plan.meanSpeed;
            return;
        }

        // This running sum of the speed, taken at the middle of each step, ends at the mean speed.
        // phaseAt (1) therefore comes to the offset plus the plan's effective cycles.
        cumulative.resize ((size_t) steps + 1);
        cumulative[0] = 0.0;

        for (int j = 0; j < steps; ++j)
            cumulative[(size_t) j + 1] = cumulative[(size_t) j] + speedAt (speedEnv, (j + 0.5) / steps) / steps;
    }

    double phaseAt (double u) const
    {
        u = clamp01 (u);

        if (linear)
            return offset + slope * u;

        const double x = u * steps;
        // At u = 1 the product is 2048, one past the last step, so the index is held at 2047 and
        // the interpolation runs to that step's end.
        const int j = std::min ((int) x, steps - 1);
        const double s = cumulative[(size_t) j] + (cumulative[(size_t) j + 1] - cumulative[(size_t) j]) * (x - j);
        return offset + scale * s;
    }

    double positionAt (double phase) const
    {
        if (linear)
            return slope > 0.0 ? clamp01 ((phase - offset) / slope) : 0.0;

        const double s = scale > 0.0 ? (phase - offset) / scale : 0.0;

        if (s <= 0.0)
            return 0.0;

        if (s >= cumulative.back())
            return 1.0;

        // s lies strictly between 0 and the last sum here, so the search finds an entry after the
        // first one and j is a valid step. The share f then undoes the interpolation of phaseAt.
        const auto it = std::upper_bound (cumulative.begin(), cumulative.end(), s);
        const int j = (int) (it - cumulative.begin()) - 1;
        const double lo = cumulative[(size_t) j];
        const double hi = cumulative[(size_t) j + 1];
        const double f = hi > lo ? (s - lo) / (hi - lo) : 0.0;
        return clamp01 ((j + f) / steps);
    }

private:
    static constexpr int steps = 2048;
    double offset = 0.0, scale = 0.0, slope = 0.0;
    bool linear = true;
    std::vector<double> cumulative;
};

/** The wave value of one cycle's shape at a phase; side says which end a whole phase belongs to
    (+1: the start of the next cycle, -1: the end of the previous one).
*/
double shapeAtPhase (const PointCurveReader& shape, double phase, int side)
{
    const double p = fractionOf (phase);

    // Rounding can leave a whole phase just below or just above the integer, so both ends of the
    // fraction count as whole and side alone decides which end of the shape is read.
    if (p < 1e-9 || p > 1.0 - 1e-9)
        return side > 0 ? shape.at (0.0) : shape.at (1.0);

    return shape.at (p);
}

/** Phases at which the LFO is sampled: the shape's own points in every cycle, the fade edges, and even
    steps between them.
*/
std::vector<double> samplePhases (const CurvePointList& shape, double phi0, double phi1,
                                  const std::vector<double>& extraKnots)
{
    std::vector<double> knots { phi0, phi1 };

    const double first = std::floor (phi0);
    const double last = std::ceil (phi1);

    // Whole phases become knots even if the shape has no point at 0 or 1, so that each cycle
    // boundary inside the span is sampled and a jump can be drawn there.
    for (double c = first; c <= last; c += 1.0)
    {
        for (const auto& p : shape)
        {
            if (p.t < 0.0 || p.t > 1.0)
                continue;

            const double phase = c + p.t;

            if (phase > phi0 && phase < phi1)
                knots.push_back (phase);
        }

        if (c > phi0 && c < phi1)
            knots.push_back (c);
    }

    for (double k : extraKnots)
        if (k > phi0 && k < phi1)
            knots.push_back (k);

    std::sort (knots.begin(), knots.end());
    // Knots that fall together, such as one cycle's end and the next one's start, are reduced to
    // one; a jump is drawn later by emitting that phase twice.
    knots.erase (std::unique (knots.begin(), knots.end(), [] (double a, double b) { return b - a < 1e-12; }),
                 knots.end());

    const double span = phi1 - phi0;
    // The density falls as the cycle count grows, to limit the number of points: 10 cycles get 48
    // steps each, 100 cycles about 41, and from 512 cycles on it stays at 8.
    const double perCycle = std::clamp (4096.0 / std::max (span, 1e-9), 8.0, 48.0);

    std::vector<double> phases;
    phases.reserve ((size_t) (span * perCycle) + knots.size() + 2);

    for (size_t i = 0; i + 1 < knots.size(); ++i)
    {
        const double a = knots[i];
        const double b = knots[i + 1];
        // At least one step is taken per gap, so no knot is lost. A quarter cycle at 48 steps per
        // cycle gets 12.
        const int n = std::max (1, (int) std::ceil ((b - a) * perCycle));

        for (int k = 0; k < n; ++k)
            phases.push_back (a + (b - a) * k / n);
    }

    phases.push_back (phi1);
    return phases;
}

inline bool isWholePhase (double phase) noexcept
{
    const double p = fractionOf (phase);
    return p < 1e-9 || p > 1.0 - 1e-9;
}
} // namespace

//==============================================================================
SpeedEnvelopePlan integrateSpeedEnvelope (double cycles, int speedAnchor, const CurvePointList& speedEnv)
{
    SpeedEnvelopePlan plan;

    if (! std::isfinite (cycles))
        return plan;

    // The 2048 steps match those of PhaseMap, so that the mean speed here and the last running sum
    // there agree. If the counts differed, an end-anchored wave would no longer finish exactly on
    // a whole phase.
    const int n = isEvenSpeed (speedEnv) ? 256 : 2048;
    double sum = 0.0;

    for (int j = 0; j < n; ++j)
        sum += speedAt (speedEnv, (j + 0.5) / n);

    const double mean = sum / n;

    if (! (mean >= 0.001))
        return plan;

    plan.meanSpeed = mean;

    if (speedAnchor == toInt (LfoSpeedAnchor::both))
    {
        // The mean is divided out, so the envelope moves cycles around without changing their
        // number. With 4 cycles and a mean of 0.5 the base is 8 and 4 are played; the other
        // anchors keep a base of 4 and play 2.
        plan.baseCycles = cycles / mean;
        plan.effectiveCycles = cycles;
        return plan;
    }

    plan.baseCycles = cycles;
    plan.effectiveCycles = cycles * mean;

    if (speedAnchor == toInt (LfoSpeedAnchor::end))
    {
        // The start is shifted so that the end falls on a whole phase: 2.3 played cycles give an
        // offset of 0.7, and the wave runs from 0.7 to 3. The 1e-6 keeps a count such as 2.0000001
        // from being pushed up to 3.
        const double offset = std::ceil (plan.effectiveCycles - 1e-6) - plan.effectiveCycles;
        plan.endPhaseOffset = (offset > 1e-6 && offset < 0.999999) ? offset : 0.0;
    }

    return plan;
}

// start and length are phases in cycles. When ez is set the stored edges are used unchanged;
// otherwise fades are worked out only for ends that fall inside a cycle.
LfoEdgeEnvelope lfoEdgeFades (const NoteLfo& lfo, double start, double length, bool allowFadeIn)
{
    if (lfo.ez)
        return lfo.edges;

    LfoEdgeEnvelope env;

    if (! std::isfinite (start) || ! std::isfinite (length) || length <= 0.0)
        return env;

    const bool mayFadeIn = lfo.tied && ! lfo.cs;
    const bool mayFadeOut = lfo.tied && ! lfo.ce && ! lfo.followEnd;

    const double f = fractionOf (start + length);

    // The fade covers the unfinished part of the last cycle, but at least half a cycle and at most
    // the whole wave. An end at phase 2.3 has 0.3 left over and so gets 0.5.
    if (mayFadeOut && f > 1e-6 && f < 0.999999)
        env.endFade.length = std::min (length, std::max (f, 0.5));

    const double g = fractionOf (start);

    if (mayFadeIn && allowFadeIn && g > 1e-6 && g < 0.999999)
        env.startFade.length = std::min (length, std::max (1.0 - g, 0.5));

    return env;
}

CurvePointList makeDefaultSineShape()
{
    // Flat handles at the peaks, and handles along the sine's slope at the zero crossings; the end points carry
    // only their inward handle.
    constexpr double hx = 0.087899;
    // hy / hx is about 6.283, the slope of sin (2 pi t) where it crosses zero.
    constexpr double hy = 0.552285;
    return { CurvePoint (0.0, 0.0, 0.0, 0.0, hx, hy), CurvePoint (0.25, 1.0, -hx, 0.0, hx, 0.0),
             CurvePoint (0.5, 0.0, -hx, hy, hx, -hy), CurvePoint (0.75, -1.0, -hx, 0.0, hx, 0.0),
             CurvePoint (1.0, 0.0, -hx, -hy, 0.0, 0.0) };
}

CurvePointList renderLfoPoints (const NoteLfo& lfo, const LfoBaseCurve& baseCurve)
{
    CurvePointList out;
    // Without a progress callback the rendering cannot be stopped, so its result needs no check.
    renderLfoPointsWhile (lfo, baseCurve, out, {});
    return out;
}

// Returns false only when keepGoing stops the work, and out then holds the points made so far.
// Settings that cannot be rendered return true with out empty, so a caller has to look at out to
// tell them from a finished wave.
bool renderLfoPointsWhile (const NoteLfo& lfo, const LfoBaseCurve& baseCurve, CurvePointList& out,
                           const LfoRenderProgress& keepGoing)
{
    out.clear();

    const bool finiteInput = std::isfinite (lfo.t0) && std::isfinite (lfo.t1) && std::isfinite (lfo.cycles)
                             && std::isfinite (lfo.depth) && std::isfinite (lfo.p0) && std::isfinite (lfo.p1);

    if (! finiteInput || lfo.cycles < 0.05 || lfo.t1 <= lfo.t0 || lfo.depth < 0.001 || lfo.shape.empty())
        return true;

    const auto plan = integrateSpeedEnvelope (lfo.cycles, lfo.speedAnchor, lfo.speedEnv);

    if (plan.effectiveCycles <= 0.0)
        return true;

    const PhaseMap map (plan, lfo.speedAnchor, lfo.speedEnv);
    const double phi0 = map.phaseAt (0.0);
    const double phi1 = map.phaseAt (1.0);

    // Written as a negation so that a NaN phase is turned away as well.
    if (! (phi1 > phi0))
        return true;

    const auto edges = lfoEdgeFades (lfo, phi0, phi1 - phi0, true);
    const auto& endFade = edges.endFade;
    const auto& startFade = edges.startFade;

    // Fade windows in phase: the end fade finishes at end + position, the start fade begins at
    // start - position.
    const double endFadeTo = phi1 + endFade.position;
    const double endFadeFrom = endFadeTo - endFade.length;
    const double startFadeFrom = phi0 - startFade.position;
    const double startFadeTo = startFadeFrom + startFade.length;
    const double endTarget = endFade.automatic ? 0.0 : endFade.value;
    const double startTarget = startFade.automatic ? 0.0 : startFade.value;

    // The fade edges become sampling knots, because the wave's course changes there and a point is
    // needed at the exact phase. Edges outside the wave are ignored by samplePhases.
    std::vector<double> extra;

    if (endFade.length > 0.0)
        extra.insert (extra.end(), { endFadeFrom, endFadeTo });

    if (startFade.length > 0.0)
        extra.insert (extra.end(), { startFadeFrom, startFadeTo });

    const bool follows = lfo.followEnd && lfo.tied && ! lfo.ce && std::isfinite (lfo.followOffset);
    const double span = lfo.t1 - lfo.t0;

    // The shape and the depth envelope are read at every sample: their segments are set up once.
    const PointCurveReader shapeReader (lfo.shape), depthReader (lfo.depthEnv);

    auto waveAt = [&] (double phase, double u, int side)
    {
        const double envelope = lfo.depthEnv.empty() ? 1.0 : clamp01 (depthReader.at (u));
        // The fades work on the finished wave, start first and end second, so where they overlap
        // the end fade has the last word. Halfway through a fade towards 0, a value of 0.8 becomes
        // 0.4. Past the outer edge of its window the ease is held at its limit, and the wave stays
        // at the target.
        double w = envelope * lfo.depth * shapeAtPhase (shapeReader, phase, side);

        if (startFade.length > 0.0 && phase <= startFadeTo)
            w = startTarget + (w - startTarget) * ease ((phase - startFadeFrom) / startFade.length);

        if (endFade.length > 0.0 && phase >= endFadeFrom)
            w = w + (endTarget - w) * ease ((phase - endFadeFrom) / endFade.length);

        return w;
    };

    auto baseAt = [&] (double u)
    {
        const double t = lfo.t0 + span * u;
        double b = baseCurve ? baseCurve (t) : lfo.p0 + (lfo.p1 - lfo.p0) * u;

        // The end anchor already carries the follow offset that the wave adds at the end.
        if (follows)
            b -= lfo.followOffset * u;

        return std::isfinite (b) ? b : 0.0;
    };

    auto emit = [&] (double phase, int side)
    {
        const double u = map.positionAt (phase);
        const double t = lfo.t0 + span * u;
        const double w = waveAt (phase, u, side);
        const double v = baseAt (u) + (std::isfinite (w) ? w : 0.0);

        // Both time and value must match for a point to be skipped; the two points of a jump share
        // a time but differ in value, so both stay. Skipping reports success so that the loop goes
        // on.
        if (! out.empty() && std::abs (out.back().t - t) < 1e-12 && std::abs (out.back().value - v) < 1e-12)
            return true;

        out.emplace_back (t, v);

        // The first point starts at t0; no later point is compared with it, so it is set as soon as a second
        // one follows, and the points before the newest two are final when the caller sees them.
        if (out.size() == 2)
            out.front().t = lfo.t0;

        return ! keepGoing || keepGoing (out);
    };

    const auto phases = samplePhases (lfo.shape, phi0, phi1, extra);
    const bool jumpsAtCycleEnd =
        std::abs (evaluatePointCurve (lfo.shape, 1.0) - evaluatePointCurve (lfo.shape, 0.0)) > 1e-9;

    // One point per phase, and a second one at each whole cycle where the wave jumps.
    out.reserve (phases.size() + (jumpsAtCycleEnd ? (size_t) (std::ceil (phi1) - std::floor (phi0)) + 1 : 0));

    for (size_t i = 0; i < phases.size(); ++i)
    {
        const double phase = phases[i];
        const bool isFirst = i == 0;
        const bool isLast = i + 1 == phases.size();

        // At an inner whole phase a jumping shape gets two points at one time: the old cycle's end
        // value, then the new cycle's start value. The very first point takes only the start value
        // and the very last only the end value, so the wave does not jump at its edges.
        if (isWholePhase (phase) && ! isFirst && ! isLast && jumpsAtCycleEnd)
        {
            if (! emit (phase, -1) || ! emit (phase, +1))
                return false;
        }
        else if (! emit (phase, isLast ? -1 : +1))
        {
            return false;
        }
    }

    if (! out.empty())
    {
        // Times came back through the phase mapping and may be off by rounding, so the ends are
        // set to the exact span.
        out.front().t = lfo.t0;
        out.back().t = lfo.t1;
    }

    return true;
}

NoteLfo anchorLfoToCurve (const CurvePointList& pitchPoints, const NoteLfo& lfo)
{
    NoteLfo result = lfo;
    const int n = (int) pitchPoints.size();

    if (0 <= lfo.ai0 && lfo.ai0 < lfo.ai1 && lfo.ai1 < n)
    {
        result.t0 = pitchPoints[(size_t) lfo.ai0].t;
        result.t1 = pitchPoints[(size_t) lfo.ai1].t;
    }

    // The ends are read after the span is settled. Rendering takes its base from the curve below,
    // but it still refuses an LFO whose p0 or p1 is not finite.
    result.p0 = evalPitchCurve (pitchPoints, result.t0);
    result.p1 = evalPitchCurve (pitchPoints, result.t1);

    auto base = [curve = pitchPoints] (double t) { return evalPitchCurve (curve, t); };
    result.renderedPoints = renderLfoPoints (result, base);
    return result;
}

NoteLfo anchorLfoKeepingWave (const CurvePointList& pitchPoints, const NoteLfo& lfo)
{
    auto refitted = anchorLfoToCurve (pitchPoints, lfo);

    if (refitted.renderedPoints.empty() && ! lfo.renderedPoints.empty() && lfo.t1 > lfo.t0)
    {
        // If nothing new could be rendered, the old wave is stretched to the new span. Going from
        // 1..3 to 2..6 the scale is 2, so a point at 1.5 moves to 3. Times and horizontal handle
        // parts change; values stay as they were.
        const double scale = (refitted.t1 - refitted.t0) / (lfo.t1 - lfo.t0);
        refitted.renderedPoints = lfo.renderedPoints;

        for (auto& p : refitted.renderedPoints)
        {
            p.t = refitted.t0 + (p.t - lfo.t0) * scale;
            p.setInX (p.inX() * scale);
            p.setOutX (p.outX() * scale);
        }
    }

    return refitted;
}

bool lfoFollowsEnd (const NoteLfo& lfo, int pointCount) noexcept
{
    return lfo.followEnd && lfo.tied && ! lfo.ce && lfo.ai0 >= 0 && lfo.ai0 < lfo.ai1 && lfo.ai1 < pointCount;
}

double followEndOffset (const NoteLfo& lfo)
{
    // The wave is rendered alone, over a base of 0 on a span of 0..1, so the value at 1 is just
    // what it adds at its end. followOffset must be 0 here, or the base would already subtract the
    // old offset.
    NoteLfo flat = lfo;
    flat.t0 = 0.0;
    flat.t1 = 1.0;
    flat.p0 = flat.p1 = 0.0;
    flat.followOffset = 0.0;
    flat.tied = flat.followEnd = true;
    flat.perp = flat.cs = flat.ce = false;
    const double end = evaluatePointCurve (renderLfoPoints (flat, [] (double) { return 0.0; }), 1.0);
    return std::isfinite (end) ? end : 0.0;
}

bool refreshPitchLfoList (CurvePointList& pitchPoints, std::vector<NoteLfo>& lfos)
{
    const auto oldPoints = pitchPoints;
    const auto oldLfos = lfos;
    const int count = (int) pitchPoints.size();
    auto next = lfos;

    for (auto& lfo : next)
        if (lfoFollowsEnd (lfo, count))
            lfo.followOffset = followEndOffset (lfo);

    // The old list with its old offsets goes in with -1 before the new one goes in with +1, so
    // lfos must not be overwritten earlier. Anchoring comes last because it reads the adjusted
    // points.
    CurvePoints::applyLfoOffsets (pitchPoints, lfos, -1.0);
    CurvePoints::applyLfoOffsets (pitchPoints, next, 1.0);

    for (auto& lfo : next)
        lfo = anchorLfoKeepingWave (pitchPoints, lfo);

    lfos = std::move (next);
    return pitchPoints != oldPoints || lfos != oldLfos;
}

// Span and end values are not copied; renderExprLfoPoints fills them in before it renders.
NoteLfo exprLfoAsNoteLfo (const ExprLfo& lfo)
{
    NoteLfo n;
    n.cycles = lfo.cycles;
    n.depth = lfo.depth;
    n.tied = lfo.tied;
    n.perp = lfo.perp;
    n.xe = lfo.xe;
    n.cs = lfo.cs;
    n.ce = lfo.ce;
    n.ez = lfo.ez;
    n.edges = lfo.edges;
    n.shape = lfo.shape;
    n.depthEnv = lfo.depthEnv;
    n.speedEnv = lfo.speedEnv;
    return n;
}

CurvePointList lfoPointsToLane (const CurvePointList& points, double start, double length)
{
    CurvePointList lane;
    lane.reserve (points.size());

    for (const auto& p : points)
    {
        CurvePoint q = p;
        q.t = start + p.t * length;
        // Undoes toRenderSpace: 3 becomes 0.75. Handle heights are offsets, so they are divided by
        // 12 without the shift, and 1.2 becomes 0.1.
        q.value = clamp01 ((p.value + 6.0) / 12.0);
        q.setInX (p.inX() * length);
        q.setOutX (p.outX() * length);
        q.setInY (p.inY() / 12.0);
        q.setOutY (p.outY() / 12.0);
        lane.push_back (q);
    }

    return lane;
}

namespace
{
/** The span of a lane LFO: its anchor points' t when both are valid, else its own span. */
std::pair<double, double> anchoredSpan (const CurvePointList& points, int ai0, int ai1, double t0, double t1)
{
    const int n = (int) points.size();

    if (0 <= ai0 && ai0 < ai1 && ai1 < n)
        return { points[(size_t) ai0].t, points[(size_t) ai1].t };

    return { t0, t1 };
}

// Lane values 0..1 become -6..6, so a depth of 3 moves a lane by a quarter of its range.
double toRenderSpace (double laneValue) noexcept { return laneValue * 12.0 - 6.0; }
} // namespace

CurvePointList renderExprLfoPoints (const ExprLfo& lfo, const CurvePointList& lanePoints)
{
    const auto [a, b] = anchoredSpan (lanePoints, lfo.ai0, lfo.ai1, lfo.t0, lfo.t1);

    if (! (b > a))
        return {};

    auto record = exprLfoAsNoteLfo (lfo);
    record.t0 = a;
    record.t1 = b;
    record.p0 = toRenderSpace (evalLaneCurve (lanePoints, a));
    record.p1 = toRenderSpace (evalLaneCurve (lanePoints, b));

    auto base = [curve = lanePoints] (double t) { return toRenderSpace (evalLaneCurve (curve, t)); };
    // The record already runs in lane time, so start 0 and length 1 leave the times alone and only
    // the values are converted.
    return lfoPointsToLane (renderLfoPoints (record, base), 0.0, 1.0);
}

ExprLfo renderExprLfo (const CurvePointList& lanePoints, const ExprLfo& lfo)
{
    ExprLfo result = lfo;
    const auto [a, b] = anchoredSpan (lanePoints, lfo.ai0, lfo.ai1, lfo.t0, lfo.t1);
    result.t0 = a;
    result.t1 = b;
    result.v0 = evalLaneCurve (lanePoints, a);
    result.v1 = evalLaneCurve (lanePoints, b);
    // The resolved span is stored before this call, so the points and the span saved beside them
    // belong together.
    result.renderedPoints = renderExprLfoPoints (result, lanePoints);
    return result;
}

//==============================================================================
NoteLfo noteLfoFromLaneLfo (const CCLaneLfo& region)
{
    NoteLfo n;
    n.cycles = region.cycles;
    n.depth = region.depth;
    n.tied = region.tied;
    n.perp = region.perp;
    n.shape = region.shape;
    n.depthEnv = region.depthEnv;
    n.speedEnv = region.speedEnv;
    return n;
}

namespace
{
/** An end of a lane region snapped to the nearest lane point within 0.05 (the first of equals). */
double snapToNearestPoint (const CurvePointList& points, double t)
{
    int best = -1;
    double bestDistance = 0.0;

    for (size_t i = 0; i < points.size(); ++i)
    {
        const double d = std::abs (points[i].t - t);

        if (best < 0 || d < bestDistance)
        {
            best = (int) i;
            bestDistance = d;
        }
    }

    return best >= 0 && bestDistance <= 0.05 ? points[(size_t) best].t : t;
}
} // namespace

void snapAnchorRange (const CurvePointList& curve, int i0, int i1, double x0, double x1, double& start, double& end)
{
    const int n = (int) curve.size();

    if (0 <= i0 && i0 < n && 0 <= i1 && i1 < n)
    {
        start = curve[(size_t) i0].t;
        end = curve[(size_t) i1].t;
    }
    else
    {
        start = snapToNearestPoint (curve, x0);
        end = snapToNearestPoint (curve, x1);
    }

    // Both ends can snap to the same point: with one at 0.5, a region from 0.48 to 0.52 would
    // shrink to nothing. An empty or reversed range falls back to the given ends.
    if (! (start < end))
    {
        start = x0;
        end = x1;
    }
}

CCLaneLfo rebakeLaneLfoRegion (const CurvePointList& lanePoints, CCLaneLfo region)
{
    double a = region.t0, b = region.t1;
    snapAnchorRange (lanePoints, region.ai0, region.ai1, region.t0, region.t1, a, b);

    // The region takes over the snapped span, so the next rebake starts from these ends.
    region.t0 = a;
    region.t1 = b;
    region.v0 = evalLaneCurve (lanePoints, a);
    region.v1 = evalLaneCurve (lanePoints, b);

    NoteLfo record = noteLfoFromLaneLfo (region);
    record.p0 = toRenderSpace (region.v0);
    record.p1 = toRenderSpace (region.v1);

    auto base = [curve = lanePoints, a, b] (double x)
    { return toRenderSpace (evalLaneCurve (curve, a + clamp01 (x) * (b - a))); };
    // The base maps positions 0..1 onto a..b, and the finished points are placed on the lane with
    // the same start and length. The two mappings must match, or the wave would be drawn against
    // the wrong part of the lane.
    region.renderedPoints = lfoPointsToLane (renderLfoPoints (record, base), a, b - a);
    return region;
}

void rebakeLaneLfoRegions (CCAutomationLane& lane)
{
    for (auto& region : lane.regions)
    {
        // Regions without rendered points or no longer than 0.001 keep what they have stored.
        if (region.renderedPoints.empty() || region.t1 - region.t0 <= 0.001)
            continue;

        region = rebakeLaneLfoRegion (lane.points, std::move (region));
    }
}

} // namespace velmora::model
