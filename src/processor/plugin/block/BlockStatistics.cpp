/*
 * Measures blocks while the statistics are on. BlockStats takes the start time and empties the
 * event list, noteEvent fills that list, and finish scans channel 0 for clicks, then updates the
 * timing. The last two samples carry over between blocks, so a jump at a block boundary is seen
 * too. Click records reach the message thread through two atomic counters, one for records written
 * and one for records handed back.
 */
#include "processor/plugin/block/BlockStatistics.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

// Leaves the carried-over samples and the event list alone, as they belong to the audio thread.
void BlockStatistics::reset() noexcept
{
    lastBlockSize.store (0);
    blocksTimed.store (0);
    maxBlockMs.store (0.0);
    minBlockSize.store (0);
    overruns.store (0);
    overrunsSinceShown.store (0);
    smoothedPeakMs.store (0.0);
    load.store (0.0f);
    clicks.store (0);
    peakMagnitude.store (0.0f);
    clickRecordCount.store (0, std::memory_order_release);
    clickRecordsRead.store (0, std::memory_order_release);
}

void BlockStatistics::noteEvent (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) noexcept
{
    if (! isEnabled() || eventCount >= maxBlockEvents)
        return;

    eventStatus[(size_t) eventCount] = status;
    eventData1[(size_t) eventCount] = data1;
    eventData2[(size_t) eventCount] = data2;
    ++eventCount;
}

//==============================================================================
BlockStats::BlockStats (BlockStatistics& statistics, const juce::AudioBuffer<float>& audioIn, double rate,
                        bool isPlaying) noexcept
    : stats (statistics)
    , audio (audioIn)
    , sampleRate (rate)
    , playing (isPlaying)
    , enabled (statistics.isEnabled())
{
    if (enabled)
        startMs = juce::Time::getMillisecondCounterHiRes();

    // Happens even with the statistics off; events noted before this object is made are dropped.
    stats.eventCount = 0;
}

void BlockStats::finish() noexcept
{
    // The destructor calls this again after an explicit finish, so the flag keeps a block from
    // counting twice.
    if (finished || ! enabled)
        return;

    finished = true;
    const auto n = audio.getNumSamples();

    if (audio.getNumChannels() >= 1 && n >= 1)
    {
        const auto* x = audio.getReadPointer (0);
        const auto sampleAt = [&] (int i) noexcept
        {
            if (i >= 0)
                return i < n ? x[i] : 0.0f;

            return i == -1 ? stats.previous1 : (i == -2 ? stats.previous2 : 0.0f);
        };

        auto peak = 0.0f;

        for (int i = 0; i < n; ++i)
            peak = juce::jmax (peak, std::abs (x[i]));

        // A click: the second difference jumps above a threshold that grows with the level.
        const auto threshold = peak * 0.25f + 0.02f;
        int clickCount = 0, firstClick = -1;

        for (int i = 0; i < n; ++i)
        {
            // At a peak of 0.4 the threshold is 0.12: samples 0.1, 0.1, 0.3 give 0.2 and count, a
            // straight ramp gives 0.
            if (std::abs (sampleAt (i) - 2.0f * sampleAt (i - 1) + sampleAt (i - 2)) > threshold)
            {
                if (firstClick < 0)
                    firstClick = i;

                ++clickCount;
            }
        }

        // The records the message thread read go; the ones counted after its read move to the front
        if (const int read = stats.clickRecordsRead.load (std::memory_order_acquire); read > 0)
        {
            // With 5 counted and 3 read, records 3 and 4 move to slots 0 and 1 and the count
            // becomes 2.
            const int kept = juce::jmax (0, stats.clickRecordCount.load (std::memory_order_relaxed) - read);

            for (int k = 0; k < kept; ++k)
                stats.clickRecords[(size_t) k] = stats.clickRecords[(size_t) (read + k)];

            stats.clickRecordCount.store (kept, std::memory_order_release);
            // Stored last, so a reader that sees no hand-back pending also sees the moved records
            // and the new count.
            stats.clickRecordsRead.store (0, std::memory_order_release);
        }

        const auto records = stats.clickRecordCount.load (std::memory_order_relaxed);

        if (firstClick >= 0 && records < BlockStatistics::maxClickRecords)
        {
            auto& record = stats.clickRecords[(size_t) records];
            record.blockSize = n;
            record.sampleIndex = firstClick;
            record.eventCount = juce::jmin (stats.eventCount, BlockStatistics::maxBlockEvents);
            record.playing = playing;

            // For a click at sample 0 this stores two zeros, previous2, previous1, then samples 0
            // to 3.
            for (int k = 0; k < BlockStatistics::samplesAroundClick; ++k)
                record.samples[(size_t) k] = sampleAt (firstClick - 4 + k);

            record.status = stats.eventStatus;
            record.data1 = stats.eventData1;
            record.data2 = stats.eventData2;
            stats.clickRecordCount.store (records + 1, std::memory_order_release);
        }

        // Must come before previous1 is overwritten: a one-sample block shifts it into previous2.
        stats.previous2 = n >= 2 ? x[n - 2] : stats.previous1;
        stats.previous1 = x[n - 1];
        stats.clicks.fetch_add (clickCount);

        if (peak > stats.peakMagnitude.load())
            stats.peakMagnitude.store (peak);
    }

    // Timing, for blocks long enough to measure at a known rate.
    if (n < BlockStatistics::minTimedBlock || sampleRate <= 0.0)
        return;

    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - startMs;
    stats.blocksTimed.fetch_add (1);
    stats.lastBlockSize.store (n);

    if (elapsed > stats.maxBlockMs.load())
        stats.maxBlockMs.store (elapsed);

    const auto smallest = stats.minBlockSize.load();

    if (smallest == 0 || n < smallest)
        stats.minBlockSize.store (n);

    // Falls by 0.5% per timed block, so a 10 ms peak reads 9.95 after one quick block.
    stats.smoothedPeakMs.store (juce::jmax (stats.smoothedPeakMs.load() * 0.995, elapsed));

    // 480 samples at 48000 Hz allow 10 ms.
    const auto budgetMs = n / sampleRate * 1000.0;

    if (elapsed > budgetMs)
    {
        stats.overruns.fetch_add (1);
        stats.overrunsSinceShown.fetch_add (1);
        stats.load.store (juce::jmin (stats.load.load() + 1.0f, BlockStatistics::maxLoad));
    }
    else
    {
        // A load of 1 halves after about 700 blocks within budget.
        stats.load.store (stats.load.load() * 0.999f);
    }
}

} // namespace velmora::processor
