#pragma once

#include "model/notes/types/NoteData.h"

#include <map>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Each note's place 0..1 among the notes that sound with it, for shapes spread across pitch.

    Notes are taken in order of onset (the start before a trigger window re-timed the note, else the start), equal
    onsets low pitch first. With perStack, the notes whose onset lies less than 1/64 beat after a stack's first
    note form one stack; otherwise all the notes form one. Inside a stack the distinct exact pitches (pitch + micro,
    more than 1e-9 apart) are ordered low to high: a note's place is its pitch's rank / (count - 1) with byOrder,
    else (pitch - lowest) / (highest - lowest); a stack of one distinct pitch gives 0.5. Keys are note ids.
*/
std::map<int, double> groupNotesByOnset (const std::vector<NoteData>& notes, bool byOrder, bool perStack);

} // namespace velmora::model
