#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** What the performance report shows of the blocks: their timing, overruns, the peak level and audible
    clicks (with the samples around the first click of a block and the block's first events).

    The audio thread writes everything while the statistics are on; the message thread reads the atomics,
    and reads a click record only below getClickRecordCount while no hand-back is pending (a record is complete
    before it is counted, and the audio thread moves records only while a hand-back is pending).
*/
class BlockStatistics
{
public:
    static constexpr int maxClickRecords = 6;
    static constexpr int maxBlockEvents = 12;
    static constexpr int samplesAroundClick = 8;
    static constexpr int minTimedBlock = 16;
    static constexpr float maxLoad = 60.0f;

    struct ClickRecord
    {
        int blockSize = 0;
        int sampleIndex = 0;
        int eventCount = 0;
        bool playing = false;
        std::array<float, samplesAroundClick> samples {};
        std::array<std::uint8_t, maxBlockEvents> status {}, data1 {}, data2 {};
    };

    void setEnabled (bool shouldBeEnabled) noexcept { enabled.store (shouldBeEnabled); }
    bool isEnabled() const noexcept { return enabled.load(); }

    /** Message thread: every counter back to zero and the click records dropped. */
    void reset() noexcept;

    /** Audio thread: notes one event of the current block (the first 12 are kept). */
    void noteEvent (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) noexcept;

    int getClickRecordCount() const noexcept { return clickRecordCount.load (std::memory_order_acquire); }
    const ClickRecord& getClickRecord (int index) const noexcept { return clickRecords[(size_t) index]; }

    /** Message thread: hands back the first readCount click records (those it read). The audio thread drops them
        at its next block and moves the ones it counted since to the front, so a record is read once whatever the
        audio thread does meanwhile. Until then isClickHandBackPending is true and no record is to be read.
    */
    void clearClickRecords (int readCount) noexcept
    {
        if (readCount > 0)
            clickRecordsRead.store (readCount, std::memory_order_release);
    }

    bool isClickHandBackPending() const noexcept { return clickRecordsRead.load (std::memory_order_acquire) != 0; }

    std::atomic<int> lastBlockSize { 0 };
    std::atomic<std::int64_t> blocksTimed { 0 };
    std::atomic<double> maxBlockMs { 0.0 };
    std::atomic<int> minBlockSize { 0 };
    std::atomic<std::int64_t> overruns { 0 };
    std::atomic<std::int64_t> overrunsSinceShown { 0 };
    std::atomic<double> smoothedPeakMs { 0.0 };
    std::atomic<float> load { 0.0f };
    std::atomic<std::int64_t> clicks { 0 };
    std::atomic<float> peakMagnitude { 0.0f };

private:
    friend class BlockStats;

    std::atomic<bool> enabled { false };
    std::atomic<int> clickRecordCount { 0 };
    std::atomic<int> clickRecordsRead { 0 }; ///< records handed back by the message thread, 0: none
    std::array<ClickRecord, maxClickRecords> clickRecords;

    // Audio thread only: the previous block's last two samples and the current block's events.
    float previous1 = 0.0f, previous2 = 0.0f;
    int eventCount = 0;
    std::array<std::uint8_t, maxBlockEvents> eventStatus {}, eventData1 {}, eventData2 {};
};

/** The statistics of one block: made when the block starts, finished when it goes out of scope (or by an
    explicit finish). Does nothing while the statistics are off.
*/
class BlockStats
{
public:
    BlockStats (BlockStatistics& statistics, const juce::AudioBuffer<float>& audio, double sampleRate,
                bool playing) noexcept;
    ~BlockStats() { finish(); }

    void finish() noexcept;

private:
    BlockStatistics& stats;
    const juce::AudioBuffer<float>& audio;
    const double sampleRate;
    const bool playing;
    const bool enabled;
    bool finished = false;
    double startMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (BlockStats)
};

} // namespace velmora::processor
