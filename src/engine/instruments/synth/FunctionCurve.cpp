/*
 * Samples a function at evenly spaced positions and turns its local slope into handles, so
 * neighbouring segments meet with a common tangent. One guarded evaluation serves both values and
 * slopes.
 */
#include "engine/instruments/synth/FunctionCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

CurvePointList sampleFunctionToCurve (const std::function<double (double)>& fn, int count)
{
    count = std::max (2, count);

    const auto valueAt = [&fn] (double x)
    {
        // Calling an empty std::function would throw, so an empty one gives a flat curve at 0.
        const double v = fn != nullptr ? fn (x) : 0.0;
        return std::isfinite (v) ? v : 0.0;
    };

    const double a = 1.0 / (count - 1);
    CurvePointList points;
    points.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        const double t = i == count - 1 ? 1.0 : i * a;
        const double x = 2.0 * t - 1.0;
        const double xPlus = std::min (x + 1.0e-4, 1.0);
        const double xMinus = std::max (x - 1.0e-4, -1.0);
        // Since x = 2t - 1, half the x distance is the t distance. At x = -1 only xPlus moves, so
        // the span is 0.0001 instead of 0.0002.
        const double slope = (valueAt (xPlus) - valueAt (xMinus)) / ((xPlus - xMinus) * 0.5);

        CurvePoint point (t, valueAt (x));

        if (i > 0)
        {
            point.setInX (-a / 3.0);
            point.setInY (-slope * a / 3.0);
        }

        if (i < count - 1)
        {
            point.setOutX (a / 3.0);
            point.setOutY (slope * a / 3.0);
        }

        points.push_back (point);
    }

    return points;
}

} // namespace velmora::engine
