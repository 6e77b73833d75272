/*
 * Follows the notes held in the incoming MIDI and publishes their count and a merged 128-bit mask
 * through atomics. scan and reset write; getMask reads the mask from another thread without a
 * lock, using a sequence number to detect a copy taken during a write.
 */
#include "processor/plugin/midi/HeldInputNotes.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void HeldInputNotes::scan (const juce::MidiBuffer& midi) noexcept
{
    const bool changed = held.follow (midi);

    if (! changed)
        return;

    int count = 0;
    std::bitset<128> any;

    for (const auto& channel : held.channels())
    {
        // The count is per channel while the mask merges channels: key 60 held on two channels
        // counts 2 but sets one bit.
        count += (int) channel.count();
        any |= channel;
    }

    published.store (count, std::memory_order_relaxed);

    publishMask (any);
}

void HeldInputNotes::publishMask (const std::bitset<128>& mask) noexcept
{
    std::array<std::uint64_t, 2> words {};

    // Note 100 lands in word 1, bit 36.
    for (size_t note = 0; note < 128; ++note)
        if (mask.test (note))
            words[note / 64] |= (std::uint64_t) 1 << (note % 64);

    // An odd sequence marks a write in progress, an even one a complete mask. The load and stores
    // are not one atomic increment, so scan and reset must not run at the same time.
    const auto sequence = maskSequence.load (std::memory_order_relaxed);
    maskSequence.store (sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    publishedMask[0].store (words[0], std::memory_order_relaxed);
    publishedMask[1].store (words[1], std::memory_order_relaxed);
    maskSequence.store (sequence + 2, std::memory_order_release);
}

std::bitset<128> HeldInputNotes::getMask() const noexcept
{
    std::array<std::uint64_t, 2> words {};

    // A copy torn by a block that published meanwhile is taken again; after a few tries it is reported empty
    for (int attempt = 0;; ++attempt)
    {
        if (attempt == 4)
            return {};

        const auto before = maskSequence.load (std::memory_order_acquire);

        // A write is under way; this counts as one of the four tries, so the reader never spins
        // without end.
        if ((before & 1u) != 0)
            continue;

        words[0] = publishedMask[0].load (std::memory_order_relaxed);
        words[1] = publishedMask[1].load (std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_acquire);

        // An unchanged sequence proves that both words belong to the same mask.
        if (maskSequence.load (std::memory_order_relaxed) == before)
            break;
    }

    std::bitset<128> mask;

    for (size_t note = 0; note < 128; ++note)
        if (((words[note / 64] >> (note % 64)) & 1u) != 0)
            mask.set (note);

    return mask;
}

std::uint16_t HeldInputNotes::lowestPitches (const std::bitset<128>& mask,
                                             std::array<std::uint8_t, 16>& pitches) noexcept
{
    std::uint16_t used = 0;
    size_t slot = 0;

    // Fills slots from the lowest pitch up and stops at 16. Pitches 60 and 64 give slots 0 and 1
    // and the result 3; slots without a bit keep their old contents.
    for (size_t pitch = 0; pitch < 128 && slot < pitches.size(); ++pitch)
        if (mask.test (pitch))
        {
            pitches[slot] = (std::uint8_t) pitch;
            used = (std::uint16_t) (used | (1u << slot));
            ++slot;
        }

    return used;
}

void HeldInputNotes::reset() noexcept
{
    held.reset();

    published.store (0, std::memory_order_relaxed);

    // Publishes the empty mask at once, since a later scan without a change would publish nothing.
    publishMask ({});
}

} // namespace velmora::processor
