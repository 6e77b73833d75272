#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollEquationLauncher.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollQuickDetune.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollStretchBpm.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Ending what the roll has under way on the old store: the first step of showing another pattern
void PianoRollEditor::endTransientEdits()
{
    // A running DETUNE tool puts its source note back into the old store
    getTools().getQuickDetune().cancelDetuneTool();

    // The Expression tool's preview goes back into the old store first, as its Cancel does
    if (commandParts->toolWindows.expressionTool != nullptr)
        getTools().getExpressionTool().cancelExpressionTool();

    // The open note tools are cancelled first, on the store they previewed in
    commandParts->toolLaunchers->cancelOpenTools();
    // A running Free Transform puts its notes back into the store it warped
    getTools().getFreeTransform().cancelFreeTransform();

    // The Adjust Timing panel puts its kept notes back
    if (commandParts->adjustTiming != nullptr)
        commandParts->adjustTiming->endForStoreSwitch();
    // So is an extension tool's preview
    getInstalledExtensions().releaseExtensionUi();
    // The Note Design panel's preview goes back into the old store as its Cancel does
    if (stateParts->noteDesign->getState().designPanelOpen)
        stateParts->noteDesign->closeNoteDesignPanel();

    // The tools' state on the old store: the edited LFO, the panels that work on its notes, and the notes
    // the tool windows kept to show what they change
    stateParts->lfoEdit.setTarget (-1, -1, stateParts->document.getStore());
    if (commandParts->tuningPanels != nullptr)
        commandParts->tuningPanels->closeJiRatioDialog();

    // Set Pitch's targets are ids of the old store's notes: its fields go with it
    auto& parts = *commandParts;

    if (parts.setPitchPanel != nullptr)
        parts.setPitchPanel->closeSetPitchPanel();

    // (the panels that exist: a panel is made before it first opens)
    for (auto* panel : { parts.setPitchPanel != nullptr ? &parts.setPitchPanel->getPanelComponent() : nullptr,
                         parts.stretchBpm != nullptr ? &parts.stretchBpm->getPanelComponent() : nullptr,
                         parts.adjustTiming != nullptr ? &parts.adjustTiming->getPanelComponent() : nullptr })
        if (panel != nullptr)
            parts.openPanels->close (*panel);

    paintParts->noteLayerView->clearLfoPreviews();
    commandParts->toolLaunchers->getQuantizeSourceNotes().clear();

    // The trigger list is the processor's, not the pattern's: the dialog's edits are kept as it closes
    commandParts->triggers->closeTriggerDialog();
    // The Equation window's preview leaves the playing pattern with its window
    getTools().getEquationLauncher().closeEquationDialog();
    // Every tool window and overlay but the tutorial's goes, with a text prompt still open
    commandParts->toolWindows.closeAllButTutorial();
    releaseChildAsync (*this, commandParts->confirmDialog);

    // The selection and what the pointer marks are ids of the old store's notes
    stateParts->selection.clearNotes();
    stateParts->selection.clearPrimary();
    stateParts->selection.clearCurveParts();
    clearTransientMarks();
    paintParts->pointerHover.clearTransient();

    // Previews that still sound
    stateParts->previews.stopAuditionNote();
    stateParts->previews.stopScrubAudition();
    bool sent = false;
    stateParts->previews.releaseHeldNotes (sent);
}

} // namespace velmora::ui
