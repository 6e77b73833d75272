/*
 * Sends the roll's simplify commands to the one RollSimplify held by the tool launchers, adding
 * what it needs to know about the expression panel. The active tab and lane are read at each call,
 * so a command acts on what is showing at that moment.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollSimplify.h"
#include "ui/roll/RollToolLaunchers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The Simplify key's choice: the CC lane shown, the selected pitch points or the selected notes.
bool PianoRollEditor::runSimplifyCommand()
{
    const auto& panel = stateParts->exprPanel;
    const auto& menus = stateParts->menuState;
    // Selected points count only with a valid owner: three selected points with exprPointOwner at
    // -1 give false.
    const bool exprPoints = ! menus.exprPointSelection.empty() && menus.exprPointOwner >= 0;
    auto& simplify = commandParts->toolLaunchers->getSimplify();
    simplify.runSimplifyCommand (panel.getTab(), panel.getSelectedLaneId(), exprPoints);
    repaint();
    // Reports whether a simplify window is open after the command, so false can also mean that it
    // ran without one.
    return simplify.isPitchWindowOpen() || simplify.isCountWindowOpen();
}

void PianoRollEditor::simplifySelection()
{
    commandParts->toolLaunchers->getSimplify().simplifySelection (stateParts->exprPanel.getTab());
}

void PianoRollEditor::showPitchSimplifyDialog (int noteId, const std::vector<std::pair<int, int>>& points)
{
    // The point pairs are copied into the container the dialog takes, so the caller's vector is
    // not needed for that argument afterwards.
    commandParts->toolLaunchers->getSimplify().showPitchSimplifyDialog (noteId, { points.begin(), points.end() });
}

void PianoRollEditor::showExpressionSimplifyDialog()
{
    commandParts->toolLaunchers->getSimplify().showExpressionSimplifyDialog (stateParts->exprPanel.getTab());
}

void PianoRollEditor::showSimplifyForActiveLane()
{
    const auto& panel = stateParts->exprPanel;
    commandParts->toolLaunchers->getSimplify().showSimplifyForActiveLane (panel.getTab(), panel.getSelectedLaneId());
}

void PianoRollEditor::showSimplifyForNoteLane()
{
    commandParts->toolLaunchers->getSimplify().showSimplifyForNoteLane (stateParts->exprPanel.getTab());
}

} // namespace velmora::ui
