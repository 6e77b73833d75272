#pragma once

#include "engine/io/MidiFileEvents.h"
#include "model/notes/types/NoteData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The notes of an imported MIDI file. */
struct ImportedMidi
{
    std::vector<NoteData> notes; ///< in the order their note-offs were read
    int bentNoteCount = 0; ///< notes that received a pitch curve
    double bendRange = 0.0; ///< semitones used for the last converted note; 0 without notes
};

/** The largest MIDI file the program reads. */
constexpr juce::int64 maxMidiFileBytes = 16 * 1024 * 1024;

/** The most samples one curve of one imported note keeps; later ones are dropped. */
constexpr int maxSamplesPerNoteCurve = 65536;

/** Converts a file read by the framework's reader into notes, each with its channel's bend, pressure,
    CC 74 and CC 10 as its own curves. Never fails: a file without complete notes, or with a time
    format that gives no beats (0, or SMPTE with no frame rate, subframes or tempo), gives nothing.
*/
ImportedMidi importMidiFile (const juce::MidiFile& file);

/** The same conversion of a file's events (readMidiFileEvents gives those of its bytes). */
ImportedMidi importMidiEvents (MidiFileEvents events);

/** Reads a standard MIDI file of at most maxMidiFileBytes with readMidiFileEvents and converts it; false when it
    cannot be read (the same files the framework's reader refuses).
*/
bool importMidiFileAt (const juce::File& source, ImportedMidi& result);

/** Reads a standard MIDI file of at most maxMidiFileBytes; false when it cannot be read. */
bool readMidiFileFrom (const juce::File& source, juce::MidiFile& result, bool createMatchingNoteOffs);

/** The first tempo of the first track of a ".mid" or ".midi" file, in BPM clamped to 20..999. */
std::pair<double, bool> readMidiFileTempo (const juce::String& path);

/** Moves notes so that the earliest starts at beat 0. */
void shiftNotesToBeatZero (std::vector<NoteData>& notes);

/** A MIDI file's notes shifted so the earliest starts at beat 0; empty when the file cannot be read. */
std::vector<NoteData> readMidiFileNotes (const juce::File& file);

/** Turns a note's timed samples (beat, value) into a thinned curve (t 0..1 across the note). A value
    repeated after a change keeps the change a step; the curve ends on the last value sent.
*/
std::vector<std::pair<double, double>> simplifyTimedCurve (double start, double length, double initialValue,
                                                           const std::vector<std::pair<double, double>>& samples,
                                                           double tolerance);

} // namespace velmora::engine
