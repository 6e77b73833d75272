#pragma once

#include <atomic>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/**
    The last controller, pitch-wheel or channel-pressure message seen, for MIDI learn: its number (a CC number,
    -1 pitch wheel, -2 channel pressure), its channel and a counter that moves with every message.

    The three values travel in one atomic word, so the audio thread writes them without locking or allocating and
    the message thread always reads a set that belongs together.
*/
class MidiLearnSlot
{
public:
    struct Value
    {
        int number = 0;
        int channel = 0;
        std::uint32_t counter = 0;
    };

    /** Audio thread: records one message (number -2..127, channel 1..16). */
    void record (int number, int channel) noexcept
    {
        const auto counter = (std::uint32_t) (word.load (std::memory_order_relaxed) >> 32) + 1u;
        word.store (((std::uint64_t) counter << 32) | ((std::uint64_t) (std::uint16_t) (number + 8) << 16)
                        | (std::uint16_t) channel,
                    std::memory_order_release);
    }

    /** Any thread: the last message as one consistent set. */
    Value read() const noexcept
    {
        const auto w = word.load (std::memory_order_acquire);
        return { (int) (std::uint16_t) (w >> 16) - 8, (int) (std::uint16_t) w, (std::uint32_t) (w >> 32) };
    }

    std::uint32_t getCounter() const noexcept { return read().counter; }

private:
    std::atomic<std::uint64_t> word { 8u << 16 };
};

} // namespace velmora::processor
