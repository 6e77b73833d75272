#pragma once

#include "processor/plugin/triggers/TriggerRecords.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The edges of a trigger-mode pattern marker on the ruler. */
enum class PatternMarkerEdge
{
    start = 0,
    end = 1,
    windowEnd = 2
};

/**
    Moves one edge of a trigger cue's marker to a beat (already snapped as the drag wants it). The start stays at 0
    or later and pushes an end it would pass to a beat after it; the end stays a beat after the start; the window end
    (start + loopDur) stays a quarter beat after the start and no later than the cue's end or, without one, the song's
    length. The cue's length (loopDur) follows its end.
*/
inline void dragPatternMarkerEdge (TriggerCue& cue, PatternMarkerEdge edge, double beat,
                                   double songLengthBeats) noexcept
{
    if (edge == PatternMarkerEdge::start)
    {
        cue.beat = std::max (0.0, beat);

        if (cue.endBeat >= 0.0)
        {
            cue.endBeat = std::max (cue.beat + 1.0, cue.endBeat);
            cue.loopDur = cue.endBeat - cue.beat;
        }

        return;
    }

    if (edge == PatternMarkerEdge::end)
    {
        cue.endBeat = std::max (cue.beat + 1.0, beat);
        cue.loopDur = cue.endBeat - cue.beat;
        return;
    }

    const double limit = cue.endBeat >= 0.0 ? cue.endBeat : songLengthBeats;
    const double windowEnd = std::min (std::max (cue.beat + 0.25, beat), std::max (cue.beat + 0.25, limit));
    cue.loopDur = windowEnd - cue.beat;
}

} // namespace velmora::ui
