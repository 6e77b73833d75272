/*
 * Moves the notes of channels 2 to 15 onto output channels taken in turn from a configured range,
 * so that a new note tends to get a channel without sounding notes. rewrite first picks the new
 * channels, then copies the events into scratch and swaps it with the buffer. The channel map,
 * held-note counts, cursor and the record of announced channels last from block to block until
 * configure resets them.
 */
#include "processor/plugin/block/ChannelRotator.h"

#include "processor/plugin/block/MidiBufferCopy.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void ChannelRotator::configure (int firstChannel, int lastChannel) noexcept
{
    first = juce::jlimit (1, 15, firstChannel);
    // The range holds at least one channel, which keeps the modulo below from dividing by zero.
    last = juce::jlimit (first, 15, lastChannel);
    rpnSent.fill (false);
    held.fill (0);
    cursor = 0;

    map[0] = 0;
    map[1] = 1;
    map[16] = 16;

    for (int k = 2; k <= 15; ++k)
        map[(size_t) k] = first + ((k - 2) % (last - first + 1));
}

void ChannelRotator::announce (int channel, int value, int sample) noexcept
{
    const auto add = [this, channel, sample] (int controller, int v)
    {
        const juce::uint8 bytes[] = { (juce::uint8) (0xB0 | (channel - 1)), (juce::uint8) controller, (juce::uint8) v };
        scratch.addEvent (bytes, 3, sample);
    };

    // Controllers 101 and 100 select RPN 0, the pitch bend range, so they must precede the data
    // entry in 6 and 38.
    add (101, 0);
    add (100, 0);
    add (6, juce::jlimit (0, 96, value));
    add (38, 0);
}

void ChannelRotator::rewrite (juce::MidiBuffer& buffer, int bendRange,
                              const std::array<int, 17>* fixedChannels) noexcept
{
    // Pass 1: the first note-on of each member channel in this block chooses its new output channel.
    std::array<int, 17> newChannel {}, switchPoint {};
    std::array<bool, 17> taken {};
    const int n = last - first + 1;

    for (const auto meta : buffer)
    {
        const auto* d = meta.data;

        if (meta.numBytes < 3 || (d[0] & 0xF0) != 0x90 || d[2] == 0)
            continue;

        const int ch = (d[0] & 0x0F) + 1;

        if (ch < 2 || ch > 15 || newChannel[(size_t) ch] != 0)
            continue;

        switchPoint[(size_t) ch] = meta.samplePosition;
        int chosen = 0;

        // A valid fixed channel wins even if it has held notes, and leaves the cursor where it is.
        if (fixedChannels != nullptr && (*fixedChannels)[(size_t) ch] >= 1 && (*fixedChannels)[(size_t) ch] <= 15)
            chosen = (*fixedChannels)[(size_t) ch];

        for (int i = 0; i < n && chosen == 0; ++i)
        {
            const int candidate = first + (cursor + i) % n;

            // The held counts date from the end of the previous block; taken covers choices made
            // in this one. With range 2 to 4, cursor 1 and channel 3 busy, 4 is chosen and the
            // cursor wraps to 0.
            if (held[(size_t) candidate] == 0 && ! taken[(size_t) candidate])
            {
                chosen = candidate;
                cursor = (cursor + i + 1) % n;
            }
        }

        if (chosen == 0)
        {
            // No channel is free, so the next in turn is shared.
            chosen = first + cursor % n;
            cursor = (cursor + 1) % n;
        }

        taken[(size_t) chosen] = true;
        newChannel[(size_t) ch] = chosen;
    }

    // Pass 2: every event onto its output channel.
    scratch.clear();
    midicopy::OrderedAppend appended (scratch);
    std::array<bool, 17> switched {};
    bool sawDataEntry = false;
    int dataEntryValue = 0, dataEntrySample = 0;

    for (const auto meta : buffer)
    {
        const auto* d = meta.data;
        const int pos = meta.samplePosition;

        if (meta.numBytes < 1 || d[0] >= 0xF0 || (d[0] & 0x0F) == 15)
        {
            appended.add (d, meta.numBytes, pos);
            continue;
        }

        const int type = d[0] & 0xF0;
        const int ch = (d[0] & 0x0F) + 1;
        const bool isController = type == 0xB0 && meta.numBytes >= 3;

        if (ch == 1)
        {
            // Bend range messages on channel 1 are dropped; its other events pass unchanged.
            if (! (isController && (d[1] == 6 || d[1] == 38 || d[1] == 100 || d[1] == 101)))
                appended.add (d, meta.numBytes, pos);

            continue;
        }

        const bool noteOn = type == 0x90 && meta.numBytes >= 3 && d[2] > 0;
        const bool noteOff = type == 0x80 || (type == 0x90 && meta.numBytes >= 3 && d[2] == 0);
        const bool centredBend = type == 0xE0 && meta.numBytes >= 3 && (d[1] | (d[2] << 7)) == 8192;
        const int fresh = newChannel[(size_t) ch];
        int out = map[(size_t) ch];

        // With the note-on at sample 100, a bend at 98 stays on the old channel, while one at 99
        // goes ahead to the new channel to prepare the note. A note-off or centred bend at 100
        // before the note-on still belongs to the old note.
        if (fresh != 0)
        {
            const int at = switchPoint[(size_t) ch];

            if (noteOn)
            {
                out = fresh;
                switched[(size_t) ch] = true;
            }
            else if (pos < at - 1)
            {
                out = map[(size_t) ch];
            }
            else if (pos == at && ! switched[(size_t) ch] && (noteOff || centredBend))
            {
                out = map[(size_t) ch];
            }
            else if (noteOff)
            {
                out = switched[(size_t) ch] ? fresh : map[(size_t) ch];
            }
            else
            {
                out = fresh;
            }
        }

        if (out < 1 || out > 16)
            out = ch;

        if (isController && d[1] == 6)
        {
            rpnSent[(size_t) out] = true;
            sawDataEntry = true;
            dataEntryValue = d[2];
            dataEntrySample = pos;
        }

        // A channel with no data entry since configure gets its bend range before its first note.
        if (noteOn && fresh != 0 && out == fresh && ! rpnSent[(size_t) out] && sendRpn)
        {
            announce (out, bendRange, juce::jmax (pos - 1, 0));
            rpnSent[(size_t) out] = true;
        }

        juce::uint8 bytes[3] = { (juce::uint8) (type | (out - 1)), meta.numBytes > 1 ? d[1] : (juce::uint8) 0,
                                 meta.numBytes > 2 ? d[2] : (juce::uint8) 0 };
        appended.add (bytes, juce::jmin (meta.numBytes, 3), pos);

        // A stray note-off must not push the count below zero, or the channel would never test as
        // free properly.
        if (noteOn)
            ++held[(size_t) out];
        else if (noteOff)
            held[(size_t) out] = juce::jmax (0, held[(size_t) out] - 1);
    }

    // Passes the last data entry on to the rest of the range, so later notes find it set.
    if (sawDataEntry && sendRpn)
        for (int c = first; c <= last; ++c)
            if (! rpnSent[(size_t) c])
            {
                announce (c, dataEntryValue, dataEntrySample);
                rpnSent[(size_t) c] = true;
            }

    // Only now, since the second pass needs the old map for events before the switch.
    for (int c = 2; c <= 15; ++c)
        if (newChannel[(size_t) c] != 0)
            map[(size_t) c] = newChannel[(size_t) c];

    buffer.swapWith (scratch);
    scratch.clear();
}

} // namespace velmora::processor
