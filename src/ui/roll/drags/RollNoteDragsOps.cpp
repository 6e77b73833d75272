/*
 * Erases and ghosts notes under the pointer and zooms or scrolls the view during a drag, with two
 * small helpers that warp beats and limit a handle's reach. An erase stroke samples the pointer's
 * path and deletes what it meets; a right press dragged far enough deletes its note and turns into
 * such a stroke. The stroke's last position lives in the gesture's erase record, and an undo flag
 * carried along keeps a stroke to one undo step. Scrolling measures from an anchor stored in the
 * gesture, which reanchorDragZoom renews.
 */
#include "ui/roll/drags/RollNoteDrags.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollScrollLimits.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewZoom.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
bool RollNoteDrags::eraseAt (float x, float y, bool& undoTaken)
{
    if (ctx.document.getStore() == nullptr)
        return false;

    ctx.document.syncNotesFromStore();
    int id = ctx.services.noteIdAt (x, y, false, false);

    // Notes too narrow to hit are caught within 4 px of their row
    if (id < 0)
    {
        const double ppb = ctx.viewport.getPixelsPerBeat();
        const float rowHeight = ctx.viewport.getRowHeight();

        for (const auto& n : ctx.document.notes)
        {
            if (n.ghosted)
                continue;

            const float left = ctx.viewport.beatToX (n.start);
            const float width = (float) (n.length * ppb);
            const float top = ctx.viewport.noteNumberToY (n.pitch);

            // A note 2 px wide at x 100 is caught from 96 to 106. The row's lower edge is
            // excluded, so neighbouring rows do not overlap, and the first match in list order
            // wins.
            if (width < 8.0f && x >= left - 4.0f && x <= left + width + 4.0f && y >= top && y < top + rowHeight)
            {
                id = n.id;
                break;
            }
        }
    }

    // Checked before the undo push, so a miss leaves no undo step.
    if (id < 0 || ! NoteEdits::hasNote (*ctx.document.getStore(), id))
        return false;

    // The flag belongs to the caller and outlives this call, which is what joins several deletions
    // into one undo step.
    if (! undoTaken)
    {
        ctx.document.getStore()->pushUndoState();
        undoTaken = true;
    }

    deleteErasedNote (id);
    ctx.services.repaintCanvas();
    return true;
}

// Takes no undo step and does not check the store for null; eraseAt and dragRightPressDelete see
// to both first.
void RollNoteDrags::deleteErasedNote (int id)
{
    // This gets only the id, so it is called while the note still exists.
    ctx.services.spawnDeletePops (std::vector<int> { id });
    ctx.document.getStore()->removeNoteById (id);

    ctx.selection.forgetNote (id);
    ctx.selection.clearCurveParts();
    ctx.document.syncNotesFromStore();
}

