#pragma once

#include "model/notes/sequence/NoteSequence.h"

#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Gives a copy of a pattern's notes, taken under that store's lock (the main store's when the pattern is not
    found). */
using PatternNotesSource = std::function<NoteSequence::NoteList (int patternId)>;

/** After a state read, binds a trigger cue that plays one note's gesture to that note again. Note ids are not
    saved with the notes, so a cue keeps its note's pitch and start beat for this match: the cue takes the id of
    the first note of its pattern (0 or less: the bound pattern) that is not ghosted, has the cue's pitch and
    starts within 0.0001 beat of the cue's start. A cue whose note moved further keeps its old id; a cue bound to
    no note (id below 0) is left alone. Returns whether the id changed. Message thread.
*/
bool rebindTriggerCue (int patternId, int pitch, double startBeat, int& noteId, int boundPatternId,
                       const PatternNotesSource& notesOf);

} // namespace velmora::processor
