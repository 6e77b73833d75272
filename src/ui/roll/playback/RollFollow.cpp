/*
 * Gives the camera path's row offset at a beat and keeps one remembered view, which rememberView
 * arms and takeViewToRestore hands out at most once.
 */
#include "ui/roll/playback/RollFollow.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
bool hasHandles (const CurvePoint& key) noexcept
{
    return key.inX() != 0.0 || key.inY() != 0.0 || key.outX() != 0.0 || key.outY() != 0.0;
}
} // namespace

double RollFollow::evaluateCameraPath (const CurvePointList& keys, double beat) noexcept
{
    if (keys.size() < 2)
        return 0.0;

    if (beat < keys.front().t)
        return keys.front().value;

    if (beat > keys.back().t)
        return keys.back().value;

    for (size_t k = 0; k + 1 < keys.size(); ++k)
    {
        const auto& a = keys[k];
        const auto& b = keys[k + 1];

        // Written as a negated test so that a NaN beat matches no segment and ends at the 0.0
        // after the loop.
        if (! (beat >= a.t && beat <= b.t))
            continue;

        const double span = b.t - a.t;
        const double t = span != 0.0 ? (beat - a.t) / span : 0.0;
        const double u = 1.0 - t;

        if (! hasHandles (a) && ! hasHandles (b))
            return u * a.value + t * b.value;

        // The curve parameter is the plain time fraction, so horizontal handles pick this branch
        // but do not bend the timing. With values 0 and 10, a.inY 4 and b.outY 0, the midpoint
        // gives 1.5 + 3.75 + 1.25 = 6.5.
        return u * u * u * a.value + 3.0 * u * u * t * (a.value + a.inY()) + 3.0 * u * t * t * (b.value + b.outY())
               + t * t * t * b.value;
    }

    return 0.0;
}

void RollFollow::rememberView (float scrollBeat, float scrollRow) noexcept
{
    savedScrollBeat = scrollBeat;
    savedScrollRow = scrollRow;
    viewRestored = false;
}

std::optional<std::pair<float, float>> RollFollow::takeViewToRestore() noexcept
{
    if (mode == 0 || viewRestored)
    {
        viewRestored = true;
        return std::nullopt;
    }

    viewRestored = true;
    return std::make_pair (savedScrollBeat, savedScrollRow);
}

} // namespace velmora::ui
