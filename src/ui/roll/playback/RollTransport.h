#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** What Space (or the header's Play button) does, from the facts at the moment of the press. */
enum class RollSpaceAction
{
    outputDisabled, ///< "Output is disabled": nothing else
    stop, ///< the processor plays: stop it
    cancelCountIn,
    startCountIn,
    handToHost, ///< Space belongs to the host: pass it on
    stoppedDaw, ///< the host plays and Space is the plug-in's: "Stopped your DAW" and pass Space on
    play ///< play from the start beat
};

struct RollSpaceFacts
{
    bool fromHeader = false; ///< the Play button or a command, not the Space key: never goes to the host
    bool outputEnabled = true;
    bool standalone = false;
    bool spaceGoesToDaw = false; ///< the playback bar's Space switch: DAW
    bool triggerPlayback = false; ///< playback switched to TRIGGER
    bool processorPlaying = false; ///< the plug-in's own playback runs
    bool countInActive = false;
    bool hostPlaying = false;
    bool countInWanted = false; ///< the Perform tool, or armed for recording with the count-in setting on
};

RollSpaceAction decideRollSpaceAction (const RollSpaceFacts& facts) noexcept;

/** Where playback starts: the play start beat, moved back by the follow offset (beats) while the view follows
    playback so that the playhead comes in from the left; never before 0. */
double rollTransportStartBeat (double playStartBeat, bool following, double followOffset) noexcept;

/** The roll's count-in: one bar of beats on the message thread's clock, then playback starts at the start
    beat (or Space goes to the host). */
struct RollCountIn
{
    bool active = false;
    int beatsLeft = 0;
    double beatMs = 0.0;
    juce::int64 nextTickMs = 0;
    double startBeat = 0.0;
    bool handsToHost = false;
    int beatsPerBar = 4;

    /** The beat of the bar the count has reached (0 its first, counted as it starts). */
    int countedBeat() const noexcept { return juce::jmax (0, beatsPerBar - 1 - beatsLeft); }

    /** One beat of the meter's denominator at the tempo (120 when it is not above 0); beats per bar - 1 to
        count after the first. */
    void start (double fromBeat, double tempoBpm, int numerator, int denominator, bool toHost, juce::int64 nowMs);
    void cancel() noexcept;

    enum class Tick
    {
        none,
        beat, ///< one more beat went by
        finished ///< the count-in is over: start (or hand Space on)
    };

    /** Called by the roll's timer. */
    Tick advance (juce::int64 nowMs) noexcept;
};

} // namespace velmora::ui
