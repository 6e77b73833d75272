#include "PianoRollEditor.h"

namespace
{
constexpr int notAvailableMs = 2500;

const char* quickActionName (int action)
{
    static const char* const names[] = { "Ramp",   "LFO", "Strum",    "Join",      "Chop",
                                         "Unison", "Arp", "Quantize", "Expression" };
    return action >= 0 && action < 9 ? names[action] : "Action";
}
} // namespace

//==============================================================================
void PianoRollEditor::showNotAvailableYet (const juce::String& what)
{
    showStatusMessage (what + ": not available yet", notAvailableMs);
}

void PianoRollEditor::completeQuickActionSelection (bool withPointOwners)
{
    if (! selection.hasNotes() && selection.getPrimaryId() >= 0)
        selection.selectNote (selection.getPrimaryId());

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
    // The tool windows are not in the roll yet, so none is open to bring to the front; no action is
    // quick-ready (that needs its window applied once) and Quantize has no open window
    completeQuickActionSelection (false);

    switch (action)
    {
        case 0:
            if (selection.hasNotes())
                showNotAvailableYet (quickActionName (action));
            break;

        case 1:
            completeQuickActionSelection (true);
            openQuickActionSettings (1);
            break;

        case 3:
            if ((currentTool == RollTool::point && selection.pointCount() > 1) || selection.noteCount() > 1)
                showNotAvailableYet (quickActionName (action));
            else
                showToast ("Join", "Select two or more notes to join them.", 0.0f);
            break;

        case 2:
        case 4:
        case 5:
        case 6:
        case 7:
            showNotAvailableYet (quickActionName (action));
            break;

        case 8:
            showExpressionTool();
            break;

        default:
            break;
    }
}

void PianoRollEditor::openQuickActionSettings (int action)
{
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

    if (action == 1)
    {
        // The LFO window is not in the roll yet: its start point and point range are chosen when it opens
        completeQuickActionSelection (true);

        if (selection.hasNotes())
            showNotAvailableYet ("LFO settings");

        return;
    }

    showNotAvailableYet (juce::String (quickActionName (action >= 0 && action <= 7 ? action : 0)) + " settings");
}
