/*
 * Follows up on edits to notes, expression and automation lanes by refreshing the LFO data that
 * depends on them and then bringing the LFO dialogs into line. Two helpers compare curve point
 * lists and rescale regions after a length change.
 */
#include "model/notes/LfoRender.h"
#include "model/notes/NoteEdits.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollLfoSpanScale.h"
#include "ui/roll/RollNoteCommands.h"
#include "ui/tools/LFODialog.h"

#include <cmath>

// Compares exactly, without tolerance, so the smallest difference in a point or handle counts as a
// change.
bool RollLfoDialogSync::samePoints (const CurvePointList& a, const CurvePointList& b) noexcept
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto& p = a[i];
        const auto& q = b[i];

        if (p.t != q.t || p.value != q.value || p.inX != q.inX || p.inY != q.inY || p.outX != q.outX || p.outY != q.outY
            || p.broken != q.broken || p.isAuto != q.isAuto)
            return false;
    }

    return true;
}

bool RollLfoDialogSync::rescaleRegions (std::vector<Region>& regions, double oldLength, double newLength) noexcept
{
    // Lengths near zero are refused because the factor would be useless or a division by zero;
    // false means the regions are untouched.
    if (std::abs (newLength - oldLength) <= 1.0e-9 || oldLength <= 1.0e-9 || newLength <= 1.0e-9)
        return false;

    // Going from length 4 to 8 gives 0.5.
    const double factor = oldLength / newLength;

    for (auto& region : regions)
        rolllfo::rescaleSpan (region.t0, region.t1, region.points, factor);

    return true;
}

//==============================================================================
void PianoRollEditor::noteEdited (int noteId)
{
    syncNotesFromStore();

    if (noteStore != nullptr)
        NoteEdits::refreshPitchLfos (*noteStore, noteId);

    // The pitch LFO dialog is synced only if it is open on this very note.
    if (toolWindows.lfoWindow != nullptr && toolWindows.lfoNoteId == noteId)
        syncLfoDialogToNote();

    toolLaunchers.getSpanLfo().syncSpanLfoDialog();
}

void PianoRollEditor::expressionEdited (int noteId)
{
    syncNotesFromStore();

    if (noteStore != nullptr)
        NoteEdits::refreshExprLfos (*noteStore, noteId);

    toolLaunchers.getSpanLfo().syncSpanLfoDialog();
}

void PianoRollEditor::laneEdited (int laneId)
{
    // Lanes are published only when the lane was found for editing.
    if (noteStore != nullptr)
        if (noteStore->getCCLanes().findLaneForEdit (laneId,
                                                     [] (CCAutomationLane& lane) { rebakeNoteLfoRegions (lane); }))
            noteStore->getCCLanes().publishLanesIfChanged();

    toolLaunchers.getSpanLfo().syncSpanLfoDialog();
}

void PianoRollEditor::syncLfoDialogToNote() { toolLaunchers.getPitchLfo().syncLfoDialogToNote(); }
