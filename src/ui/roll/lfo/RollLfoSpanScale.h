#pragma once

#include "model/notes/types/CurvePoint.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace rolllfo
{
/** Keeps an LFO's span and its points at their beats when its note's length is scaled by 1 / factor (factor = old
    length / new length): the span's ends (clamped to 0..1) and the points' t, inX and outX times factor.
*/
inline void rescaleSpan (double& t0, double& t1, CurvePointList& points, double factor) noexcept
{
    t0 = std::clamp (t0 * factor, 0.0, 1.0);
    t1 = std::clamp (t1 * factor, 0.0, 1.0);

    for (auto& p : points)
    {
        p.t *= factor;
        p.setInX (p.inX() * factor);
        p.setOutX (p.outX() * factor);
    }
}
} // namespace rolllfo

} // namespace velmora::ui
