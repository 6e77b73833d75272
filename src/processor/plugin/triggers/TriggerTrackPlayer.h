#pragma once

#include "model/notes/types/SharedNoteList.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** One note of the trigger track that sounds as a channel-14 key. */
struct TriggerTrackVoice
{
    bool active = false;
    int note = -1;
    double start = 0.0;
    double end = 0.0;
};

/**
    Plays the arrangement's trigger track as if a musician played its notes on the trigger keys: note-ons and
    note-offs on MIDI channel 14 go into the block's input before the trigger keys read it. A note that already
    sounds when playback jumps in starts at the block's first sample, and how far into it the key started is
    kept per key for that block's launch.

    Audio thread only; nothing allocates except that the block's input buffer may grow.
*/
class TriggerTrackPlayer
{
public:
    static constexpr int numVoices = 16;

    /** Plays [blockStart, blockStart + blockBeats) of the trigger track's notes into midiIn; with playing false,
        ends every sounding note at sample 0.
    */
    void playTriggerTrack (bool playing, double blockStart, double blockBeats, int numSamples,
                           notestore::NoteListView notes, juce::MidiBuffer& midiIn) noexcept;

    /** True while a trigger-track note sounds. */
    bool anyVoiceActive() const noexcept;

    /** Leaving trigger mode: every voice forgotten (no note-offs), the position unknown. */
    void reset() noexcept;

    /** How far into its note a key was started in this block, in beats (0 on time). */
    double getStartOffset (int key) const noexcept
    {
        return juce::isPositiveAndBelow (key, 128) ? startOffset[(size_t) key] : 0.0;
    }

    /** After every block: every start offset back to 0. */
    void clearStartOffsets() noexcept { startOffset.fill (0.0); }

    const TriggerTrackVoice& getVoice (int index) const noexcept { return voices[(size_t) (index & 15)]; }

    /** The sample of a beat inside the block, clamped to 0..numSamples - 1 (0 for an empty block). */
    static int beatToSampleOffset (double beat, double blockStart, double blockBeats, int numSamples) noexcept;

private:
    std::array<TriggerTrackVoice, numVoices> voices {};
    std::array<bool, numVoices> startedNow {};
    std::array<double, 128> startOffset {};
    bool havePrevious = false;
    double previousEnd = 0.0;
};

} // namespace velmora::processor
