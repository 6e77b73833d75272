#pragma once

#include "model/notes/types/NoteData.h"
#include "model/notes/types/SharedNoteList.h"

#include <map>
#include <set>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

class NoteSequence;

/** The index in notes of the note that note is ratio-tuned from, or -1.

    Candidates are the other notes (by id) whose ratioKey equals note.ratioFrom; -1 at once when
    ratioFrom is 0 or less. A candidate sounding at the note's start wins (the latest start first).
    Otherwise, without ratioFromEarlier, the candidate overlapping the note the most (by more than
    1e-9 beat); with it, the candidate that ended last at or before the note's start. Ties within
    1e-9 go to the lower note id.
*/
int justRatioOf (const std::vector<NoteData>& notes, const NoteData& note);

/** The same choice among the given candidate indices only (those with ratioKey == note.ratioFrom). */
int justRatioAmong (notestore::NoteListView notes, const NoteData& note, const std::vector<int>& candidates);

/** What one paste or duplicate keeps while it gives the copied notes fresh link ids. The maps run from
    the ids in the copied notes to the ids handed out, so notes copied together stay linked together.
*/
struct NoteRemapContext
{
    /** The store the notes go into; fresh keys come from its counters. */
    NoteSequence* store = nullptr;

    std::map<int, int> attachKeys; ///< attachKey / attachedTo
    std::map<int, int> ratioKeys; ///< ratioKey / ratioFrom (only for notes from another store)
    std::map<int, int> stackGroups; ///< kept for the caller's own link-group renumbering
    std::map<int, int> layerGroups; ///< kept for the caller's own layer-group renumbering

    /** The copies go next to their originals in the same store (duplicate). */
    bool inPlace = false;

    /** The notes come from another store (paste between patterns or instances). */
    bool fromOtherStore = false;
};

/** Gives a copied note fresh attach keys (one new key per old key, from the store's attach counter)
    and, when the notes come from another store, fresh ratio-link keys. Takes the store's lock.
*/
void remapNoteLinkIds (NoteRemapContext& context, NoteData& note);

/** Adds an unstacked copy of each of the notes next to it, with fresh attach keys so that the copies link
    among themselves, in one batch (one publish). Returns each copied note's id mapped to its copy's id; notes
    that are gone or that the store refuses are left out.
*/
std::map<int, int> addInPlaceCopies (NoteSequence& store, const std::set<int>& ids);

} // namespace velmora::model
