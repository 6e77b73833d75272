#pragma once

#include "engine/voice/VoiceTracker.h"
#include "model/notes/types/CCAutomationLane.h"

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollLiveVoice;

/**
    What feeds the roll's voice trace from the live tracker. On every editor tick the frames the tracker analysed
    since the tick before become trace samples: the raw (held) and smoothed (output) pitch from the tracker's trace
    ring, the published values of the routes that send to channel pressure, CC74 and CC10 for the three bands, and
    the level of the route behind the expression lane the roll shows. The frames are spread evenly over the beats
    the transport moved through since the tick before.

    A frame is kept when it lies at least minBeatStep after the sample before it (or starts or ends a gap in the
    pitch), so a full trace holds 128 beats of singing. While the transport stands still nothing is added; when it
    has jumped back (a loop pass, playing again from the start) the next frames start a new trace, so the trace's
    beats always increase. The tracker is read lock-free, as the voice panel reads it; the analysis thread is never
    waited for. Message thread only.
*/
class VoiceTraceFeed
{
public:
    static constexpr double minBeatStep = 1.0 / 64.0;

    /** What a tick knows besides the tracker. */
    struct Tick
    {
        double beat = 0.0; ///< the transport's position now
        int laneKind = -1; ///< the expression lane shown: 1 pressure, 2 slide, 3 pan, 4 a CC lane; -1 none
        int laneId = -1; ///< the shown CC lane's id (laneKind 4)
        int laneController = lanecc::learn; ///< the shown CC lane's code (laneKind 4), see lanecc
    };

    /** A new voice session or take: empties the roll's trace, starting it on traceLane (RollVoiceTrail::laneCodeOf), and passes over the frames
        the tracker analysed before now. Feeding runs from here on.
    */
    void begin (const VoiceTracker& tracker, RollLiveVoice& roll, int traceLane, double beat);

    /** Feeding ends (the trace stays as it is); begin starts it again. */
    void stop() noexcept { started = false; }
    bool isStarted() const noexcept { return started; }

    /** The tick's step: adds the frames analysed since the last call. Returns the samples added. */
    int feed (const VoiceTracker& tracker, RollLiveVoice& roll, const Tick& tick);

    /** The published value of the switched-on route behind laneKind's lane (pressure: the channel-pressure route,
        slide: CC74's, pan: CC10's, a CC lane: its controller's, or the pressure route for a channel-pressure lane);
        -1 when no route sends there or no lane shows.
    */
    static float laneRouteLevel (const VoiceTracker& tracker, int laneKind, int laneController) noexcept;

private:
    bool started = false;
    std::int64_t lastFramePos = 0;
    double lastTickBeat = 0.0;
};

} // namespace velmora::ui
