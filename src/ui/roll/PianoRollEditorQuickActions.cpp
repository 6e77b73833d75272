/*
 * Runs the quick actions, which are told apart by the numbers 0 to 8. runQuickAction first turns
 * to a tool window that is already open, then completes the selection and starts the tool;
 * openQuickActionSettings opens the dialogs instead. The LFO goes the same way from both: its
 * point owners are selected, then openLfoOnFirstSelectedNote picks the note and the spans of its
 * pitch curve. Actions without a tool answer with a status message.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollExpressionTool.h"
#include "ui/roll/RollHeaderMetrics.h"
#include "ui/roll/RollPitchLfoBinding.h"

#include "model/notes/NoteEdits.h"
#include "ui/roll/RollPitchLfoBinding.h"
#include "ui/roll/RollToolLaunchers.h"
#include "ui/tools/ArpDialog.h"
#include "ui/tools/LFODialog.h"
#include "ui/tools/QuantizeDialog.h"
#include "ui/tools/UnisonDialog.h"

#include <algorithm>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int notAvailableMs = 2500;

const char* quickActionName (int action)
{
    // The position in this table is the action number used by the switch and the settings code, so
    // a reordering has to be made in all of them. The 9 below is the table's length.
    static const char* const names[] = { "Ramp",   "LFO", "Strum",    "Join",      "Chop",
                                         "Unison", "Arp", "Quantize", "Expression" };
    return action >= 0 && action < 9 ? names[action] : "Action";
}
} // namespace

//==============================================================================
void PianoRollEditor::openLfoOnFirstSelectedNote()
{
    if (! selection.hasNotes() || document.getStore() == nullptr)
        return;

    const int noteId = *selection.getNoteIds().begin();
    // Synced before the lookup so that the working note matches the store.
    document.syncNotesFromStore();
    const auto* note = document.findWorkingNote (noteId);

    if (note == nullptr)
        return;

    // A span needs two points. After the start point is added the note is looked up again, because
    // the sync may have replaced the working notes and left the old pointer stale.
    if (note->pitchPoints.size() < 2)
    {
        NoteEdits::addPitchStartPoint (*document.getStore(), noteId);
        document.syncNotesFromStore();
        note = document.findWorkingNote (noteId);
    }

    if (note == nullptr || note->pitchPoints.size() < 2)
        return;

    // The spans: the runs of marked segments (the first is the main span), else the selected points lowest to
    // highest, else the whole curve
    const int last = (int) note->pitchPoints.size() - 1;
    // With five points last is 4: a marked run {1, 2} is kept and {3, 5} is dropped as it ends
    // past the curve. With no run left, selected points 3 and 1 give {1, 3}, and fewer than two
    // selected points give {0, 4}.
    std::vector<std::pair<int, int>> spans;

    for (const auto& run : RollHeaderMetrics::collectIdRuns (selection.getSegments(), noteId))
        if (run.first >= 0 && run.second <= last)
            spans.push_back (run);

    if (spans.empty())
    {
        std::vector<int> points;

        for (const auto& [id, index] : selection.getPoints())
            if (id == noteId && index >= 0 && index <= last)
                points.push_back (index);

        if (points.size() >= 2)
            spans.push_back (
                { *std::min_element (points.begin(), points.end()), *std::max_element (points.begin(), points.end()) });
        else
            spans.push_back ({ 0, last });
    }

    // Copied out before the move below empties the vector.
    const auto [start, end] = spans.front();
    getPitchLfoBinding().setLfoSpanTable (std::move (spans));
    getPitchLfoBinding().showLfoDialog (noteId, start, end);
}

void PianoRollEditor::showNotAvailableYet (const juce::String& what)
{
    showStatusMessage (what + ": not available yet", notAvailableMs);
}

void PianoRollEditor::completeQuickActionSelection (bool withPointOwners)
{
    // With no notes selected, the primary note stands in for the selection.
    if (! selection.hasNotes() && selection.getPrimaryId() >= 0)
        selection.selectNote (selection.getPrimaryId());

    // Owners of selected points are added only if there are still no notes, so an existing note
    // selection is never widened.
    if (withPointOwners && ! selection.hasNotes())
        for (const auto& [id, index] : selection.getPoints())
            selection.selectNote (id);
}

bool PianoRollEditor::hasQuickActionTargets() const noexcept
{
    return ! selection.isNothingSelected() || selection.hasPoints();
}

void PianoRollEditor::runQuickAction (int action)
{
    // An open, visible window of the tool comes to the front (an open Quantize window is applied instead)
    const auto& windows = toolWindows;

    // Visibility is not asked here, unlike in the checks below, so a hidden Quantize window is
    // applied too.
    if (action == 7 && windows.quantizeWindow != nullptr)
    {
        windows.quantizeWindow->onApply();
        return;
    }

    if (action == 5 && windows.unisonWindow != nullptr && windows.unisonWindow->isVisible())
    {
        windows.unisonWindow->toFront (true);
        return;
    }

    if (action == 6 && windows.arpWindow != nullptr && windows.arpWindow->isVisible())
    {
        windows.arpWindow->toFront (true);
        return;
    }

    if (action == 1 && windows.lfoWindow != nullptr && windows.lfoWindow->isVisible())
    {
        windows.lfoWindow->toFront (true);
        return;
    }

    completeQuickActionSelection (false);

    switch (action)
    {
        case 0:
            if (selection.hasNotes())
                showNotAvailableYet (quickActionName (action));
            break;

        case 1:
            // An applied LFO is put on the selection again here once the binding has a quick LFO
            completeQuickActionSelection (true);
            // With neither notes nor points selected, this call shows the "Select notes first"
            // toast and opens nothing.
            openQuickActionSettings (1);
            break;

        case 3:
            // Under the point tool two selected points are enough; otherwise at least two notes
            // are needed.
            if ((toolState.currentTool == RollTool::point && selection.pointCount() > 1) || selection.noteCount() > 1)
                showNotAvailableYet (quickActionName (action));
            else
                showToast ("Join", "Select two or more notes to join them.", 0.0f);
            break;

        case 5:
            // With an earlier unison to go by, the action runs directly; the dialog is for the
            // first time.
            if (toolLaunchers->hasLastUnison())
                getToolLaunchers().quickUnison();
            else
                getToolLaunchers().showUnisonDialog();
            break;

        case 6:
            getToolLaunchers().showArpDialog();
            break;

        case 7:
            getToolLaunchers().quickQuantize();
            break;

        case 2:
        case 4:
            showNotAvailableYet (quickActionName (action));
            break;

        case 8:
            getExpressionTool().showExpressionTool();
            break;

        default:
            break;
    }
}

void PianoRollEditor::openQuickActionSettings (int action)
{
    // Answered before the target check, so Join gives this message even with an empty selection.
    if (action == 3)
    {
        showNotAvailableYet ("Join Settings");
        return;
    }

    if (! hasQuickActionTargets())
    {
        showToast ("Select notes first", "Its settings open on the notes they will change.", 0.0f);
        return;
    }

    if (action == 8)
        return;

    if (action >= 5 && action <= 7)
    {
        completeQuickActionSelection (false);

        if (action == 5)
            getToolLaunchers().showUnisonDialog();
        else if (action == 6)
            getToolLaunchers().showArpDialog();
        else
            getToolLaunchers().showQuantizeDialog();

        return;
    }

    if (action == 1)
    {
        // openLfoOnFirstSelectedNote needs a selected note, so with only points selected their
        // owners are selected first.
        completeQuickActionSelection (true);
        openLfoOnFirstSelectedNote();
        return;
    }

    // Actions 0, 2 and 4 end here under their own names. A number outside the table is named as
    // action 0, so 12 reads "Ramp settings".
    showNotAvailableYet (juce::String (quickActionName (action >= 0 && action <= 7 ? action : 0)) + " settings");
}

} // namespace velmora::ui
