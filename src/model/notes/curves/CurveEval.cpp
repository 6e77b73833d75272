/*
 * Evaluates curves made of points with Bezier handles, and splits, slices, rotates, sorts and
 * cleans such point lists. Evaluation first settles empty lists and positions at or beyond the
 * ends, then searches for the segment holding the position and hands its two points to
 * CurveSegment, which treats it as a step, a line or a cubic Bezier. Splitting uses the same
 * segment shape and the same solver as evaluation, so a split follows the curve that was being
 * read. Slicing and rotating are built on splitting. The searches expect points in order of t,
 * which the sorting functions establish.
 */
#include "model/notes/curves/CurveEval.h"

#include "model/notes/types/CurveSegment.h"

#include "model/notes/types/Maths.h"
#include "model/notes/types/NoteLfo.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// Narrower segments are read as a step that holds the left value, which keeps the divisions by the
// width away from zero. Pitch curves use the same limit to decide whether there is room for a rise
// before the first point.
constexpr double narrowSegment = 1e-4;

/** Normalised handle positions of a segment of width w: c1 from the left out handle, c2 from the right
    in handle, both clamped into the segment.
*/
struct SegmentShape
{
    double c1, c2;
};

// Handles are offsets from their own point, so the right one is measured back from 1: with w = 2,
// an outX of 0.5 gives c1 = 0.25 and an inX of -0.5 gives c2 = 0.75. The clamp keeps x from
// running backwards along the segment, so each x has one place on the curve.
inline SegmentShape segmentShape (const CurvePoint& a, const CurvePoint& b, double w) noexcept
{
    return { clamp01 (finiteOr (a.outX() / w, 0.0)), clamp01 (finiteOr (b.inX() / w + 1.0, 1.0)) };
}

inline bool isLinearSegment (const CurvePoint& a, const CurvePoint& b) noexcept
{
    return a.outX() == 0.0 && a.outY() == 0.0 && b.inX() == 0.0 && b.inY() == 0.0;
}

/** Solves x(m) = u for the Bezier parameter m by Newton's method. */
double solveBezierParameter (double u, SegmentShape s, int maxSteps, double fTol, double slopeTol) noexcept
{
    double m = u;

    for (int step = 0; step < maxSteps; ++step)
    {
        const double om = 1.0 - m;
        const double f = 3.0 * om * om * m * s.c1 + 3.0 * om * m * m * s.c2 + m * m * m - u;

        if (std::abs (f) < fTol)
            break;

        // The derivative of f by m. Where it is almost flat, the division below would throw m far
        // away, so the current estimate is kept.
        const double df = 6.0 * om * m * (s.c2 - s.c1) + 3.0 * om * om * s.c1 + 3.0 * m * m * (1.0 - s.c2);

        if (std::abs (df) < slopeTol)
            break;

        // A Newton step can overshoot; the clamp brings it back onto the segment before the next
        // round.
        m = clamp01 (m - f / df);
    }

    return m;
}

/** The value of the segment a..b at x (a.t <= x <= b.t). Always finite when the point values are. */
double evalSegment (const CurvePoint& a, const CurvePoint& b, double x) noexcept { return CurveSegment (a, b).at (x); }

/** Index of the first segment i with t_i <= x <= t_(i+1) among the first count points, or -1. */
int findSegment (const CurvePointList& pts, size_t count, double x) noexcept
{
    // At a t shared by two segments the earlier one wins, so where several points have the same t,
    // the value read there is that of the first of them.
    for (size_t i = 0; i + 1 < count; ++i)
        if (pts[i].t <= x && x <= pts[i + 1].t)
            return (int) i;

    return -1;
}

/** The number of points left after dropping a trailing run of auto points (at least one stays). */
size_t countWithoutAutoTail (const CurvePointList& pts) noexcept
{
    size_t n = pts.size();

    while (n > 1 && pts[n - 1].isAuto())
        --n;

    return n;
}

