/*
 * Turns a freehand pitch stroke into notes with pitch curves, and a lane stroke into lane points
 * merged over older ones. On the pitch path, shapeBrushStroke cuts the stroke into runs, sorts and
 * scales each run to its note, and has fitBrushRunCurve thin it and refine it span by span. On the
 * lane path, the ascending raster feeds the lane fit, whose points in beats are what the two
 * merges take. The functions share no state, but the order matters: fitting pairs neighbouring
 * points, so a run must be ascending in t before it gets there.
 */
#include "model/tools/BrushEngine.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/CurveFit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
using brush::Stroke;

// Scans every point because a run may wobble back by up to the threshold, so its first and last
// points need not be its extremes.
double beatExtent (const Stroke& run) noexcept
{
    if (run.empty())
        return 0.0;

    double lo = run.front().first, hi = lo;

    for (const auto& p : run)
    {
        lo = std::min (lo, p.first);
        hi = std::max (hi, p.first);
    }

    return hi - lo;
}

// The strict comparisons keep the earliest of several points at the same furthest beat, so a run
// ends where the pointer first reached its turning point.
int extremeIndex (const Stroke& run, int direction) noexcept
{
    int e = 0;

    for (int i = 1; i < (int) run.size(); ++i)
        if (direction > 0 ? run[(size_t) i].first > run[(size_t) e].first
                          : run[(size_t) i].first < run[(size_t) e].first)
            e = i;

    return e;
}

// Measures to the nearest point of the segment, not of the endless line: the share u is held to
// 0..1, so a point beyond an end is measured to that end. When a and b nearly coincide the
// division by len2 would blow up, so the distance to a is used.
double distanceToSegment (const brush::StrokePoint& p, const brush::StrokePoint& a, const brush::StrokePoint& b)
{
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double len2 = dx * dx + dy * dy;

    if (len2 < 1e-12)
        return std::hypot (p.first - a.first, p.second - a.second);

    const double u = std::clamp (((p.first - a.first) * dx + (p.second - a.second) * dy) / len2, 0.0, 1.0);
    return std::hypot (p.first - (a.first + u * dx), p.second - (a.second + u * dy));
}

// A handle without length has no direction to disagree with, so it counts as opposite and curve
// ends are not marked broken. Otherwise the cross product allows a sine of up to 0.05, about 3
// degrees off one line, and the negative dot product rules out handles that point the same way.
bool handlesOpposite (double inX, double inY, double outX, double outY) noexcept
{
    const double inLen = std::hypot (inX, inY), outLen = std::hypot (outX, outY);

    if (inLen <= 1e-9 || outLen <= 1e-9)
        return true;

    const double cross = inX * outY - inY * outX;
    const double dot = inX * outX + inY * outY;
    return std::abs (cross) <= 0.05 * inLen * outLen && dot < 0.0;
}

// Entry k covers kept[k] to kept[k + 1], so there is one fit fewer than kept points;
// fitBrushRunCurve relies on this numbering.
std::vector<brush::SegmentFit> fitSpans (const Stroke& points, const std::vector<int>& kept, double fine)
{
    std::vector<brush::SegmentFit> fits;
    fits.reserve (kept.size());

    for (size_t k = 0; k + 1 < kept.size(); ++k)
        fits.push_back (fitBrushSegment (points, kept[k], kept[k + 1], fine));

    return fits;
}
} // namespace

