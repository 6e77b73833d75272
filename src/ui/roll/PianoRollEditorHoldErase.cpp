#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollPointerRouter.h"

#include "engine/settings/AppSettings.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::beginHoldErase (int keyCode)
{
    if (isOverlayOpen() || keys.helpOverlayOpen)
        return;

    holdErase.begin (keyCode);
    gesture.erase().mouseDown = false; // the eraser's path starts afresh at the pointer

    if (const auto pointer = holdErase.pointerOver ? holdErase.pointerOver (*this) : std::nullopt;
        pointer.has_value() && isPointInEditArea (pointer->x, pointer->y))
    {
        applyMouseCursor (cursors.eraseCursor);

        if (getAppSettings().getBool ("holdEraseHover") && ! isMouseButtonDown (true))
            getPointerRouter().getNoteDrags().eraseAlong (pointer->x, pointer->y, holdErase.pendingFlag());
    }

    repaint();
}

void PianoRollEditor::endHoldErase()
{
    holdErase.end();

    // An erase drag still running keeps the erase cursor until its release
    if (! gesture.erase().strokeActive)
    {
        const int tool = (int) toolState.currentTool;
        applyMouseCursor (tool >= (int) RollTool::point && tool <= (int) RollTool::shape ? cursors.forTool (tool)
                                                                                         : cursors.pencilCursor);
    }

    repaint();
}

bool PianoRollEditor::isHoldShortcutDown()
{
    if (! holdErase.isActive())
        return false;

    if (holdErase.isHeldKeyDown() && ! isOverlayOpen() && ! keys.helpOverlayOpen)
        return true;

    endHoldErase();
    return false;
}

bool PianoRollEditor::keyStateChanged (bool isKeyDown)
{
    // A release of the held key ends hold to erase (another key's release leaves it running)
    if (! isKeyDown && holdErase.isActive() && ! holdErase.isHeldKeyDown())
        endHoldErase();

    return false;
}

bool PianoRollEditor::isPointInEditArea (float x, float y) const
{
    // The Stamp tool's panel and the roll's settings panel are left out here once they are drawn over the notes
    return viewport.getNoteArea().contains (x, y);
}

//==============================================================================
void PianoRollEditor::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    // The Pencil shows the Highlight tool's cursor while Ctrl is held, unless a gesture owns the cursor
    if (toolState.currentTool == RollTool::pencil && ! isMouseButtonDown (true) && ! gesture.isEditGestureActive()
        && ! holdErase.isActive())
        applyMouseCursor (mods.isCtrlDown() ? cursors.highlightCursor : cursors.pencilCursor);

    updateModifierTip();
    repaint();
}

void PianoRollEditor::applyMouseCursor (const juce::MouseCursor& next)
{
    const auto previous = getMouseCursor();
    setMouseCursor (next);

    // The same cursor is shown again when no button is held, so a cursor lost to another window comes back
    if (! (next == previous && juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()))
        juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

void PianoRollEditor::updateModifierTip()
{
    // The modifier tip next to the pointer is rebuilt here once it is drawn (see hideModifierTip)
}

} // namespace velmora::ui
