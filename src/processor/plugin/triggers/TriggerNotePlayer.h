#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The trigger notes that sound, as the trigger note player keeps them: 16 held notes, each with its start and end
    in beats and a mark set when the player started it in the current block. Trigger notes go out on MIDI
    channel 14. Audio thread; allocates nothing. */
struct TriggerNotePlayer
{
    static constexpr int maxHeld = 16;
    static constexpr int midiChannel = 14;

    struct Held
    {
        bool sounding = false;
        int note = -1;
        double start = 0.0, end = 0.0;
        bool startedThisBlock = false;
    };

    std::array<Held, maxHeld> held {};

    /** Clears every note's mark: the window function marks again what still sounds in the new block. */
    void beginBlock() noexcept;

    /** A copy the window function emitted for this block: marks the held note of that number and start, or, for
        a new one, takes a free slot and sends its note-on (velocity clamped to 1 to 127) at the sample of its
        start. False when all 16 slots sound (the copy is not played) or the note is outside 0 to 127. */
    bool play (int note, int velocity, double startBeat, double endBeat, double blockStartBeat, double blockLengthBeats,
               int numSamples, juce::MidiBuffer& midi) noexcept;

    /** Sends a note-off (velocity 0) for every marked, sounding note whose end lies before x (or at x when
        inclusive), at the sample of max (its end, the block start), and frees its slot. */
    void release (double x, bool inclusive, double blockStartBeat, double blockLengthBeats, int numSamples,
                  juce::MidiBuffer& midi) noexcept;
};

/** The sample of a beat within a block: trunc ((beat - block start) / block length × samples), clamped to the
    block; 0 for a block of at most one sample or no length in beats. */
int triggerBeatToSample (double beat, double blockStartBeat, double blockLengthBeats, int numSamples) noexcept;

} // namespace velmora::processor
