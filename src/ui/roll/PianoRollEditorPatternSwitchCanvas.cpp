#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollAdjustTiming.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollEquationLauncher.h"
#include "ui/roll/RollExpressionTool.h"
#include "ui/roll/RollFreeTransform.h"
#include "ui/roll/RollInstalledExtensions.h"
#include "ui/roll/RollNoteDesign.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollPatternSwitch.h"
#include "ui/roll/RollQuickDetune.h"
#include "ui/roll/RollSetPitchPanel.h"
#include "ui/roll/RollStretchBpm.h"
#include "ui/roll/RollToolLaunchers.h"
#include "ui/roll/RollToolWindows.h"
#include "ui/roll/RollTriggers.h"
#include "ui/roll/RollTuningPanels.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// The canvas's side of a pattern switch: ending what the canvas has under way on the old store (a local class, so
// that it reaches the canvas's own slots)
std::unique_ptr<RollPatternSwitchCanvas> PianoRollEditor::CanvasSides::makePatternSwitchCanvas (PianoRollEditor& canvas)
{
    class PatternSwitchCanvas final : public RollPatternSwitchCanvas
    {
    public:
        explicit PatternSwitchCanvas (PianoRollEditor& canvasToEnd) noexcept
            : roll (canvasToEnd)
        {
        }

        void endTransientEdits() override
        {
            // A running DETUNE tool puts its source note back into the old store
            roll.getTools().getQuickDetune().cancelDetuneTool();

            // The Expression tool's preview goes back into the old store first, as its Cancel does
            if (roll.commandParts->toolWindows.exprToolWindow != nullptr)
                roll.getTools().getExpressionTool().cancelExpressionTool();

            // The open note tools are cancelled first, on the store they previewed in
            roll.commandParts->toolLaunchers->cancelOpenTools();
            // A running Free Transform puts its notes back into the store it warped
            roll.getTools().getFreeTransform().cancelFreeTransform();

            // The Adjust Timing panel puts its kept notes back
            if (roll.commandParts->adjustTiming != nullptr)
                roll.commandParts->adjustTiming->endForStoreSwitch();
            // So is an extension tool's preview
            roll.getInstalledExtensions().releaseExtensionUi();
            // The Note Design panel's preview goes back into the old store as its Cancel does
            if (roll.stateParts->noteDesign->getState().designPanelOpen)
                roll.stateParts->noteDesign->closeNoteDesignPanel();

            // The tools' state on the old store: the edited LFO, the panels that work on its notes, and the notes
            // the tool windows kept to show what they change
            roll.stateParts->lfoEdit.setTarget (-1, -1, roll.stateParts->document.getStore());
            if (roll.commandParts->tuningPanels != nullptr)
                roll.commandParts->tuningPanels->closeJiRatioDialog();

            // Set Pitch's targets are ids of the old store's notes: its fields go with it
            auto& parts = *roll.commandParts;

            if (parts.setPitchPanel != nullptr)
                parts.setPitchPanel->closeSetPitchPanel();

            // (the panels that exist: a panel is made before it first opens)
            for (auto* panel : { parts.setPitchPanel != nullptr ? &parts.setPitchPanel->getPanelComponent() : nullptr,
                                 parts.stretchBpm != nullptr ? &parts.stretchBpm->getPanelComponent() : nullptr,
                                 parts.adjustTiming != nullptr ? &parts.adjustTiming->getPanelComponent() : nullptr })
                if (panel != nullptr)
                    parts.openPanels->close (*panel);

            roll.paintParts->noteLayerView->clearLfoPreviews();
            roll.commandParts->toolLaunchers->getQuantizeSourceNotes().clear();

            // The trigger list is the processor's, not the pattern's: the dialog's edits are kept as it closes
            roll.commandParts->triggers->closeTriggerDialog();
            // The Equation window's preview leaves the playing pattern with its window
            roll.getTools().getEquationLauncher().closeEquationDialog();
            // Every tool window and overlay but the tutorial's goes, with a text prompt still open
            roll.commandParts->toolWindows.closeAllButTutorial();
            closeToolWindowOf (roll, roll.commandParts->confirmDialog);

            // The selection and what the pointer marks are ids of the old store's notes
            roll.stateParts->selection.clearNotes();
            roll.stateParts->selection.clearPrimary();
            roll.stateParts->selection.clearCurveParts();
            roll.clearTransientMarks();
            roll.paintParts->pointerHover.clearTransient();

            // Previews that still sound
            roll.stateParts->previews.stopAuditionNote();
            roll.stateParts->previews.stopScrubAudition();
            bool sent = false;
            roll.stateParts->previews.releaseHeldNotes (sent);
        }

    private:
        PianoRollEditor& roll;
    };

    return std::make_unique<PatternSwitchCanvas> (canvas);
}

} // namespace velmora::ui