/** The first segment holding x, as findSegment finds it, starting the search at hint: the points up to hint are
    in order, so no earlier segment holds an x beyond the hint's point. The hint moves on over ordered points.
*/
int findSegmentFrom (const CurvePointList& pts, size_t count, double x, size_t& hint) noexcept
{
    // Needs count >= 1, since count - 1 would wrap around at 0.
    size_t i = std::min (hint, count - 1);

    // Stops at the first pair out of order, so that the hint never passes points whose order has
    // not been checked.
    while (i + 1 < count && pts[i + 1].t < x && pts[i].t <= pts[i + 1].t)
        ++i;

    hint = i;

    // The strict comparison matters: when x equals pts[i].t, an earlier segment ends at x too and
    // has to win, so that case goes to the full search. So does an x before the hint, which makes
    // falling positions slower but not different.
    if (i + 1 < count && pts[i].t <= x && x <= pts[i + 1].t && (i == 0 || pts[i].t < x))
        return (int) i;

    return findSegment (pts, count, x);
}

/** Shared evaluator of the note curves; withRise adds the rise from 0 at t 0 of pitch curves. With a hint,
    the segment search starts there (findSegmentFrom).
*/
double evalNoteCurve (const CurvePointList& pts, double t, bool withRise, size_t* hint = nullptr) noexcept
{
    const size_t n = countWithoutAutoTail (pts);
    const auto& first = pts.front();

    if (std::isnan (t))
        t = 0.0;

    if (t <= first.t)
    {
        if (! withRise || first.t < narrowSegment)
            return finiteOr (first.value, 0.0);

        // The rise is an ordinary segment from a default point to the first point. With a first
        // point of value 2 at t 0.5 and no handles, t 0.25 gives 1; a negative t is read as 0.
        CurvePoint origin;
        return finiteOr (evalSegment (origin, first, t < 0.0 ? 0.0 : t), 0.0);
    }

    const auto& last = pts[n - 1];

    // last is the last point before the auto tail, so its value holds from there on, whatever the
    // dropped points contain.
    if (t >= last.t)
        return finiteOr (last.value, 0.0);

    const int i = hint != nullptr ? findSegmentFrom (pts, n, t, *hint) : findSegment (pts, n, t);

    if (i < 0)
        return 0.0;

    return finiteOr (evalSegment (pts[(size_t) i], pts[(size_t) i + 1], t), 0.0);
}

/** A point curve's value at x as evaluatePointCurve defines it, with segmentValue (i, x) giving the value of
    the segment from point i at x.
*/
template <typename SegmentValue>
double pointCurveValue (const CurvePointList& points, double x, SegmentValue&& segmentValue) noexcept
{
    if (points.empty())
        return 0.0;

    // NaN has to be caught here: it would fail each later comparison and end up as "no segment".
    if (std::isnan (x) || x <= points.front().t)
        return finiteOr (points.front().value, 0.0);

    if (x >= points.back().t)
        return finiteOr (points.back().value, 0.0);

    const int i = findSegment (points, points.size(), x);

    if (i < 0)
        return 0.0;

    return finiteOr (segmentValue ((size_t) i, x), 0.0);
}

// Uses CurvePoint as a plain x/y pair, with x in t and y in value.
inline CurvePoint lerpPoint (double ax, double ay, double bx, double by, double m) noexcept
{
    return CurvePoint (ax + (bx - ax) * m, ay + (by - ay) * m);
}
} // namespace

//==============================================================================
CurveSegment::CurveSegment (const CurvePoint& a, const CurvePoint& b) noexcept
    : t0 (a.t)
    , v0 (a.value)
    , v1 (b.value)
    , width (b.t - a.t)
    , narrow (! (width >= narrowSegment))
    , linear (isLinearSegment (a, b))
{
    // The handle fields are not needed in these cases, because at returns before it reads them.
    if (narrow || linear)
        return;

    const auto shape = segmentShape (a, b, width);
    c1 = shape.c1;
    c2 = shape.c2;
    y1 = a.value + finiteOr (a.outY(), 0.0);
    y2 = b.value + finiteOr (b.inY(), 0.0);
}