//==============================================================================
std::vector<brush::Stroke> splitStrokeIntoRuns (const brush::Stroke& points, double x)
{
    std::vector<Stroke> runs;

    if (points.empty())
        return runs;

    if (points.size() < 2 || ! std::isfinite (x))
    {
        runs.push_back (points);
        return runs;
    }

    x = std::max (0.0, x);
    // d is the run's direction in time, 0 until the stroke has moved more than x from its start,
    // and e is the index within current of the furthest point so far.
    Stroke current { points.front() };
    int d = 0, e = 0;

    for (size_t i = 1; i < points.size(); ++i)
    {
        const double b = points[i].first;
        current.push_back (points[i]);
        const int h = (int) current.size() - 1;
        const double extreme = current[(size_t) e].first;

        if (d == 0)
        {
            if (std::abs (b - current.front().first) > x)
            {
                d = b > current.front().first ? 1 : -1;
                e = h;
            }
        }
        else if (d > 0 ? b > extreme : b < extreme)
        {
            e = h;
        }
        else if ((d > 0 ? extreme - b : b - extreme) > x)
        {
            // The run ends at its furthest point, not at the point that revealed the turn, and
            // current keeps that point and the retreat after it. With x = 1 and beats 0, 2, 4,
            // 3.5, 2.8, the last point is 1.2 behind 4, so the run is 0, 2, 4 and the next begins
            // as 4, 3.5, 2.8.
            runs.emplace_back (current.begin(), current.begin() + e + 1);
            current.erase (current.begin(), current.begin() + e);
            d = -d;
            // The retreat points are already in current, so the furthest point in the new
            // direction has to be searched for, not assumed to be the last one.
            e = extremeIndex (current, d);
        }
    }

    runs.push_back (std::move (current));

    const size_t m = runs.size();

    if (m == 1)
        return runs;

    std::vector<Stroke> kept;

    for (size_t i = 0; i < m; ++i)
    {
        // The first and last runs must be longer, as hooks happen where the pointer goes down or
        // up. With x = 0.5 an end run of 1.2 beats is dropped, being under 1.25, while a middle
        // run of 0.6 stays.
        const bool end = i == 0 || i == m - 1;

        if (beatExtent (runs[i]) >= (end ? 2.5 * x : x))
            kept.push_back (runs[i]);
    }

    if (kept.empty())
        kept.push_back (runs.front());

    return kept;
}

//==============================================================================
std::pair<double, int> measureBrushSegment (const brush::Stroke& points, int a, int b, double outX, double outY,
                                            double inX, double inY)
{
    if (a < 0 || b >= (int) points.size() || b - a < 2)
        return { 0.0, -1 };

    const auto& pa = points[(size_t) a];
    const auto& pb = points[(size_t) b];
    // Handles are offsets from their own point, so the out handle belongs to the first point and
    // the in handle to the second; the outer two stay zero.
    const CurvePointList curve { CurvePoint (pa.first, pa.second, 0.0, 0.0, outX, outY),
                                 CurvePoint (pb.first, pb.second, inX, inY, 0.0, 0.0) };
    double worst = 0.0;
    int index = -1;

    for (int i = a + 1; i < b; ++i)
    {
        const double err = std::abs (evalPitchCurve (curve, points[(size_t) i].first) - points[(size_t) i].second);

        // The test for index < 0 records the first inner point even when its error is 0, so -1 is
        // left to mean that no point lies between a and b.
        if (index < 0 || err > worst)
        {
            worst = err;
            index = i;
        }
    }

    return { worst, index };
}

