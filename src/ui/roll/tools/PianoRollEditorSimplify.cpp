/*
 * Passes the canvas's Simplify commands on to the RollSimplify held by the tool launchers. Each
 * call reads the expression panel's tab, and where needed its lane, at that moment, so nothing is
 * cached here between calls.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/tools/RollSimplify.h"
#include "ui/roll/tools/RollToolLaunchers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The Simplify key's choice: the CC lane shown, the selected pitch points or the selected notes.
bool PianoRollEditor::SimplifyCommands::runSimplifyCommand()
{
    const auto& panel = canvas.stateParts->exprPanel;
    const auto& menus = canvas.stateParts->menuState;
    // Points count only with an owner as well: a selection whose owner is negative is treated as
    // none.
    const bool exprPoints = ! menus.exprPointSelection.empty() && menus.exprPointOwner >= 0;
    auto& simplify = canvas.commandParts->toolLaunchers->getSimplify();
    simplify.runSimplifyCommand (panel.getTab(), panel.getSelectedLaneId(), exprPoints);
    canvas.repaint();
    // Asked after the command has run, so a run that leaves neither window open gives false even
    // if it did its work.
    return simplify.isPitchWindowOpen() || simplify.isCountWindowOpen();
}

void PianoRollEditor::SimplifyCommands::simplifySelection()
{
    canvas.commandParts->toolLaunchers->getSimplify().simplifySelection (canvas.stateParts->exprPanel.getTab());
}

void PianoRollEditor::SimplifyCommands::showPitchSimplifyDialog (int noteId,
                                                                 const std::vector<std::pair<int, int>>& points)
{
    // The braces build the container that RollSimplify takes from the vector's range, so the
    // caller's points are not changed.
    canvas.commandParts->toolLaunchers->getSimplify().showPitchSimplifyDialog (noteId,
                                                                               { points.begin(), points.end() });
}

void PianoRollEditor::SimplifyCommands::showExpressionSimplifyDialog()
{
    canvas.commandParts->toolLaunchers->getSimplify().showExpressionSimplifyDialog (
        canvas.stateParts->exprPanel.getTab());
}

void PianoRollEditor::SimplifyCommands::showSimplifyForActiveLane()
{
    const auto& panel = canvas.stateParts->exprPanel;
    canvas.commandParts->toolLaunchers->getSimplify().showSimplifyForActiveLane (panel.getTab(),
                                                                                 panel.getSelectedLaneId());
}

void PianoRollEditor::SimplifyCommands::showSimplifyForNoteLane()
{
    canvas.commandParts->toolLaunchers->getSimplify().showSimplifyForNoteLane (canvas.stateParts->exprPanel.getTab());
}

} // namespace velmora::ui
