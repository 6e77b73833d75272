#pragma once

#include "model/notes/sequence/NoteSequence.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The clean-up every freshly recorded note's pitch curve goes through (the Perform tool, MPE recording, imported
    recordings and voice takes): steady vibrato captured as pitch LFOs when asked and "recordCaptureLFOs" is on,
    the curve reduced with the "recordSimplifyMode" and strengths, and, Musical at full strength, polished onto
    the pitch grid. precise is for whole takes (stricter LFO detection, no grid snapping in the polish).
    Returns the number of pitch LFOs made; 0 for a note that is no longer there.
*/
int cleanNoteCurve (NoteSequence& store, int noteId, bool precise, bool captureLfos);

} // namespace velmora::ui
