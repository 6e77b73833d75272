/*
 * Carries an edit already made in the store on to what depends on it. Note and expression edits
 * first refresh the working copy, then refit that note's LFOs in the store; lane edits rebake the
 * lane's regions instead. Each path ends by syncing the span LFO window, after the refit, so the
 * window follows the refitted data.
 */
#include "ui/roll/canvas/RollEditHooks.h"

#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/commands/RollNoteCommands.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollLfoSpanScale.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollSpanLfoBinding.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/LFODialog.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void RollEditHooks::noteEdited (int noteId)
{
    ctx.document.syncNotesFromStore();

    if (ctx.document.getStore() != nullptr)
        NoteEdits::refreshPitchLfos (*ctx.document.getStore(), noteId);

    // The pitch LFO window follows only when it is open on this very note; an edit elsewhere
    // leaves it alone.
    if (windows.lfoDialog != nullptr && windows.lfoDialogNoteId == noteId)
        pitchLfo.syncLfoDialogToNote();

    spanLfo.syncSpanLfoDialog();
}

void RollEditHooks::expressionEdited (int noteId)
{
    ctx.document.syncNotesFromStore();

    if (ctx.document.getStore() != nullptr)
        NoteEdits::refreshExprLfos (*ctx.document.getStore(), noteId);

    spanLfo.syncSpanLfoDialog();
}

void RollEditHooks::laneEdited (int laneId)
{
    // Lanes are published only when findLaneForEdit returns true.
    if (ctx.document.getStore() != nullptr)
        if (ctx.document.getStore()->getCCLanes().findLaneForEdit (laneId, [] (CCAutomationLane& lane)
                                                                   { rebakeNoteLfoRegions (lane); }))
            ctx.document.getStore()->getCCLanes().publishLanesIfChanged();

    spanLfo.syncSpanLfoDialog();
}

} // namespace velmora::ui
