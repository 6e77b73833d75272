/*
 * Remembers which pitch LFO is being edited and forgets it once the sequence behind it changes:
 * setTarget records the store and its reload count, and dropIfStale compares both with the current
 * ones.
 */
#include "RollLfoEdit.h"

#include "model/NoteSequence.h"

void RollLfoEdit::setTarget (int newNoteId, int lfoIndex, const NoteSequence* newStore)
{
    noteId = newNoteId;
    index = newNoteId >= 0 ? lfoIndex : -1;
    store = newStore;
    reloadCount = newStore != nullptr ? newStore->getReloadCount() : -1;
}

void RollLfoEdit::dropIfStale (const NoteSequence* current)
{
    if (noteId < 0)
        return;

    const bool otherStore = store != current;
    const bool reloaded = current == nullptr || current->getReloadCount() != reloadCount;

    if (otherStore || reloaded || current == nullptr || ! current->hasNote (noteId))
    {
        noteId = -1;
        index = -1;
    }
}

RememberedLfo& RollLfoEdit::rememberedLfo()
{
    // One instance shared by all callers, built on the first call.
    static RememberedLfo remembered;
    return remembered;
}
