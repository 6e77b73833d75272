/*
 * Lays an expression layer's shape over a lane curve and gives back a new lane curve held to 0..1.
 * renderLayerCurve works in stages: it maps the shape's points and handles through the combine
 * mode, merges in the lane's own points where they matter, sorts, replaces segments that leave the
 * range, and compares a merged result with the true combination. The repair, the comparison and
 * the fallback all read LayerRawValue, which evaluates lane and shape together without clamping.
 * If a merged curve strays too far, it is dropped and rebuilt from dense samples.
 */
#include "model/notes/curves/ExprLayerRender.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** Where a raw combined value lies against the lane's range. */
enum class LayerRangeSide
{
    inside,
    above,
    below
};

LayerRangeSide layerRangeSideOf (double v) noexcept
{
    // The small tolerance keeps rounding noise from counting as an excursion: 1.0000005 is still
    // inside, 1.00001 is above. A NaN fails both comparisons and so counts as inside.
    if (v > 1.000001)
        return LayerRangeSide::above;

    if (v < -1e-6)
        return LayerRangeSide::below;

    return LayerRangeSide::inside;
}

/** A point of the curve being rebuilt, marked when the range repair inserted it. */
struct LayerCurvePoint
{
    CurvePoint point;
    bool inserted = false;
};

bool hasOutHandle (const CurvePoint& p) noexcept { return p.outX() != 0.0 || p.outY() != 0.0; }
bool hasInHandle (const CurvePoint& p) noexcept { return p.inX() != 0.0 || p.inY() != 0.0; }

/** The combination of the lane and shape at t without clamping. */
struct LayerRawValue
{
    // Both lists are held by reference and must outlive the functor. renderLayerCurve passes its
    // local base here, so an empty lane is seen as its default points.
    const CurvePointList& lane;
    const CurvePointList& shape;
    int mode;

    double operator() (double t) const { return rawLayerValue (mode, laneValueAt (lane, t), shapeValueAt (shape, t)); }
};

/** Drops candidate points that lie within 0.002 of the straight line from the last kept point to the
    point after them, keeping the first and last points.
*/
CurvePointList thinLayerCurve (const std::vector<LayerCurvePoint>& points)
{
    CurvePointList result;

    if (points.size() <= 2)
    {
        for (const auto& p : points)
            result.push_back (p.point);

        return result;
    }

    result.push_back (points.front().point);
    size_t lastKept = 0;

    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        const auto& kept = points[lastKept].point;
        const auto& next = points[i + 1].point;
        // Only inserted points may go, and only when no handle bends the stretch from the kept
        // point to the next one. The limit of 64 bounds the recheck below, so a long straight run
        // still keeps a point now and then.
        bool drop =
            points[i].inserted && ! hasOutHandle (kept) && ! hasInHandle (next) && next.t > kept.t && i - lastKept < 64;

        if (drop)
        {
            const double span = next.t - kept.t;

            // Points dropped earlier are tested again, because the line changes as its far end
            // moves on. With (0, 0) kept and (1, 1) next, a point at t 0.5 goes at value 0.501 but
            // stays at 0.503.
            for (size_t j = lastKept + 1; j <= i && drop; ++j)
            {
                const auto& p = points[j].point;
                const double line = kept.value + (next.value - kept.value) * (p.t - kept.t) / span;
                drop = std::abs (p.value - line) <= 0.002;
            }
        }

        if (! drop)
        {
            result.push_back (points[i].point);
            lastKept = i;
        }
    }

    result.push_back (points.back().point);
    return result;
}

/** The t in [lo, hi] where the raw value crosses out of the range on one side, by 24 halvings. */
double findLayerRangeCrossing (const LayerRawValue& raw, double lo, double hi, LayerRangeSide side)
{
    const bool loOutside = layerRangeSideOf (raw (lo)) == side;

    for (int i = 0; i < 24; ++i)
    {
        // lo keeps the side state it started with, so a crossing stays between lo and hi. A step
        // of 1/48 shrinks to about 1.2e-9 after the 24 halvings.
        const double mid = 0.5 * (lo + hi);

        if ((layerRangeSideOf (raw (mid)) == side) == loOutside)
            lo = mid;
        else
            hi = mid;
    }

    return 0.5 * (lo + hi);
}

