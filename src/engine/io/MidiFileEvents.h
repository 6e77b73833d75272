#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** One event of a standard MIDI file as the import reads it: a channel message's bytes, or a system or meta
    event reduced to its time and its tempo.
*/
struct MidiFileEvent
{
    double time = 0.0; ///< ticks as read; seconds once an SMPTE file's times are converted
    std::uint8_t data[3] {}; ///< a channel message's bytes, 0 past its size; a system event's first byte
    std::uint8_t size = 0; ///< a channel message's length; 0 for a system or meta event
    bool isTempo = false; ///< a tempo meta event
    std::uint8_t tempo[3] {}; ///< a tempo meta event's microseconds per quarter; bytes a cut one lacks are 0

    /** A tempo meta event's beat, as the framework gives it. */
    double secondsPerQuarter() const noexcept
    {
        return (((std::uint32_t) tempo[0] << 16) | ((std::uint32_t) tempo[1] << 8) | tempo[2]) / 1000000.0;
    }

    bool isChannelMessage() const noexcept { return size > 0; }
    bool isNoteOn() const noexcept { return size > 0 && (data[0] & 0xf0) == 0x90 && data[2] != 0; }
    bool isNoteOff() const noexcept
    {
        return size > 0 && ((data[0] & 0xf0) == 0x80 || ((data[0] & 0xf0) == 0x90 && data[2] == 0));
    }

    bool operator== (const MidiFileEvent& other) const noexcept;
};

/** A file's time format (the header's division) and its tracks' events in the framework's order. */
struct MidiFileEvents
{
    int timeFormat = 0;
    std::vector<std::vector<MidiFileEvent>> tracks;
};

/** Reads the bytes of a standard MIDI file into its events as the framework's reader (juce::MidiFile::readFrom,
    with matching note-offs made) gives them: the same tracks, the same events in the same order, a note-off put
    before a note-on that repeats a sounding key, and false for the same damaged files. Reads only within the bytes.
*/
bool readMidiFileEvents (const void* data, size_t size, MidiFileEvents& result);

/** The events of a file the framework's reader has read (or a file made in memory), in its order. */
MidiFileEvents midiFileEventsOf (const juce::MidiFile& file);

} // namespace velmora::engine
