#pragma once

#include "MidiExport.h"

#include <set>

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

void addLaneEvents (ExportEvents& seq, const std::vector<CCAutomationLane>& lanes, const MidiExportOptions& options,
                    const std::set<int>& noteChannels);
} // namespace midiexport
