/*
 * Feeds live messages into the block's output and decides which of them are recorded as consumed
 * or converted for the echo. playUiMessage gives channel-16 messages their target channel and
 * passes them to playLiveMessage, which writes them at sample 0 and settles whether they pass
 * through. placeTimedMessage has routing rules of its own and writes straight to the buffer it is
 * given. Two note sets last between calls: liveHeldMask marks notes whose note-on passed through,
 * while liveHeldNotes follows the channel-16 notes as they arrived, before any move. releaseHeld
 * empties both.
 */
#include "processor/plugin/block/ProcessorLivePlayer.h"

#include "engine/notes/NoteOnTable.h"
#include "processor/plugin/midi/ProcessorMidiInputs.h"

#include <cmath>
#include <cstring>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
constexpr std::uint8_t noteOffStatus = 0x80, noteOnStatus = 0x90, controllerStatus = 0xb0, pressureStatus = 0xd0,
                       wheelStatus = 0xe0;

int statusOf (const std::uint8_t* data) noexcept { return data[0] & 0xf0; }
bool isNoteOn (const std::uint8_t* data, int size) noexcept
{
    return size >= 3 && statusOf (data) == noteOnStatus && data[2] > 0;
}
// A note-on with velocity 0 is a note-off by MIDI convention, so isNoteOn and isNoteOff never both
// accept a message.
bool isNoteOff (const std::uint8_t* data, int size) noexcept
{
    return size >= 3 && (statusOf (data) == noteOffStatus || (statusOf (data) == noteOnStatus && data[2] == 0));
}
// Controllers 120 (all sound off) and 123 (all notes off) are treated alike.
bool isAllOff (const std::uint8_t* data, int size) noexcept
{
    return size >= 3 && statusOf (data) == controllerStatus && (data[1] == 120 || data[1] == 123);
}
bool isWheel (const std::uint8_t* data, int size) noexcept { return size >= 3 && statusOf (data) == wheelStatus; }
// The first data byte holds the low seven bits, so bytes 0 and 64 give 8192, the centre.
int wheelValue (const std::uint8_t* data) noexcept { return (data[1] & 0x7f) | ((data[2] & 0x7f) << 7); }

void setWheel (std::uint8_t* data, int value) noexcept
{
    data[1] = (std::uint8_t) (value & 0x7f);
    data[2] = (std::uint8_t) ((value >> 7) & 0x7f);
}

void onChannel (std::uint8_t* data, int channel) noexcept
{
    data[0] = (std::uint8_t) ((data[0] & 0xf0) | ((juce::jlimit (1, 16, channel) - 1) & 0x0f));
}

void addNoteOff (juce::MidiBuffer& midi, int channel, int note) noexcept
{
    const std::uint8_t off[] = { (std::uint8_t) (noteOffStatus | ((channel - 1) & 0x0f)), (std::uint8_t) note, 0 };
    midi.addEvent (off, 3, 0);
}

/** Only channel messages take another channel; system messages pass as they are. */
bool isChannelMessage (const std::uint8_t* data, int size) noexcept
{
    return size >= 1 && data[0] >= 0x80 && data[0] < 0xf0;
}
} // namespace

// Scales the distance from the centre so the pitch stays the same under the other range: with
// ranges 48 and 2, 8292 is 100 above the centre and becomes 8192 + 2400 = 10592. Bends beyond the
// target range stop at 0 or 16383. Limiting the ranges to at least 1 also rules out a division by
// zero.
int ProcessorLivePlayer::rescaleWheel (int value, int mpeBendRange, int monoBendRange) noexcept
{
    const auto scaled = std::lround ((double) (value - 8192) * juce::jlimit (1, 96, mpeBendRange)
                                     / juce::jlimit (1, 96, monoBendRange));
    return juce::jlimit (0, 16383, (int) scaled + 8192);
}