//==============================================================================
bool RollNoteDrags::dragRightPressDelete (const juce::MouseEvent& e)
{
    // The method returns true once the event is used, which starts when the drag turns a right
    // press into a deletion. Shorter moves return false.
    auto& right = gesture.rightPress();
    const juce::Point<float> pos = e.position;

    if (! std::isfinite (pos.x) || ! std::isfinite (pos.y))
        return false;

    const bool rightDown = e.mods.isRightButtonDown();

    // Pending menus are cancelled by a move without the right button
    if (right.menuPending && ! rightDown && pos.getDistanceFrom (right.menuPos) > 4.0f)
    {
        right.menuPending = false;
        right.menuNoteId = -1;
    }

    if ((right.pointMenuPending || right.pointHold) && ! rightDown && pos.getDistanceFrom (right.pointPos) > 8.0f)
    {
        right.pointMenuPending = false;
        right.pointHold = false;
    }

    int noteId = -1;

    // A note body needs more than 4 px and a pitch point more than 8 px, so a 6 px drag deletes
    // from the body but not from a point. The hold case does not ask for the right button.
    if (rightDown && right.menuPending && pos.getDistanceFrom (right.menuPos) > 4.0f)
        noteId = right.menuNoteId;
    else if (right.hold && pos.getDistanceFrom (right.holdPos) > 4.0f)
        noteId = right.holdNoteId;
    else if (rightDown && (right.pointMenuPending || right.pointHold) && pos.getDistanceFrom (right.pointPos) > 8.0f)
        noteId = right.pointNoteId; // a pitch point stands for its whole note
    else
        return false;

    // Cleared after the id is taken, so the next event cannot delete for the same press again.
    right.menuPending = right.hold = right.pointMenuPending = right.pointHold = false;
    right.menuNoteId = right.holdNoteId = -1;

    if (ctx.document.getStore() == nullptr)
        return true;

    auto& erase = gesture.erase();

    if (NoteEdits::hasNote (*ctx.document.getStore(), noteId))
    {
        // One gesture is one undo step, also when an erase stroke of it already took one
        if (! erase.undoTaken)
            ctx.document.getStore()->pushUndoState();

        erase.undoTaken = true;
        deleteErasedNote (noteId);
    }

    // The gesture goes on as an erase sweep from here
    erase.strokeActive = true;
    erase.mouseDown = true;
    // eraseAlong walks on from lastPoint, so the sweep starts here and not where an earlier stroke
    // ended.
    erase.lastPoint = pos;
    ctx.services.setCanvasCursor (juce::MouseCursor::CrosshairCursor);
    ctx.services.repaintCanvas();
    return true;
}

bool RollNoteDrags::eraseAlong (float x, float y, bool& undoTaken)
{
    auto& erase = gesture.erase();

    bool erased = false;

    if (erase.mouseDown)
    {
        // The path is walked in steps of 3 px, never more than 400 in one call
        const auto from = erase.lastPoint;
        const float distance = from.getDistanceFrom ({ x, y });
        // A 30 px move gives 10 steps; 2000 px is held to 400 steps of 5 px. The lower bound of 1
        // makes a resting pointer still test its own position.
        const int steps = std::clamp ((int) std::ceil (distance / 3.0f), 1, 400);

        for (int i = 1; i <= steps; ++i)
        {
            const float a = (float) i / (float) steps;
            // eraseAt stands left of || so that it runs at each step, even after a hit.
            erased = eraseAt (from.x + (x - from.x) * a, from.y + (y - from.y) * a, undoTaken) || erased;
        }
    }
    else
    {
        erased = eraseAt (x, y, undoTaken);
    }

    erase.lastPoint = { x, y };
    erase.mouseDown = true;
    return erased;
}

