/*
 * Runs the erase-while-held mode from key press to key release: the press marks it active and may
 * erase at the pointer at once, pointer moves go on erasing, and the end gives the tool its cursor
 * back. Asking isHoldShortcutDown whether the hold is on can itself end it, so that call has side
 * effects. The key, the active flag and the undo flag sit in the shared state object, the eraser's
 * stroke in the gesture.
 */
#include "ui/roll/pointer/RollHoldEraseControl.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHoldErase.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/canvas/RollCanvasServices.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollHoldEraseControl::RollHoldEraseControl (RollContext& rollContext, RollHoldErase& holdState,
                                            RollGesture& rollGesture, const RollCursors& rollCursors,
                                            juce::Component& rollCanvas, const RollOpenPanels& openPanels,
                                            const RollKeys& rollKeys, RollNoteDrags& drags) noexcept
    : context (rollContext)
    , state (holdState)
    , gesture (rollGesture)
    , cursors (rollCursors)
    , canvas (rollCanvas)
    , panels (openPanels)
    , keys (rollKeys)
    , noteDrags (drags)
{
}

bool RollHoldEraseControl::isBlocked() const { return panels.isOverlayOpen() || keys.helpOverlayOpen; }

std::optional<juce::Point<float>> RollHoldEraseControl::pointerOverCanvas() const
{
    return state.pointerOver ? state.pointerOver (canvas) : std::nullopt;
}

void RollHoldEraseControl::beginHoldErase (int keyCode)
{
    if (isBlocked())
        return;

    // Also clears the undo flag, which later strokes of this hold then share by reference.
    state.begin (keyCode);
    gesture.erase().mouseDown = false; // the eraser's path starts afresh at the pointer

    // The Stamp tool's panel and the roll's settings panel are left out of the edit area once they are drawn over
    // the notes
    if (const auto pointer = pointerOverCanvas();
        pointer.has_value() && context.viewport.getNoteArea().contains (pointer->x, pointer->y))
    {
        RollCursors::applyMouseCursor (canvas, cursors.eraseCursor);

        // While a mouse button is down no hover erase happens, so a running drag is not mixed with
        // one.
        if (getAppSettings().getBool ("holdEraseHover") && ! canvas.isMouseButtonDown (true))
            noteDrags.eraseAlong (pointer->x, pointer->y, state.pendingFlag());
    }

    context.services.repaintCanvas();
}

void RollHoldEraseControl::endHoldErase()
{
    state.end();

    // An erase drag still running keeps the erase cursor until its release
    if (! gesture.erase().strokeActive)
    {
        // The range check keeps a value outside point to shape from reaching forTool; such a tool
        // gets the pencil cursor.
        const int tool = (int) context.tools.currentTool;
        RollCursors::applyMouseCursor (canvas, tool >= (int) RollTool::point && tool <= (int) RollTool::shape
                                                   ? cursors.forTool (tool)
                                                   : cursors.pencilCursor);
    }

    context.services.repaintCanvas();
}

bool RollHoldEraseControl::isHoldShortcutDown()
{
    if (! state.isActive())
        return false;

    if (state.isHeldKeyDown() && ! isBlocked())
        return true;

    // Reached when the key is up or an overlay opened during the hold; closing the overlay does
    // not resume it, only a new beginHoldErase does.
    endHoldErase();
    return false;
}

bool RollHoldEraseControl::holdKeyHover (juce::Point<float> pointer)
{
    // The poll comes first, so a key found up ends the hold even when the pointer is outside the
    // notes.
    if (! isHoldShortcutDown() || ! context.viewport.getNoteArea().contains (pointer.x, pointer.y))
        return false;

    RollCursors::applyMouseCursor (canvas, cursors.eraseCursor);

    if (getAppSettings().getBool ("holdEraseHover") && ! canvas.isMouseButtonDown (true))
        noteDrags.eraseAlong (pointer.x, pointer.y, state.pendingFlag());

    return true;
}

void RollHoldEraseControl::keyReleased()
{
    if (state.isActive() && ! state.isHeldKeyDown())
        endHoldErase();
}

} // namespace velmora::ui
