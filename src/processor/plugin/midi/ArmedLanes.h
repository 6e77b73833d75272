#pragma once

#include <array>
#include <mutex>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The lanes armed for recording controllers: each a controller (CC 0..127, -1 pitch wheel, -2 channel pressure)
    on a MIDI channel 1..16. The message thread replaces the list under its mutex; the audio thread only
    try-enters the mutex (tryLockArmedLanes) and, when it got it, copies the list into a fixed table.
*/
class ArmedLanes
{
public:
    struct Lane
    {
        int controller = 0;
        int channel = 1;

        bool operator== (const Lane& other) const noexcept
        {
            return controller == other.controller && channel == other.channel;
        }
    };

    /** What the audio thread copied for one block: at most the list's first maxCopied lanes. */
    struct Snapshot
    {
        static constexpr int maxCopied = 1024;

        std::array<Lane, maxCopied> lanes {};
        int count = 0;

        bool isArmed (int controller, int channel) const noexcept;
    };

    ArmedLanes() { lanes.reserve ((size_t) Snapshot::maxCopied); }

    /** Message thread: the armed lanes from now on (duplicates are kept once). */
    void setArmedLanes (const std::vector<Lane>& armed);

    /** Message thread: arms or disarms one lane. */
    void setLaneArmed (Lane lane, bool armed);
    /** Message thread: whether the lane is in the list. */
    bool isLaneArmed (Lane lane);

    /** Any thread: a non-blocking try of the list's mutex; unlockArmedLanes only after it returned true. */
    bool tryLockArmedLanes() noexcept { return mutex.try_lock(); }
    void unlockArmedLanes() noexcept { mutex.unlock(); }

    /** Audio thread: copies the list into the snapshot; when the list is busy, no lane counts as armed. */
    void copyArmedLanes (Snapshot& into) noexcept;

private:
    std::mutex mutex;
    std::vector<Lane> lanes;
};

} // namespace velmora::processor
