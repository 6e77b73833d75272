#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollDeletePopAnimation.h"
#include "ui/roll/RollFreeCurve.h"

#include "model/notes/NoteEdits.h"
#include "model/notes/NoteLinks.h"
#include "ui/roll/RollToolLaunchers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
bool PianoRollEditor::undoOrRedo (bool redo)
{
    // An open tool window gets the step first. Of the store's history and the arrangement's, undo takes the
    // newer step and redo the older one, so both stay in the order they were made.
    if (toolLaunchers->routeUndoToOpenTool (redo))
        return true;

    {
        // The free curve's history joins in the same order
        const std::uint64_t own = document.getStore() == nullptr ? 0
                                  : redo                         ? document.getStore()->newestRedoSerial()
                                                                 : document.getStore()->newestUndoSerial();
        const auto other = getHost().getArrangementHistoryStamp (redo);
        const auto curve = freeCurve->newestSerial (redo);
        const auto first = [redo] (std::uint64_t a, std::uint64_t b)
        { return a != 0 && (b == 0 || (redo ? a < b : a > b)); };

        if (first (curve, own) && first (curve, other))
            return freeCurve->stepHistory (redo);

        if (first (other, own))
        {
            getHost().stepArrangementHistory (redo);
            repaint();
            return true;
        }
    }

    if (document.getStore() == nullptr || ! (redo ? document.getStore()->canRedo() : document.getStore()->canUndo()))
        return false;

    deletePopAnimation->clear();

    // A step keeps its serial in either history: the owner finds what it tied to the step by it
    const auto serial = redo ? document.getStore()->newestRedoSerial() : document.getStore()->newestUndoSerial();

    if (redo)
        document.getStore()->redo();
    else
        document.getStore()->undo();

    document.syncNotesFromStore();
    getHost().noteSequenceStepped (serial, redo);

    pruneSelection();

    // A selection that undo or redo leaves behind answers presses as a freshly boxed one (a press on it moves it)
    boxGestures.selectionJustBoxed = selection.hasNotes();
    repaint();
    return true;
}

void PianoRollEditor::pruneSelection()
{
    std::set<int> live;

    for (const auto& note : document.notes)
        live.insert (note.id);

    if (selection.hasPrimary() && live.count (selection.getPrimaryId()) == 0)
        selection.clearPrimary();

    std::set<int> kept;

    for (const int id : selection.getNoteIds())
        if (live.count (id) != 0)
            kept.insert (id);

    selection.setNoteIds (kept);

    if (! selection.hasPrimary() && ! kept.empty())
        selection.setPrimaryId (*kept.begin());

    // Point indices of a changed curve would point elsewhere: the point selections start afresh
    selection.clearCurveParts();
    menuState.exprPointSelection.clear();
    menuState.lanePointSelection.clear();

    if (live.count (menuState.exprPointOwner) == 0)
        menuState.exprPointOwner = -1;
}

} // namespace velmora::ui