void ProcessorLivePlayer::playLiveMessage (const std::uint8_t* data, int size, const Switches& switches,
                                           Output& out) noexcept
{
    if (size <= 0)
        return;

    out.outMidi.addEvent (data, size, 0);
    out.inputs.recordNoteSource (out.playedNotes, data, size, (data[0] & 0x0f) + 1, 1);

    // From here on, pass affects only the echo buffers and the held mask; the message itself is
    // already in outMidi.
    bool pass = switches.liveThru;

    if (isNoteOn (data, size))
    {
        if (pass)
            liveHeldMask.set (data[1] & 0x7f);
    }
    else if (isNoteOff (data, size))
    {
        // A note that passed on its way down also passes on its way up, even if liveThru was
        // switched off in between; otherwise its echo would never end.
        pass = pass || liveHeldMask.test (data[1] & 0x7f);
        liveHeldMask.reset (data[1] & 0x7f);
    }
    else if (isAllOff (data, size))
    {
        const auto channel = (data[0] & 0x0f) + 1;

        // The all-off is spelled out as one note-off for each marked note, and the message itself
        // then counts as consumed.
        for (int note = 0; note < 128; ++note)
        {
            if (! liveHeldMask.test ((size_t) note))
                continue;

            addNoteOff (out.outMidi, channel, note);

            if (switches.convertForOutput)
                addNoteOff (out.echoPrefix, 1, note);
        }

        liveHeldMask.reset();
        pass = false;
    }
    else if (isWheel (data, size))
    {
        pass = pass && ! (switches.isPlaying && ! switches.wheelPassesWhilePlaying);
    }

    if (! pass)
    {
        out.echoConsumed.addEvent (data, size, 0);
        return;
    }

    // A message that passes unconverted needs no entry in either echo buffer.
    if (! switches.convertForOutput || ! isChannelMessage (data, size))
        return;

    // A converted message is recorded twice: the original as consumed, and a channel-1 copy in the
    // prefix that stands in for it.
    out.echoConsumed.addEvent (data, size, 0);

    std::uint8_t converted[3] {};
    const auto n = juce::jmin (size, 3);
    std::memcpy (converted, data, (size_t) n);
    onChannel (converted, 1);

    if (isWheel (data, size))
        setWheel (converted, rescaleWheel (wheelValue (data), switches.mpeBendRange, switches.monoBendRange));

    out.echoPrefix.addEvent (converted, n, 0);
}

bool ProcessorLivePlayer::playUiMessage (const ShortMidi& message, const RingContext& context, Output& out) noexcept
{
    const auto* data = message.bytes;
    const int size = message.size;

    if (size <= 0)
        return false;

    Switches switches;
    switches.liveThru = context.liveThru;
    switches.wheelPassesWhilePlaying = ! context.singleChannel;
    switches.isPlaying = context.playing;
    switches.mpeBendRange = context.mpeBendRange;
    switches.monoBendRange = context.monoBendRange;

    // The channel nibble counts from 0, so 15 is MIDI channel 16, the one that marks live input
    // here.
    const bool liveChannel = isChannelMessage (data, size) && (data[0] & 0x0f) == 15;
    bool resetLiveBend = false;

    if (liveChannel && context.pluginReady)
    {
        const auto target = context.singleChannel ? 1 : juce::jlimit (1, 16, context.memberChannel);

        if (isAllOff (data, size))
        {
            // The early return below skips followHeldNotes, so this set has to be cleared here.
            liveHeldNotes.reset();

            for (int note = 0; note < 128; ++note)
                if (liveHeldMask.test ((size_t) note))
                    addNoteOff (out.outMidi, target, note);

            liveHeldMask.reset();
            return false;
        }

        // Only the copy is changed, because followHeldNotes reads the original message at the end.
        ShortMidi moved = message;

        if (context.singleChannel && isWheel (data, size))
        {
            // With a single output channel, a live wheel is dropped while playing, and the result
            // stays false because no bend was written.
            if (context.playing)
                return false;

            setWheel (moved.bytes, rescaleWheel (wheelValue (data), context.mpeBendRange, context.monoBendRange));
            resetLiveBend = true;
        }

        onChannel (moved.bytes, target);

        // The last pressure, slide (controller 74) and pan (controller 10) go to the note's
        // channel first. All of these events sit at sample 0, where MidiBuffer keeps the order of
        // adding, so the note starts with its expression already set.
        if (! context.singleChannel && isNoteOn (data, size) && ! context.playing)
        {
            const std::uint8_t ch = (std::uint8_t) ((target - 1) & 0x0f);
            const std::uint8_t pressure[] = { (std::uint8_t) (pressureStatus | ch),
                                              (std::uint8_t) juce::jlimit (0, 127, context.lastPressure) };
            const std::uint8_t slide[] = { (std::uint8_t) (controllerStatus | ch), 74,
                                           (std::uint8_t) juce::jlimit (0, 127, context.lastSlide) };
            const std::uint8_t pan[] = { (std::uint8_t) (controllerStatus | ch), 10,
                                         (std::uint8_t) juce::jlimit (0, 127, context.lastPan) };
            playLiveMessage (pressure, 2, switches, out);
            playLiveMessage (slide, 3, switches, out);
            playLiveMessage (pan, 3, switches, out);
        }

        playLiveMessage (moved.bytes, moved.size, switches, out);
    }
    else
    {
        // Without a ready plugin the message keeps channel 16 in outMidi, and only its echo is
        // converted to channel 1, and only for single-channel output.
        switches.convertForOutput = liveChannel && ! context.pluginReady && context.singleChannel;
        playLiveMessage (data, size, switches, out);
    }

    if (liveChannel)
        followHeldNotes (message);

    return resetLiveBend;
}

