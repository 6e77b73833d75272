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

        if (meta.numBytes < 3)
            continue;

        const auto status = data[0] & 0xf0;
        auto& channel = held[(size_t) (data[0] & 0x0f)];
        const auto note = (size_t) (data[1] & 0x7f);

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

    if (! changed)
        return;

    int count = 0;

    for (const auto& channel : held)
        count += (int) channel.count();

    published.store (count, std::memory_order_relaxed);
    publishPitches();
}

void HeldInputNotes::publishPitches() noexcept
{
    std::bitset<128> sounding;

    for (const auto& channel : held)
        sounding |= channel;

    std::array<std::uint64_t, 2> words {};
    size_t slot = 0;

    for (size_t pitch = 0; pitch < 128 && slot < 16; ++pitch)
        if (sounding.test (pitch))
        {
            words[slot / 8] |= (std::uint64_t) (0x80u | pitch) << (8 * (slot % 8));
            ++slot;
        }

    const auto sequence = pitchSequence.load (std::memory_order_relaxed);
    pitchSequence.store (sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    pitchWords[0].store (words[0], std::memory_order_relaxed);
    pitchWords[1].store (words[1], std::memory_order_relaxed);
    pitchSequence.store (sequence + 2, std::memory_order_release);
}

std::uint16_t HeldInputNotes::getSoundingPitches (std::array<std::uint8_t, 16>& pitches) const noexcept
{
    std::array<std::uint64_t, 2> words {};

    // A copy torn by a block that published meanwhile is taken again; after a few tries the roll shows none
    for (int attempt = 0;; ++attempt)
    {
        if (attempt == 4)
            return 0;

        const auto before = pitchSequence.load (std::memory_order_acquire);

        if ((before & 1u) != 0)
            continue;

        words[0] = pitchWords[0].load (std::memory_order_relaxed);
        words[1] = pitchWords[1].load (std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_acquire);

        if (pitchSequence.load (std::memory_order_relaxed) == before)
            break;
    }

    std::uint16_t mask = 0;

    for (size_t slot = 0; slot < 16; ++slot)
    {
        const auto byte = (std::uint8_t) ((words[slot / 8] >> (8 * (slot % 8))) & 0xffu);
        pitches[slot] = (std::uint8_t) (byte & 0x7fu);

        if ((byte & 0x80u) != 0)
            mask = (std::uint16_t) (mask | (1u << slot));
    }

    return mask;
}

void HeldInputNotes::reset() noexcept
{
    for (auto& channel : held)
        channel.reset();

    published.store (0, std::memory_order_relaxed);
    publishPitches();
}

} // namespace velmora::processor
