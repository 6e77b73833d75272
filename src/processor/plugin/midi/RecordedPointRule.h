#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Adds one recorded point (time, value) to a list of points whose time lives in timeField:
    - a list that reached thinAt points first keeps every other point (in place, no allocation);
    - a point less than 0.003 after the last of two or more points replaces that last point;
    - a point closer than minTimeStep to the last that changes its value by less than minValueChange is skipped.
    True when the list grew by one point.
*/
template <typename Point>
bool appendRecordedPointTo (std::vector<Point>& points, double Point::*timeField, double time, double value,
                            double minTimeStep, double minValueChange, std::size_t thinAt) noexcept
{
    if (thinAt >= 2 && points.size() >= thinAt)
    {
        std::size_t kept = 0;

        for (std::size_t i = 0; i < points.size(); i += 2)
            points[kept++] = points[i];

        points.resize (kept);
    }

    Point p;
    p.*timeField = time;
    p.value = value;

    if (points.size() >= 2 && time - points.back().*timeField < 0.003)
    {
        points.back() = p;
        return false;
    }

    if (! points.empty() && time - points.back().*timeField < minTimeStep
        && std::abs (value - points.back().value) < minValueChange)
        return false;

    points.push_back (p);
    return true;
}

} // namespace velmora::processor
