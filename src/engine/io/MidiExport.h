#pragma once

#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/NoteData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The ways the notes' expression is written into plain MIDI. */
enum class MidiExportMode
{
    notesOnly = 0, ///< plain notes on channel 1, curves dropped
    noteSteps = 1, ///< each note split at every semitone step of its pitch curve, channel 1
    bendLane = 2, ///< notes on channel 1 and one shared pitch-bend stream
    mpe = 3, ///< MPE lower zone: one member channel per sounding note
    multiChannel = 4 ///< like MPE over a channel range, without the zone message
};

/** What one MIDI export writes and how. */
struct MidiExportOptions
{
    int mode = 3; ///< MidiExportMode 0..4
    int bendRange = 48; ///< semitones of per-note bend; below 2 divides as 1
    bool includePressure = true;
    bool polyAftertouch = false; ///< bend-lane mode: pressure as polyphonic key pressure
    bool includeSlide = true; ///< CC 74
    bool includePan = true; ///< CC 10
    int channelLow = 1, channelHigh = 8; ///< multi-channel range, either order
    bool oneTrackPerChannel = false;
    double rangeStart = -1.0, rangeEnd = -1.0; ///< window in beats, used when 0 <= start < end
    double tempoBpm = 120.0;
    int timeSigNumerator = 4, timeSigDenominator = 4;
    juce::String trackName; ///< sequence name at tick 0 when not empty
    int ppq = 480;
    double stepBeats = 0.05; ///< CC lanes and note steps
    double bendLaneStepBeats = 0.0125; ///< the shared bend of the bend-lane mode
    double curveStepBeats = 0.025; ///< per-note curves and polyphonic pressure

    bool hasWindow() const noexcept { return rangeStart >= 0.0 && rangeStart < rangeEnd; }
};

/** One note as exported: its start relative to the window, its length and its channel 1..16. */
struct ExportNote
{
    const NoteData* note = nullptr; ///< in the caller's list, or in the pieces of a chopped note
    double start = 0.0;
    double length = 0.0;
    int channel = 1;

    double end() const noexcept { return start + length; }
};

/** The notes an export writes, sorted stably by export start: chops expanded (their pieces kept in pieces),
    ghosted, empty and sub-tick notes dropped, cut to the window.
*/
std::vector<ExportNote> collectExportNotes (const std::vector<NoteData>& notes, const MidiExportOptions& options,
                                            std::vector<NoteData>& pieces);

/** The events of one export in the order they were added, each with its tick. A track is made of them sorted
    stably by tick, so the events of one tick keep the order in which they were added.
*/
struct ExportEvents
{
    std::vector<juce::MidiMessage> list;

    void addEvent (const juce::MidiMessage& message, double tick);

    /** The events sorted stably by tick, with matched note-offs (a repeated key ends the note before it). */
    juce::MidiMessageSequence toSequence() const;
};

/** Appends one registered-parameter write (CC 101, 100, 6, 38, then the null parameter) at a tick. */
void addRpn (ExportEvents& sequence, int channel, int parameter, int value, double tick);

/** The tracks of a file for the notes and lanes; empty when no note is exported. */
std::vector<juce::MidiMessageSequence> buildExportTracks (const std::vector<NoteData>& notes,
                                                          const std::vector<CCAutomationLane>& lanes,
                                                          const MidiExportOptions& options);

/** The bytes of the file an export writes; empty when no note is exported. */
juce::MemoryBlock exportMidiFileBytes (const std::vector<NoteData>& notes, const std::vector<CCAutomationLane>& lanes,
                                       const MidiExportOptions& options);

/** A fresh file name in the temporary folder (base name, "_", 32 hex digits, ".mid"), after deleting
    this program's export files there older than seven days.
*/
juce::File makeTempExportFile (const juce::String& baseName);

/** Writes a format 1 file; false (and no file left) when it could not be written whole. */
bool writeMidiFile (const juce::MidiFile& file, const juce::File& destination);

/** Builds and writes an export to a new temporary file; its full path, or empty when nothing was written. */
juce::String buildExportMidiFile (const MidiExportOptions& options, const std::vector<NoteData>& notes,
                                  const std::vector<CCAutomationLane>& lanes, const juce::String& baseName);

/** The time signature meta event with 24 MIDI clocks per click and 8 thirty-seconds per quarter. */
juce::MidiMessage exportTimeSignatureEvent (int numerator, int denominator);

} // namespace velmora::engine
