#pragma once

#include "model/notes/sequence/NoteSequence.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Makes rule (clamped to 0 first point, 1 last point, 2 middle) the process-wide base-note rule and moves
    every note that follows it (its own rule unset, not linked, with pitch points) so that its key is the
    curve's base note and it sounds the same. Notes that would leave 0..127 stay as they are. One undo step
    and one publish when any note moves, none otherwise. Returns how many notes moved. Message thread.
*/
int applyGlobalBaseNoteRule (NoteSequence& store, int rule);

} // namespace velmora::model
