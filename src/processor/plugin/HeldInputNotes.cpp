/*
 * Tracks held notes per MIDI channel from each block's events and publishes a total and a combined
 * pitch mask through atomics. The scan updates the channel sets first and derives the published
 * values from them afterwards, so readers never touch the sets themselves.
 */
#include "processor/plugin/HeldInputNotes.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void HeldInputNotes::scan (const juce::MidiBuffer& midi) noexcept
{
    bool changed = false;

    for (const auto meta : midi)
    {
        const auto* data = meta.data;

        // Note and controller messages have three bytes; shorter ones are skipped before data[2]
        // is read.
        if (meta.numBytes < 3)
            continue;

        const auto status = data[0] & 0xf0;
        auto& channel = held[(size_t) (data[0] & 0x0f)];
        const auto note = (size_t) (data[1] & 0x7f);

        // A note-on with velocity 0 fails this test and falls through to the release below, as
        // MIDI defines it.
        if (status == 0x90 && data[2] > 0)
            channel.set (note);
        else if (status == 0x80 || status == 0x90)
            channel.reset (note);
        else if (status == 0xb0 && (data[1] == 120 || data[1] == 123))
            channel.reset();
        else
            continue;

        changed = true;
    }

    // Without a relevant event the published values still hold.
    if (! changed)
        return;

    int count = 0;
    std::bitset<128> any;

    for (const auto& channel : held)
    {
        // A pitch held on two channels counts twice here but sets one bit in the mask.
        count += (int) channel.count();
        any |= channel;
    }

    published.store (count, std::memory_order_relaxed);

    for (size_t word = 0; word < publishedMask.size(); ++word)
    {
        std::uint64_t bits = 0;

        // Note 69 lands in word 1 as bit 5; getMask reverses this with word * 64 + bit.
        for (size_t bit = 0; bit < 64; ++bit)
            if (any.test (word * 64 + bit))
                bits |= (std::uint64_t) 1 << bit;

        publishedMask[word].store (bits, std::memory_order_relaxed);
    }
}

std::bitset<128> HeldInputNotes::getMask() const noexcept
{
    std::bitset<128> mask;

    for (size_t word = 0; word < publishedMask.size(); ++word)
    {
        const auto bits = publishedMask[word].load (std::memory_order_relaxed);

        for (size_t bit = 0; bit < 64; ++bit)
            if ((bits >> bit) & 1u)
                mask.set (word * 64 + bit);
    }

    return mask;
}

void HeldInputNotes::reset() noexcept
{
    for (auto& channel : held)
        channel.reset();

    published.store (0, std::memory_order_relaxed);

    for (auto& word : publishedMask)
        word.store (0, std::memory_order_relaxed);
}

} // namespace velmora::processor
