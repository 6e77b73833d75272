#pragma once

#include "model/NoteSequence.h"
#include "playlist/TriggerConfiguration.h"

#include <functional>
#include <vector>

/** After a state read, binds every trigger cue that plays one note's gesture to that note again. Note ids are not
    saved with the notes, so a cue keeps its note's pitch and start beat for this match: the cue takes the id of
    the first note of its pattern (0 or less: the bound pattern) that is not ghosted, has the cue's pitch and
    starts within 0.0001 beat of the cue's start. A cue whose note moved further keeps its old id.

    notesOf gives a copy of a pattern's notes, taken under that store's lock (the main store's when the pattern
    is not found). Returns whether any cue changed. Message thread.
*/
bool rebindTriggerCues (std::vector<TriggerBakeCue>& cues, int boundPatternId,
                        const std::function<NoteSequence::NoteList (int patternId)>& notesOf);