/** Replaces every segment whose raw combination leaves 0..1 by clamped samples and crossing points.
    True when any segment was replaced (points then holds the thinned result).
*/
bool repairLayerCurveRange (CurvePointList& points, const LayerRawValue& raw)
{
    constexpr int steps = 48;
    std::vector<LayerCurvePoint> out;
    bool replaced = false;

    for (size_t k = 0; k < points.size(); ++k)
    {
        if (k == 0)
            out.push_back ({ points[k], false });

        if (k + 1 >= points.size())
            break;

        const double t0 = points[k].t;
        const double t1 = points[k + 1].t;
        bool outside = false;
        double values[steps + 1];
        LayerRangeSide sides[steps + 1];

        // Segments shorter than 1e-9 are not sampled and pass through as they are. The two arrays
        // are read further down only when a sample was outside, so they are filled by then.
        if (t1 - t0 >= 1e-9)
        {
            for (int j = 0; j <= steps; ++j)
            {
                values[j] = raw (t0 + (t1 - t0) * (double) j / (double) steps);
                sides[j] = layerRangeSideOf (values[j]);
                outside = outside || sides[j] != LayerRangeSide::inside;
            }
        }

        if (! outside)
        {
            out.push_back ({ points[k + 1], false });
            continue;
        }

        replaced = true;
        // The last entry of out is points[k], because each round ends by adding its segment's end
        // point. Its outgoing handle has to go, since straight pieces now follow it.
        out.back().point.setOutHandle (0.0, 0.0);

        for (int j = 0; j < steps; ++j)
        {
            const double a = t0 + (t1 - t0) * (double) j / (double) steps;
            const double b = t0 + (t1 - t0) * (double) (j + 1) / (double) steps;

            if (sides[j] != sides[j + 1])
            {
                CurvePointList crossings;

                // One step may run from above 1 to below 0. It then needs a point on each bound,
                // and the sort puts the two in time order.
                for (auto side : { LayerRangeSide::above, LayerRangeSide::below })
                    if (sides[j] == side || sides[j + 1] == side)
                        crossings.emplace_back (findLayerRangeCrossing (raw, a, b, side),
                                                side == LayerRangeSide::above ? 1.0 : 0.0);

                std::sort (crossings.begin(), crossings.end(),
                           [] (const CurvePoint& x, const CurvePoint& y) { return x.t < y.t; });

                for (const auto& c : crossings)
                    out.push_back ({ c, true });
            }

            // The last step adds no sample, because the segment's own end point follows after the
            // loop.
            if (j + 1 < steps)
                out.push_back ({ CurvePoint (b, clamp01OrZero (values[j + 1])), true });
        }

        auto end = points[k + 1];
        end.setInHandle (0.0, 0.0);
        out.push_back ({ end, false });
    }

    // With a lane at 0.8 and an added shape rising in a straight line from 0 to 0.4, thinning
    // leaves about (0, 0.8), (0.5, 1) and (1, 1).
    if (replaced)
        points = thinLayerCurve (out);

    return replaced;
}

// Merged lane points can land between shape points, so a handle may reach past its new neighbour.
// Each handle is held to half the gap, which stops facing handles from passing each other. Both
// parts are scaled alike to keep the direction: with a gap of 0.1, (0.2, 0.4) becomes (0.05, 0.1).
void shortenLayerCurveHandles (CurvePointList& points)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        auto& p = points[i];

        if (i + 1 < points.size())
        {
            const double gap = points[i + 1].t - p.t;

            if (gap > 1e-9 && p.outX() > 0.5 * gap)
            {
                const double scale = 0.5 * gap / p.outX();
                p.setOutX (p.outX() * scale);
                p.setOutY (p.outY() * scale);
            }
        }

        if (i > 0)
        {
            const double gap = p.t - points[i - 1].t;

            if (gap > 1e-9 && -p.inX() > 0.5 * gap)
            {
                const double scale = 0.5 * gap / -p.inX();
                p.setInX (p.inX() * scale);
                p.setInY (p.inY() * scale);
            }
        }
    }
}

/** The result rebuilt from samples of the clamped combination at every point's t and 513 even steps. */
CurvePointList resampleLayerCurve (const CurvePointList& lane, const CurvePointList& shape, const LayerRawValue& raw)
{
    std::vector<double> ts;
    ts.reserve (lane.size() + shape.size() + 513);

    for (const auto& p : lane)
        ts.push_back (clamp01OrZero (p.t));

    for (const auto& p : shape)
        ts.push_back (clamp01OrZero (p.t));

    for (int k = 0; k <= 512; ++k)
        ts.push_back ((double) k / 512.0);

    std::sort (ts.begin(), ts.end());
    std::vector<LayerCurvePoint> samples;

    for (double t : ts)
    {
        if (! samples.empty() && t - samples.back().point.t <= 1e-7)
            continue;

        // Every sample is marked as inserted, so thinning may drop even those at the times of lane
        // or shape points; only the first and last are sure to stay.
        samples.push_back ({ CurvePoint (t, clamp01OrZero (raw (t))), true });
    }

    return thinLayerCurve (samples);
}
} // namespace

//==============================================================================
double laneDefaultValue (int lane) noexcept { return lane == 0 ? 1.0 : 0.5; }

