/*
 * Makes the Adjust Timing panel on the first request and sends both ways of opening it, by kind or
 * on chosen lane points, through that one getter.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollAdjustTiming.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollPitchLfoBinding.h"
#include "ui/roll/RollStatusLine.h"
#include "ui/roll/RollToolLaunchers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// The Adjust Timing panel: the canvas makes it on first use and gives it the status line's hint and the LFO
// window's follow-up
RollAdjustTiming& PianoRollEditor::Panels::getAdjustTiming()
{
    // A reference to the owning pointer, so the assignment below stores the panel in commandParts
    // and later calls reuse it.
    auto& slot = canvas.commandParts->adjustTiming;

    if (slot == nullptr)
    {
        slot = std::make_unique<RollAdjustTiming> (canvas.getContext(), *canvas.commandParts->openPanels, canvas);
        // The hooks look up the launchers, binding and status line when they run, so those parts
        // are needed then, not while the panel is being made.
        slot->blockedByOtherTool = [this] { return canvas.getToolLaunchers().blockedByOpenTool ("Adjust Timing"); };
        slot->onPitchPointsMoved = [this] { canvas.commandParts->pitchLfoBinding->syncLfoDialogToNote(); };
        slot->setToolHint = [this] (const juce::String& hint) { canvas.getStatusLine().setToolHintOverride (hint); };
        slot->clearToolHint = [this] { canvas.getStatusLine().clearToolHintOverride(); };
    }

    return *slot;
}

void PianoRollEditor::Services::showAdjustTiming (int kind)
{
    canvas.getPanels().getAdjustTiming().showAdjustTiming (kind);
}

void PianoRollEditor::Services::showAdjustTimingOnLanePoints (int noteId, int lane, const std::vector<int>& indices)
{
    canvas.getPanels().getAdjustTiming().showForLanePoints (noteId, lane, indices);
}
} // namespace velmora::ui
