#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The notes held at the processor's MIDI input (host, keyboard and live inputs as the block hears them), per
    channel; the count is published for the editor's stuck-note warning, and the sounding pitches (at most 16) for
    the roll's key strip. Audio thread, except the count and the pitches.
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

    /** The pitches held on any channel after the last block, lowest first, at most 16 (any thread): returns the
        bit mask of the used slots (bit i for pitches[i]), 0 when none.
    */
    std::uint16_t getSoundingPitches (std::array<std::uint8_t, 16>& pitches) const noexcept;

private:
    void publishPitches() noexcept;

    std::array<std::bitset<128>, 16> held;
    std::atomic<int> published { 0 };

    // The sounding pitches, one byte a slot (0x80 set for a used slot), published under a sequence count that is
    // odd while the audio thread writes: a reader takes a copy between two equal even counts
    std::atomic<std::uint32_t> pitchSequence { 0 };
    std::array<std::atomic<std::uint64_t>, 2> pitchWords {};
};

} // namespace velmora::processor
