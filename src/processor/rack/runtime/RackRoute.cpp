/*
 * Turns a copy's source values into one route's output. A first source, picked by slot, may be
 * merged with a second, then bent by table or curve and scaled to lo..hi. routeValue chains these
 * stages, and nothing is kept between calls.
 */
#include "processor/rack/runtime/RackRoute.h"

#include <algorithm>
#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

bool Route::reads (int index, int s) const noexcept
{
    if (sourceFor (index) == s)
        return true;

    // Must match the test in combineRouteSources: slots 0 to 2 ignore op and src2.
    return index >= 3 && op >= 0 && op <= 7 && src2 == s;
}

float combineRouteSources (int index, const Route& route, const RouteSources& sources) noexcept
{
    // An out-of-range source, such as the default -1, reads as 0.
    const auto read = [&sources] (int s) { return s >= 0 && s < numRouteSources ? sources[(size_t) s] : 0.0f; };
    const auto a = read (route.sourceFor (index));

    if (index < 3 || route.op < 0 || route.op > 7 || route.src2 < 0 || route.src2 >= numRouteSources)
        return a;

    const auto b = read (route.src2);

    switch (route.op)
    {
        case 0:
            return std::min (a + b, 1.0f);
        case 1:
            return a * b;
        case 2:
            return std::max (a, b);
        case 3:
            return std::min (a, b);
        case 4:
            return (a + b) * 0.5f;
        case 5:
            return std::max (a - b, 0.0f);
        case 6:
            return std::abs (a - b);
        default:
            // Crossfades from a to b: 0.2 and 0.8 with amount 0.25 give 0.35.
            return a + (b - a) * std::clamp (std::max (route.amount, 0.0f), 0.0f, 1.0f);
    }
}

float shapeRouteValue (float x, float curve) noexcept
{
    if (std::abs (curve) < 0.001f)
        return x;

    // Curve 1 gives exponent 1/4, lifting 0.0625 to 0.5; curve -1 below gives exponent 4, the
    // inverse.
    if (curve > 0.0f)
        return std::pow (x, 1.0f / (3.0f * curve + 1.0f));

    return std::pow (x, 1.0f - 3.0f * curve);
}

float shapeRouteOutput (const Route& route, float x) noexcept
{
    x = std::clamp (x, 0.0f, 1.0f);
    float y;

    if (route.useTable)
    {
        const auto p = x * 128.0f;
        // The cap keeps i + 1 inside the 129 entries: x = 1 gives p = 128, i = 127 and fraction 1,
        // landing exactly on the last entry.
        const auto i = std::min ((int) p, 127);
        y = std::clamp (route.table[(size_t) i]
                            + (route.table[(size_t) i + 1] - route.table[(size_t) i]) * (p - (float) i),
                        0.0f, 1.0f);
    }
    else
    {
        y = shapeRouteValue (x, route.curve);
    }

    // With lo above hi the output falls as x rises.
    return route.lo + (route.hi - route.lo) * y;
}

float routeValue (int index, const Route& route, const RouteSources& sources) noexcept
{
    return shapeRouteOutput (route, combineRouteSources (index, route, sources));
}

} // namespace rack

} // namespace velmora::processor
