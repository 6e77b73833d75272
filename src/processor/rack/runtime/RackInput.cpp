/*
 * Turns each block's MIDI and note list into state that other threads can read without locks.
 * scanBlock rolls the tag table over and then walks the MIDI, writing each channel's note and
 * controller values through notePeakValue, while publishActivity works from the note list alone
 * and ORs bits into masks that stay set until a reader clears them. The values are independent of
 * each other, so relaxed atomics are enough.
 */
#include "processor/rack/runtime/RackInput.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

void notePeakValue (std::atomic<float>& latest, std::atomic<float>& peak, float value) noexcept
{
    latest.store (value, std::memory_order_relaxed);
    const auto p = peak.load (std::memory_order_relaxed);

    // Every comparison with NaN is false, so without the first test a cleared peak would stay NaN
    // for good. The signed value is stored: -0.6 replaces 0.5 and stays negative.
    if (std::isnan (p) || std::abs (value) > std::abs (p))
        peak.store (value, std::memory_order_relaxed);
}

RackInputState::RackInputState()
{
    // Zero is a real tag, stored for note-ons without a list entry, so the arrays' zero
    // initialisation cannot mean "none yet".
    tagsNow.fill (noTag);
    tagsLast.fill (noTag);
}

void RackInputState::scanBlock (const juce::MidiBuffer& midi, const NoteColumns& notes) noexcept
{
    // Has to precede the loop, which overwrites tagsNow. The table is not cleared, so a channel
    // without a note-on keeps its earlier tag.
    tagsLast = tagsNow;
    std::array<bool, 256> taken {};
    // Bounded by the size of taken, which all lookups of this block share.
    const auto count = juce::jlimit (0, 256, notes.count);

    for (const auto meta : midi)
    {
        // Lets through channel messages alone, which keeps the channel computed below within 1 to
        // 16 and rejects SysEx and system messages.
        if (meta.numBytes < 1 || meta.numBytes > 3 || meta.data[0] < 0x80 || meta.data[0] > 0xef)
            continue;

        const auto status = meta.data[0] & 0xf0;
        const auto channel = (meta.data[0] & 0x0f) + 1;
        const auto d1 = meta.numBytes > 1 ? (int) meta.data[1] : 0;
        const auto d2 = meta.numBytes > 2 ? (int) meta.data[2] : 0;
        auto& in = channels[(size_t) channel];

        if (status == 0x90 && d2 > 0)
        {
            auto tag = 0;

            if (notes.notes != nullptr)
                if (const auto entry =
                        findNoteListEntry (notes.notes, notes.playChannels, count, taken.data(), d1, channel);
                    entry >= 0 && notes.tags != nullptr)
                    tag = notes.tags[entry];

            in.note.store (d1, std::memory_order_relaxed);
            in.velocity.store (d2, std::memory_order_relaxed);
            in.tag.store (tag, std::memory_order_relaxed);
            tagsNow[(size_t) channel] = tag;
        }
        else if (status == 0x80 || status == 0x90)
        {
            // A note-on with velocity 0 also lands here. With 60 and then 64 held, releasing 60
            // leaves 64 showing.
            if (in.note.load (std::memory_order_relaxed) == d1)
                in.note.store (-1, std::memory_order_relaxed);
        }
        else if (status == 0xe0)
        {
            // The low seven bits come first: bytes 0 and 64 give 8192 and so 0.0, bytes 0 and 0
            // give -1.0, and 127 and 127 give 8191/8192.
            notePeakValue (in.bend.value, in.bend.peak, (float) ((d1 | (d2 << 7)) - 8192) / 8192.0f);
        }
        else if (status == 0xd0)
        {
            notePeakValue (in.pressure.value, in.pressure.peak, (float) d1 / 127.0f);
        }
        else if (status == 0xb0)
        {
            if (d1 == 74)
                notePeakValue (in.brightness.value, in.brightness.peak, (float) d2 / 127.0f);
            else if (d1 == 10)
                notePeakValue (in.pan.value, in.pan.peak, (float) (d2 - 64) / 64.0f);
            else if (d1 == 120 || d1 == 123)
                in.note.store (-1, std::memory_order_relaxed);
        }
    }
}

void RackInputState::publishActivity (const NoteColumns& notes) noexcept
{
    std::uint32_t tags = 0, sources = 0;

    for (int i = 0; i < juce::jlimit (0, 256, notes.count); ++i)
    {
        const auto source = notes.sources != nullptr ? (int) notes.sources[i] & 15 : 0;
        const auto input = notes.inputChannels != nullptr ? (int) notes.inputChannels[i] : 0;
        const auto tag = notes.tags != nullptr ? (int) notes.tags[i] & 31 : 0;

        // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, so such
        // channels are left out.
        if (input >= 0 && input < 32)
            inputChannelsSeen[(size_t) source].fetch_or (1u << input, std::memory_order_relaxed);

        tags |= 1u << tag;
        sources |= 1u << source;
    }

    // A block without notes skips the atomic read-modify-write.
    if (tags != 0)
        tagsSeen.fetch_or (tags, std::memory_order_relaxed);

    if (sources != 0)
        sourcesSeen.fetch_or (sources, std::memory_order_relaxed);
}

} // namespace rack

} // namespace velmora::processor