double rawLayerValue (int mode, double laneValue, double shapeValue) noexcept
{
    // For a lane value of 0.6 and a shape value of 0.5, add gives 1.1, replace 0.5 and scale 0.9.
    // When scaling, a shape of -1 gives 0 and a shape of 0 leaves the lane unchanged.
    if (mode == 1)
        return laneValue + shapeValue;

    if (mode == 2)
        return shapeValue;

    return (shapeValue + 1.0) * laneValue;
}

double combineLayerValue (int mode, double laneValue, double shapeValue) noexcept
{
    return clamp01OrZero (rawLayerValue (mode, laneValue, shapeValue));
}

double laneValueAt (const CurvePointList& lane, double t) { return evalLaneCurve (lane, clamp01OrZero (t)); }

double shapeValueAt (const CurvePointList& shape, double t)
{
    return shape.empty() ? 0.0 : evalPitchCurve (shape, clamp01OrZero (t));
}

bool hasPointAt (const CurvePointList& points, const CurvePoint& p) noexcept
{
    return std::any_of (points.begin(), points.end(),
                        [&p] (const CurvePoint& q) { return std::abs (q.t - p.t) < 1e-6; });
}

CurvePointList renderLayerCurve (const CurvePointList& lane, int index, int mode, const CurvePointList& shape)
{
    CurvePointList base = lane;

    if (base.empty())
        base = { CurvePoint (0.0, laneDefaultValue (index)), CurvePoint (1.0, laneDefaultValue (index)) };

    if (shape.size() < 2)
        return base;

    const double first = base.front().value;
    const bool flat =
        std::all_of (base.begin(), base.end(),
                     [first] (const CurvePoint& p) { return std::abs (p.value - first) <= 1e-9 && ! p.hasHandles(); });

    CurvePointList result;
    result.reserve (base.size() + shape.size());

    for (const auto& s : shape)
    {
        const double t = clamp01OrZero (s.t);
        CurvePoint p (t, combineLayerValue (mode, laneValueAt (base, t), s.value));
        p.setBroken (s.isBroken());

        if (hasInHandle (s))
        {
            p.setInX (s.inX());
            // A handle's tip is combined as a point of its own, with the lane read at the tip's
            // time, and then turned back into an offset. Scaling a lane of 0.5 by a shape point at
            // 0 with inY 0.5 gives 0.5 for the point, 0.75 for the tip and an offset of 0.25.
            p.setInY (combineLayerValue (mode, laneValueAt (base, t + s.inX()), s.value + s.inY()) - p.value);
        }

        if (hasOutHandle (s))
        {
            p.setOutX (s.outX());
            p.setOutY (combineLayerValue (mode, laneValueAt (base, t + s.outX()), s.value + s.outY()) - p.value);
        }

        result.push_back (p);
    }

    // Over a constant lane the combination is the shape shifted or scaled, and replace ignores the
    // lane, so the lane's own points would add nothing in either case.
    const bool mergeLane = ! flat && mode != 2;

    if (mergeLane)
    {
        for (const auto& l : base)
        {
            // The point already at this time includes the lane's value, so a second one is not
            // added.
            if (hasPointAt (result, l))
                continue;

            CurvePoint p = l;
            p.value = combineLayerValue (mode, l.value, shapeValueAt (shape, l.t));

            if (hasInHandle (l))
                p.setInY (combineLayerValue (mode, l.value + l.inY(), shapeValueAt (shape, l.t + l.inX())) - p.value);

            if (hasOutHandle (l))
                p.setOutY (combineLayerValue (mode, l.value + l.outY(), shapeValueAt (shape, l.t + l.outX()))
                           - p.value);

            result.push_back (p);
        }
    }

    // Lane points were appended after the shape's, so the order must be restored before the outer
    // handles are cleared and neighbours are compared.
    sortByT (result);
    result.front().setInHandle (0.0, 0.0);
    result.back().setOutHandle (0.0, 0.0);

    if (mergeLane)
        shortenLayerCurveHandles (result);

    const LayerRawValue raw { base, shape, mode };

    if (result.size() >= 2)
        repairLayerCurveRange (result, raw);

    // Two bent curves combined are not in general a curve that the merged points and handles can
    // express, so the result is measured at 401 even positions. One miss above 0.004 discards it,
    // and the resampling starts again from base and shape.
    if (mergeLane)
    {
        for (int i = 0; i <= 400; ++i)
        {
            const double t = (double) i / 400.0;

            if (std::abs (evalLaneCurve (result, t) - clamp01OrZero (raw (t))) > 0.004)
                return resampleLayerCurve (base, shape, raw);
        }
    }

    return result;
}

} // namespace velmora::model
