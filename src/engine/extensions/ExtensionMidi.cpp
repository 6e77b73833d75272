/*
 * Translates between script event objects and the bytes of a standard MIDI file. Writing sorts
 * each track's events by absolute tick, turns the ticks into gaps and collects the track in a
 * buffer, because its length must stand before its data. Reading lets JUCE parse the file and
 * makes an object from each message kind the writer also knows. Either direction stops at the
 * first error with an empty result, and both count events over all the tracks together.
 */
#include "engine/extensions/ExtensionMidi.h"

#include "model/notes/text/NumberText.h"
#include "model/platform/SafeText.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
namespace
{
constexpr int maxTracks = 64;
constexpr juce::int64 maxEvents = 2000000;
// The largest number that four groups of seven bits can hold, 2^28 - 1, which is the longest gap
// the file format can express.
constexpr juce::int64 maxDelta = 268435455;

// Collects groups of seven bits from the low end, then writes them from the high end, with the top
// bit set on all but the last byte. 480 splits into 0x60 and 3 and is written as 0x83 0x60; zero
// still takes one byte. A value above maxDelta would lose its upper bits, so callers limit it
// first.
void writeVariableLength (juce::MemoryOutputStream& out, juce::uint32 value)
{
    juce::uint8 bytes[4];
    int count = 0;

    do
    {
        bytes[count++] = (juce::uint8) (value & 0x7f);
        value >>= 7;
    } while (value != 0 && count < 4);

    while (count > 0)
    {
        --count;
        out.writeByte ((char) (bytes[count] | (count > 0 ? 0x80 : 0)));
    }
}

// Writes the highest byte first, as the format's fixed-size numbers need: 480 in two bytes is 0x01
// 0xe0.
void writeBigEndian (juce::MemoryOutputStream& out, juce::uint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.writeByte ((char) ((value >> (8 * i)) & 0xff));
}

// The fallback stands in only for a missing key. Text without a leading number reads as 0 and is
// then limited, so a note of "abc" becomes 0, not 60, and channel 20 becomes 16.
int intOf (const juce::var& event, const char* key, int fallback, int low, int high)
{
    const auto value = event.getProperty (key, fallback);
    const auto number = value.isString() ? value.toString().getIntValue() : (int) value;
    return juce::jlimit (low, high, number);
}

// As with intOf, text that is no number gives 0 and not the fallback. There is no range here; the
// callers limit the result themselves.
double numberOf (const juce::var& event, const char* key, double fallback)
{
    const auto value = event.getProperty (key, fallback);
    return value.isString() ? readNumber (value.toString()).value_or (0.0) : (double) value;
}

/** The event's bytes after its delta; false (with error) for a type this codec does not know. */
bool writeEvent (juce::MemoryOutputStream& out, const juce::var& event, juce::String& error)
{
    const auto type = event.getProperty ("type", {}).toString();
    // Scripts count channels from 1, the status byte from 0 in its low four bits: a noteOn on
    // channel 10 starts with 0x99. The meta events below have no channel and ignore it.
    const auto channel = (juce::uint8) (intOf (event, "channel", 1, 1, 16) - 1);
    const auto byte = [&out] (int value) { out.writeByte ((char) value); };

    if (type == "noteOn" || type == "noteOff")
    {
        byte ((type == "noteOn" ? 0x90 : 0x80) + channel);
        byte (intOf (event, "note", 60, 0, 127));
        byte (intOf (event, "velocity", type == "noteOn" ? 100 : 0, 0, 127));
    }
    else if (type == "pitchBend")
    {
        // The 14-bit value goes out as two 7-bit halves, low half first. The centre, 8192, becomes
        // 0x00 0x40.
        const auto value = intOf (event, "value", 8192, 0, 16383);
        byte (0xe0 + channel);
        byte (value & 0x7f);
        byte (value >> 7);
    }
    else if (type == "cc")
    {
        byte (0xb0 + channel);
        byte (intOf (event, "cc", 7, 0, 127));
        byte (intOf (event, "value", 0, 0, 127));
    }
    else if (type == "program")
    {
        byte (0xc0 + channel);
        byte (intOf (event, "value", 0, 0, 127));
    }
    else if (type == "polyPressure")
    {
        byte (0xa0 + channel);
        byte (intOf (event, "note", 60, 0, 127));
        byte (intOf (event, "value", 0, 0, 127));
    }
    else if (type == "timeSignature")
    {
        // The file stores the denominator as a power of two: 8 is written as 3. One that is no
        // power of two goes up to the next, so 6 is also written as 3 and reads back as 8.
        const auto denominator = intOf (event, "den", 4, 1, 64);
        int exponent = 0;

        while ((1 << exponent) < denominator)
            ++exponent;

        byte (0xff);
        byte (0x58);
        byte (0x04);
        byte (intOf (event, "num", 4, 1, 64));
        byte (exponent);
        byte (24);
        byte (8);
    }
    else if (type == "pressure")
    {
        byte (0xd0 + channel);
        byte (intOf (event, "value", 0, 0, 127));
    }
    else if (type == "tempo")
    {
        // The file holds microseconds per quarter note, not BPM: 120 BPM becomes 500000, the bytes
        // 0x07 0xa1 0x20.
        const auto bpm = juce::jlimit (1.0, 999.0, numberOf (event, "bpm", 120.0));
        // Below about 3.58 BPM the quarter note no longer fits three bytes: the slowest that does is written.
        const auto micros = (juce::uint32) juce::jmin (16777215.0, std::round (60000000.0 / bpm));
        byte (0xff);
        byte (0x51);
        byte (0x03);
        writeBigEndian (out, micros, 3);
    }
    else if (type == "trackName")
    {
        const auto text = event.getProperty ("text", {}).toString();
        // The limit counts UTF-8 bytes, not characters, and keeps the length field to a single
        // byte.
        const auto length = juce::jmin ((int) text.getNumBytesAsUTF8(), 127);
        byte (0xff);
        byte (0x03);
        writeVariableLength (out, (juce::uint32) length);
        out.write (text.toRawUTF8(), (size_t) length);
    }
    else
    {
        error =
            "unknown event type '" + type
            + "' (noteOn, noteOff, pitchBend, cc, program, pressure, polyPressure, tempo, timeSignature, trackName)";
        return false;
    }

    return true;
}

// The returned var shares ownership of the object, so properties the caller sets later through
// getDynamicObject() land in the same event.
juce::var makeEvent (int tick, const char* type)
{
    auto* event = new juce::DynamicObject();
    event->setProperty ("tick", tick);
    event->setProperty ("type", type);
    return juce::var (event);
}
} // namespace

