#include "engine/io/MidiFileEvents.h"

#include <algorithm>
#include <array>
#include <cstring>

// The reader follows the framework's MIDI file reader step by step, so that an import reads exactly the events the
// framework would give, in its order, without one allocation per event: the header (and a RIFF wrapper), the
// chunks, each track's delta times and running status, the sort that puts a note-off before a note-on at the same
// time, and the note-off made before a note-on of a key still sounding. System and meta events are parsed by the
// framework's own message constructor, so their lengths are its lengths.

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

bool MidiFileEvent::operator== (const MidiFileEvent& other) const noexcept
{
    return time == other.time && size == other.size && std::memcmp (data, other.data, sizeof (data)) == 0
           && isTempo == other.isTempo && std::memcmp (tempo, other.tempo, sizeof (tempo)) == 0;
}

namespace
{
std::uint32_t readBigEndian32 (const std::uint8_t* d) noexcept
{
    return ((std::uint32_t) d[0] << 24) | ((std::uint32_t) d[1] << 16) | ((std::uint32_t) d[2] << 8) | d[3];
}

std::uint16_t readBigEndian16 (const std::uint8_t* d) noexcept { return (std::uint16_t) ((d[0] << 8) | d[1]); }

/** A big-endian word from the bytes left, or false when fewer than its size are left. */
template <size_t bytes>
bool take (const std::uint8_t*& d, size_t& remaining, std::uint32_t& value) noexcept
{
    if (remaining < bytes)
        return false;

    value = bytes == 4 ? readBigEndian32 (d) : readBigEndian16 (d);
    d += bytes;
    remaining -= bytes;
    return true;
}

constexpr std::uint32_t tag (const char* t) noexcept
{
    return ((std::uint32_t) (std::uint8_t) t[0] << 24) | ((std::uint32_t) (std::uint8_t) t[1] << 16)
           | ((std::uint32_t) (std::uint8_t) t[2] << 8) | (std::uint32_t) (std::uint8_t) t[3];
}

MidiFileEvent systemEvent (const juce::MidiMessage& m)
{
    MidiFileEvent e;
    e.time = m.getTimeStamp();
    e.data[0] = m.getRawDataSize() > 0 ? m.getRawData()[0] : 0;

    // The framework's tempo, read only within the event: it reads a cut tempo's missing bytes from past its data.
    const auto* raw = m.getRawData();
    const int size = m.getRawDataSize();
    e.isTempo = size >= 2 && raw[0] == 0xff && raw[1] == 81;

    if (e.isTempo)
    {
        const auto* d = m.getMetaEventData();
        const auto offset = d - raw;

        for (int k = 0; k < 3; ++k)
            e.tempo[k] = offset + k < size ? d[k] : 0;
    }

    return e;
}

/** One track chunk's events in the order they were written. */
void readTrack (const std::uint8_t* data, int size, std::vector<MidiFileEvent>& events)
{
    double time = 0.0;
    std::uint8_t lastStatus = 0;

    while (size > 0)
    {
        // The delta time: at most four bytes, the last without its top bit (the framework's limit).
        std::uint32_t delay = 0;
        int delayBytes = 0;
        bool complete = false;

        for (const int limit = std::min (size, 4); delayBytes < limit && ! complete; ++delayBytes)
        {
            delay = (delay << 7) + (data[delayBytes] & 0x7fu);
            complete = (data[delayBytes] & 0x80) == 0;
        }

        if (! complete)
            break;

        data += delayBytes;
        size -= delayBytes;
        time += (int) delay;

        if (size <= 0)
            break;

        int used = 0;
        const bool running = data[0] < 0x80;
        const std::uint8_t status = running ? lastStatus : data[0];

        if (status < 0x80)
            break; // a data byte with no status before it

        if (status >= 0xf0)
        {
            const juce::MidiMessage m (data, size, used, lastStatus, time);

            if (used <= 0)
                break;

            events.push_back (systemEvent (m));
        }
        else
        {
            // A channel message: its length from its status; bytes past the track's end read as 0.
            const int length = juce::MidiMessage::getMessageLengthFromFirstByte (status);
            const std::uint8_t* first = running ? data : data + 1;
            const int available = running ? size : size - 1;
            MidiFileEvent e;
            e.time = time;
            e.size = (std::uint8_t) length;
            e.data[0] = status;

            if (length > 1)
                e.data[1] = available > 0 ? first[0] : 0;

            if (length > 2)
                e.data[2] = available > 1 ? first[1] : 0;

            used = (running ? -1 : 0) + std::min (length, available + 1);

            if (used <= 0)
                break;

            events.push_back (e);
        }

        size -= used;
        data += used;

        if ((status & 0xf0) != 0xf0)
            lastStatus = status;
    }
}

/** The framework's order within a track: by time, a note-off before a note-on of the same time. The comparison
    is the framework's, and so is the sort: an order that needs no change is left as it is.
*/
void sortTrack (std::vector<MidiFileEvent>& events)
{
    const auto before = [] (const MidiFileEvent& a, const MidiFileEvent& b)
    {
        if (a.time < b.time)
            return true;

        if (b.time < a.time)
            return false;

        return a.isNoteOff() && b.isNoteOn();
    };

    // Times never fall within a track, so the sort moves an event only past a note-on of its own time that it
    // follows. Without a note-off after a note-on of the same time nothing moves.
    bool needed = false;
    bool noteOnAtThisTime = false;

    for (size_t k = 0; k < events.size() && ! needed; ++k)
    {
        if (k > 0 && events[k].time != events[k - 1].time)
            noteOnAtThisTime = false;

        needed = noteOnAtThisTime && events[k].isNoteOff();
        noteOnAtThisTime = noteOnAtThisTime || events[k].isNoteOn();
    }

    if (needed)
        std::stable_sort (events.begin(), events.end(), before);
}

/** A note-off of velocity 0 for the note-on's channel and key, at its time. */
MidiFileEvent noteOffBefore (const MidiFileEvent& noteOn)
{
    MidiFileEvent off;
    off.time = noteOn.time;
    off.size = 3;
    off.data[0] = (std::uint8_t) (0x80 | (noteOn.data[0] & 0x0f));
    off.data[1] = (std::uint8_t) (noteOn.data[1] & 127);
    return off;
}

/** The framework's matching as it is written: each note-on in turn looks ahead for the next note-on or note-off
    of its channel and key byte, and a note-on found first gets a note-off before it. A damaged file's key bytes
    past 127 need it, as the note-off made for one has another key.
*/
void matchNoteOffsOneByOne (std::vector<MidiFileEvent>& events)
{
    for (size_t i = 0; i < events.size(); ++i)
    {
        if (! events[i].isNoteOn())
            continue;

        const auto status = events[i].data[0], key = events[i].data[1];

        for (size_t j = i + 1; j < events.size(); ++j)
        {
            const auto& e = events[j];

            if (e.data[1] != key || ! e.isChannelMessage() || (e.data[0] & 0x0f) != (status & 0x0f))
                continue;

            if (e.isNoteOff())
                break;

            if (e.isNoteOn())
            {
                auto off = noteOffBefore (events[i]);
                off.time = e.time;
                events.insert (events.begin() + (std::ptrdiff_t) j, off);
                break;
            }
        }
    }
}

/** A note-off of velocity 0 before each note-on whose key on its channel still sounds, at the note-on's time:
    the framework's matching in one pass, which gives the same events while every key byte is below 128.
*/
void matchNoteOffs (std::vector<MidiFileEvent>& events)
{
    // (channel, key) -> the last note-on or note-off of that key was a note-on.
    std::array<bool, 16 * 128> sounding {};
    std::vector<size_t> before;

    for (size_t k = 0; k < events.size(); ++k)
    {
        const auto& e = events[k];
        const bool on = e.isNoteOn(), off = e.isNoteOff();

        if (! on && ! off)
            continue;

        if (e.data[1] > 127)
        {
            matchNoteOffsOneByOne (events);
            return;
        }

        auto& key = sounding[(size_t) ((e.data[0] & 0x0f) * 128 + e.data[1])];

        if (on && key)
            before.push_back (k);

        key = on;
    }

    if (before.empty())
        return;

    std::vector<MidiFileEvent> matched;
    matched.reserve (events.size() + before.size());
    size_t next = 0;

    for (size_t k = 0; k < events.size(); ++k)
    {
        if (next < before.size() && before[next] == k)
        {
            matched.push_back (noteOffBefore (events[k]));
            ++next;
        }

        matched.push_back (events[k]);
    }

    events = std::move (matched);
}
} // namespace

