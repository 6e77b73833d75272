#include "ui/roll/PianoRollEditor.h"

#include "model/notes/LfoRender.h"
#include "ui/roll/RollLfoSpanScale.h"
#include "ui/roll/RollNoteCommands.h"
#include "ui/tools/LFODialog.h"

#include <cmath>

//==============================================================================
void PianoRollEditor::noteEdited (int noteId)
{
    syncNotesFromStore();

    if (document.getStore() != nullptr)
        document.getStore()->refreshPitchLfos (noteId);

    if (toolWindows.lfoWindow != nullptr && toolWindows.lfoNoteId == noteId)
        syncLfoDialogToNote();

    toolLaunchers.getSpanLfo().syncSpanLfoDialog();
}

void PianoRollEditor::expressionEdited (int noteId)
{
    syncNotesFromStore();

    if (document.getStore() != nullptr)
        document.getStore()->refreshExprLfos (noteId);

    toolLaunchers.getSpanLfo().syncSpanLfoDialog();
}

void PianoRollEditor::laneEdited (int laneId)
{
    if (document.getStore() != nullptr)
        if (document.getStore()->findLaneForEdit (laneId, [] (CCAutomationLane& lane) { rebakeNoteLfoRegions (lane); }))
            document.getStore()->publishLanesIfChanged();

    toolLaunchers.getSpanLfo().syncSpanLfoDialog();
}

void PianoRollEditor::syncLfoDialogToNote() { toolLaunchers.getPitchLfo().syncLfoDialogToNote(); }
