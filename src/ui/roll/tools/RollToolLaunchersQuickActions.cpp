/*
 * Starts the roll's numbered quick actions and opens their settings windows. Both paths read the
 * shared selection and use the same numbers, 0 to 8. A run first looks for a window of that tool
 * already in use and hands control to it; otherwise it fills in the note selection and starts the
 * tool with its last settings, its window or its own command. The settings path opens windows
 * without applying remembered settings, and the LFO and the chop fall back on such a window when
 * there is nothing to repeat.
 */
#include "ui/roll/tools/RollToolLaunchers.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/tools/RollChopLauncher.h"
#include "ui/roll/tools/RollJoinTool.h"
#include "ui/roll/tools/RollStrumLauncher.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/ArpDialog.h"
#include "ui/tools/ChopDialog.h"
#include "ui/tools/JoinSettingsDialog.h"
#include "ui/tools/LFODialog.h"
#include "ui/tools/QuantizeDialog.h"
#include "ui/tools/RampDialog.h"
#include "ui/tools/UnisonDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The table order must match the case numbers in runQuickAction: 3 is Join in both. A number
// outside 0 to 8 gives the plain word Action instead of reading past the table.
const char* quickActionName (int action)
{
    static const char* const names[] = { "Ramp",   "LFO", "Strum",    "Join",      "Chop",
                                         "Unison", "Arp", "Quantize", "Expression" };
    return action >= 0 && action < 9 ? names[action] : "Action";
}
} // namespace

//==============================================================================
void RollToolLaunchers::completeQuickActionSelection (bool withPointOwners)
{
    auto& selection = ctx.selection;

    // The primary note stands in for a selection only when no notes are selected, so an existing
    // selection is never widened by it.
    if (! selection.hasNotes() && selection.getPrimaryId() >= 0)
        selection.selectNote (selection.getPrimaryId());

    // Selected points stand for the notes that own them. Several points of one note simply select
    // that note again.
    if (withPointOwners && ! selection.hasNotes())
        for (const auto& [id, index] : selection.getPoints())
            selection.selectNote (id);
}

bool RollToolLaunchers::hasQuickActionTargets() const noexcept
{
    // Points alone count as targets, because completeQuickActionSelection can turn them into their
    // notes.
    return ! ctx.selection.isNothingSelected() || ctx.selection.hasPoints();
}

void RollToolLaunchers::runQuickAction (int action)
{
    // An open, visible window of the tool comes to the front (an open Quantize window is applied instead)
    const auto& windows = toolWindows;

    // Unlike the other windows this one needs no visibility test, and its onApply runs the whole
    // apply, which also closes the window. Going on to quickQuantize would take the previewed
    // notes as the sources.
    if (action == 7 && windows.quantizeDialog != nullptr)
    {
        windows.quantizeDialog->onApply();
        return;
    }

    if (action == 0 && windows.rampDialog != nullptr && windows.rampDialog->isVisible())
    {
        windows.rampDialog->toFront (true);
        return;
    }

    if (action == 5 && windows.unisonDialog != nullptr && windows.unisonDialog->isVisible())
    {
        windows.unisonDialog->toFront (true);
        return;
    }

    if (action == 6 && windows.arpDialog != nullptr && windows.arpDialog->isVisible())
    {
        windows.arpDialog->toFront (true);
        return;
    }

    // With its window showing, the strum command runs straight away and the selection is not
    // completed first, unlike case 2 below.
    if (action == 2 && strumLauncher->getShowingWindow() != nullptr)
    {
        strumLauncher->runStrumCommand();
        return;
    }

    if (action == 4 && windows.chopDialog != nullptr && windows.chopDialog->isVisible())
    {
        windows.chopDialog->toFront (true);
        return;
    }

    if (action == 3 && windows.joinSettingsDialog != nullptr && windows.joinSettingsDialog->isVisible())
    {
        windows.joinSettingsDialog->toFront (true);
        return;
    }

    if (action == 1 && windows.lfoDialog != nullptr && windows.lfoDialog->isVisible())
    {
        windows.lfoDialog->toFront (true);
        return;
    }

    // This waits until the open windows have been handled, so bringing one to the front leaves the
    // selection as it was.
    completeQuickActionSelection (false);

    switch (action)
    {
        case 0:
            quickRamp();
            break;

        case 1:
            // The last applied LFO goes on the selection at once; before any, the LFO window opens on it
            if (blockedByOpenTool (quickActionName (action)))
                break;

            // The owners of selected points join in only after the block test, so a blocked LFO
            // does not select them.
            completeQuickActionSelection (true);

            // A false return means no LFO was put on; the settings path then checks for targets
            // itself and may show the toast.
            if (! canvasSide.launcherQuickLfo())
                openQuickActionSettings (1);

            break;

        case 3:
            joinTool->runJoinCommand (ctx.tools.currentTool == RollTool::point);
            break;

        case 5:
            if (hasLastUnison())
                quickUnison();
            else
                showUnisonDialog();
            break;

        case 6:
            showArpDialog();
            break;

        case 7:
            quickQuantize();
            break;

        case 2:
            strumLauncher->runStrumCommand();
            break;

        case 4:
            if (chopLauncher->hasLastChop())
                quickChop();
            else
                showChopDialog (-1, -1);
            break;

        case 8:
            canvasSide.launcherShowExpressionTool();
            break;

        default:
            break;
    }
}

void RollToolLaunchers::openQuickActionSettings (int action)
{
    // Join Settings opens even without notes: then it only edits the settings
    if (action == 3)
    {
        joinTool->showJoinSettingsDialog();
        return;
    }

    if (! hasQuickActionTargets())
    {
        ctx.services.showToast ("Select notes first", "Its settings open on the notes they will change.", 0.0f);
        return;
    }

    // Action 8 opens nothing here, but it comes after the target test, so the toast can still
    // appear for it.
    if (action == 8)
        return;

    if (action == 0 || (action >= 5 && action <= 7))
    {
        completeQuickActionSelection (false);

        if (action == 0)
            showRampDialog();
        else if (action == 5)
            showUnisonDialog();
        else if (action == 6)
            showArpDialog();
        else
            showQuantizeDialog();

        return;
    }

    if (action == 2)
    {
        completeQuickActionSelection (false);
        showStrumDialog();
        return;
    }

    if (action == 1)
    {
        // Of the settings windows only the LFO takes the owners of selected points; the others get
        // at most the primary note added.
        completeQuickActionSelection (true);
        canvasSide.launcherOpenLfoOnSelection();
        return;
    }

    if (action == 4)
    {
        completeQuickActionSelection (false);
        showChopDialog (-1, -1);
    }
}

} // namespace velmora::ui