//==============================================================================
void RollNoteDrags::sweepGhostAt (float x, float y)
{
    if (ctx.document.getStore() == nullptr)
        return;

    const int id = ctx.services.noteIdAt (x, y, false, true);

    if (id < 0 || gesture.ghostSweep().done.count (id) != 0)
        return;

    const auto note = NoteEdits::findNote (*ctx.document.getStore(), id);

    if (! note.has_value())
        return;

    // The first note touched decides whether the sweep ghosts or restores
    if (! gesture.ghostSweep().decided)
    {
        // If the first note is normal, value becomes true and the others touched are ghosted; one
        // that is ghosted already stays so.
        gesture.ghostSweep().value = ! note->ghosted;
        gesture.ghostSweep().decided = true;
    }

    // done is empty only before the sweep's first change, so one undo step is taken, ahead of that
    // change.
    if (gesture.ghostSweep().done.empty())
        ctx.document.getStore()->pushUndoState();

    gesture.ghostSweep().done.insert (id);
    NoteEdits::setNoteGhosted (*ctx.document.getStore(), id, gesture.ghostSweep().value);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

//==============================================================================
void RollNoteDrags::dragZoomHorizontal (float amount)
{
    const float factor = 1.0f + amount;

    // An amount of 0.25 zooms by 1.25. Amounts of -1 or less are ignored, as is NaN, which the
    // negated test catches.
    if (! (factor > 0.0f))
        return;

    zoomHorizontalAt (parts.viewport, parts.surface.getWidth(), parts.songLength.getSongLengthBeats(),
                      gesture.handScroll().anchorX, factor);
}

void RollNoteDrags::dragZoomVertical (float amount)
{
    const float factor = 1.0f + amount;

    if (! (factor > 0.0f))
        return;

    zoomVerticalAt (parts.viewport, parts.surface.getHeight(), gesture.handScroll().anchorY, factor);
}

void RollNoteDrags::reanchorDragZoom (float x, float y, bool horizontal)
{
    auto& scroll = gesture.handScroll();

    if (links.showZoomAxisCursor)
        links.showZoomAxisCursor (horizontal, { x, y });

    // Pointer position, scroll beat and scroll row are renewed together, because dragHandScroll
    // combines them; renewing only some would make the view jump.
    scroll.anchorX = x;
    scroll.anchorY = y;
    scroll.scrollFrom = { x, y };
    scroll.startBeat = ctx.viewport.getScrollBeat();
    scroll.startRow = ctx.viewport.getScrollRow();
    ctx.services.repaintCanvas();
}

void RollNoteDrags::dragHandScroll (float x, float y)
{
    const auto& scroll = gesture.handScroll();
    const float pixelsPerBeat = ctx.viewport.getPixelsPerBeat();
    const float rowHeight = ctx.viewport.getRowHeight();

    if (! std::isfinite (x) || ! std::isfinite (y) || ! (pixelsPerBeat > 0.0f) || ! (rowHeight > 0.0f))
        return;

    const float dx = x - scroll.scrollFrom.x, dy = y - scroll.scrollFrom.y;
    // Computed from the anchor, not from the last event: from beat 8 at 40 px per beat, 80 px to
    // the right gives beat 6.
    const float target = scroll.startBeat - dx / pixelsPerBeat;
    const float limit = parts.viewMoves.getMaxHorizontalScroll();
    const float current = ctx.viewport.getScrollBeat();

    // Past the end the view gives way slowly, and only while the pointer pulls further out
    float beat = 0.0f;

    if (target > limit && target > current)
    {
        const float from = std::max (current, limit);
        // A quarter of the overshoot is added: with limit and current at 100 and target 108 the
        // view goes to 102, and to 103.5 if the next event asks for 108 again.
        beat = from + (target - from) * 0.25f;
    }
    else
        beat = clampHorizontalScroll (ctx.viewport, target, limit);

    parts.viewport.setScrollBeat (beat);
    parts.viewport.setScrollRow (ctx.viewport.clampVerticalScroll (scroll.startRow - dy / rowHeight));
    ctx.services.repaintCanvas();
}

//==============================================================================
double RollNoteDrags::warpedIndex (const std::vector<int>& marks, double beat) noexcept
{
    // The method turns a beat into a position counted in marks, which must ascend. For marks 0, 4
    // and 6, beat 5 gives 1 + 1/2 = 1.5. Outside the marks one beat counts as one unit: beat 8
    // gives 2 + 2 = 4, beat -1 gives -1.
    if (marks.empty())
        return beat;

    const auto count = (int) marks.size();

    if (beat <= marks.front())
        return beat - marks.front();

    if (beat >= marks.back())
        return (count - 1) + (beat - marks.back());

    for (int n = 1; n < count; ++n)
        if (beat < marks[(size_t) n])
        {
            const double span = marks[(size_t) n] - marks[(size_t) n - 1];
            return (n - 1) + (span > 0.0 ? (beat - marks[(size_t) n - 1]) / span : 0.0);
        }

    // Reached when beat is NaN, since the comparisons above are then false.
    return count - 1;
}

// Shortens a handle along its own direction: x 2, y 1 with max 1 becomes x 1, y 0.5. Only the
// reach along x is tested, and a negative max counts as 0.
void RollNoteDrags::limitHandle (double& x, double& y, double max) noexcept
{
    const double reach = std::abs (x);

    if (reach > max && reach > 1.0e-12)
    {
        const double scale = std::max (max, 0.0) / reach;
        x *= scale;
        y *= scale;
    }
}

} // namespace velmora::ui
