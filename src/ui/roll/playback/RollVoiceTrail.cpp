/*
 * Records the voice trail's points up to a fixed limit, tracking their lane and whether beats
 * still run in order.
 */
#include "ui/roll/playback/RollVoiceTrail.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollVoiceTrail::clearVoiceTrace (int newLaneKind)
{
    points.clear();
    points.reserve (maxPoints);
    laneKind = newLaneKind;
    increasing = true;
}

bool RollVoiceTrail::addVoiceTraceSample (const Point& point, int newLaneKind)
{
    if (newLaneKind != laneKind)
    {
        for (auto& p : points)
            p.laneValue = -1.0f;

        laneKind = newLaneKind;
    }

    if (points.size() >= maxPoints)
        return false;

    // Equal beats keep the flag; the negated comparison also clears it for NaN.
    if (! points.empty() && ! (point.beat >= points.back().beat))
        increasing = false;

    points.push_back (point);
    return true;
}

} // namespace velmora::ui