brush::SegmentFit fitBrushSegment (const brush::Stroke& points, int a, int b, double fineTolerance)
{
    brush::SegmentFit result;

    if (a < 0 || b >= (int) points.size() || b - a < 2)
        return result;

    const double ta = points[(size_t) a].first, va = points[(size_t) a].second;
    const double tb = points[(size_t) b].first, vb = points[(size_t) b].second;
    const double s = tb - ta;

    // Written as a negation so that a NaN span is rejected too, before s is used as a divisor.
    if (! (s >= 1e-9))
        return result;

    // The straight line's error and worst index are stored first, so each later early return still
    // tells fitBrushRunCurve where the span could be split.
    const auto straight = measureBrushSegment (points, a, b, 0.0, 0.0, 0.0, 0.0);
    result.error = straight.first;
    result.worstIndex = straight.second;

    if (straight.first <= fineTolerance * 0.5)
        return result;

    // Sums for the least-squares equations of a cubic whose end points are fixed: the c values
    // form the shared 2 by 2 matrix, and the x values are the right-hand sides for time (t) and
    // value (v). Each point's curve parameter is simply its share of the span's time.
    double c11 = 0.0, c12 = 0.0, c22 = 0.0, x1t = 0.0, x2t = 0.0, x1v = 0.0, x2v = 0.0;
    double lowest = std::min (va, vb), highest = std::max (va, vb);

    for (int i = a; i <= b; ++i)
    {
        const auto& p = points[(size_t) i];
        const double u = (p.first - ta) / s, w = 1.0 - u;
        const double b0 = w * w * w, b1 = 3.0 * u * w * w, b2 = 3.0 * u * u * w, b3 = u * u * u;
        const double rt = p.first - (b0 * ta + b3 * tb);
        const double rv = p.second - (b0 * va + b3 * vb);
        c11 += b1 * b1;
        c12 += b1 * b2;
        c22 += b2 * b2;
        x1t += b1 * rt;
        x2t += b2 * rt;
        x1v += b1 * rv;
        x2v += b2 * rv;
        lowest = std::min (lowest, p.second);
        highest = std::max (highest, p.second);
    }

    const double det = c11 * c22 - c12 * c12;

    // A single inner point cannot determine two handles: the matrix then has determinant 0 and the
    // span stays straight. The same goes for inner points that all share one time.
    if (std::abs (det) < 1e-12)
        return result;

    const double p1t = (c22 * x1t - c12 * x2t) / det, p2t = (c11 * x2t - c12 * x1t) / det;
    const double p1v = (c22 * x1v - c12 * x2v) / det, p2v = (c11 * x2v - c12 * x1v) / det;

    if (! std::isfinite (p1t) || ! std::isfinite (p2t) || ! std::isfinite (p1v) || ! std::isfinite (p2v))
        return result;

    // The out handle may only point forward and the in handle backward, and together they may not
    // exceed the span, so that time never runs backwards along the curve. With s = 1, outX = 0.8
    // and inX = -0.6, the sum 1.4 gives k = 0.714 and handles of about 0.571 and -0.429.
    double outX = std::clamp (p1t - ta, 0.0, s);
    double inX = std::clamp (p2t - tb, -s, 0.0);

    if (outX - inX > s)
    {
        const double k = s / (outX - inX);
        outX *= k;
        inX *= k;
    }

    // Keeps both control points between the lowest and highest values of the span, so a poorly
    // conditioned solution cannot fling the handles far outside what was drawn.
    const double outY = std::clamp (p1v - va, lowest - va, highest - va);
    const double inY = std::clamp (p2v - vb, lowest - vb, highest - vb);
    const auto fitted = measureBrushSegment (points, a, b, outX, outY, inX, inY);

    // Clamping may have spoiled the least-squares solution, so the handles are used only when
    // their largest error really is below the straight line's.
    if (fitted.first < straight.first)
        return { outX, outY, inX, inY, fitted.first, fitted.second };

    return result;
}

std::vector<int> keepBrushPoints (const brush::Stroke& points, double tolerance)
{
    const int n = (int) points.size();

    if (n == 0)
        return {};

    if (n == 1)
        return { 0 };

    std::vector<char> keep ((size_t) n, 0);
    keep.front() = keep.back() = 1;
    // Spans still to be examined wait on this list instead of in recursive calls, so a long stroke
    // does not deepen the call stack.
    std::vector<std::pair<int, int>> spans { { 0, n - 1 } };

    while (! spans.empty())
    {
        const auto [a, b] = spans.back();
        spans.pop_back();

        if (b - a < 2)
            continue;

        double farthest = -1.0;
        int index = -1;

        for (int i = a + 1; i < b; ++i)
        {
            const double dist = distanceToSegment (points[(size_t) i], points[(size_t) a], points[(size_t) b]);

            if (dist > farthest)
            {
                farthest = dist;
                index = i;
            }
        }

        // Both halves share the new point. For (0, 0), (0.5, 0.3), (1, 0) and a tolerance of 0.1,
        // the middle point lies 0.3 off the line and is kept; a point exactly at the tolerance is
        // not.
        if (index >= 0 && farthest > tolerance)
        {
            keep[(size_t) index] = 1;
            spans.emplace_back (index, b);
            spans.emplace_back (a, index);
        }
    }

    // Reading the flags in index order gives an ascending list, whatever order the spans were
    // handled in.
    std::vector<int> kept;

    for (int i = 0; i < n; ++i)
        if (keep[(size_t) i] != 0)
            kept.push_back (i);

    return kept;
}

