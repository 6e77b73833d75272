#include "model/notes/types/NoteCuts.h"

#include <algorithm>
#include <cmath>

// Cutting a lane LFO in two where its note is cut, so that the two halves play the wave the whole LFO played.

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notecuts
{
namespace
{
constexpr double slowest = 0.01, fastest = 4.0;

inline double fractionOf (double v) noexcept { return v - std::floor (v); }

/** The speed envelope's value at u, limited to 0.01..4 (1 for an empty envelope). */
double speedAt (const CurvePointList& env, double u)
{
    if (env.empty())
        return 1.0;

    const double s = evaluatePointCurve (env, u);
    return std::isfinite (s) ? std::clamp (s, slowest, fastest) : 1.0;
}

/** The envelope's mean speed over the span, with as many steps as the render takes. */
double meanSpeedOf (const CurvePointList& env)
{
    if (env.empty())
        return 1.0;

    const bool even = env.size() == 2 && std::abs (env[0].value - 1.0) <= 0.01 && std::abs (env[1].value - 1.0) <= 0.01;
    const int steps = even ? 256 : 2048;
    double sum = 0.0;

    for (int i = 0; i < steps; ++i)
        sum += speedAt (env, (i + 0.5) / steps);

    return sum / steps;
}

/** The speed integral from 0 to f: the share of the span's phase (in cycles per cycle) that lies before f. */
double speedIntegralTo (const CurvePointList& env, double f)
{
    if (env.empty())
        return f;

    const int steps = std::max (1, (int) std::ceil (f * 2048.0));
    const double step = f / steps;
    double sum = 0.0;

    for (int i = 0; i < steps; ++i)
        sum += step * speedAt (env, step * (i + 0.5));

    return sum;
}

/** The fades of the whole LFO: its explicit ones, else the end fade a tied LFO takes when its wave ends
    inside a cycle (the same fade the render gives it).
*/
LfoEdgeEnvelope fadesOf (const ExprLfo& lfo, double effectiveCycles)
{
    if (lfo.ez)
        return lfo.edges;

    LfoEdgeEnvelope env;
    const double j = fractionOf (effectiveCycles);

    if (lfo.tied && ! lfo.ce && j > 1.0e-6 && j < 0.999999)
        env.endFade.length = std::min (effectiveCycles, std::max (0.5, j));

    return env;
}
} // namespace

void splitLaneLfo (const ExprLfo& lfo, double split, ExprLfo& left, ExprLfo& right)
{
    const double scaleLeft = 1.0 / split, scaleRight = 1.0 / (1.0 - split);
    const double f = std::clamp ((split - lfo.t0) / std::max (lfo.t1 - lfo.t0, 1.0e-9), 0.0, 1.0);
    const double g = lfo.cycles * meanSpeedOf (lfo.speedEnv);
    const double h = lfo.cycles * speedIntegralTo (lfo.speedEnv, f); // the phase where the cut falls
    const double cutPhase = fractionOf (h);

    left = right = lfo;
    left.t0 = lfo.t0 * scaleLeft;
    left.t1 = 1.0;
    left.cycles = lfo.cycles * f;
    left.xe = left.ce = true;
    left.ai0 = left.ai1 = -1;

    right.t0 = 0.0;
    right.t1 = (lfo.t1 - split) * scaleRight;
    right.cycles = lfo.cycles * (1.0 - f);
    right.xe = right.cs = true;
    right.ai0 = right.ai1 = -1;

    left.depthEnv = sliceCurve (lfo.depthEnv, 0.0, f);
    right.depthEnv = sliceCurve (lfo.depthEnv, f, 1.0);
    left.speedEnv = sliceCurve (lfo.speedEnv, 0.0, f);
    right.speedEnv = sliceCurve (lfo.speedEnv, f, 1.0);

    // The left half ends on a corner of its wave where the cut falls; the right half starts its wave there.
    if (cutPhase > 0.001 && cutPhase < 0.999)
        findOrSplitCurveAt (left.shape, cutPhase);

    right.shape = rotateCycleShape (lfo.shape, cutPhase);

    const auto fades = fadesOf (lfo, g);

    for (auto* half : { &left, &right })
    {
        half->ez = true;
        half->edges = {};
    }

    // An automatic fade lands on the lane itself, as the render has it: a half that holds only part of a fade takes
    // that landing value as its own.
    if (const auto& end = fades.endFade; end.length > 0.0)
    {
        right.edges.endFade = end;

        if (h > g + end.position - end.length)
            left.edges.endFade = { end.length, g + end.position - h, end.automatic ? 0.0 : end.value, false };
    }

    if (const auto& start = fades.startFade; start.length > 0.0)
    {
        left.edges.startFade = start;

        if (h < start.length - start.position)
            right.edges.startFade = { start.length, h + start.position, start.automatic ? 0.0 : start.value, false };
    }

    // The rendered wave is what playback reads: each half keeps its part of it until it is rendered again.
    left.renderedPoints = cutSpanPoints (lfo.renderedPoints, 0.0, split, 0.0, split);
    right.renderedPoints = cutSpanPoints (lfo.renderedPoints, split, 1.0, split, 1.0 - split);
}
} // namespace notecuts

} // namespace velmora::model
