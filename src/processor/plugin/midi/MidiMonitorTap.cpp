/*
 * Passes short MIDI events from the audio thread to a single reader through a fixed ring of
 * entries. Event times are the running sample count plus the position in the block, so advance
 * belongs after the block's captures.
 */
#include "processor/plugin/midi/MidiMonitorTap.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void MidiMonitorTap::captureEvents (const juce::MidiBuffer& midi, std::uint8_t sourceTag,
                                    const std::uint8_t* channelTags, const std::uint8_t* alternativeTags) noexcept
{
    if (! isEnabled() || midi.isEmpty())
        return;

    const auto now = sampleCount.load (std::memory_order_relaxed);
    // Filled as the loop goes, so order matters: a bend ahead of its channel's first note-on takes
    // the alternative tag, one after it the normal tag.
    std::array<bool, 16> channelHasNote {};

    for (const auto meta : midi)
    {
        if (meta.numBytes < 1 || meta.numBytes > 3)
            continue;

        const auto status = meta.data[0];
        const auto data1 = meta.numBytes > 1 ? meta.data[1] : (std::uint8_t) 0;
        const auto data2 = meta.numBytes > 2 ? meta.data[2] : (std::uint8_t) 0;
        const auto isChannelMessage = status >= 0x80 && status < 0xF0;
        const auto channel = status & 0x0F;

        if (isChannelMessage && (status & 0xF0) == 0x90 && data2 > 0)
            channelHasNote[(size_t) channel] = true;

        auto* tags = channelTags;

        if (isChannelMessage && ! channelHasNote[(size_t) channel] && alternativeTags != nullptr)
            tags = alternativeTags;

        // The scope publishes the slot when it is destroyed at the end of this iteration, after
        // the entry is filled in.
        const auto scope = fifo.write (1);

        if (scope.blockSize1 + scope.blockSize2 < 1)
            return;

        auto& entry = entries[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
        entry.time = now + meta.samplePosition;
        entry.source = sourceTag;
        entry.status = status;
        entry.data1 = data1;
        entry.data2 = data2;
        // The low status bits count from 0 and the tables from 1: status 0x90 reads index 1.
        // System messages carry no channel and get noChannelTag.
        entry.channelTag = (isChannelMessage && tags != nullptr) ? tags[channel + 1] : noChannelTag;
    }
}

int MidiMonitorTap::read (Entry* dest, int maxEntries) noexcept
{
    const auto scope = fifo.read (juce::jmin (maxEntries, fifo.getNumReady()));
    int copied = 0;

    for (int i = 0; i < scope.blockSize1; ++i)
        dest[copied++] = entries[(size_t) (scope.startIndex1 + i)];

    // Second part of a read that wraps: five entries from index 4094 come from 4094 and 4095, then
    // 0 to 2.
    for (int i = 0; i < scope.blockSize2; ++i)
        dest[copied++] = entries[(size_t) (scope.startIndex2 + i)];

    return copied;
}

} // namespace velmora::processor
