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
    directly. Events added to the buffer meanwhile by other code are seen (the last event is looked up again).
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

        if (length <= 0)
        {
            buffer.addEvent (bytes, maxBytes, samplePosition); // the last event is looked up again
            return;
        }

        if (! raw.isEmpty() && samplePosition < lastTime())
        {
            // It goes before the last event, which moves along by its size.
            const auto before = raw.size();
            buffer.addEvent (bytes, maxBytes, samplePosition);
            lastOffset += raw.size() - before;
            knownSize = raw.size();
            return;
        }

        const auto at = raw.size();
        const auto total = (int) (sizeof (juce::int32) + sizeof (juce::uint16)) + length;
        raw.insertMultiple (at, 0, total);
        auto* d = raw.begin() + at;
        juce::writeUnaligned<juce::int32> (d, samplePosition);
        juce::writeUnaligned<juce::uint16> (d + sizeof (juce::int32), (juce::uint16) length);
        std::memcpy (d + sizeof (juce::int32) + sizeof (juce::uint16), bytes, (size_t) length);
        lastOffset = at;
        knownSize = raw.size();
    }

private:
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
            // Walk to the last event.
            int offset = 0;

            while (offset < raw.size())
            {
                lastOffset = offset;
                const auto size = juce::readUnaligned<juce::uint16> (raw.begin() + offset + sizeof (juce::int32));
                offset += (int) (sizeof (juce::int32) + sizeof (juce::uint16)) + (int) size;
            }

            knownSize = raw.size();
        }

        return juce::readUnaligned<juce::int32> (raw.begin() + lastOffset);
    }

    juce::MidiBuffer& buffer;
    int lastOffset = 0, knownSize = -1;
};
} // namespace midicopy

} // namespace velmora::processor
