/*
 * Compares curves by exact value and rescales an LFO's preview regions when the note length
 * changes, without keeping any state.
 */
#include "ui/roll/lfo/RollLfoDialogSync.h"

#include "ui/roll/lfo/RollLfoSpanScale.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool RollLfoDialogSync::samePoints (const CurvePointList& a, const CurvePointList& b) noexcept
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto& p = a[i];
        const auto& q = b[i];

        // There is no tolerance, so the smallest change counts, and a NaN makes a list differ even
        // from itself.
        if (p.t != q.t || p.value != q.value || p.inX() != q.inX() || p.inY() != q.inY() || p.outX() != q.outX()
            || p.outY() != q.outY() || p.isBroken() != q.isBroken() || p.isAuto() != q.isAuto())
            return false;
    }

    return true;
}

bool RollLfoDialogSync::rescaleRegions (std::vector<Region>& regions, double oldLength, double newLength) noexcept
{
    if (std::abs (newLength - oldLength) <= 1.0e-9 || oldLength <= 1.0e-9 || newLength <= 1.0e-9)
        return false;

    // Going from 4 to 8 beats gives 0.5, so a region at 0.5..1 becomes 0.25..0.5 and still covers
    // beats 2 to 4.
    const double factor = oldLength / newLength;

    for (auto& region : regions)
        rolllfo::rescaleSpan (region.t0, region.t1, region.points, factor);

    return true;
}

} // namespace velmora::ui
