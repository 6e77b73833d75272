#pragma once

#include "model/notes/types/NoteData.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** What NoteSequence::refitCurvesAfterResize does to one note, for a caller that edits many notes under the
    store's lock: the curves come back from the copy taken before the resize and, unless stretch is set, are
    re-timed so that they keep their beats (untouched pressure, slide and pan curves go back to their defaults).
*/
void refitCurvesAfterResize (NoteData& note, const NoteData& initial, bool stretch);

/** What NoteEdits::resizeNote does to one note, for a caller that edits many notes under the store's lock: start
    (at least 0) and length (at least 1/64 beat) set, the curves kept at their beats when the length changes (a
    pure move leaves them in note time). False for a start or length that is not finite (nothing changes).
*/
bool resizeNoteKeepingCurveBeats (NoteData& note, double start, double length);

} // namespace velmora::model
