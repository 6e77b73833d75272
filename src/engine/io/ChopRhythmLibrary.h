#pragma once

#include "model/tools/ChopRhythmFiles.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The Chop window's rhythm library on disk: the user's rhythms are standard MIDI files in the "Rhythms" folder,
    read through the framework's MIDI file reader and written by "Save as Chop Rhythm"; the chop presets are
    ".vlchop" files in the "Chop Presets" folder (model/tools/ChopRhythmFiles.h reads and writes those).
*/

/** "Rhythms" inside the app-data folder in use (getAppDataFolder: the maker's folder, or the old layout's
    "Velmora" folder). Not created.
*/
juce::File getRhythmsFolder();

/** The Chop window's OPEN: creates the Rhythms folder when missing and opens it in the desktop's file browser
    (platform::openWithDesktop). False when there is no folder or it could not be opened.
*/
bool openRhythmsFolder();

/** "Chop Presets" inside the product's Documents folder; created when missing. */
juce::File getChopPresetsFolder();

/** The rhythm a read MIDI file holds. Times convert from ticks to seconds with the file's tempo changes, then
    to beats at the tempo of the first tempo event of the last track that has one (120 BPM without any). Walking
    the tracks in order, one pending start is kept per note number across channels and tracks: a note-on above
    velocity 0 sets it (replacing an older one), a note-off (or a note-on at velocity 0) with a pending start
    ends a piece. At most maxChopRhythmPieces pieces, sorted by start then end; pieces whose times are not
    finite are dropped. The cycle length is chopRhythmLengthFor (the latest end).
*/
ChopRhythm rhythmFromMidiFile (const juce::MidiFile& file);

/** Reads a MIDI file of at most maxChopRhythmFileBytes (without added note-offs) and converts it with
    rhythmFromMidiFile. False, rhythm untouched, when it is no file, too large or cannot be read.
*/
bool readChopRhythmFile (const juce::File& file, ChopRhythm& rhythm);

/** Writes the (start, end) beat spans as a rhythm file: the notes of rhythmFileNotes, as note 60 at velocity
    100 on channel 1 (note-offs at velocity 0) in one track at 960 ticks per quarter note after a 120 BPM tempo
    event, in a type 1 file; a start before beat 0 becomes 0, and a note that would end at or before its start tick
    or after the last tick a file can hold is left out. Nothing is written, and the result is false, when no note is
    left. The folder is made when missing; the file goes to a temporary sibling that then takes the target's place
    (tried 5 times, 100 ms apart). True when the target holds the new file.
*/
bool writeRhythmMidiFile (const juce::File& target, const std::vector<ChopRhythm::Piece>& spans);

/** The nine built-in rhythms, in list order ("Dotted 8th" ... "Euclidean", then "Skip", which is kept as a
    small MIDI file and read through rhythmFromMidiFile).
*/
const std::vector<NamedChopRhythm>& builtInChopRhythms();

/** The user rhythms of the folder: its files (not folders, not recursive) ending ".mid" or ".midi" in any case, sorted by
    full path ignoring case, each read with readChopRhythmFile and named after its file name without its
    extension; unreadable files and files without pieces are skipped. A folder that does not exist is created
    and gives no rhythms.
*/
std::vector<NamedChopRhythm> readUserRhythms (const juce::File& folder);

} // namespace velmora::engine
