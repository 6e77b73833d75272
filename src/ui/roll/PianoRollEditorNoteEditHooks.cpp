/*
 * Runs the follow-up work after an edit, with one entry point each for notes, expression and
 * controller lanes. Each one refreshes the LFO results that depend on the edited data and ends by
 * syncing the span LFO dialog, so an open dialog does not show old values. The work on the store
 * is skipped when there is none.
 */
#include "ui/roll/PianoRollEditor.h"

#include "model/notes/LfoRender.h"
#include "model/notes/NoteEdits.h"
#include "ui/roll/RollLfoSpanScale.h"
#include "ui/roll/RollNoteCommands.h"
#include "ui/roll/RollPitchLfoBinding.h"
#include "ui/roll/RollSpanLfoBinding.h"
#include "ui/tools/LFODialog.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::noteEdited (int noteId)
{
    document.syncNotesFromStore();

    if (document.getStore() != nullptr)
        NoteEdits::refreshPitchLfos (*document.getStore(), noteId);

    // The dialog belongs to one note, so an edit to a different note must leave it alone.
    if (toolWindows.lfoWindow != nullptr && toolWindows.lfoNoteId == noteId)
        getPitchLfoBinding().syncLfoDialogToNote();

    getSpanLfoBinding().syncSpanLfoDialog();
}

void PianoRollEditor::expressionEdited (int noteId)
{
    document.syncNotesFromStore();

    if (document.getStore() != nullptr)
        NoteEdits::refreshExprLfos (*document.getStore(), noteId);

    getSpanLfoBinding().syncSpanLfoDialog();
}

void PianoRollEditor::laneEdited (int laneId)
{
    // The lambda rebakes the lane's note LFO regions inside the edit access. Publishing follows
    // only if findLaneForEdit reports success, so an unknown lane id publishes nothing.
    if (document.getStore() != nullptr)
        if (document.getStore()->getCCLanes().findLaneForEdit (laneId, [] (CCAutomationLane& lane)
                                                               { rebakeNoteLfoRegions (lane); }))
            document.getStore()->getCCLanes().publishLanesIfChanged();

    getSpanLfoBinding().syncSpanLfoDialog();
}

} // namespace velmora::ui