juce::MemoryBlock scriptToMidiFile (const juce::var& spec, juce::String& error)
{
    // The upper limit keeps the top bit of the 16-bit field clear; with that bit set, the field
    // would mean SMPTE timing instead of ticks per quarter note.
    const auto ppq = juce::jlimit (24, 15360, (int) spec.getProperty ("ppq", 480));
    // A missing "tracks" and one that is not an array both give a null pointer here, and so the
    // same message as an empty array.
    const auto* tracks = spec.getProperty ("tracks", {}).getArray();

    if (tracks == nullptr || tracks->isEmpty())
    {
        error = "midi.write needs tracks: [[events...]]";
        return {};
    }

    if (tracks->size() > maxTracks)
    {
        error = "at most 64 tracks";
        return {};
    }

    juce::MemoryOutputStream file;
    file.write ("MThd", 4);
    writeBigEndian (file, 6, 4);
    // Format 0 is for a single track, format 1 for several played together.
    writeBigEndian (file, tracks->size() == 1 ? 0 : 1, 2);
    writeBigEndian (file, (juce::uint32) tracks->size(), 2);
    writeBigEndian (file, (juce::uint32) ppq, 2);
    juce::int64 eventCount = 0;

    for (const auto& track : *tracks)
    {
        const auto* events = track.getArray();

        if (events == nullptr)
        {
            error = "each track is an array of events";
            return {};
        }

        // Counted before the entries are built, so a track that breaks the limit is refused
        // without being copied.
        eventCount += events->size();

        if (eventCount > maxEvents)
        {
            error = "more than 2,000,000 events";
            return {};
        }

        // Points into the script's own array instead of copying the event, so spec must stay
        // unchanged while the entries are in use.
        struct Entry
        {
            juce::int64 tick;
            const juce::var* event;
        };

        std::vector<Entry> entries;
        entries.reserve ((size_t) events->size());

        for (const auto& event : *events)
        {
            const auto tick = numberOf (event, "tick", 0.0);
            // Infinite and not-a-number ticks become 0. The limits keep the conversion to a 64-bit
            // integer defined, and a fraction is dropped: 10.7 becomes 10.
            const auto clamped = std::isfinite (tick) ? juce::jlimit (-9.0e15, 9.0e15, tick) : 0.0;
            entries.push_back ({ (juce::int64) clamped, &event });
        }

        // Stability matters: events on the same tick keep the script's order, so a noteOff listed
        // before a noteOn for the same note stays before it.
        std::stable_sort (entries.begin(), entries.end(),
                          [] (const Entry& a, const Entry& b) { return a.tick < b.tick; });

        juce::MemoryOutputStream data;
        juce::int64 previous = 0;

        for (const auto& entry : entries)
        {
            // Negative ticks move to 0 only after the sort, so they keep their order among
            // themselves. Ticks of -5, 480 and 960 give gaps of 0, 480 and 480.
            const auto tick = juce::jmax ((juce::int64) 0, entry.tick);
            writeVariableLength (data, (juce::uint32) juce::jlimit ((juce::int64) 0, maxDelta, tick - previous));

            if (! writeEvent (data, *entry.event, error))
                return {};

            previous = tick;
        }

        // The end-of-track event, with a gap of 0, closes every track, even one without events.
        // Scripts neither supply it nor get it back when reading.
        data.writeByte (0);
        data.writeByte ((char) 0xff);
        data.writeByte (0x2f);
        data.writeByte (0);

        file.write ("MTrk", 4);
        writeBigEndian (file, (juce::uint32) data.getDataSize(), 4);
        file.write (data.getData(), data.getDataSize());
    }

    return file.getMemoryBlock();
}

