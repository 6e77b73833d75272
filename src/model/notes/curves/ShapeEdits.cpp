/*
 * Rewrites the point list of a one-cycle shape in place. invert and mirror flip it in value and in
 * time, nudge rotates it by building a second list that replaces the first only at the end, and
 * sanitise repairs a list so that its times are finite, within 0..1 and in order. mirror and
 * sanitise both finish with sortByT, as their changes can upset the time order.
 */
#include "model/notes/curves/ShapeEdits.h"

#include "model/notes/curves/CurveEval.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace shapeedits
{
void invert (CurvePointList& points, double minValue, double maxValue)
{
    for (auto& p : points)
    {
        p.value = std::clamp (-p.value, minValue, maxValue);
        p.setInY (-p.inY());
        p.setOutY (-p.outY());
    }
}

void mirror (CurvePointList& points)
{
    for (auto& p : points)
    {
        // Kept because the in handle is overwritten before the out handle takes its values.
        // Horizontal offsets change sign as time runs backwards; heights don't.
        const auto oldIn = std::pair { p.inX(), p.inY() };
        p.t = 1.0 - p.t;
        p.setInX (-p.outX());
        p.setInY (p.outY());
        p.setOutX (-oldIn.first);
        p.setOutY (oldIn.second);
    }

    sortByT (points);
}

bool nudge (CurvePointList& points, double fraction)
{
    if (! std::isfinite (fraction))
        return false;

    // Subtracting the floor also makes negative turns positive: -0.25 gives 0.75, the same
    // rotation as 1.75.
    const double x = fraction - std::floor (fraction);

    if (x < 1e-9 || x >= 1.0 - 1e-9 || points.size() < 2)
        return false;

    const double ts = 1.0 - x;
    // The split may add a point, so it is done on a copy and a failure leaves the caller's list as
    // it was.
    auto work = points;
    const int split = findOrSplitCurveAt (work, ts);

    if (split < 0)
        return false;

    const auto n = work.size();
    const auto s = work[(size_t) split];
    const auto& first = work.front();
    const auto& last = work.back();

    CurvePointList out;
    out.reserve (n + 2);

    // The split point is used twice, as the start without an in handle and as the end without an
    // out handle, so the rotated cycle begins and ends on the same value.
    auto start = s;
    start.t = 0.0;
    start.setInHandle (0.0, 0.0);
    out.push_back (start);

    for (size_t i = (size_t) split + 1; i + 1 < n; ++i)
    {
        // With x = 0.25 and ts = 0.75, a point at 0.9 moves to 0.15 here, and one at 0.5 moves to
        // 0.75 in the later loop.
        auto p = work[i];
        p.t -= ts;
        out.push_back (p);
    }

    CurvePoint join = first;
    join.t = x;
    join.value = 0.5 * (last.value + first.value);
    join.setInX (last.inX());
    join.setInY (last.inY());
    join.setOutX (first.outX());
    join.setOutY (first.outY());
    out.push_back (join);

    for (size_t i = 1; i < (size_t) split; ++i)
    {
        auto p = work[i];
        p.t += x;
        out.push_back (p);
    }

    auto end = s;
    end.t = 1.0;
    end.setOutHandle (0.0, 0.0);
    out.push_back (end);

    points = std::move (out);
    return true;
}

bool sanitise (CurvePointList& points, double minValue, double maxValue)
{
    bool changed = false;
    const auto before = points.size();

    // Must come before the clamping and sorting: std::clamp hands a NaN back unchanged, and a NaN
    // has no place in a time order.
    points.erase (std::remove_if (points.begin(), points.end(),
                                  [] (const CurvePoint& p)
                                  { return ! std::isfinite (p.t) || ! std::isfinite (p.value); }),
                  points.end());
    changed = points.size() != before;

    for (auto& p : points)
    {
        // The call stands left of the || so that it runs for every point, even once changed is
        // true.
        changed = p.makeHandlesFinite() || changed;

        const double t = std::clamp (p.t, 0.0, 1.0);
        const double v = std::clamp (p.value, minValue, maxValue);
        changed = changed || t != p.t || v != p.value;
        p.t = t;
        p.value = v;
    }

    if (sortByT (points))
        changed = true;

    return changed;
}
} // namespace shapeedits

} // namespace velmora::model
