#pragma once

#include "processor/plugin/block/ProcessorSoundingNotes.h"

#include <array>
#include <atomic>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/**
    What the scopes read of the output (the header scope and the visualiser windows): the newest 16384 samples of
    the left and the right channel (the left again for mono) in two rings with the slot the next sample goes to,
    the frequencies of the lowest, highest and last played sounding note, whether the transport plays, the ring
    slot and beat position at the start of the last captured block, and a beat counter with the ring slot of the
    newest beat.

    The audio thread writes everything here without locks while a reader asks for it: the header scope raises
    `scopeWanted` on every tick of its own, the roll holds `scopeTap` up while at least one visualiser window is
    open; either keeps the capture running. Readers copy on the message thread without a lock, the write index
    first, then the samples. The write index may move while a copy is taken, which disturbs at most one frame.
    The rings are fixed inside the object: nothing allocates.
*/
class ScopeCapture
{
public:
    static constexpr int ringSize = 16384;

    ScopeCapture() noexcept;

    //==============================================================================
    // Message thread.
    /** The scope raises it while it is shown; the block captures only while it is set. */
    std::atomic<bool> scopeWanted { false };

    /** The roll raises it while at least one visualiser window is open. */
    std::atomic<bool> scopeTap { false };

    /** Whether the block fills the rings: either reader asks for them. */
    bool isCapturing() const noexcept
    {
        return scopeWanted.load (std::memory_order_relaxed) || scopeTap.load (std::memory_order_relaxed);
    }

    /** The slot the next sample goes to (0..16383). */
    int getWriteIndex() const noexcept { return writeIndex.load (std::memory_order_acquire); }

    /** Copies the count newest samples that end before slot endIndex, oldest first (count kept within 0..16384). */
    void copyEndingAt (int endIndex, float* dest, int count) const noexcept;

    /** Copies both whole rings slot by slot (ringSize floats each, slot 0 first); a null destination is skipped.
        Read getWriteIndex first: the samples written during the copy are the only torn ones.
    */
    void copyRings (float* leftDest, float* rightDest) const noexcept;

    /** The ring slot the last captured block started at. */
    int getBlockStartIndex() const noexcept { return blockStartIndex.load (std::memory_order_acquire); }

    /** The beat position at the start of the last captured block. */
    double getBlockStartBeat() const noexcept { return blockStartBeat.load (std::memory_order_relaxed); }

    float getLowestHz() const noexcept { return lowestHz.load (std::memory_order_relaxed); }
    float getHighestHz() const noexcept { return highestHz.load (std::memory_order_relaxed); }
    float getLastPlayedHz() const noexcept { return lastPlayedHz.load (std::memory_order_relaxed); }
    bool isPlaying() const noexcept { return playing.load (std::memory_order_relaxed); }

    /** Grows by one for every whole beat of the host's position that fell inside a captured block. */
    int getBeatCount() const noexcept { return beatCount.load (std::memory_order_acquire); }

    /** The ring slot where the newest beat fell. */
    int getBeatIndex() const noexcept { return beatIndex.load (std::memory_order_relaxed); }

    //==============================================================================
    // Audio thread.
    /** Where the coming block lies on the beat grid (start and length in beats), and whether it plays. */
    void setBlockBeats (bool isBlockPlaying, double startBeat, double lengthBeats) noexcept;

    /** Writes numSamples samples of each channel into its ring (a null right channel writes the left again, a
        null left channel silence) and stores the block's start slot, start beat and playing flag; a beat of the
        block's window (setBlockBeats) that falls inside it is counted with its slot. The window is then used up.
    */
    void writeBlock (const float* leftChannel, const float* rightChannel, int numSamples) noexcept;

    /** A mono block: the left channel in both rings. */
    void writeBlock (const float* leftChannel, int numSamples) noexcept
    {
        writeBlock (leftChannel, nullptr, numSamples);
    }

    /** Stores the note frequencies in Hz (0 when none). */
    void setNoteFrequencies (float lowest, float highest, float lastPlayed) noexcept;

    /** Takes the note frequencies from the notes sounding on channels 1 to 15 (pitch bends scaled by bendRange
        semitones; 440 Hz at note 69).
    */
    void trackNotes (const SoundingNotes& notes, int bendRange) noexcept;

    /** Follows the block's outgoing MIDI (note-ons, note-offs, pitch wheels, all-notes-off) and takes the note
        frequencies from what then sounds. Runs for every block, so that no note-off is missed while the scope rests.
    */
    void trackOutput (const juce::MidiBuffer& output, int bendRange) noexcept;

    /** A pitch in semitones as a frequency: 440 Hz at 69; 0 for a pitch below 0 (none). */
    static float frequencyOf (float pitch) noexcept;

private:
    std::array<std::atomic<float>, ringSize> left, right;
    std::atomic<int> writeIndex { 0 }, blockStartIndex { 0 };
    std::atomic<double> blockStartBeat { 0.0 };
    std::atomic<float> lowestHz { 0.0f }, highestHz { 0.0f }, lastPlayedHz { 0.0f };
    std::atomic<bool> playing { false };
    std::atomic<int> beatCount { 0 }, beatIndex { 0 };

    // Audio thread only: the notes the output left sounding, the coming block's beat window.
    SoundingNotes outputNotes;
    bool windowPlaying = false;
    double windowStart = 0.0, windowLength = 0.0;
};

} // namespace velmora::processor
