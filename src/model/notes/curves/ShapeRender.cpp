#include "model/notes/curves/ShapeRender.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
constexpr double maxShapeCycles = 512.0;

inline int clampEnum (int v, int hi) noexcept { return v < 0 ? 0 : (v > hi ? hi : v); }

/** The level a replace shape sits around: bottom 0, middle 0.5, top 1. */
double anchorLevel (const ShapeSpec& spec) noexcept { return spec.anchor == 1 ? 0.5 : (spec.anchor == 2 ? 1.0 : 0.0); }

/** The level the depth envelope scales distances from: the anchor level for replace, else 0. */
double restLevel (const ShapeSpec& spec) noexcept
{
    return spec.combine == toInt (ExprCombine::replace) ? anchorLevel (spec) : 0.0;
}

/** Maps a shape value v (-1..1) into the layer's units, as an offset from restLevel. */
double mapShapeValue (const ShapeSpec& spec, double v) noexcept
{
    if (spec.combine == toInt (ExprCombine::replace))
    {
        const double level = anchorLevel (spec);
        return ((v + 1.0) * 0.5 - level) * spec.depth;
    }

    if (spec.direction == 1)
        v = (1.0 + v) * 0.5;
    else if (spec.direction == 2)
        v = (v - 1.0) * 0.5;

    return v * spec.depth;
}

/** Makes sure a curve has points at t 0 and t 1. */
void addEndPoints (CurvePointList& pts)
{
    if (pts.empty())
        return;

    if (pts.front().t > 1e-9)
        pts.insert (pts.begin(), CurvePoint (0.0, evaluatePointCurve (pts, 0.0)));

    if (pts.back().t < 1.0 - 1e-9)
        pts.emplace_back (1.0, evaluatePointCurve (pts, 1.0));
}

/** The part a..b of a curve over 0..1 renormalised to 0..1; a and b may lie outside 0..1, where the
    curve holds its end values.
*/
CurvePointList cutCurve (CurvePointList pts, double a, double b)
{
    if (pts.size() < 2 || ! (b - a >= 1e-9))
        return pts;

    if (a < pts.front().t)
        pts.insert (pts.begin(), CurvePoint (a, pts.front().value));

    if (b > pts.back().t)
        pts.emplace_back (b, pts.back().value);

    return sliceCurve (std::move (pts), a, b);
}

/** True when every point's t is finite and no point comes before the one ahead of it. */
bool inTimeOrder (const CurvePointList& pts)
{
    const auto outOfOrder = [] (const CurvePoint& p, const CurvePoint& q)
    { return ! std::isfinite (p.t) || ! std::isfinite (q.t) || q.t < p.t; };

    return std::adjacent_find (pts.begin(), pts.end(), outOfOrder) == pts.end();
}

/** cutCurve of a curve kept for many notes (the phrase-wide shape, inOrder when inTimeOrder holds for it): when
    a..b lies inside the curve only the points around a..b are copied and sliced, which gives the same points as
    slicing the whole curve.
*/
CurvePointList cutKeptCurve (const CurvePointList& pts, bool inOrder, double a, double b)
{
    constexpr double samePoint = 1e-6; // the distance within which a split finds an existing point

    if (! inOrder || pts.size() < 2 || ! (b - a >= 1e-9) || ! (a >= pts.front().t) || ! (b <= pts.back().t))
        return cutCurve (pts, a, b);

    // The last point well before a and the first point well after b stay, so that both splits find the same
    // points and segments as they would in the whole curve
    const auto before =
        std::partition_point (pts.begin(), pts.end(), [a] (const CurvePoint& p) { return p.t < a - samePoint; });
    const auto upTo =
        std::partition_point (pts.begin(), pts.end(), [b] (const CurvePoint& p) { return p.t <= b + samePoint; });
    const size_t first = before == pts.begin() ? 0 : (size_t) (before - pts.begin()) - 1;
    const size_t last = std::min (pts.size() - 1, std::max (first + 1, (size_t) (upTo - pts.begin())));

    CurvePointList part (pts.begin() + (std::ptrdiff_t) first, pts.begin() + (std::ptrdiff_t) last + 1);
    findOrSplitCurveAt (part, a);
    findOrSplitCurveAt (part, b);

    // A slice that keeps fewer than two points gives back the whole split curve: that takes the whole curve.
    // Otherwise the slice finds its split points in place and keeps the points around them
    const auto kept = std::count_if (part.begin(), part.end(),
                                     [a, b] (const CurvePoint& p) { return p.t >= a - 1e-9 && p.t <= b + 1e-9; });

    if (kept < 2)
        return cutCurve (pts, a, b);

    return sliceCurve (std::move (part), a, b);
}

/** Scales each point's distance from a level by the depth envelope at its t. */
void applyDepthEnvelope (CurvePointList& pts, const CurvePointList& depthEnv, double level)
{
    if (depthEnv.empty())
        return;

    for (auto& p : pts)
    {
        const double e = clamp01 (evaluatePointCurve (depthEnv, p.t));
        p.value = level + (p.value - level) * e;
        p.setInY (p.inY() * e);
        p.setOutY (p.outY() * e);
    }
}

