#pragma once

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Hands immutable snapshots from one writer to lock-free readers.

    The writer (always serialised by its owner, on a thread that may allocate) swaps in a new snapshot
    and retires the old one; retired snapshots are freed later by the writer, never while they are
    current or held in a reader slot. A reader claims a slot, stores the current pointer into it and
    reloads the current pointer until it is unchanged, so the writer either sees the slot or the reader
    sees the new snapshot. Every access on that path is sequentially consistent for this reason.

    Readers never allocate, lock or block. There are a few reader slots, so a second reader (an offline
    render beside the audio thread) is safe; when every slot is taken acquire gives null.
*/
template <typename Snapshot>
class SnapshotExchange
{
public:
    static constexpr int numReaderSlots = 4;

    SnapshotExchange() = default;

    ~SnapshotExchange() { delete current.load(); }

    /** The current snapshot, for identity comparisons and for reads by the writer's own thread. */
    const Snapshot* getCurrent() const noexcept { return current.load (std::memory_order_seq_cst); }

    //==============================================================================
    /** Writer: makes next current, retires the previous one and frees what no reader holds. */
    void publish (std::unique_ptr<const Snapshot> next)
    {
        const Snapshot* old = current.exchange (next.release(), std::memory_order_seq_cst);

        if (old != nullptr)
            retired.emplace_back (old);

        freeRetired();
    }

    /** Writer: frees every retired snapshot that is neither current nor in a reader slot, except the one
        replaced last: it stays until the next publish, so a new snapshot never takes the address of the
        one it replaced and callers can tell consecutive snapshots apart by identity. Returns how many
        remain retired.
    */
    size_t freeRetired()
    {
        const Snapshot* live = current.load (std::memory_order_seq_cst);

        for (size_t i = retired.size(); i-- > 0;)
        {
            const Snapshot* candidate = retired[i].get();
            const bool replacedLast = i + 1 == retired.size();

            if (candidate != live && ! replacedLast && ! isHeldByReader (candidate))
                retired.erase (retired.begin() + (std::ptrdiff_t) i);
        }

        return retired.size();
    }

    /** Writer: calls function with every snapshot still alive (the current one, then the retired ones). */
    template <typename Function>
    void forEachAlive (Function&& function) const
    {
        if (const Snapshot* live = current.load (std::memory_order_seq_cst))
            function (*live);

        for (auto& snapshot : retired)
            function (*snapshot);
    }

    /** Writer: the number of snapshots waiting to be freed. */
    size_t numRetired() const noexcept { return retired.size(); }

    /** True while some reader slot holds the snapshot. */
    bool isHeldByReader (const Snapshot* snapshot) const noexcept
    {
        for (auto& slot : slots)
            if (slot.snapshot.load (std::memory_order_seq_cst) == snapshot)
                return true;

        return false;
    }

    //==============================================================================
    /** Reader: claims a slot and returns the current snapshot, held until release (slot). Gives null
        and slot -1 when every slot is taken. Lock-free and allocation-free.
    */
    const Snapshot* acquire (int& slotIndex) noexcept
    {
        for (int i = 0; i < numReaderSlots; ++i)
        {
            auto& slot = slots[i];
            bool expected = false;

            if (! slot.claimed.compare_exchange_strong (expected, true, std::memory_order_acquire))
                continue;

            const Snapshot* seen = current.load (std::memory_order_seq_cst);

            for (;;)
            {
                slot.snapshot.store (seen, std::memory_order_seq_cst);
                const Snapshot* again = current.load (std::memory_order_seq_cst);

                if (again == seen)
                    break;

                seen = again;
            }

            slotIndex = i;
            return seen;
        }

        slotIndex = -1;
        return nullptr;
    }

    /** Reader: gives the slot back. */
    void release (int slotIndex) noexcept
    {
        if (slotIndex < 0 || slotIndex >= numReaderSlots)
            return;

        slots[slotIndex].snapshot.store (nullptr, std::memory_order_seq_cst);
        slots[slotIndex].claimed.store (false, std::memory_order_release);
    }

private:
    struct ReaderSlot
    {
        std::atomic<bool> claimed { false };
        std::atomic<const Snapshot*> snapshot { nullptr };
    };

    std::atomic<const Snapshot*> current { nullptr };
    ReaderSlot slots[numReaderSlots];
    std::vector<std::unique_ptr<const Snapshot>> retired;

    SnapshotExchange (const SnapshotExchange&) = delete;
    SnapshotExchange& operator= (const SnapshotExchange&) = delete;
};

//==============================================================================
/** Holds one snapshot of an exchange for a reader and gives its slot back when it goes. Move-only;
    get() is null when nothing was published or every reader slot was taken.
*/
template <typename Snapshot>
class SnapshotReadGuard
{
public:
    SnapshotReadGuard() = default;

    explicit SnapshotReadGuard (SnapshotExchange<Snapshot>& exchangeIn) noexcept
        : exchange (&exchangeIn)
    {
        snapshot = exchange->acquire (slot);
    }

    SnapshotReadGuard (SnapshotReadGuard&& other) noexcept { swap (other); }

    SnapshotReadGuard& operator= (SnapshotReadGuard&& other) noexcept
    {
        if (this != &other)
        {
            release();
            swap (other);
        }

        return *this;
    }

    ~SnapshotReadGuard() { release(); }

    const Snapshot* get() const noexcept { return snapshot; }
    const Snapshot* operator->() const noexcept { return snapshot; }
    explicit operator bool() const noexcept { return snapshot != nullptr; }

    /** Gives the slot back early; get() is null afterwards. */
    void release() noexcept
    {
        if (exchange != nullptr)
            exchange->release (slot);

        exchange = nullptr;
        snapshot = nullptr;
        slot = -1;
    }

private:
    void swap (SnapshotReadGuard& other) noexcept
    {
        std::swap (exchange, other.exchange);
        std::swap (snapshot, other.snapshot);
        std::swap (slot, other.slot);
    }

    SnapshotExchange<Snapshot>* exchange = nullptr;
    const Snapshot* snapshot = nullptr;
    int slot = -1;

    SnapshotReadGuard (const SnapshotReadGuard&) = delete;
    SnapshotReadGuard& operator= (const SnapshotReadGuard&) = delete;
};

} // namespace velmora::model
