#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>

#include "engine/notes/HeldNoteTable.h"
#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The notes held at the processor's MIDI input (host, keyboard and live inputs as the block hears them), per
    channel; the count is published for the editor's stuck-note warning. Audio thread, except the count.
*/
class HeldInputNotes
{
public:
    /** Follows the block's note-ons and note-offs; an all-notes-off or all-sound-off releases its channel. */
    void scan (const juce::MidiBuffer& midi) noexcept;

    /** Every note up. */
    void reset() noexcept;

    /** The number of notes held at the input after the last block (any thread). */
    int getCount() const noexcept { return published.load (std::memory_order_relaxed); }

    /** The notes held at the input after the last block on any channel, bit n for note n (any thread). */
    std::bitset<128> getMask() const noexcept;

    /** The lowest held pitches of a mask, at most 16, lowest first: returns the bit mask of the used slots (bit i
        for pitches[i]), 0 when none. */
    static std::uint16_t lowestPitches (const std::bitset<128>& mask, std::array<std::uint8_t, 16>& pitches) noexcept;

    /** The pitches held on any channel after the last block, as lowestPitches gives them (any thread). */
    std::uint16_t getSoundingPitches (std::array<std::uint8_t, 16>& pitches) const noexcept
    {
        return lowestPitches (getMask(), pitches);
    }

private:
    engine::HeldNoteTable held;
    std::atomic<int> published { 0 };
    void publishMask (const std::bitset<128>& mask) noexcept;

    // The mask, published under a sequence count that is odd while the audio thread writes: a reader takes a copy
    // between two equal even counts
    std::atomic<std::uint32_t> maskSequence { 0 };
    std::array<std::atomic<std::uint64_t>, 2> publishedMask {};
};

} // namespace velmora::processor
