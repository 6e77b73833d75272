/*
 * Provides a default transfer function and turns such functions into curve points with handles.
 */
#include "ShaperCurves.h"

#include <algorithm>
#include <cmath>

double defaultShaperCurve (double x) noexcept { return std::tanh (2.0 * x) / std::tanh (2.0); }

CurvePointList makeCurveFromFunction (const std::function<double (double)>& f, int count)
{
    count = std::max (2, count);
    // With 3 points the spacing is 0.5 and the handle 1/6. The minimum count of 2 keeps the
    // divisor above zero.
    const auto handle = 1.0 / (3.0 * (double) (count - 1));
    CurvePointList points;
    points.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        const auto t = (double) i / (double) (count - 1);
        const auto x = 2.0 * t - 1.0;
        const auto hi = std::min (1.0, x + 0.0001), lo = std::max (-1.0, x - 0.0001);
        // For f (x) = x this gives 2, as the value climbs from -1 to 1 while t goes from 0 to 1.
        const auto slope = (f (hi) - f (lo)) / ((hi - lo) * 0.5); // per unit of t: x moves twice as fast

        CurvePoint p (t, f (x));

        if (i > 0)
            p.inX = -handle, p.inY = -slope * handle;

        if (i < count - 1)
            p.outX = handle, p.outY = slope * handle;

        points.push_back (p);
    }

    return points;
}
