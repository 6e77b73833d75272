/*
 * Keeps the newest output samples in two rings, together with the beat and note data that the
 * scopes draw from. For a captured block, setBlockBeats leaves a beat window that the next
 * writeBlock consumes, while trackOutput follows the outgoing MIDI separately and turns the
 * sounding notes into frequencies. Data is stored relaxed and then published by a release store of
 * an index or counter, so readers should load that one first.
 */
#include "processor/plugin/shell/ScopeCapture.h"

#include <juce_core/juce_core.h>

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

ScopeCapture::ScopeCapture() noexcept
{
    for (auto& sample : left)
        sample.store (0.0f, std::memory_order_relaxed);

    for (auto& sample : right)
        sample.store (0.0f, std::memory_order_relaxed);
}

void ScopeCapture::copyEndingAt (int endIndex, float* dest, int count) const noexcept
{
    if (dest == nullptr)
        return;

    count = juce::jlimit (0, ringSize, count);
    // The double modulo also brings negative indices into the ring: -1 becomes 16383.
    endIndex = ((endIndex % ringSize) + ringSize) % ringSize;
    // With endIndex 10 and count 100 the copy starts at slot 16294 and runs over the ring's end; a
    // full count starts at endIndex itself, the oldest sample.
    auto slot = (endIndex - count + ringSize) % ringSize;

    for (int i = 0; i < count; ++i)
    {
        dest[i] = left[(size_t) slot].load (std::memory_order_relaxed);
        slot = slot + 1 == ringSize ? 0 : slot + 1;
    }
}

// The copies are in slot order, not time order: the oldest sample sits at the write index.
void ScopeCapture::copyRings (float* leftDest, float* rightDest) const noexcept
{
    if (leftDest != nullptr)
        for (size_t i = 0; i < (size_t) ringSize; ++i)
            leftDest[i] = left[i].load (std::memory_order_relaxed);

    if (rightDest != nullptr)
        for (size_t i = 0; i < (size_t) ringSize; ++i)
            rightDest[i] = right[i].load (std::memory_order_relaxed);
}

void ScopeCapture::setBlockBeats (bool isBlockPlaying, double startBeat, double lengthBeats) noexcept
{
    windowPlaying = isBlockPlaying;
    windowStart = startBeat;
    windowLength = lengthBeats;
}

void ScopeCapture::writeBlock (const float* leftChannel, const float* rightChannel, int numSamples) noexcept
{
    const auto start = writeIndex.load (std::memory_order_relaxed);
    auto slot = start;

    if (rightChannel == nullptr)
        rightChannel = leftChannel;

    blockStartBeat.store (std::isfinite (windowStart) ? windowStart : 0.0, std::memory_order_relaxed);
    playing.store (windowPlaying, std::memory_order_relaxed);
    // Stored after the beat and playing flag, so a reader that acquires this slot sees values at
    // least as new as those two.
    blockStartIndex.store (start, std::memory_order_release);

    if (numSamples > 0)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            left[(size_t) slot].store (leftChannel != nullptr ? leftChannel[i] : 0.0f, std::memory_order_relaxed);
            right[(size_t) slot].store (rightChannel != nullptr ? rightChannel[i] : 0.0f, std::memory_order_relaxed);
            slot = slot + 1 == ringSize ? 0 : slot + 1;
        }

        // Moved once, after the whole block, so the samples before the new index are already
        // visible to a reader that acquires it.
        writeIndex.store (slot, std::memory_order_release);
    }

    // The first whole beat inside the block's span, placed at its sample.
    if (windowPlaying && numSamples > 0 && windowLength > 0.0 && std::isfinite (windowStart)
        && std::isfinite (windowLength))
    {
        // A beat exactly on the block's start counts here, one on its end belongs to the next
        // block. Only the first beat is counted, even if the window spans several.
        const auto beat = std::ceil (windowStart);

        if (beat < windowStart + windowLength)
        {
            // Start 3.75, length 0.5 and 512 samples put beat 4 at offset 256. The limit keeps a
            // rounded result inside the block.
            const auto offset =
                juce::jlimit (0, numSamples - 1, (int) ((beat - windowStart) / windowLength * (double) numSamples));
            beatIndex.store ((start + offset) % ringSize, std::memory_order_relaxed);
            // Raised after the slot is stored, so a reader that sees the new count also finds its
            // slot.
            beatCount.fetch_add (1, std::memory_order_release);
        }
    }

    // Without a new setBlockBeats call, the next block counts as not playing and adds no beat.
    windowPlaying = false;
    windowLength = 0.0;
}

void ScopeCapture::setNoteFrequencies (float lowest, float highest, float lastPlayed) noexcept
{
    lowestHz.store (lowest, std::memory_order_relaxed);
    highestHz.store (highest, std::memory_order_relaxed);
    lastPlayedHz.store (lastPlayed, std::memory_order_relaxed);
}

float ScopeCapture::frequencyOf (float pitch) noexcept
{
    // Twelve semitones double the frequency: pitch 81 gives 880 Hz.
    return pitch < 0.0f ? 0.0f : 440.0f * std::exp2 ((pitch - 69.0f) / 12.0f);
}

void ScopeCapture::trackNotes (const SoundingNotes& notes, int bendRange) noexcept
{
    const auto span = notes.findPitchSpan (bendRange);
    setNoteFrequencies (frequencyOf (span.lowest), frequencyOf (span.highest), frequencyOf (span.lastPlayed));
}

void ScopeCapture::trackOutput (const juce::MidiBuffer& output, int bendRange) noexcept
{
    for (const auto meta : output)
    {
        // Longer messages such as sysex carry no note data, and getMessage could allocate memory
        // for them on the audio thread.
        if (meta.numBytes > 3)
            continue;

        const auto message = meta.getMessage();

        if (message.isAllNotesOff() || message.isAllSoundOff())
        {
            // Clears only the message's own channel; notes on the others keep sounding.
            for (int note = 0; note < 128; ++note)
                outputNotes.forget (message.getChannel(), note);

            continue;
        }

        outputNotes.track (message);
    }

    // Runs once after all messages, so the frequencies reflect the notes left at the block's end,
    // even when it held no MIDI.
    trackNotes (outputNotes, bendRange);
}

} // namespace velmora::processor
