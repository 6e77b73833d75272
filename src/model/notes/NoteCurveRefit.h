#pragma once

#include "model/notes/NoteData.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** What NoteSequence::refitCurvesAfterResize does to one note, for a caller that edits many notes under the
    store's lock: the curves come back from the copy taken before the resize and, unless stretch is set, are
    re-timed so that they keep their beats (untouched pressure, slide and pan curves go back to their defaults).
*/
void refitCurvesAfterResize (NoteData& note, const NoteData& initial, bool stretch);

} // namespace velmora::model
