#pragma once

#include "engine/notes/InstanceSettings.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

class VelmoraAudioProcessorTestAccess;

namespace velmora::processor
{

/** The loop range (kept in the settings, which save it) and the play range, written by the message thread
    and read by the block under a sequence counter: odd while a write is under way. A reader that finds it
    odd or changed tries again, at most four times, and otherwise keeps the last good copy.
*/
class TransportRanges
{
public:
    /** A consistent copy of the loop settings, read by the block under the sequence counter. */
    struct Record
    {
        double loopWrapStart = 0.0;
        double loopEndEffective = 16.0;
        bool playRangeActive = false;
        double playRangeStart = 0.0;
        double playRangeEnd = 0.0;
    };

    explicit TransportRanges (InstanceSettings& settingsToUse) noexcept
        : settings (settingsToUse)
    {
    }

    /** Message thread; nothing changes when the range is the same. */
    void setLoopRange (double wrapStart, double effectiveEnd);
    void setPlayRange (bool active, double start, double end);

    /** Audio thread: at most four attempts under the sequence counter, else the last good copy. */
    Record read() noexcept;

    /** Message thread (the one writer): the ranges as last set, without the counter. */
    Record readOnWriter() const noexcept;

private:
    InstanceSettings& settings;
    std::atomic<std::int32_t> transportSeq { 0 };
    std::atomic<bool> playRangeActive { false };
    std::atomic<double> playRangeStart { 0.0 };
    std::atomic<double> playRangeEnd { 0.0 };

    // Audio thread only: the last copy read under the counter.
    Record lastRead;

    friend class ::VelmoraAudioProcessorTestAccess;
    JUCE_DECLARE_NON_COPYABLE (TransportRanges)
};

} // namespace velmora::processor
