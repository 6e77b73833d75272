/*
 * Folds expression layers and lane LFOs into plain curves and velocities. rebuildExprLayerCurves
 * takes the chosen layers out one at a time in list order: a velocity layer goes into the chop's
 * slices, and another layer is combined with its lane's points. The lane's LFOs are baked before
 * that, because the layer has to act on the curve with their waves in it. Each result is the input
 * for the next layer, so the order of the list matters.
 */
#include "model/notes/types/NoteData.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/ExprLayerRender.h"
#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** A 0..1 layer result as a velocity 1..127 (halves to even). */
int layerVelocityFromUnit (double unit) noexcept
{
    // A unit of 0.5 gives 63.5 and rounds to 64 in the default rounding mode. A unit of 0 is
    // raised to 1.
    const int rounded = (int) std::nearbyint (clamp01OrZero (unit) * 127.0);
    return std::clamp (rounded, 1, 127);
}

/** The chop's velocity factor at g: straight lines between the points, the end values outside them, a
    segment narrower than 1e-4 its left value; 1 without points.
*/
double chopVelocityFactorAt (const CurvePointList& points, double g)
{
    if (points.empty())
        return 1.0;

    // Starting from the last value covers a position beyond the final point, where no segment
    // matches.
    double v = points.back().value;

    if (g <= points.front().t)
    {
        v = points.front().value;
    }
    else
    {
        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            const auto& a = points[i];
            const auto& b = points[i + 1];

            // Between (0, 1.0) and (0.5, 0.5), a g of 0.25 gives 1.0 - 0.5 * 0.25 / 0.5 = 0.75.
            if (g >= a.t && g <= b.t)
            {
                const double width = b.t - a.t;
                v = width < 1e-4 ? a.value : a.value + (b.value - a.value) * (g - a.t) / width;
                break;
            }
        }
    }

    return clamp01OrZero (v);
}
} // namespace

//==============================================================================
void NoteData::bakeLaneLfos (int lane)
{
    lane = std::clamp (lane, 0, 2);
    auto& points = lanePoints (lane);
    bool written = false;

    for (const auto& lfo : exprLfos)
    {
        if (lfo.type != lane || lfo.renderedPoints.size() < 2)
            continue;

        // Works from a copy of the current points, which already contain the waves baked in
        // earlier passes.
        CurvePointList base = points;

        // An empty lane stands for its default value, so a flat line supplies the level outside
        // the span.
        if (base.empty())
            base = { CurvePoint (0.0, laneDefaultValue (lane)), CurvePoint (1.0, laneDefaultValue (lane)) };

        const double d = lfo.t0;
        const double e = lfo.t1;
        CurvePointList baked;
        baked.reserve (base.size() + lfo.renderedPoints.size() + 2);

        for (const auto& p : base)
            if (p.t < d - 1e-5)
                baked.push_back (p);

        // Pins the old curve just before the span, so the change to the wave takes 1e-5 instead of
        // sloping from the previous point. For a start of 0.25 the pin sits at 0.24999. A span
        // starting at 0 has no room for one.
        if (d > 1e-5)
            baked.emplace_back (d - 1e-5, evalLaneCurve (base, d - 1e-5));

        for (const auto& p : lfo.renderedPoints)
            if (p.t >= d - 1e-9 && p.t <= e + 1e-9)
                baked.push_back (p);

        if (e < 0.99999)
            baked.emplace_back (e + 1e-5, evalLaneCurve (base, e + 1e-5));

        for (const auto& p : base)
            if (p.t > e + 1e-5)
                baked.push_back (p);

        points = std::move (baked);
        written = true;
    }

    if (! written)
        return;

    // The waves are now in the points, so keeping the LFOs would apply them a second time. When
    // nothing was baked, the early return leaves them in place.
    exprLfos.erase (
        std::remove_if (exprLfos.begin(), exprLfos.end(), [lane] (const ExprLfo& l) { return l.type == lane; }),
        exprLfos.end());
    setLaneEdited (lane, true);
}