/** Squeezes a curve into u0..u1 of the span and holds its end value outside. */
CurvePointList placeOnce (const CurvePointList& cycle, double u0, double u1)
{
    CurvePointList out;
    const double w = u1 - u0;

    if (cycle.empty())
        return out;

    if (u0 > 1e-9)
        out.emplace_back (0.0, cycle.front().value);

    for (auto p : cycle)
    {
        p.t = u0 + p.t * w;
        p.setInX (p.inX() * w);
        p.setOutX (p.outX() * w);
        out.push_back (p);
    }

    if (u1 < 1.0 - 1e-9)
        out.emplace_back (1.0, cycle.back().value);

    return out;
}

bool validShape (const ShapeSpec& spec) noexcept
{
    return spec.shape.size() >= 2 && std::isfinite (spec.cycles) && spec.cycles >= 0.05 && std::isfinite (spec.depth);
}
} // namespace

//==============================================================================
ShapeSpec::ShapeSpec (const ExprLayer& layer)
    : target (clampEnum (layer.target, 3))
    , spread (clampEnum (layer.spread, 2))
    , combine (layer.combine == toInt (ExprCombine::add) || layer.combine == toInt (ExprCombine::replace)
                   ? layer.combine
                   : toInt (ExprCombine::scale))
    , depth (layer.depth)
    , cycles (layer.cycles)
    , shape (layer.shape)
    , depthEnv (layer.depthEnv)
    , speedEnv (layer.speedEnv)
    , depthEnvSpan (clampEnum (layer.depthEnvSpan, 2))
    , speedEnvSpan (clampEnum (layer.speedEnvSpan, 2))
    , fit (clampEnum (layer.fit, 1))
    , length (layer.length)
    , loop (layer.loop)
    , atEnd (layer.atEnd)
    , lockToNote (layer.lockToNote)
    , fitToNotes (false)
    , anchor (clampEnum (layer.anchor, 2))
    , direction (clampEnum (layer.direction, 2))
    , byOrder (layer.byOrder)
    , perStack (layer.perStack)
{
}

bool ShapeSpec::isNeutral() const
{
    if (combine == toInt (ExprCombine::replace))
        return false;

    for (const auto& p : renderShapePoints (*this, 0))
        if (std::abs (p.value) > 1e-9 || std::abs (p.inY()) > 1e-9 || std::abs (p.outY()) > 1e-9)
            return false;

    return true;
}

//==============================================================================
CurvePointList renderShapePoints (const ShapeSpec& spec, int mode)
{
    if (! validShape (spec))
        return {};

    const double cycles = std::min (spec.cycles, maxShapeCycles);
    const double whole = std::ceil (cycles - 1e-9);
    const double level = restLevel (spec);

    // One cycle in the layer's units, as offsets from the rest level.
    CurvePointList cycle;
    cycle.reserve (spec.shape.size() + 1);

    for (const auto& p : spec.shape)
    {
        CurvePoint q = p;
        const double v = mapShapeValue (spec, p.value);
        q.setInY (mapShapeValue (spec, p.value + p.inY()) - v);
        q.setOutY (mapShapeValue (spec, p.value + p.outY()) - v);
        q.value = v;
        cycle.push_back (q);
    }

    sanitiseCurve (cycle);

    // Repeated cycles must join: squeeze a shape whose ends differ and close it on its first value.
    if (whole > 1.0 && std::abs (cycle.front().value - cycle.back().value) > 1e-9)
    {
        const double squeeze = 1.0 - std::clamp (cycles * 3e-5, 0.001, 0.03);

        for (auto& p : cycle)
        {
            p.t *= squeeze;
            p.setInX (p.inX() * squeeze);
            p.setOutX (p.outX() * squeeze);
        }

        cycle.back().setOutHandle (0.0, 0.0);
        cycle.emplace_back (1.0, cycle.front().value);
    }

    NoteLfo lfo;
    lfo.t0 = 0.0;
    lfo.t1 = 1.0;
    lfo.cycles = whole;
    lfo.depth = 1.0;
    lfo.tied = true;
    lfo.shape = std::move (cycle);

    if (mode == 0)
    {
        lfo.depthEnv = spec.depthEnv;
        lfo.speedEnv = spec.speedEnv;
    }

    auto pts = renderLfoPoints (lfo, [level] (double) { return level; });

    // A depth of 0 (or a shape that renders nothing else) is a flat line at the rest level.
    if (pts.empty())
        pts = { CurvePoint (0.0, level), CurvePoint (1.0, level) };

    if (cycles < whole - 1e-9)
        pts = sliceCurve (std::move (pts), 0.0, cycles / whole);

    addEndPoints (pts);
    return pts;
}