juce::var midiFileToScript (const void* data, size_t size, juce::String& error)
{
    juce::MidiFile midi;
    // The stream reads the caller's memory without copying it, so data must stay valid until the
    // file is parsed.
    juce::MemoryInputStream stream (data, size, false);
    int format = 0;

    // A header chunk alone takes 14 bytes, so anything shorter cannot be a MIDI file. The "true"
    // asks JUCE to add missing note-offs, so the result can hold noteOff events that are not in
    // the file.
    if (size < 14 || ! midi.readFrom (stream, true, &format))
    {
        error = "not a standard MIDI file";
        return {};
    }

    // JUCE gives ticks per quarter note as a positive number and SMPTE timing as a negative one;
    // zero is refused as well.
    if (midi.getTimeFormat() <= 0)
    {
        error = "SMPTE-timed MIDI files are not supported";
        return {};
    }

    juce::Array<juce::var> tracks;
    juce::int64 eventCount = 0;

    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const auto& sequence = *midi.getTrack (t);
        juce::Array<juce::var> events;

        for (const auto* holder : sequence)
        {
            // Messages of kinds that are skipped further down count towards the limit too.
            if (++eventCount > maxEvents)
            {
                error = "more than 2,000,000 events";
                return {};
            }

            const auto& message = holder->message;
            // The time stamps are absolute ticks, as the file is never converted to seconds. The
            // limits keep the rounded value within an int.
            const auto tick = (int) std::llround (juce::jlimit (-2.0e9, 2.0e9, message.getTimeStamp()));
            juce::var event;

            if (message.isNoteOn())
            {
                event = makeEvent (tick, "noteOn");
                event.getDynamicObject()->setProperty ("note", message.getNoteNumber());
                event.getDynamicObject()->setProperty ("velocity", (int) message.getVelocity());
            }
            else if (message.isNoteOff())
            {
                // A note-on with velocity 0 also arrives here, since JUCE treats it as a note-off;
                // the script sees noteOff with velocity 0.
                event = makeEvent (tick, "noteOff");
                event.getDynamicObject()->setProperty ("note", message.getNoteNumber());
                event.getDynamicObject()->setProperty ("velocity", (int) message.getVelocity());
            }
            else if (message.isPitchWheel())
            {
                event = makeEvent (tick, "pitchBend");
                event.getDynamicObject()->setProperty ("value", message.getPitchWheelValue());
            }
            else if (message.isController())
            {
                event = makeEvent (tick, "cc");
                event.getDynamicObject()->setProperty ("cc", message.getControllerNumber());
                event.getDynamicObject()->setProperty ("value", message.getControllerValue());
            }
            else if (message.isProgramChange())
            {
                event = makeEvent (tick, "program");
                event.getDynamicObject()->setProperty ("value", message.getProgramChangeNumber());
            }
            else if (message.isChannelPressure())
            {
                event = makeEvent (tick, "pressure");
                event.getDynamicObject()->setProperty ("value", message.getChannelPressureValue());
            }
            else if (message.isAftertouch())
            {
                event = makeEvent (tick, "polyPressure");
                event.getDynamicObject()->setProperty ("note", message.getNoteNumber());
                event.getDynamicObject()->setProperty ("value", message.getAfterTouchValue());
            }
            else if (message.isTempoMetaEvent())
            {
                event = makeEvent (tick, "tempo");
                // The lower bound prevents a division by zero for a tempo of 0. An ordinary 0.5
                // seconds per quarter note gives 120.
                event.getDynamicObject()->setProperty (
                    "bpm", 60.0 / juce::jmax (0.000001, message.getTempoSecondsPerQuarterNote()));
            }
            else if (message.isTimeSignatureMetaEvent())
            {
                int numerator = 4, denominator = 4;
                message.getTimeSignatureInfo (numerator, denominator);
                event = makeEvent (tick, "timeSignature");
                event.getDynamicObject()->setProperty ("num", numerator);
                event.getDynamicObject()->setProperty ("den", denominator);
            }
            else if (message.isTrackNameEvent())
            {
                event = makeEvent (tick, "trackName");
                const auto* text = reinterpret_cast<const char*> (message.getMetaEventData());
                event.getDynamicObject()->setProperty (
                    "text", stringFromUtf8Strictly (text, (size_t) juce::jmax (0, message.getMetaEventLength())));
            }
            else
            {
                // Other kinds, such as system exclusive, leave no trace. The track itself is still
                // added, if need be as an empty array, so track positions match the file.
                continue;
            }

            // Meta events report channel 0, so tempo, timeSignature and trackName objects have no
            // "channel".
            if (message.getChannel() > 0)
                event.getDynamicObject()->setProperty ("channel", message.getChannel());

            events.add (event);
        }

        tracks.add (events);
    }

    auto* result = new juce::DynamicObject();
    result->setProperty ("ppq", (int) midi.getTimeFormat());
    // For information only: scriptToMidiFile does not read it and chooses the format from the
    // number of tracks.
    result->setProperty ("format", format);
    result->setProperty ("tracks", tracks);
    return juce::var (result);
}
} // namespace extensions

} // namespace velmora::engine