void NoteData::applyVelocityLayer (const ExprLayer& layer)
{
    std::vector<std::pair<double, double>> slices;
    // Slice positions are fractions of the chop range: in a range of 0.25..0.75, position 0.5 is
    // note time 0.5.
    const double r0 = chop.get().rangeStart;
    const double r1 = chop.get().rangeEnd;

    if (hasChop)
    {
        if (chop.get().mode > 0 && ! chop.get().rhythmRanges.empty())
        {
            for (const auto& [s, e] : chop.get().rhythmRanges)
                slices.emplace_back (r0 + (r1 - r0) * s, r0 + (r1 - r0) * e);
        }
        else
        {
            for (size_t i = 0; i + 1 < chop.get().slicePositions.size(); ++i)
                slices.emplace_back (r0 + (r1 - r0) * chop.get().slicePositions[i],
                                     r0 + (r1 - r0) * chop.get().slicePositions[i + 1]);
        }
    }

    if (slices.empty())
    {
        velocity = layer.velocityValue();
        return;
    }

    // A copy holding just this layer, taken before the velocity changes, answers for the parts of
    // the note outside the chop range.
    NoteData shaped = *this;
    shaped.exprLayers = { layer };
    const bool shapes =
        layer.target == toIndex (ExprLane::velocity) && ! layer.disabled && ! layer.renderedCurve.empty();
    const double base = (layer.baseVelocity <= 0 ? 100.0 : (double) layer.baseVelocity) / 127.0;

    std::vector<std::pair<double, int>> pieces;
    pieces.reserve (slices.size());
    int loudest = 1;

    for (const auto& [x0, x1] : slices)
    {
        // The slice's centre as a fraction of the range: a slice 0.25..0.5 in 0.25..0.75 has its
        // centre at 0.375 and g = 0.25. A range too narrow to divide by uses 0.5.
        const double g = r1 - r0 > 0.001 ? ((x0 + x1) * 0.5 - r0) / (r1 - r0) : 0.5;
        const double m = chopVelocityFactorAt (chop.get().velocityEnv, g);
        int o;

        if (shapes)
        {
            // The layer is read at the slice's start, while the chop factor is taken at its
            // centre.
            const double w = evalPitchCurve (layer.renderedCurve, clamp01OrZero (x0));
            o = layerVelocityFromUnit (combineLayerValue (layer.combine, base * m, w));
        }
        else if (m == 1.0)
        {
            o = velocity;
        }
        else
        {
            o = std::clamp ((int) std::lround ((double) velocity * m), 1, 127);
        }

        loudest = std::max (loudest, o);
        pieces.emplace_back (g, o);
    }

    if (r0 > 0.001)
        loudest = std::max (loudest, shaped.velocityAt (0.0, 1.0));

    if (r1 < 0.999)
        loudest = std::max (loudest, shaped.velocityAt (r1, 1.0));

    std::stable_sort (pieces.begin(), pieces.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    // At least 1, so the divisions hold, and no slice exceeds a factor of 1. Slices of 64 and 96
    // give velocity 96 with factors 0.667 and 1.0.
    const double d = (double) loudest;
    CurvePointList points;
    points.reserve (pieces.size() + 2);
    points.emplace_back (0.0, (double) pieces.front().second / d);

    for (const auto& [g, o] : pieces)
        if (std::abs (g - points.back().t) > 1e-6)
            points.emplace_back (g, (double) o / d);

    if (std::abs (points.back().t - 1.0) > 1e-6)
        points.emplace_back (1.0, (double) pieces.back().second / d);

    chop->velocityEnv = std::move (points);
    // Set last, because the slice loop still reads the old velocity.
    velocity = loudest;
}

bool NoteData::rebuildExprLayerCurves (int target)
{
    bool written = false;

    for (size_t i = 0; i < exprLayers.size();)
    {
        if (target >= 0 && exprLayers[i].target != target)
        {
            ++i;
            continue;
        }

        // Copied before the erase, which destroys the element. The index then stays put, as the
        // next layer has moved into its place.
        const ExprLayer layer = exprLayers[i];
        exprLayers.erase (exprLayers.begin() + (std::ptrdiff_t) i);
        written = true;

        // A switched-off layer is not heard, so it leaves the note as it sounds.
        if (layer.disabled)
            continue;

        if (layer.target == toIndex (ExprLane::velocity))
        {
            if (hasChop && ! layer.renderedCurve.empty())
                applyVelocityLayer (layer);

            continue;
        }

        if (layer.renderedCurve.size() < 2)
            continue;

        const int lane = std::clamp (layer.target, 0, 2);
        // Baking rewrites the lane's points, so it comes before they are read for the layer.
        bakeLaneLfos (lane);
        auto& points = lanePoints (lane);
        points = renderLayerCurve (points, lane, std::clamp (layer.combine, 0, 2), layer.renderedCurve);
        setLaneEdited (lane, true);
    }

    // True as soon as a layer was removed, even one that changed no curve.
    return written;
}

} // namespace velmora::model