// An x outside the segment gives the value of the nearer end, unless the segment is narrow. For a
// width of 3, values 0 to 1, outX 1, inX -1 and flat handles, m equals u, so a quarter of the way
// along reads 0.15625 where a line would give 0.25.
double CurveSegment::at (double x) const noexcept
{
    if (narrow)
        return v0;

    const double u = clamp01 ((x - t0) / width);
    const double straight = v0 + (v1 - v0) * u;

    if (linear)
        return straight;

    const double m = solveBezierParameter (u, { c1, c2 }, 8, 1e-4, 1e-5);
    const double om = 1.0 - m;
    const double y = om * om * om * v0 + 3.0 * om * om * m * y1 + 3.0 * om * m * m * y2 + m * m * m * v1;

    // Enormous handle heights can overflow; the straight line is the only sane answer then.
    return std::isfinite (y) ? y : straight;
}

// Prepares each segment once, so that repeated reads skip working out its shape. Segment i runs
// from point i to point i + 1, the index pointCurveValue passes on. With fewer than two points
// there are no segments, and at is answered from the ends alone.
PointCurveReader::PointCurveReader (const CurvePointList& curvePoints)
    : points (curvePoints)
{
    if (points.size() < 2)
        return;

    segments.reserve (points.size() - 1);

    for (size_t i = 0; i + 1 < points.size(); ++i)
        segments.emplace_back (points[i], points[i + 1]);
}

double PointCurveReader::at (double x) const noexcept
{
    return pointCurveValue (points, x, [this] (size_t i, double at) { return segments[i].at (at); });
}

//==============================================================================
double evalPitchCurve (const CurvePointList& points, double t)
{
    if (points.empty())
        return 0.0;

    return evalNoteCurve (points, t, true);
}

double evalLaneCurve (const CurvePointList& points, double t)
{
    if (points.empty())
        return 0.5;

    return clamp01 (evalNoteCurve (points, t, false));
}

// The hint lives in segment between calls, so a call changes the sweep even though the curve stays
// as it is.
double CurveSweep::at (double t) noexcept
{
    if (points.empty())
        return pitch ? 0.0 : 0.5;

    const double v = evalNoteCurve (points, t, pitch, &segment);
    return pitch ? v : clamp01 (v);
}

double evaluatePointCurve (const CurvePointList& points, double x)
{
    return pointCurveValue (points, x,
                            [&points] (size_t i, double at) { return evalSegment (points[i], points[i + 1], at); });
}

int findOrSplitCurveAt (CurvePointList& points, double x)
{
    if (! std::isfinite (x))
        return -1;

    // Runs before the check for two points, so a lone point or an end point can still be found.
    // The first point within the tolerance is taken, not the nearest.
    for (size_t i = 0; i < points.size(); ++i)
        if (std::abs (points[i].t - x) <= 1e-6)
            return (int) i;

    if (points.size() < 2 || x <= points.front().t || x >= points.back().t)
        return -1;

    const int seg = findSegment (points, points.size(), x);

    if (seg < 0)
        return -1;

    // These references point into the vector, so all changes to a and b must be done before the
    // insert below, which may move the points.
    auto& a = points[(size_t) seg];
    auto& b = points[(size_t) seg + 1];
    const double w = b.t - a.t;

    CurvePoint inserted;
    inserted.t = x;

    if (w < narrowSegment)
    {
        // The same value a narrow segment reads as, so the step is kept.
        inserted.value = a.value;
    }
    else if (isLinearSegment (a, b))
    {
        inserted.value = a.value + (b.value - a.value) * ((x - a.t) / w);
    }
    else
    {
        const auto shape = segmentShape (a, b, w);
        // Solved more tightly than for reading, because the result is stored in the curve and
        // later splits build on it.
        const double m = solveBezierParameter ((x - a.t) / w, shape, 12, 1e-7, 1e-9);

        // The control polygon in absolute units.
        const double p0x = a.t, p0y = a.value;
        const double p1x = a.t + shape.c1 * w, p1y = a.value + a.outY();
        const double p2x = a.t + shape.c2 * w, p2y = b.value + b.inY();
        const double p3x = b.t, p3y = b.value;

        // De Casteljau's construction: three rounds of interpolation at m end in s, the point on
        // the curve. Control points (0,0), (1,0), (2,1), (3,1) split at m = 0.5 give r0 = (1,
        // 0.25), r1 = (2, 0.75) and s = (1.5, 0.5), so the new point gets the handles (-0.5,
        // -0.25) and (0.5, 0.25).
        const auto q0 = lerpPoint (p0x, p0y, p1x, p1y, m);
        const auto q1 = lerpPoint (p1x, p1y, p2x, p2y, m);
        const auto q2 = lerpPoint (p2x, p2y, p3x, p3y, m);
        const auto r0 = lerpPoint (q0.t, q0.value, q1.t, q1.value, m);
        const auto r1 = lerpPoint (q1.t, q1.value, q2.t, q2.value, m);
        const auto s = lerpPoint (r0.t, r0.value, r1.t, r1.value, m);

        // Only the two handles facing the split get shorter; a's in handle and b's out handle
        // belong to the neighbouring segments.
        a.setOutX (q0.t - p0x);
        a.setOutY (q0.value - p0y);
        b.setInX (q2.t - p3x);
        b.setInY (q2.value - p3y);

        inserted.value = s.value;
        inserted.setInX (r0.t - s.t);
        inserted.setInY (r0.value - s.value);
        inserted.setOutX (r1.t - s.t);
        inserted.setOutY (r1.value - s.value);
    }

    // Points from seg + 1 on move up by one, so indices held to them elsewhere go stale.
    points.insert (points.begin() + seg + 1, inserted);
    return seg + 1;
}

