#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Copies the short MIDI events of each block into a FIFO for the editor's MIDI monitors.

    The audio thread feeds it (captureEvents) and moves its running sample count on (advance); one
    reader on another thread takes the entries out (read). Nothing here locks or allocates.
*/
class MidiMonitorTap
{
public:
    static constexpr int capacity = 4096;
    static constexpr std::uint8_t noChannelTag = 255;

    /** One event: its absolute sample time, where it came from and its bytes (0 where absent). */
    struct Entry
    {
        std::int64_t time = 0;
        std::uint8_t source = 0;
        std::uint8_t status = 0;
        std::uint8_t data1 = 0;
        std::uint8_t data2 = 0;
        std::uint8_t channelTag = noChannelTag;
    };

    void setEnabled (bool shouldBeEnabled) noexcept { enabled.store (shouldBeEnabled); }
    bool isEnabled() const noexcept { return enabled.load(); }

    /** Audio thread: adds the block's events of 1 to 3 bytes. channelTags (17 bytes, indexed by channel + 1)
        gives each event's channel tag; alternativeTags, when given, stands in for it on channels that had no
        note-on in this call. Stops for the block when the FIFO is full.
    */
    void captureEvents (const juce::MidiBuffer& midi, std::uint8_t sourceTag, const std::uint8_t* channelTags = nullptr,
                        const std::uint8_t* alternativeTags = nullptr) noexcept;

    /** Audio thread: the block's samples have gone by. */
    void advance (int numSamples) noexcept { sampleCount.fetch_add (numSamples, std::memory_order_relaxed); }

    std::int64_t getSampleCount() const noexcept { return sampleCount.load (std::memory_order_relaxed); }

    /** Reader: moves up to maxEntries entries into dest; returns how many. */
    int read (Entry* dest, int maxEntries) noexcept;

    int getNumReady() const noexcept { return fifo.getNumReady(); }

private:
    std::atomic<bool> enabled { false };
    std::atomic<std::int64_t> sampleCount { 0 };
    juce::AbstractFifo fifo { capacity };
    std::array<Entry, capacity> entries;
};

} // namespace velmora::processor
