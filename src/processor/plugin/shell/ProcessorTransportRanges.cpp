/*
 * Passes the loop and play ranges from one writing thread to the block without a lock. Both
 * setters bracket their stores with the same counter, odd during the write and even after it, and
 * read accepts a copy only when the counter was even and unchanged around it. The loop values live
 * in the shared settings, so writing them there directly would bypass this check.
 */
#include "processor/plugin/shell/ProcessorTransportRanges.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void TransportRanges::setLoopRange (double wrapStart, double effectiveEnd)
{
    // An unchanged range leaves the counter alone, so a repeated call costs the reader no retry.
    if (wrapStart == settings.loopWrapStart.load() && effectiveEnd == settings.loopEndEffective.load())
        return;

    const auto old = transportSeq.load (std::memory_order_relaxed);
    // A plain load and store suffice because there is a single writer: 6 becomes 7 here and 8 at
    // the end.
    transportSeq.store (old + 1, std::memory_order_release);
    // Keeps the odd count ahead of the relaxed stores below; otherwise a reader could take new
    // values under the old even count.
    std::atomic_thread_fence (std::memory_order_release);
    settings.loopWrapStart.store (wrapStart, std::memory_order_relaxed);
    settings.loopEndEffective.store (effectiveEnd, std::memory_order_relaxed);
    transportSeq.store (old + 2, std::memory_order_release);
}

void TransportRanges::setPlayRange (bool active, double start, double end)
{
    if (active == playRangeActive.load() && start == playRangeStart.load() && end == playRangeEnd.load())
        return;

    const auto old = transportSeq.load (std::memory_order_relaxed);
    transportSeq.store (old + 1, std::memory_order_release);
    std::atomic_thread_fence (std::memory_order_release);
    playRangeActive.store (active, std::memory_order_relaxed);
    playRangeStart.store (start, std::memory_order_relaxed);
    playRangeEnd.store (end, std::memory_order_relaxed);
    transportSeq.store (old + 2, std::memory_order_release);
}

TransportRanges::Record TransportRanges::readOnWriter() const noexcept
{
    Record r;
    r.loopWrapStart = settings.loopWrapStart.load (std::memory_order_relaxed);
    r.loopEndEffective = settings.loopEndEffective.load (std::memory_order_relaxed);
    r.playRangeActive = playRangeActive.load (std::memory_order_relaxed);
    r.playRangeStart = playRangeStart.load (std::memory_order_relaxed);
    r.playRangeEnd = playRangeEnd.load (std::memory_order_relaxed);
    return r;
}

TransportRanges::Record TransportRanges::read() noexcept
{
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const auto before = transportSeq.load (std::memory_order_acquire);

        if ((before & 1) != 0)
            continue;

        Record r;
        r.loopWrapStart = settings.loopWrapStart.load (std::memory_order_relaxed);
        r.loopEndEffective = settings.loopEndEffective.load (std::memory_order_relaxed);
        r.playRangeActive = playRangeActive.load (std::memory_order_relaxed);
        r.playRangeStart = playRangeStart.load (std::memory_order_relaxed);
        r.playRangeEnd = playRangeEnd.load (std::memory_order_relaxed);
        // Keeps the loads above from moving past the second look at the counter.
        std::atomic_thread_fence (std::memory_order_acquire);

        if (transportSeq.load (std::memory_order_relaxed) == before)
        {
            lastRead = r;
            break;
        }
    }

    // After four failed attempts this is the previous good copy, or the Record defaults if no read
    // ever succeeded.
    return lastRead;
}

} // namespace velmora::processor
