/*
 * Stores the new shared rule, then tries it on copies of the notes and gives the store only those
 * that transposeBy accepted, in one replacement.
 */
#include "model/notes/types/BaseNoteRule.h"

#include "model/notes/types/ModelHelpers.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

int applyGlobalBaseNoteRule (NoteSequence& store, int rule)
{
    defaultBaseNoteRule.store (juce::jlimit (0, 2, rule));

    NoteSequence::NoteList moved;

    for (auto note : store.copyNotes())
    {
        // Read for each note: a rule of 3 (no base note) moves nothing
        const int current = defaultBaseNoteRule.load();

        if (note.bendMode >= 0 || note.stackGroup > 0 || note.pitchPoints.empty() || current < 0 || current > 2)
            continue;

        if (note.transposeBy (note.getCurvePitch (current)))
            moved.push_back (std::move (note));
    }

    if (moved.empty())
        return 0;

    // Comes after the empty test and before the replacement, so the undo state precedes the
    // change.
    store.pushUndoState();
    return store.replaceNotesById (moved);
}

} // namespace velmora::model
