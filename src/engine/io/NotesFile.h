#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The largest ".mpe" notes file the program reads. */
constexpr juce::int64 maxMpeNotesFileBytes = 32 * 1024 * 1024;

/** What an ".mpe" file keeps besides its notes. */
struct MpeNotesFileInfo
{
    double loopEndBeat = -1.0;
    bool loopEndManual = false;
    int loopCount = 0;
};

/** The notes of a ".mpe" notes file (by its extension, any case) or else of a standard MIDI file, in file
    order, as read; empty when the file cannot be read or holds no notes.
*/
std::vector<NoteData> readNotesFile (const juce::String& path);

/** The notes of an ".mpe" document's text, as read; empty when it is not such a document. */
std::vector<NoteData> readMpeNotesText (const juce::String& text);

/** The notes of a ".mpe" file, shifted so the earliest starts at beat 0. */
std::vector<NoteData> readMpeNotesFile (const juce::File& file);

/** Fills points from the array member name of a JSON object (pressure, slide and pan points). */
void readExpressionPoints (const juce::var& object, const juce::Identifier& name, CurvePointList& points);

/** The ".mpe" document of notes. */
juce::String writeMpeNotesText (const std::vector<NoteData>& notes, const MpeNotesFileInfo& info);

/** Writes a ".mpe" file through a temporary sibling that then replaces it; false leaves any old file as it was. */
bool writeMpeNotesFile (const juce::File& file, const std::vector<NoteData>& notes, const MpeNotesFileInfo& info);

/** Notes from a file made fit to add to a pattern: notes with a length of 0 or less, or a start, length or
    micro that is not a finite number, are dropped; a negative start becomes 0; pitch and velocities are
    clamped to their ranges; curve points that are not finite are dropped.
*/
std::vector<NoteData> sanitiseFileNotes (std::vector<NoteData> notes);

} // namespace velmora::engine
