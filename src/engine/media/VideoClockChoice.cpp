#include "engine/media/VideoClockChoice.h"

#include <cmath>

namespace velmora::engine
{

VideoClockChoice chooseVideoClock (const VideoClockInputs& in, VideoClockMemory& memory)
{
    VideoClockChoice choice;
    choice.label = "roll";
    choice.beat = in.rollPosition;
    choice.moving = in.playing;

    if (! in.playing)
    {
        choice.label = "roll marker";
        choice.beat = in.rollMarker;
        choice.moving = false;
    }

    auto dawRuleApplies = ! in.playing;

    if (in.timelineMode)
    {
        dawRuleApplies = false;

        if (in.patternFound)
        {
            choice.label = "playlist";
            choice.beat = in.patternPosition;
            // A stopped timeline does not run the picture.
            choice.moving = in.playing;
        }
        else if (in.playing)
        {
            choice.label = "playlist (pattern silent)";
            choice.hold = true;
            choice.moving = false;
        }
        else
        {
            choice.label = "roll marker";
            choice.beat = in.rollMarker;
            choice.moving = false;
            dawRuleApplies = true;
        }
    }

    if (dawRuleApplies && ! in.standalone && in.hostReportedPosition)
    {
        if (! memory.hasLastHostPosition || std::abs (in.hostPosition - memory.lastHostPosition) > 1e-6)
        {
            // The first report only sets the reference: a cursor is seen moving once a report differs from it.
            if (memory.hasLastHostPosition)
                memory.hostSeenMoving = true;

            memory.lastHostPosition = in.hostPosition;
            memory.hasLastHostPosition = true;
        }

        if (memory.hostSeenMoving)
        {
            const auto position = in.hostPosition - (in.loopStartBar - 1.0) * in.beatsPerBar;
            choice.label = "DAW cursor";
            choice.beat = position >= 0.0 ? position : in.rollMarker;
            choice.moving = false;
        }
        else
        {
            choice.label = "roll marker (DAW cursor idle)";
        }
    }

    if (in.standalone && ! in.timelineMode)
        choice.label = {};

    return choice;
}

} // namespace velmora::engine
