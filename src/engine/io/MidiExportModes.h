#pragma once

#include "engine/io/MidiExport.h"

#include <set>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

// The note writers of each export mode; internal to the exporter.
namespace midiexport
{
/** Nearest integer, halves to even. */
int roundEven (double v) noexcept;

/** Nearest integer, halves away from zero. */
int roundAway (double v) noexcept;

int clampKey (int key) noexcept;

/** The channel's bend value for a note's pitch offset plus micro. */
int bendValue (double semitones, int bendRange) noexcept;

void addPlainNotes (ExportEvents& seq, const std::vector<ExportNote>& notes, double ppq);
void addNoteStepEvents (ExportEvents& seq, const std::vector<ExportNote>& notes, const MidiExportOptions& options);
void addBendLaneEvents (ExportEvents& seq, const std::vector<ExportNote>& notes, const MidiExportOptions& options);

/** MPE (mode 3) and multi-channel (mode 4); gives the channels that received a note. */
std::set<int> addPerNoteChannelEvents (ExportEvents& seq, std::vector<ExportNote>& notes,
                                       const MidiExportOptions& options);

/** The events sorted stably by tick, a note-off (velocity 0) inserted before each note-on whose key still
    sounds on its channel: what the framework's sorting and note-off matching give, without a heap block per
    event.
*/
std::vector<juce::MidiMessage> orderedEvents (const ExportEvents& events);

/** The indices of the events sorted stably by tick. */
std::vector<std::uint32_t> orderedEventIndices (const ExportEvents& events);

/** The bytes of a format 1 Standard MIDI File of ordered tracks, as the framework's writer lays them out. */
juce::MemoryBlock midiFileBytes (const std::vector<std::vector<juce::MidiMessage>>& tracks, int ppq);

/** The same file of the events as one ordered track, without a copy of the ordered events. */
juce::MemoryBlock midiFileBytesOfOneTrack (const ExportEvents& events, int ppq);

void addLaneEvents (ExportEvents& seq, const std::vector<CCAutomationLane>& lanes, const MidiExportOptions& options,
                    const std::set<int>& noteChannels);
} // namespace midiexport

} // namespace velmora::engine
