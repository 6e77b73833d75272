#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** What the editor knows on a timer tick about the clocks a video can follow. */
struct VideoClockInputs
{
    double rollPosition = 0.0; // the roll transport's position in beats (after looping and the no-step-back rule)
    bool playing = false; // the roll transport runs
    double rollMarker = 0.0; // the roll's playhead marker in beats
    bool timelineMode = false; // the roll follows the arrangement's timeline
    bool patternFound = false; // timeline mode: a clip of the current pattern lies under the timeline cursor
    double patternPosition = 0.0; // ... and the cursor's position inside that pattern, in beats
    bool standalone = false; // running under the standalone wrapper (no host cursor)
    bool hostReportedPosition = false;
    double hostPosition = 0.0; // the host's last reported position in beats
    double loopStartBar = 1.0; // the host bar that is the pattern's beat 0
    double beatsPerBar = 4.0;
};

/** What the editor remembers between ticks for the choice. */
struct VideoClockMemory
{
    bool hostSeenMoving = false; // never cleared during the editor's life
    bool hasLastHostPosition = false;
    double lastHostPosition = 0.0;
};

/** The clock the picture follows on this tick. */
struct VideoClockChoice
{
    /** "roll", "roll marker", "roll marker (DAW cursor idle)", "playlist", "playlist (pattern silent)",
        "DAW cursor", or empty in the standalone outside timeline mode. */
    juce::String label;
    double beat = 0.0;
    bool moving = false;
    /** The followed pattern is silent: the editor calls holdTick instead of syncTick. */
    bool hold = false;
};

/** Picks the clock the video follows from the editor's transport state (pure apart from memory). */
VideoClockChoice chooseVideoClock (const VideoClockInputs& in, VideoClockMemory& memory);

} // namespace velmora::engine
