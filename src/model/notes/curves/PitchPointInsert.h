#pragma once

#include "model/notes/sequence/NoteEdits.h"

#include "model/ModelNamespace.h"

namespace velmora::model::NoteEdits
{

/** Inserts one pitch point (t, value) into a note, as a press of the Point tool places it: before the first point
    whose t is t or more, the pitch LFOs' and the chop's anchors at or after it moved up by one. A note without
    pitch points also gets a point (0, 0) in front when t > 0.01 and a point (1, value) marked automatic at the end
    when t < 0.99, so that the curve leaves the key and holds the new value. Returns the new point's index, or -1
    when the note is missing or t or value is not a number. The caller takes the undo step.
*/
int addPitchPointAt (Scope scope, int id, double t, double value);

} // namespace velmora::model::NoteEdits
