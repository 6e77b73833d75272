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
RollAdjustTiming& PianoRollEditor::getAdjustTiming()
{
    auto& slot = commandParts->adjustTiming;

    if (slot == nullptr)
    {
        slot = std::make_unique<RollAdjustTiming> (getContext(), *commandParts->openPanels, *this);
        slot->blockedByOtherTool = [this] { return getToolLaunchers().blockedByOpenTool ("Adjust Timing"); };
        slot->onPitchPointsMoved = [this] { commandParts->pitchLfoBinding->syncLfoDialogToNote(); };
        slot->setToolHint = [this] (const juce::String& hint) { getStatusLine().setToolHintOverride (hint); };
        slot->clearToolHint = [this] { getStatusLine().clearToolHintOverride(); };
    }

    return *slot;
}

void PianoRollEditor::showAdjustTiming (int kind) { getAdjustTiming().showAdjustTiming (kind); }

void PianoRollEditor::showAdjustTimingOnLanePoints (int noteId, int lane, const std::vector<int>& indices)
{
    getAdjustTiming().showForLanePoints (noteId, lane, indices);
}
} // namespace velmora::ui