void ProcessorLivePlayer::placeTimedMessage (const ShortMidi& message, bool pluginReady, bool singleChannel,
                                             juce::MidiBuffer& midi) noexcept
{
    const auto* data = message.bytes;
    const int size = message.size;

    if (size <= 0)
        return;

    ShortMidi placed = message;

    if (isChannelMessage (data, size) && (data[0] & 0x0f) == 15)
    {
        if (pluginReady)
        {
            if (! singleChannel)
                onChannel (placed.bytes, 15);
            else if (isWheel (data, size) || statusOf (data) == pressureStatus)
                return;
            else
                onChannel (placed.bytes, 1);
        }

        if (isNoteOn (data, size) || isNoteOff (data, size))
            followHeldNotes (message);
    }

    midi.addEvent (placed.bytes, size, 0);
}

// Expects the message as it arrived; masking with 0x7f keeps the index within the set's 128 notes.
void ProcessorLivePlayer::followHeldNotes (const ShortMidi& original) noexcept
{
    const auto* data = original.bytes;

    if (isNoteOn (data, original.size))
        liveHeldNotes.set (data[1] & 0x7f);
    else if (isNoteOff (data, original.size))
        liveHeldNotes.reset (data[1] & 0x7f);
    else if (isAllOff (data, original.size))
        liveHeldNotes.reset();
}

void ProcessorLivePlayer::releaseHeld (juce::MidiBuffer& midi, bool singleChannel) noexcept
{
    for (int note = 0; note < 128; ++note)
    {
        if (! liveHeldNotes.test ((size_t) note))
            continue;

        addNoteOff (midi, 16, note);
        addNoteOff (midi, singleChannel ? 1 : 14, note);
    }

    // Both sets are emptied together, so a late note-off for one of these notes does not pass on
    // an old mark.
    liveHeldNotes.reset();
    liveHeldMask.reset();
}

ProcessorLivePlayer::StatisticsEvent ProcessorLivePlayer::statisticsEventOf (const ShortMidi& message) noexcept
{
    StatisticsEvent e;
    const auto* data = message.bytes;
    const int size = message.size;

    if (size < 1)
        return e;

    const auto channel = (std::uint8_t) ((data[0] & 0x0f) + 1);
    const auto first = size >= 2 ? data[1] : (std::uint8_t) 0;
    const auto second = size >= 3 ? data[2] : (std::uint8_t) 0;
    // These are the defaults for the kinds below: the first data byte and the channel 1 to 16.
    // Note-ons and controllers replace the channel with their second data byte, the velocity or
    // controller value.
    e.data = first;
    e.value = channel;

    if (isNoteOn (data, size))
    {
        e.kind = 1;
        e.value = second;
    }
    else if (isNoteOff (data, size))
    {
        e.kind = 2;
    }
    else if (isWheel (data, size))
    {
        e.kind = 3;
        // Keeps the upper seven bits of the bend, so the centre 8192 is reported as 64.
        e.data = (std::uint8_t) (wheelValue (data) / 128);
    }
    else if (statusOf (data) == pressureStatus && size >= 2)
    {
        e.kind = 4;
    }
    else if (statusOf (data) == controllerStatus && size >= 3)
    {
        e.kind = 5;
        e.value = second;
    }

    return e;
}

} // namespace velmora::processor
