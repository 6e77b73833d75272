/*
 * Collects what the modifier tip depends on (tool, held keys, pointer, open overlays, mouse
 * button) into one Situation and hands it to the tip with the current time. The timer tick
 * compares the held keys first and gathers that Situation again when they changed, then lets the
 * tip advance by the clock. Keys and time come through readModifiers and now, so an installed hook
 * steers the rebuild and the tick alike. The tip and the poll belong to the canvas's paint parts
 * and are dereferenced unchecked, so both must exist before any call here.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/panels/PianoRollEditorModTipPoll.h"
#include "ui/roll/panels/RollModifierTip.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/view/RollHitTest.h"

#include "ui/roll/commands/KeyMap.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
RollModifierTip& PianoRollEditor::Painters::getModifierTip() noexcept { return *canvas.paintParts->modifierTip; }

PianoRollEditor::ModTipPoll& PianoRollEditor::Painters::getModTipPoll() noexcept
{
    return *canvas.paintParts->modTipPoll;
}

// Rebuilds the modifier tip beside the pointer from the tool, the held keys and what lies under the pointer.
void PianoRollEditor::ModTipPoll::updateModifierTip()
{
    RollModifierTip::Situation s;
    s.cutDragActive = roll->pressParts->canvasPresses->getStripPress().cutLine;
    s.heldModifiers = readModifiers();
    s.overlayOpen =
        roll->commandParts->openPanels->isOverlayOpen() || roll->getPanels().getDesignModalSwitch().isDesignModalOpen();
    s.helpOverlayVisible = roll->pressParts->keys->helpOverlayOpen;
    s.pointerOverRoll = roll->isMouseOver (true);
    s.buttonDown = roll->isMouseButtonDown (true);
    s.tool = roll->stateParts->toolState.currentTool;
    s.highlightModifier = getKeyBindingMap().getModifierMode ((int) KeyMap::ModifierBinding::highlightSelect).modifier;
    // Relative to the canvas, the same coordinates the note area and the hit test below use.
    s.pointer = roll->getMouseXYRelative().toFloat();
    s.inNoteArea = roll->stateParts->viewport.getNoteArea().contains (s.pointer);

    // The note hit test only when a tip could show: every pointer move comes here
    s.noteUnder = s.inNoteArea && s.heldModifiers != 0 && ! s.cutDragActive
                  && (s.tool == RollTool::pencil || s.tool == RollTool::point)
                  && roll->getHitTest().noteIndexAt (s.pointer.x, s.pointer.y) >= 0;
    roll->paintParts->modifierTip->updateModifierTip (s, now());
}

// Hides the modifier tip shown next to the pointer.
void PianoRollEditor::ModTipPoll::hideModifierTip() { roll->paintParts->modifierTip->hideModifierTip(); }

//==============================================================================
int PianoRollEditor::ModTipPoll::readModifiers() const
{
    // The realtime query asks the system for the keys as they are now, so a key pressed without
    // any mouse movement is still noticed.
    const int bits =
        modifierSource ? modifierSource() : juce::ModifierKeys::getCurrentModifiersRealtime().getRawFlags();
    // The raw flags carry mouse buttons too; without the mask a click would count as a key change.
    // Shift with the left button down is 1 + 16 = 17, and 17 & 7 leaves 1.
    return bits & (RollModifierTip::shiftBit | RollModifierTip::ctrlBit | RollModifierTip::altBit);
}

double PianoRollEditor::ModTipPoll::now() const { return clock ? clock() : juce::Time::getMillisecondCounterHiRes(); }

void PianoRollEditor::ModTipPoll::timerCallback()
{
    auto& tip = *roll->paintParts->modifierTip;
    const bool cutDragActive = roll->pressParts->canvasPresses->getStripPress().cutLine;

    // A Cut press may be dragged outside the canvas and still needs its keys followed, so it keeps
    // the poll alive there.
    if (! roll->isMouseOver (true) && ! cutDragActive)
    {
        stopTimer();
        hideModifierTip();
        return;
    }

    if (tip.takeModifiers (readModifiers()))
    {
        updateModifierTip();

        if (cutDragActive)
            roll->repaint();
    }

    // Runs on every tick, not just after a key change: the tip falls due through time passing.
    tip.tickModifierTip (now());
}

} // namespace velmora::ui