bool readMidiFileEvents (const void* bytes, size_t size, MidiFileEvents& result)
{
    result = MidiFileEvents {};
    auto d = static_cast<const std::uint8_t*> (bytes);
    auto remaining = size;
    std::uint32_t word = 0;

    // The header, perhaps after a RIFF wrapper's first words.
    if (! take<4> (d, remaining, word))
        return false;

    if (word != tag ("MThd"))
    {
        if (word != tag ("RIFF"))
            return false;

        bool found = false;

        for (int i = 0; i < 8 && ! found; ++i)
        {
            if (! take<4> (d, remaining, word))
                return false;

            found = word == tag ("MThd");
        }

        if (! found)
            return false;
    }

    std::uint32_t headerBytes = 0, fileType = 0, trackCount = 0, timeFormat = 0;

    if (! take<4> (d, remaining, headerBytes) || headerBytes > remaining)
        return false;

    if (! take<2> (d, remaining, fileType) || fileType > 2)
        return false;

    if (! take<2> (d, remaining, trackCount) || (fileType == 0 && trackCount != 1))
        return false;

    if (! take<2> (d, remaining, timeFormat))
        return false;

    // The framework reads the header's six bytes whatever length it announces, and its counts as signed.
    result.timeFormat = (short) timeFormat;
    const int tracks = (short) trackCount;

    for (int t = 0; t < tracks; ++t)
    {
        std::uint32_t chunkType = 0, chunkSize = 0;

        if (! take<4> (d, remaining, chunkType) || ! take<4> (d, remaining, chunkSize) || remaining < chunkSize)
            return false;

        if (chunkType == tag ("MTrk"))
        {
            std::vector<MidiFileEvent> events;
            events.reserve (chunkSize / 3);
            readTrack (d, (int) chunkSize, events);
            sortTrack (events);
            matchNoteOffs (events);
            result.tracks.push_back (std::move (events));
        }

        remaining -= chunkSize;
        d += chunkSize;
    }

    return remaining == 0;
}

MidiFileEvents midiFileEventsOf (const juce::MidiFile& file)
{
    MidiFileEvents result;
    result.timeFormat = file.getTimeFormat();

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        auto& events = result.tracks.emplace_back();
        events.reserve ((size_t) file.getTrack (t)->getNumEvents());

        for (const auto* holder : *file.getTrack (t))
        {
            const auto& m = holder->message;
            const auto* raw = m.getRawData();
            const int size = m.getRawDataSize();

            if (size < 1 || raw[0] >= 0xf0 || raw[0] < 0x80)
            {
                events.push_back (systemEvent (m));
                continue;
            }

            MidiFileEvent e;
            e.time = m.getTimeStamp();
            e.size = (std::uint8_t) std::min (size, 3);
            std::memcpy (e.data, raw, e.size);
            events.push_back (e);
        }
    }

    return result;
}

} // namespace velmora::engine
