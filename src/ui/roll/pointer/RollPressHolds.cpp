#include "ui/roll/pointer/RollPressHolds.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollPitchPointMenu.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/view/RollSnapping.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollPressHolds::RollPressHolds (const RollContext& context, RollGesture& gestureState, RollNoteMenu& noteMenuToUse,
                                const RollPitchPointMenuParts& pointMenuParts, RollFreeTransform& freeTransformToUse,
                                RollPointerRouter& routerToUse, RollHeartbeat& heartbeatToUse,
                                std::function<void()> restoreToolCursorToUse) noexcept
    : ctx (context)
    , gesture (gestureState)
    , noteMenu (noteMenuToUse)
    , pointMenu (pointMenuParts)
    , freeTransform (freeTransformToUse)
    , router (routerToUse)
    , heartbeat (heartbeatToUse)
    , restoreToolCursor (std::move (restoreToolCursorToUse))
{
}

//==============================================================================
void RollPressHolds::tickPressHolds()
{
    auto& right = gesture.rightPress();
    const auto now = gesture.holdNow();
    const auto* store = ctx.document.getStore();
    const auto noteIsThere = [store] (int id) { return store != nullptr && NoteEdits::hasNote (*store, id); };

    if (right.hold && (juce::uint32) (now - (juce::uint32) right.holdTimeMs) >= noteHoldMs)
    {
        const int id = right.holdNoteId;
        right.hold = false;
        right.holdNoteId = -1;

        // The release that follows belongs to this menu: it neither deletes the note nor opens the menu again
        if (noteIsThere (id))
        {
            right.holdMenuOpened = true;
            noteMenu.showNoteContextMenu (id, right.holdPos);
        }

        ctx.services.repaintCanvas();
    }

    if (right.pointHold && (juce::uint32) (now - (juce::uint32) right.pointHoldTimeMs) >= pointHoldMs)
    {
        const int id = right.pointNoteId, index = right.pointIndex;
        right.pointHold = false;
        right.pointNoteId = right.pointIndex = -1;

        if (noteIsThere (id))
        {
            right.holdMenuOpened = true;
            RollPitchPointMenu::showPointMenu (ctx, pointMenu, id, index, right.pointPos);
        }

        ctx.services.repaintCanvas();
    }
}

//==============================================================================
void RollPressHolds::armSegmentHold (int noteId, int indexA, int indexB, juce::Point<float> position)
{
    const auto* store = ctx.document.getStore();
    segment = {
        true, gesture.holdNow(), noteId, indexA, indexB, position, store != nullptr ? store->newestUndoSerial() : 0,
        store
    };
}

void RollPressHolds::segmentDragMovedTo (juce::Point<float> position) noexcept
{
    if (segment.armed && segment.position.getDistanceFrom (position) > segmentHoldDriftPx)
        cancelSegmentHold();
}

void RollPressHolds::tickSegmentHold()
{
    if (! segment.armed)
        return;

    if ((juce::uint32) (gesture.holdNow() - segment.pressMs) < segmentHoldMs)
    {
        ctx.services.repaintCanvas();
        return;
    }

    const auto held = segment;
    cancelSegmentHold();
    auto* store = ctx.document.getStore();

    // The roll shows another pattern than the press was made in: its history is not the press's
    if (store != held.store)
        return;

    // What the drag wrote so far goes back, with the groove values the press found
    if (store != nullptr)
    {
        while (store->canUndo() && store->newestUndoSerial() > held.undoSerialAtPress)
            store->undo();

        ctx.snapping.takeStoredGroove (store->getGroove());
    }

    // The held note is what the box stands around when nothing else is selected; the points the hold grabbed go
    auto& selection = ctx.selection;

    if (! selection.hasNotes() && store != nullptr && NoteEdits::hasNote (*store, held.noteId))
    {
        selection.setNoteIds ({ held.noteId });
        selection.setPrimaryId (held.noteId);
    }

    selection.clearCurveParts();

    // With the box shown on every selection it is there already; under the Pencil it stands for a boxed one
    if (! freeTransform.isActive() && ! getAppSettings().getBool ("stretchBoxOnSelect"))
        freeTransform.setStretchMode (true);

    router.getBoxGestures().selectionJustBoxed = true;

    // The press is one step of the history
    if (store != nullptr)
        store->pushUndoState();

    ctx.document.invalidate();
    ctx.document.syncNotesFromStore();
    router.endSegmentDrag();
    heartbeat.cancelPendingHold();

    if (restoreToolCursor)
        restoreToolCursor();
    ctx.services.repaintCanvas();
}

} // namespace velmora::ui
