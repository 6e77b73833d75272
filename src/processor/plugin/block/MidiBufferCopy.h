#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Copies and appends of MIDI buffers for the block: juce::MidiBuffer::addEvent searches the buffer from its
    start for every event, so filling a buffer of n events costs n * n. These give the same buffer with one pass.
    None allocates while the target's storage has the room (as addEvent would not).
*/
namespace midicopy
{
/** target becomes an exact copy of source (its events are already in time order). */
inline void copyMidiBuffer (juce::MidiBuffer& target, const juce::MidiBuffer& source) noexcept
{
    if (&target == &source)
        return;

    target.data.clearQuick();
    target.data.addArray (source.data.begin(), source.data.size());
}

/** Adds events to a buffer as addEvent does; an event no earlier than the buffer's last is put at the end
    directly, and one that goes before it is looked for from the place of the previous such event when that was no
    later (a block's many sample-0 events ahead of a later host event are one walk, not one each). Events added to
    the buffer meanwhile by other code are seen (the last event is looked up again, the place forgotten).
*/
class OrderedAppend
{
public:
    explicit OrderedAppend (juce::MidiBuffer& target) noexcept
        : buffer (target)
    {
    }

    void add (const juce::uint8* bytes, int maxBytes, int samplePosition) noexcept
    {
        const auto length = channelMessageLength (bytes, maxBytes);
        auto& raw = buffer.data;

        if (raw.size() != knownSize)
            placeOffset = -1; // other code changed the buffer (a clear too)

        if (length <= 0)
        {
            buffer.addEvent (bytes, maxBytes, samplePosition); // the last event is looked up again
            return;
        }

        if (! raw.isEmpty() && samplePosition < lastTime())
        {
            // It goes before the last event (which moves along by its size), after every event no later than it:
            // those before the previous such event's place are all no later than that one.
            auto at = placeOffset >= 0 && samplePosition >= placeTime ? placeOffset : 0;

            while (at < raw.size() && juce::readUnaligned<juce::int32> (raw.begin() + at) <= samplePosition)
                at += eventSize (at);

            const auto total = insertAt (at, bytes, length, samplePosition);
            lastOffset += total;
            placeOffset = at + total;
            placeTime = samplePosition;
            knownSize = raw.size();
            return;
        }

        const auto at = raw.size();
        insertAt (at, bytes, length, samplePosition);
        lastOffset = at;
        knownSize = raw.size();
    }

private:
    static constexpr int headerSize = (int) (sizeof (juce::int32) + sizeof (juce::uint16));

    int eventSize (int offset) const noexcept
    {
        return headerSize
               + (int) juce::readUnaligned<juce::uint16> (buffer.data.begin() + offset + sizeof (juce::int32));
    }

    /** Writes the event in at offset as addEvent lays it out; returns its size in the buffer. */
    int insertAt (int offset, const juce::uint8* bytes, int length, int samplePosition) noexcept
    {
        const auto total = headerSize + length;
        buffer.data.insertMultiple (offset, 0, total);
        auto* d = buffer.data.begin() + offset;
        juce::writeUnaligned<juce::int32> (d, samplePosition);
        juce::writeUnaligned<juce::uint16> (d + sizeof (juce::int32), (juce::uint16) length);
        std::memcpy (d + headerSize, bytes, (size_t) length);
        return total;
    }

    /** The length addEvent keeps of a channel message; 0 for anything else (left to addEvent). */
    static int channelMessageLength (const juce::uint8* bytes, int maxBytes) noexcept
    {
        if (maxBytes < 1 || bytes[0] < 0x80 || bytes[0] >= 0xf0)
            return 0;

        return juce::jmin (maxBytes, juce::MidiMessage::getMessageLengthFromFirstByte (bytes[0]));
    }

    int lastTime() noexcept
    {
        const auto& raw = buffer.data;

        if (raw.size() != knownSize)
        {
            // Walk to the last event; a place found before the other code's change is forgotten.
            int offset = 0;
            placeOffset = -1;

            while (offset < raw.size())
            {
                lastOffset = offset;
                offset += eventSize (offset);
            }

            knownSize = raw.size();
        }

        return juce::readUnaligned<juce::int32> (raw.begin() + lastOffset);
    }

    juce::MidiBuffer& buffer;
    int lastOffset = 0, knownSize = -1;
    int placeOffset = -1, placeTime = 0; // just after the last event put before the buffer's last, and its time
};
} // namespace midicopy

} // namespace velmora::processor
