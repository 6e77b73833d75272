#pragma once

#include "engine/notes/SpscRing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <bitset>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::engine
{
struct NoteOnTable;
} // namespace velmora::engine

namespace velmora::processor
{

class ProcessorMidiInputs;

/**
    What the editor plays live (the roll's keys and auditions, the timed live inputs) on its way into the block's
    output. Every live message reaches the instrument; whether it also reaches the host and the MIDI output port
    is the live-thru decision. A note that went out to the host keeps its note-off going out too, even when live
    thru was switched off while it was held.

    Channel 16 is the editor's own live channel: while a hosted plug-in plays, its messages move to channel 1
    (single-channel output) or to the MPE manager's member channel 14.

    Audio thread only, except liveThruMode.
*/
class ProcessorLivePlayer
{
public:
    /** 0 automatic (on, except in a plug-in whose host records), 1 on, 2 off. */
    std::atomic<int> liveThruMode { 0 };

    static bool decideLiveThru (int mode, bool standalone, bool hostRecording) noexcept
    {
        if (mode == 1)
            return true;

        if (mode == 2)
            return false;

        return standalone || ! hostRecording;
    }

    /** Where live messages go: the block's output, the two echo lists of the output merge, the note-source table. */
    struct Output
    {
        juce::MidiBuffer& outMidi;
        juce::MidiBuffer& echoConsumed;
        juce::MidiBuffer& echoPrefix;
        ProcessorMidiInputs& inputs;
        NoteOnTable& playedNotes;
    };

    /** The live player's switches for one message. */
    struct Switches
    {
        bool liveThru = true;
        bool convertForOutput = false; ///< a channel-16 message for single-channel output without a ready plug-in
        bool wheelPassesWhilePlaying = true; ///< MPE output
        bool isPlaying = false;
        int mpeBendRange = 48;
        int monoBendRange = 2;
    };

    /** The live player: appends the message to the output at sample 0 (the instrument hears it), and keeps it
        from the host and the port when it does not pass, or passes a channel-1 copy of it in place of it.
    */
    void playLiveMessage (const std::uint8_t* data, int size, const Switches& switches, Output& out) noexcept;

    /** The block's state for the editor's live messages. */
    struct RingContext
    {
        bool pluginReady = false;
        bool singleChannel = false;
        bool playing = false;
        bool liveThru = true;
        int mpeBendRange = 48;
        int monoBendRange = 2;
        int memberChannel = 14; ///< channel 14 as the multi-channel output maps it
        int lastPressure = 0, lastSlide = 64, lastPan = 64;
    };

    /** One message of the editor's UI ring with the channel-16 rules; true when the note engine's live bend
        state is to be reset (a rescaled single-channel wheel).
    */
    bool playUiMessage (const ShortMidi& message, const RingContext& context, Output& out) noexcept;

    /** One message of the timed ring, at sample 0 of midi; channel-16 messages move while a plug-in plays. */
    void placeTimedMessage (const ShortMidi& message, bool pluginReady, bool singleChannel,
                            juce::MidiBuffer& midi) noexcept;

    /** Panic and stop: note-offs for every live held note, on channel 16 and on the output's live channel. */
    void releaseHeld (juce::MidiBuffer& midi, bool singleChannel) noexcept;

    bool isLiveHeld (int note) const noexcept { return note >= 0 && note < 128 && liveHeldNotes.test ((size_t) note); }
    bool isPassedHeld (int note) const noexcept { return note >= 0 && note < 128 && liveHeldMask.test ((size_t) note); }

    /** A pitch wheel value rescaled from the per-note range to the single-channel range. */
    static int rescaleWheel (int value, int mpeBendRange, int monoBendRange) noexcept;

    /** How the block statistics note one live message: its kind (1 note-on, 2 note-off, 3 pitch wheel,
        4 channel pressure, 5 controller, 6 other), a data byte (wheel / 128, controller number, pressure or
        note) and a value byte (controller value, note-on velocity, else the channel 1..16). */
    struct StatisticsEvent
    {
        std::uint8_t kind = 6, data = 0, value = 0;
    };
    static StatisticsEvent statisticsEventOf (const ShortMidi& message) noexcept;

private:
    void followHeldNotes (const ShortMidi& original) noexcept;

    std::bitset<128> liveHeldNotes; // held on channel 16 by live input
    std::bitset<128> liveHeldMask; // held through the live player and passed to the host
};

} // namespace velmora::processor