CurvePointList fitBrushRunCurve (const brush::Stroke& points, double simplify)
{
    if (points.empty())
        return {};

    auto kept = keepBrushPoints (points, simplify);
    // Thinning uses the full tolerance but the fitted curve has to meet 0.4 of it, so the rounds
    // below put points back only where handles cannot follow the stroke.
    const double fine = 0.4 * simplify;

    // Each round adds at most one point per span, at its worst place, and ends early once all
    // spans fit; the limit of eight bounds the work on a noisy stroke.
    for (int round = 0; round < 8; ++round)
    {
        const auto fits = fitSpans (points, kept, fine);
        std::vector<int> added;

        for (size_t k = 0; k < fits.size(); ++k)
            if (fits[k].error > fine && fits[k].worstIndex > kept[k] && fits[k].worstIndex < kept[k + 1])
                added.push_back (fits[k].worstIndex);

        if (added.empty())
            break;

        // The new indices are appended out of order, and fitSpans needs neighbours in ascending
        // order without repeats.
        kept.insert (kept.end(), added.begin(), added.end());
        std::sort (kept.begin(), kept.end());
        kept.erase (std::unique (kept.begin(), kept.end()), kept.end());
    }

    // A run of a single point becomes a flat curve with the two ends every note curve needs.
    if (kept.size() < 2)
        return { CurvePoint (0.0, points.front().second), CurvePoint (1.0, points.back().second) };

    // Fitted again because the last round may have added points after its own fits were made,
    // which would leave the fits out of step with kept.
    const auto fits = fitSpans (points, kept, fine);
    CurvePointList curve;
    curve.reserve (kept.size());

    for (size_t k = 0; k < kept.size(); ++k)
    {
        const auto& p = points[(size_t) kept[k]];
        CurvePoint c (p.first, p.second);

        if (k > 0)
        {
            c.setInHandle (fits[k - 1].inX, fits[k - 1].inY);
        }

        if (k + 1 < kept.size())
        {
            c.setOutHandle (fits[k].outX, fits[k].outY);
        }

        c.setBroken (! handlesOpposite (c.inX(), c.inY(), c.outX(), c.outY()));
        curve.push_back (c);
    }

    // The outer points need not sit at the note's ends: a run of 0.1 beat in a note of 0.25 ends
    // at t 0.4, and its last point is moved out to 1.
    curve.front().t = 0.0;
    curve.back().t = 1.0;
    return curve;
}

