#pragma once

#include "engine/notes/NoteEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

using namespace velmora::engine;

/** Small helpers for the note engine tests: notes, MIDI buffers as text lines, expected streams. */
namespace enginetest
{
/** One event as text: "<sample>: XX XX XX" (upper-case hex bytes). */
inline std::string eventText (int sample, const juce::uint8* data, int size)
{
    std::string text = std::to_string (sample) + ":";
    static const char* digits = "0123456789ABCDEF";

    for (int i = 0; i < size; ++i)
    {
        text += ' ';
        text += digits[(data[i] >> 4) & 15];
        text += digits[data[i] & 15];
    }

    return text;
}

/** Every event of a buffer, in order. */
inline std::vector<std::string> eventsOf (const juce::MidiBuffer& buffer)
{
    std::vector<std::string> lines;

    for (const auto metadata : buffer)
        lines.push_back (eventText (metadata.samplePosition, metadata.data, metadata.numBytes));

    return lines;
}

/** An expected stream, written event by event. */
struct Stream
{
    std::vector<std::string> lines;

    Stream& at (int sample, std::initializer_list<int> bytes)
    {
        std::vector<juce::uint8> data;

        for (int b : bytes)
            data.push_back ((juce::uint8) b);

        lines.push_back (eventText (sample, data.data(), (int) data.size()));
        return *this;
    }

    Stream& append (const Stream& other)
    {
        lines.insert (lines.end(), other.lines.begin(), other.lines.end());
        return *this;
    }

    /** RPN 0 (pitch-bend range) in whole semitones on one channel (1-based), at sample 0. */
    Stream& bendRange (int channel, int semitones)
    {
        const int status = 0xB0 + channel - 1;
        return at (0, { status, 101, 0 })
            .at (0, { status, 100, 0 })
            .at (0, { status, 6, semitones })
            .at (0, { status, 38, 0 })
            .at (0, { status, 101, 127 })
            .at (0, { status, 100, 127 });
    }

    /** The MPE start: configuration message, member ranges on channels 2..15, centred master bend. */
    static Stream mpeStart (int memberRange)
    {
        Stream s;
        s.at (0, { 0xB0, 101, 0 }).at (0, { 0xB0, 100, 6 }).at (0, { 0xB0, 6, 14 }).at (0, { 0xB0, 38, 0 });

        for (int channel = 2; channel <= 15; ++channel)
            s.bendRange (channel, memberRange);

        return s.at (0, { 0xE0, 0x00, 0x40 });
    }
};

/** Lines stably sorted by their sample (a MidiBuffer keeps events of one sample in insertion order). */
inline std::vector<std::string> sortedBySample (std::vector<std::string> lines)
{
    std::stable_sort (lines.begin(), lines.end(),
                      [] (const std::string& a, const std::string& b) { return std::stoi (a) < std::stoi (b); });
    return lines;
}

/** A note as the store would hold it. */
inline NoteData makeNote (int id, int pitch, double start, double length, int velocity = 100)
{
    NoteData note;
    note.id = id;
    note.pitch = pitch;
    note.start = start;
    note.length = length;
    note.velocity = velocity;
    return note;
}

/** Renders one window into a fresh, pre-sized buffer and returns its events. */
inline std::vector<std::string> render (NoteEngine& engine, notestore::NoteListView notes, double startBeat,
                                        double endBeat, int numSamples, bool playing = true)
{
    juce::MidiBuffer out;
    out.ensureSize (8192);
    engine.renderNotes (out, notes, startBeat, endBeat, numSamples, playing);
    return eventsOf (out);
}

inline std::vector<std::string> render (NoteEngine& engine, const std::vector<NoteData>& notes, double startBeat,
                                        double endBeat, int numSamples, bool playing = true)
{
    return render (engine, notestore::NoteListView (notes), startBeat, endBeat, numSamples, playing);
}

/** The same with the block settings the render gets. */
inline std::vector<std::string> render (NoteEngine& engine, const NoteEngine::BlockSettings& settings,
                                        notestore::NoteListView notes, double startBeat, double endBeat, int numSamples,
                                        bool playing = true)
{
    juce::MidiBuffer out;
    out.ensureSize (8192);
    engine.renderNotes (out, notes, startBeat, endBeat, numSamples, playing, settings);
    return eventsOf (out);
}

inline std::vector<std::string> render (NoteEngine& engine, const NoteEngine::BlockSettings& settings,
                                        const std::vector<NoteData>& notes, double startBeat, double endBeat,
                                        int numSamples, bool playing = true)
{
    return render (engine, settings, notestore::NoteListView (notes), startBeat, endBeat, numSamples, playing);
}

/** The 14-bit bend value as (lsb, msb). */
inline std::pair<int, int> bendBytes (int value) { return { value & 0x7f, (value >> 7) & 0x7f }; }
} // namespace enginetest