// Works on its own copy of the points, so the splits do not reach the caller's curve. Slicing
// 0.25..0.75 moves a point at 0.5 to 0.5 and one at 0.35 to 0.2, and a handle x of 0.1 becomes
// 0.2; values and handle heights are not scaled.
CurvePointList sliceCurve (CurvePointList points, double a, double b)
{
    const double span = b - a;

    if (points.size() < 2 || ! (span >= 1e-9))
        return points;

    findOrSplitCurveAt (points, a);
    findOrSplitCurveAt (points, b);

    CurvePointList kept;
    kept.reserve (points.size());

    for (const auto& p : points)
    {
        if (p.t >= a - 1e-9 && p.t <= b + 1e-9)
        {
            auto q = p;
            q.t = clamp01 ((p.t - a) / span);
            q.setInX (q.inX() / span);
            q.setOutX (q.outX() / span);
            kept.push_back (q);
        }
    }

    if (kept.size() < 2)
        return points;

    // The outer handles shaped segments that are no longer part of the curve.
    kept.front().setInHandle (0.0, 0.0);
    kept.back().setOutHandle (0.0, 0.0);
    return kept;
}

// Cuts the shape at phase and swaps the two parts. With phase 0.25, a point at 0.75 moves to 0.5,
// the old ends meet at 0.75, and a point at 0.1 moves to 0.85. The split point is used twice, at 0
// and at 1, so the result starts and ends on the same value.
CurvePointList rotateCycleShape (const CurvePointList& shape, double phase)
{
    if (! std::isfinite (phase) || phase < 1e-4 || phase > 0.9999 || shape.size() < 2)
        return shape;

    if (shape.front().t > 1e-6 || shape.back().t < 0.999999)
        return shape;

    auto work = shape;
    const int s = findOrSplitCurveAt (work, phase);

    if (s <= 0 || s >= (int) work.size() - 1)
        return shape;

    // The split point's own t is used rather than phase, as an existing point up to 1e-6 away may
    // have been taken.
    const double ts = work[(size_t) s].t;
    const double x = 1.0 - ts;
    const auto& first = work.front();
    const auto& last = work.back();
    const auto& split = work[(size_t) s];

    CurvePointList out;
    out.reserve (work.size() + 1);

    auto head = split;
    head.t = 0.0;
    head.setInHandle (0.0, 0.0);
    out.push_back (head);

    for (size_t i = (size_t) s + 1; i + 1 < work.size(); ++i)
    {
        auto p = work[i];
        p.t -= ts;
        out.push_back (p);
    }

    CurvePoint join = first;
    join.t = x;
    join.value = (last.value + first.value) * 0.5;
    // Each side of the join keeps its bend: the segment arriving came from the old end, the one
    // leaving from the old start.
    join.setInX (last.inX());
    join.setInY (last.inY());
    join.setOutX (first.outX());
    join.setOutY (first.outY());
    out.push_back (join);

    for (size_t i = 1; i < (size_t) s; ++i)
    {
        auto p = work[i];
        p.t += x;
        out.push_back (p);
    }

    auto tail = split;
    tail.t = 1.0;
    tail.setOutHandle (0.0, 0.0);
    out.push_back (tail);

    return out;
}

