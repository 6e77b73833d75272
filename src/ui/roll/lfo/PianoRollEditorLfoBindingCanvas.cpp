/*
 * Connects the canvas and the LFO window's bindings in both directions. LfoBindingCanvas answers
 * what a binding asks by forwarding it to the editor's launchers, panels and services, while the
 * two Services methods hand requests to open the window to the span binding. No state is kept here
 * besides a reference to the editor.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCanvasSides.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/lfo/RollLfoBindingCanvas.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollSpanLfoBinding.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/LFODialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the LFO window's bindings: the Expression tool's hold, the window as a child of the
    canvas, its slot's close and the tutorial's hook. */
class LfoBindingCanvas final : public RollLfoBindingCanvas
{
public:
    // Keeps a reference, so the canvas must outlive this object.
    explicit LfoBindingCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    bool lfoBlockedByExpressionTool() override { return roll.getToolLaunchers().blockedByExpressionTool ("LFO"); }

    void lfoShowWindow (LFODialog& window) override
    {
        roll.addAndMakeVisible (window);
        // The position is worked out once, from the canvas's current size and the window's scaled
        // size; a later resize of the canvas is not followed here.
        window.setBounds (RollToolLaunchers::placeBottomRight (roll.getWidth(), roll.getHeight(), window.scaledWidth(),
                                                               window.scaledHeight()));
    }

    void lfoCloseWindow (std::unique_ptr<LFODialog>& slot) override { releaseChildAsync (roll, slot); }
    void lfoTutorialAction (const juce::String& action) override { roll.getServices().notifyTutorialAction (action); }
    void lfoHideQuickStart() override { roll.getPanels().getQuickStartCard().hide(); }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollLfoBindingCanvas> PianoRollEditor::CanvasSides::makeLfoBindingCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<LfoBindingCanvas> (canvas);
}

void PianoRollEditor::Services::showLfoDialogForExpression (int noteId, int curve, int startIndex, int endIndex,
                                                            int editIndex)
{
    // The pointers are used unchecked, so commandParts and its spanLfoBinding must exist before a
    // request arrives. The CC lane request below goes to the same binding.
    canvas.commandParts->spanLfoBinding->showLfoDialogForExpression (noteId, curve, startIndex, endIndex, editIndex);
}

void PianoRollEditor::Services::showLfoDialogForCcLane (int laneId, int startIndex, int endIndex, int editIndex)
{
    canvas.commandParts->spanLfoBinding->showLfoDialogForCcLane (laneId, startIndex, endIndex, editIndex);
}

} // namespace velmora::ui
