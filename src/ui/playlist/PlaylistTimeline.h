#pragma once

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The playlist's metre and loops as the editor hands them over: beats per bar, the counted beat, the
    number of the first bar, the host's loop and the song loop; and the snapping they give.
*/
class PlaylistTimeline
{
public:
    double getBarLength() const noexcept { return barLength; }
    double getGridBeats() const noexcept { return gridBeats; }
    int getFirstBarNumber() const noexcept { return firstBarNumber; }

    bool isHostLoopKnown() const noexcept { return hostLoopKnown; }
    bool isHostLooping() const noexcept { return hostLooping; }
    double getHostLoopStart() const noexcept { return hostLoopStart; }
    double getHostLoopEnd() const noexcept { return hostLoopEnd; }

    bool isLoopOn() const noexcept { return loopOn; }
    double getLoopStart() const noexcept { return loopStart; }
    double getLoopEnd() const noexcept { return loopEnd; }

    /** Stores the metre and host loop (the bar within 0.25..64 beats, the counted beat within 0.125..the
        bar); false when every value was already stored.
    */
    bool setTimeline (double newBarLength, double newGridBeats, int newFirstBar, bool newHostLoopKnown,
                      bool newHostLooping, double newHostLoopStart, double newHostLoopEnd) noexcept
    {
        const double bar = std::clamp (newBarLength, 0.25, 64.0);
        const double grid = std::clamp (newGridBeats, 0.125, bar);

        if (bar == barLength && grid == gridBeats && newFirstBar == firstBarNumber && newHostLoopKnown == hostLoopKnown
            && newHostLooping == hostLooping && newHostLoopStart == hostLoopStart && newHostLoopEnd == hostLoopEnd)
            return false;

        barLength = bar;
        gridBeats = grid;
        firstBarNumber = newFirstBar;
        hostLoopKnown = newHostLoopKnown;
        hostLooping = newHostLooping;
        hostLoopStart = newHostLoopStart;
        hostLoopEnd = newHostLoopEnd;
        return true;
    }

    /** Stores the song loop; false when it was already stored. */
    bool setSongLoop (bool on, double start, double end) noexcept
    {
        if (on == loopOn && start == loopStart && end == loopEnd)
            return false;

        loopOn = on;
        loopStart = start;
        loopEnd = end;
        return true;
    }

    /** The snap grid at a zoom: none while Alt is held, the counted beat while a bar is at least 160 px
        wide, else a bar.
    */
    double getSnapGrid (double pixelsPerBeat, bool altHeld) const noexcept
    {
        if (altHeld)
            return 0.0;

        return barLength * pixelsPerBeat >= 160.0 ? gridBeats : barLength;
    }

    double snapToGrid (double beat, double pixelsPerBeat, bool altHeld) const noexcept
    {
        const double grid = getSnapGrid (pixelsPerBeat, altHeld);
        return grid > 0.0 ? std::round (beat / grid) * grid : beat;
    }

    /** The knife's beat: on the counted beat whatever the zoom, free while Alt is held, never before 0. */
    double snapBeat (double beat, bool altHeld) const noexcept
    {
        const double snapped = ! altHeld && gridBeats > 0.0 ? std::round (beat / gridBeats) * gridBeats : beat;
        return std::max (snapped, 0.0);
    }

private:
    double barLength = 4.0;
    double gridBeats = 1.0;
    int firstBarNumber = 1;
    bool hostLoopKnown = false, hostLooping = false;
    double hostLoopStart = 0.0, hostLoopEnd = 0.0;
    bool loopOn = false;
    double loopStart = 0.0, loopEnd = 0.0;
};

} // namespace velmora::ui
