/*
 * Keeps the list of armed lanes for two threads: the message thread prepares a new list and swaps
 * it in under the mutex, and the audio thread copies it into a Snapshot if it gets the mutex
 * without waiting. isArmed then searches that copy without a lock.
 */
#include "processor/plugin/midi/ArmedLanes.h"

#include <algorithm>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

bool ArmedLanes::Snapshot::isArmed (int controller, int channel) const noexcept
{
    const Lane wanted { controller, channel };

    for (int i = 0; i < count; ++i)
        if (lanes[(size_t) i] == wanted)
            return true;

    return false;
}

void ArmedLanes::setArmedLanes (const std::vector<Lane>& armed)
{
    // Built before locking, so the mutex is held just for the swap. Declared before the lock, it
    // is also destroyed after the lock is released.
    std::vector<Lane> unique;
    unique.reserve (std::max ((size_t) Snapshot::maxCopied, armed.size()));

    for (const auto& lane : armed)
        if (std::find (unique.begin(), unique.end(), lane) == unique.end())
            unique.push_back (lane);

    const std::lock_guard<std::mutex> lock (mutex);
    lanes.swap (unique); // the old storage is freed here, on the message thread
}

void ArmedLanes::setLaneArmed (Lane lane, bool armed)
{
    std::vector<Lane> next;
    {
        // The scope must end before setArmedLanes, which locks the same non-recursive mutex.
        const std::lock_guard<std::mutex> lock (mutex);
        next = lanes;
    }

    const auto it = std::find (next.begin(), next.end(), lane);

    if (armed && it == next.end())
        next.push_back (lane);
    else if (! armed && it != next.end())
        next.erase (it);

    setArmedLanes (next);
}

bool ArmedLanes::isLaneArmed (Lane lane)
{
    const std::lock_guard<std::mutex> lock (mutex);
    return std::find (lanes.begin(), lanes.end(), lane) != lanes.end();
}

void ArmedLanes::copyArmedLanes (Snapshot& into) noexcept
{
    into.count = 0;

    if (! tryLockArmedLanes())
        return;

    // Lanes beyond the first 1024 are left out of the snapshot.
    const auto n = std::min ((int) lanes.size(), Snapshot::maxCopied);
    std::copy_n (lanes.begin(), n, into.lanes.begin());
    into.count = n;
    unlockArmedLanes();
}

} // namespace velmora::processor
