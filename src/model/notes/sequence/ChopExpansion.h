#pragma once

#include "model/notes/types/NoteData.h"

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The notes a chopped note plays as: a lead-in before the chop's range, one note per slice (its gap
    left silent), and a tail after the range.

    Each piece keeps the note's pitch, look and routing; its velocity comes from the note's velocity
    layer (or velocity) at the piece's start, scaled by the chop's velocity curve; its pitch curve
    samples the note's curve (with its LFOs) over the piece; its pressure, slide and pan curves,
    expression layers and lane LFOs are the note's cut to the piece. Pieces keep the note's id (the store
    gives them new ones) and carry no chop, pitch LFOs or link group. A note without a chop gives itself.
*/
std::vector<NoteData> chopNoteIntoPieces (const NoteData& note);

/** The same pieces written into the list, which ends up holding exactly them: the notes it held are written
    over (keeping their curves' memory) before any is added, and those left over are removed.
*/
void chopNoteIntoPieces (const NoteData& note, std::vector<NoteData>& pieces);

/** The list with every chopped note replaced by its pieces; the other notes unchanged. */
std::vector<NoteData> expandChoppedNotes (const std::vector<NoteData>& notes);

} // namespace velmora::model
