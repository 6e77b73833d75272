#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** A single-producer, single-consumer ring of N slots (N a power of two).

    The producer owns the write index and the consumer the read index; each index is published
    after its slot is written or read. The ring holds at most N - 1 entries; a push into a full ring
    drops the entry. Neither side locks or allocates.
*/
template <typename Item, std::uint32_t N>
class SpscRing
{
    static_assert (N >= 2 && (N & (N - 1)) == 0, "the ring size must be a power of two");

public:
    /** Producer side: false when the ring is full (the item is dropped). */
    bool push (const Item& item) noexcept
    {
        const auto w = writeIndex.load (std::memory_order_relaxed);
        const auto next = (w + 1) & (N - 1);

        if (next == readIndex.load (std::memory_order_acquire))
            return false;

        slots[w] = item;
        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    /** Consumer side: false when the ring is empty. */
    bool pop (Item& item) noexcept
    {
        const auto r = readIndex.load (std::memory_order_relaxed);

        if (r == writeIndex.load (std::memory_order_acquire))
            return false;

        item = slots[r];
        readIndex.store ((r + 1) & (N - 1), std::memory_order_release);
        return true;
    }

    /** Consumer side: shows the waiting entries, oldest first, without taking them, until visit returns true. */
    template <typename Visit>
    void peekEach (Visit&& visit) const noexcept
    {
        const auto w = writeIndex.load (std::memory_order_acquire);

        for (auto r = readIndex.load (std::memory_order_relaxed); r != w; r = (r + 1) & (N - 1))
            if (visit (slots[r]))
                return;
    }

    /** Consumer side: drops everything waiting. */
    void clear() noexcept { readIndex.store (writeIndex.load (std::memory_order_acquire), std::memory_order_release); }

    bool isEmpty() const noexcept
    {
        return readIndex.load (std::memory_order_acquire) == writeIndex.load (std::memory_order_acquire);
    }

    /** Entries waiting now (a snapshot when the other side runs). */
    std::uint32_t size() const noexcept
    {
        return (writeIndex.load (std::memory_order_acquire) - readIndex.load (std::memory_order_acquire)) & (N - 1);
    }

    static constexpr std::uint32_t capacity() noexcept { return N - 1; }

private:
    std::array<Item, N> slots {};
    std::atomic<std::uint32_t> writeIndex { 0 };
    std::atomic<std::uint32_t> readIndex { 0 };
};

/** A short MIDI message as the rings carry it: up to three bytes, no allocation. */
struct ShortMidi
{
    std::uint8_t bytes[3] {};
    std::uint8_t size = 0;
};

} // namespace velmora::engine