namespace
{
/** renderShapeSegment, with the renderings that do not depend on the note kept in the cache when there is one. */
CurvePointList renderSegment (const ShapeSpec& spec, double from, double to, double noteLength, double partFrom,
                              double partTo, ShapeSegmentRenderer::Cache* cache)
{
    if (! validShape (spec) || ! std::isfinite (from) || ! std::isfinite (to) || ! std::isfinite (noteLength)
        || ! std::isfinite (partFrom) || ! std::isfinite (partTo))
        return {};

    const double level = restLevel (spec);

    // Across pitch: one flat value per note, read from the phrase-wide shape.
    if (spec.spread == 2)
    {
        const auto render = [&spec] { return renderShapePoints (spec, 0); };
        const double v = evaluatePointCurve (cache != nullptr ? cache->phrase (render) : render(), clamp01 (from));
        return { CurvePoint (0.0, v), CurvePoint (1.0, v) };
    }

    // A part of the note (a chop slice): stretch the span so the part maps onto it, then cut it out.
    const double partWidth = partTo - partFrom;
    const bool wholeNote = partFrom <= 1e-9 && partTo >= 1.0 - 1e-9;

    if (partWidth >= 1e-9 && ! wholeNote)
    {
        const double spanWidth = (to - from) / partWidth;
        const double wholeFrom = from - partFrom * spanWidth;
        auto full = renderSegment (spec, wholeFrom, wholeFrom + spanWidth, noteLength / partWidth, 0.0, 1.0, cache);
        return cutCurve (std::move (full), partFrom, partTo);
    }

    CurvePointList pts;

    if (spec.spread == 1)
    {
        // Across the phrase: the phrase-wide shape, cut to this note's slice of it.
        const auto render = [&spec]
        {
            ShapeSpec phrase = spec;

            if (spec.depthEnvSpan == 1)
                phrase.depthEnv.clear();

            return renderShapePoints (phrase, 0);
        };

        if (cache != nullptr)
        {
            const auto& phrase = cache->phrase (render);
            pts = cutKeptCurve (phrase, cache->phraseInOrder (inTimeOrder), from, to);
        }
        else
        {
            pts = cutCurve (render(), from, to);
        }

        if (spec.depthEnvSpan == 1)
            applyDepthEnvelope (pts, spec.depthEnv, level);
    }
    else
    {
        ShapeSpec each = spec;

        if (spec.depthEnvSpan == 2)
            each.depthEnv = cutCurve (spec.depthEnv, from, to);

        if (spec.speedEnvSpan == 2)
            each.speedEnv = cutCurve (spec.speedEnv, from, to);

        if (spec.fit == 1 && spec.length > 1e-9 && noteLength > 1e-9)
        {
            const double cyclesOnNote = noteLength / spec.length;

            if (spec.loop)
            {
                if (spec.atEnd)
                {
                    // Whole cycles end at the note's end; the cut falls at its start.
                    const double whole = std::min (std::ceil (cyclesOnNote - 1e-9), maxShapeCycles);
                    each.cycles = whole;
                    pts = cutCurve (renderShapePoints (each, 0), 1.0 - std::min (cyclesOnNote, whole) / whole, 1.0);
                }
                else
                {
                    each.cycles = cyclesOnNote;
                    pts = renderShapePoints (each, 0);
                }
            }
            else
            {
                // Once: one cycle squeezed into the start (or end), the value held over the rest.
                each.cycles = 1.0;
                const double w = std::min (1.0, 1.0 / cyclesOnNote);
                const auto cycle = renderShapePoints (each, 0);
                pts = spec.atEnd ? placeOnce (cycle, 1.0 - w, 1.0) : placeOnce (cycle, 0.0, w);
            }
        }
        else if (cache != nullptr && spec.depthEnvSpan != 2 && spec.speedEnvSpan != 2)
        {
            // Every note gets the same points: the envelopes do not follow the note's slice
            pts = cache->eachNote ([&each] { return renderShapePoints (each, 0); });
        }
        else
        {
            pts = renderShapePoints (each, 0);
        }
    }

    addEndPoints (pts);
    return pts;
}
} // namespace

CurvePointList renderShapeSegment (const ShapeSpec& spec, double from, double to, double noteLength, double partFrom,
                                   double partTo)
{
    return renderSegment (spec, from, to, noteLength, partFrom, partTo, nullptr);
}

//==============================================================================
ShapeSegmentRenderer::ShapeSegmentRenderer (ShapeSpec shapeSpec)
    : spec (std::move (shapeSpec))
{
}

CurvePointList ShapeSegmentRenderer::segment (double from, double to, double noteLength, double partFrom, double partTo)
{
    return renderSegment (spec, from, to, noteLength, partFrom, partTo, &cache);
}

void renderExprLayerPoints (ExprLayer& layer, double noteLength)
{
    const ShapeSpec spec (layer);
    layer.renderedCurve = renderShapeSegment (spec, layer.from, layer.to, noteLength, layer.partFrom, layer.partTo);
    layer.renderedLength = noteLength;
}

} // namespace velmora::model
