#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/panels/PianoRollEditorModTipPoll.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/pointer/RollHoldEraseControl.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
bool PianoRollEditor::keyStateChanged (bool isKeyDown)
{
    // A release of the held key ends hold to erase (another key's release leaves it running)
    if (! isKeyDown)
        pressParts->holdEraseControl->keyReleased();

    // Computer-keyboard notes end when their keys are found up (the same physical-key query as hold to erase)
    return stateParts->computerKeyboard->keyStateChanged (isKeyDown, pressParts->holdErase.keyIsDown);
}

//==============================================================================
void PianoRollEditor::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    // The Pencil shows the Highlight tool's cursor while Ctrl is held, unless a gesture owns the cursor
    if (stateParts->toolState.currentTool == RollTool::pencil && ! isMouseButtonDown (true)
        && ! pressParts->pointerRouter->getGestureQueries().isEditGestureActive() && ! pressParts->holdErase.isActive())
        RollCursors::applyMouseCursor (*this, mods.isCtrlDown() ? paintParts->cursors.highlightCursor
                                                                : paintParts->cursors.pencilCursor);

    paintParts->modTipPoll->updateModifierTip();
    repaint();
}

} // namespace velmora::ui