std::vector<brush::BrushNote> shapeBrushStroke (const brush::Stroke& stroke, double pixelsPerBeat, double simplify,
                                                const std::function<double (double)>& snapFirstStart)
{
    std::vector<brush::BrushNote> notes;

    if (stroke.size() < 2)
        return notes;

    const auto runs = splitStrokeIntoRuns (stroke, brush::runThresholdBeats (pixelsPerBeat));
    // A stroke that makes one run gives a note of at least a quarter beat, while several runs may
    // be as short as 1/64 beat.
    const double minimum = runs.size() == 1 ? 0.25 : 1.0 / 64.0;

    for (size_t r = 0; r < runs.size(); ++r)
    {
        auto run = runs[r];

        if (run.size() < 2)
            continue;

        double lo = run.front().first, hi = lo, pitchSum = 0.0;

        for (const auto& p : run)
        {
            lo = std::min (lo, p.first);
            hi = std::max (hi, p.first);
            pitchSum += p.second;
        }

        brush::BrushNote note;
        note.start = lo;

        // Only the start moves; the length still comes from the drawn extent, and points left
        // before the snapped start are clamped to t 0 below.
        if (r == 0 && snapFirstStart)
            note.start = snapFirstStart (note.start);

        note.start = std::max (0.0, note.start);
        const double mean = pitchSum / (double) run.size();
        note.pitch = (int) std::clamp (std::round (std::isfinite (mean) ? mean : 60.0), 0.0, 127.0);
        note.length = std::max (hi - lo, minimum);

        // A run may go leftwards or wobble, so it is put in time order for the fit; the stable
        // sort leaves points at one beat in the order they were drawn.
        std::stable_sort (run.begin(), run.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        Stroke shaped;
        shaped.reserve (run.size());

        // For a note at beat 4 with length 2 and pitch 60, a point at beat 5 and pitch 61.5
        // becomes t 0.5 and offset 1.5.
        for (const auto& p : run)
            shaped.emplace_back (std::clamp ((p.first - note.start) / note.length, 0.0, 1.0), p.second - note.pitch);

        note.pitchPoints = fitBrushRunCurve (shaped, simplify);
        sortByT (note.pitchPoints);
        notes.push_back (std::move (note));
    }

    return notes;
}

//==============================================================================
brush::Stroke rasteriseLaneStroke (const brush::Stroke& stroke, double beatsPerPixel)
{
    brush::Stroke raster;

    if (stroke.empty() || ! (beatsPerPixel > 0.0))
        return raster;

    // A stroke spans the visible song at most; a runaway key range is cut to a million pixels
    constexpr std::int64_t longest = 1000000;
    // Clamped before rounding so that the result fits a 64-bit integer even for a tiny
    // beatsPerPixel.
    const auto keyOf = [beatsPerPixel] (double beat)
    { return (std::int64_t) std::llround (std::clamp (beat / beatsPerPixel, -1.0e12, 1.0e12)); };
    // Keyed by pixel, so the raster comes out ascending whichever way the stroke went, and a later
    // pass over a pixel replaces the earlier value.
    std::map<std::int64_t, double> values;
    std::int64_t o = keyOf (stroke.front().first);
    double w0 = stroke.front().second;
    values[o] = w0;

    for (size_t i = 1; i < stroke.size(); ++i)
    {
        const std::int64_t m = keyOf (stroke[i].first);
        const double w = stroke[i].second;
        const std::int64_t step = m >= o ? 1 : -1;
        const std::int64_t span = std::min (std::abs (m - o), longest);

        for (std::int64_t j = 0; j <= span; ++j)
        {
            const std::int64_t k = o + j * step;
            // Movement within one pixel takes the newest value and avoids 0 / 0. From pixel 10 at
            // 0.2 to pixel 14 at 0.6, pixel 12 gets f = 0.5 and the value 0.4.
            const double f = m == o ? 1.0 : (double) (k - o) / (double) (m - o);
            values[k] = w0 + (w - w0) * f;
        }

        o = m;
        w0 = w;
    }

    raster.reserve (values.size());

    for (const auto& [k, v] : values)
        raster.emplace_back ((double) k * beatsPerPixel, std::clamp (std::isfinite (v) ? v : 0.0, 0.0, 1.0));

    return raster;
}

CurvePointList fitStrokeToLaneCurve (const brush::Stroke& raster, double from, double to, double tolerance)
{
    const double span = to - from;

    if (! (span >= 1e-6))
        return {};

    std::vector<std::pair<double, double>> samples;

    for (const auto& [beat, value] : raster)
        if (beat >= from - 1e-9 && beat <= to + 1e-9)
            samples.emplace_back ((beat - from) / span, value);

    if (samples.size() < 2)
        return {};

    CurveFitSettings settings;
    settings.minTolerance = tolerance;
    settings.prominence = 2.0 * tolerance;
    settings.plateauTolerance = -1.0;
    settings.noiseFactor = 2.5;
    settings.shortestPlateau = 0.08;
    settings.sampleRate = 200.0;
    settings.clampToUnit = true;

    auto points = toCurvePoints (fitCurvePoints (samples, std::max (span * 0.5, 0.25), settings));

    // Returns from 0..1 to beats. Handles are offsets, so they are scaled but not shifted: from
    // beat 8 over 4 beats, t 0.25 becomes 9 and an inX of -0.1 becomes -0.4.
    for (auto& p : points)
    {
        p.t = from + p.t * span;
        p.setInX (p.inX() * span);
        p.setOutX (p.outX() * span);
        p.value = std::clamp (p.value, 0.0, 1.0);
    }

    return points;
}

double laneStrokeTolerance (double simplify) noexcept { return std::clamp (simplify * 0.1, 0.004, 0.12); }

CurvePointList mergeStrokeIntoLane (const CurvePointList& lanePoints, const CurvePointList& fitted, double u, double v,
                                    double g)
{
    CurvePointList merged;

    for (const auto& p : lanePoints)
        if (p.t < u - g || p.t > v + g)
            merged.push_back (p);

    merged.insert (merged.end(), fitted.begin(), fitted.end());
    sortByT (merged);
    return merged;
}

CurvePointList mergeStrokeIntoNoteCurve (const CurvePointList& oldCurve, const CurvePointList& fittedBeats,
                                         double start, double length, double lo, double hi, double g, double emptyValue)
{
    if (! (length > 0.0) || fittedBeats.empty())
        return oldCurve;

    // Brings the replaced range and slack into note time: a note at 4 of length 2 with lo 5, hi
    // 5.5 and g 0.1 gives a = 0.5, b = 0.75 and e = 0.05.
    const double a = (lo - start) / length, b = (hi - start) / length, e = g / length;
    CurvePointList merged;

    for (const auto& p : oldCurve)
        if (p.t < a - e || p.t > b + e)
            merged.push_back (p);

    for (auto p : fittedBeats)
    {
        p.t = std::clamp ((p.t - start) / length, 0.0, 1.0);
        p.setInX (p.inX() / length);
        p.setOutX (p.outX() / length);
        merged.push_back (p);
    }

    sortByT (merged);
    // Reads the old curve, not merged, because the points under the stroke are already gone from
    // merged.
    const auto oldValueAt = [&] (double t) { return oldCurve.empty() ? emptyValue : evalLaneCurve (oldCurve, t); };

    if (merged.front().t > 1e-6)
    {
        // A first point close to the start is pulled onto it, and otherwise the old value is
        // pinned at 0. With e = 0.05, a point at 0.08 moves to 0, while one at 0.3 gets a new end
        // point before it. The far end below mirrors this.
        if (merged.front().t < 2.0 * e)
            merged.front().t = 0.0;
        else
            merged.insert (merged.begin(), CurvePoint (0.0, oldValueAt (0.0)));
    }

    if (merged.back().t < 0.999999)
    {
        if (merged.back().t > 1.0 - 2.0 * e)
            merged.back().t = 1.0;
        else
            merged.push_back (CurvePoint (1.0, oldValueAt (1.0)));
    }

    return merged;
}

double brushLaneValue (double y, double y0, double h) noexcept
{
    if (! (h > 0.0))
        return 0.0;

    // y grows downwards, so the top reads 1. Half height gives 0.5 * 1.1 - 0.1 = 0.45, and the
    // clamp turns the negative strip at the bottom into 0, which makes an exact zero easy to hit.
    return std::clamp ((y0 + h - std::clamp (y, y0, y0 + h)) / h * 1.1 - 0.1, 0.0, 1.0);
}

// Inverts brushLaneValue for values above 0: 0.45 is drawn at half height, and 0 at one eleventh.
double brushLaneHeightShare (double value) noexcept { return (value + 0.1) / 1.1; }

} // namespace velmora::model