bool isSanitisedCurve (const CurvePointList& points) noexcept
{
    for (const auto& p : points)
        if (! p.isFinite())
            return false;

    return isSortedByT (points);
}

bool sanitiseCurve (CurvePointList& points, bool orderByT)
{
    bool changed = false;

    for (auto& p : points)
    {
        for (double* v : { &p.t, &p.value })
        {
            if (! std::isfinite (*v))
            {
                *v = 0.0;
                changed = true;
            }
        }

        // The call stands first so that it runs for each point; after changed, the short circuit
        // would skip it.
        changed = p.makeHandlesFinite() || changed;
    }

    // Sorting has to follow the clean-up, since a NaN t has no place in an ordering and would
    // break the sort.
    if (orderByT && sortByT (points))
        changed = true;

    return changed;
}

//==============================================================================
PointCurve PointCurve::slice (double a, double b) const { return PointCurve (sliceCurve (points, a, b)); }

CurvePointList CurvePoints::sliceRange (const CurvePointList& points, double a, double b)
{
    return sliceCurve (points, a, b);
}

// LFOs that end on the same point add up. Calling it again with the opposite sign takes the
// offsets off, apart from rounding.
void CurvePoints::applyLfoOffsets (CurvePointList& pitchPoints, const std::vector<NoteLfo>& lfos, double sign)
{
    const int n = (int) pitchPoints.size();

    for (const auto& lfo : lfos)
    {
        if (lfo.followOffset == 0.0 || ! std::isfinite (lfo.followOffset) || ! lfo.followEnd || ! lfo.tied || lfo.ce)
            continue;

        if (! (0 <= lfo.ai0 && lfo.ai0 < lfo.ai1 && lfo.ai1 < n))
            continue;

        auto& endPoint = pitchPoints[(size_t) lfo.ai1];

        // Comparing t as well guards against an index that is in range but no longer names the
        // LFO's end point.
        if (std::abs (endPoint.t - lfo.t1) <= 1e-9)
            endPoint.value += sign * lfo.followOffset;
    }
}

namespace
{
bool isEarlierByT (const CurvePoint& a, const CurvePoint& b) noexcept { return a.t < b.t; }
} // namespace

bool sortByT (CurvePointList& points)
{
    if (isSortedByT (points))
        return false;

    std::stable_sort (points.begin(), points.end(), isEarlierByT);
    return true;
}

bool isSortedByT (const CurvePointList& points) noexcept
{
    return std::is_sorted (points.begin(), points.end(), isEarlierByT);
}

// Sorts indices first: order gives the old index for each new place, and oldToNew is its inverse.
// For t values 0.5, 0.1, 0.3, order is 1, 2, 0 and the result is 2, 0, 1.
std::vector<int> sortCurvePointsByT (CurvePointList& points)
{
    const int count = (int) points.size();
    std::vector<int> order ((size_t) count);
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(),
                      [&] (int a, int b) { return points[(size_t) a].t < points[(size_t) b].t; });

    std::vector<int> oldToNew ((size_t) count);
    CurvePointList sorted;
    sorted.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        oldToNew[(size_t) order[(size_t) i]] = i;
        sorted.push_back (points[(size_t) order[(size_t) i]]);
    }

    points = std::move (sorted);
    return oldToNew;
}

} // namespace velmora::model
