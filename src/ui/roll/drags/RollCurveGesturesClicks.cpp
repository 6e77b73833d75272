/*
 * Turns a finished press on a pitch curve into its result: a selected segment, a new point, a
 * deleted point or its menu, a boxed set of points, or removed handles. The presses are remembered
 * in the shared gesture object, and the release methods clear the state they consume, so a later
 * release does not act on it again. Edits go to the store, and where a method pushes its own undo
 * step it reverts that step if nothing came of it. The working copy is synced from the store
 * afterwards, so note pointers are read before the sync and looked up again after it.
 */
#include "ui/roll/drags/RollCurveGestures.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollPitchPointDeletion.h"
#include "ui/roll/commands/RollPitchPointMenu.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPressHolds.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollPitchSnapping.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float clickReachPx = 4.0f;
constexpr int boxedPointsMessageMs = 4000;

} // namespace

//==============================================================================
void RollCurveGestures::releaseSegmentClick (const juce::MouseEvent& e)
{
    auto& pending = gesture.altPress().segmentClick;

    // A box transform took the press: its segment was never clicked
    if (boxGestures.noteBox.active || boxGestures.pointBox.active)
        pending = {};

    if (pending.noteId < 0)
        return;

    // The pending click is copied and cleared first, so it is gone whichever way the method
    // returns.
    const int id = pending.noteId, index = pending.segmentIndex;
    pending = {};
    const auto* note = ctx.document.findWorkingNote (id);

    // A press that may still add a point wins over the segment click. Segment i runs from point i
    // to point i + 1, so a note with three points has segments 0 and 1 and index 2 is refused.
    if (gesture.altPress().noteId >= 0 || note == nullptr || index < 0 || index + 1 >= (int) note->pitchPoints.size())
        return;

    // With Shift the click toggles the segment in the selection
    if (e.mods.isShiftDown())
    {
        toggleSegmentSelection (id, index);
        return;
    }

    // Without Shift the segment and its two end points replace the selected segments and points.
    ctx.selection.setPrimaryId (id);
    boxGestures.pointsFromBox = false;
    ctx.selection.setSegments ({ { id, index } });
    ctx.selection.setPoints ({ { id, index }, { id, index + 1 } });
    ctx.services.repaintCanvas();
}

// Selects the segment with both its end points, or takes it out again. Both ways end in the tuning
// snap, which works on the points that are selected by then.
void RollCurveGestures::toggleSegmentSelection (int id, int index)
{
    auto& selection = ctx.selection;
    selection.setPrimaryId (id);
    selection.selectNote (id);

    if (selection.containsSegment (id, index))
    {
        // Segments and points are edited as copies and set back whole. With segments 1 and 2
        // selected, toggling 1 off drops point 1, because neither segment 0 nor 1 is selected, and
        // keeps point 2, because segment 2 still starts there.
        auto segments = selection.getSegments();
        segments.erase ({ id, index });
        auto points = selection.getPoints();

        // An end point stays while another selected segment of the note still starts or ends at it
        for (const int end : { index, index + 1 })
            if (segments.count ({ id, end }) == 0 && segments.count ({ id, end - 1 }) == 0)
                points.erase ({ id, end });

        selection.setSegments (std::move (segments));
        selection.setPoints (std::move (points));
    }
    else
    {
        selection.selectSegment (id, index);
        selection.selectPoint (id, index);
        selection.selectPoint (id, index + 1);
    }

    // On a grid that is the tuning, the selected points land on it: one undo step, none when none moved
    if (ctx.document.getStore() != nullptr && tuningSnap.edoGridMatchesTuning() && selection.hasPoints())
    {
        auto& store = *ctx.document.getStore();
        // A running note move that has pushed its undo step already covers this snap, so a second
        // step is neither pushed nor reverted.
        const bool ownStep = ! gesture.noteDrags().noteMove.undoPushed;

        if (ownStep)
            store.pushUndoState();

        // Read after the push, so the comparison below sees only what the snap did.
        const auto version = store.getVersion();

        {
            // The inner block closes the batch before the version is compared.
            const NoteSequence::ScopedBatch batch (store);
            tuningSnap.snapPitchPointsToTuning (store, selection.getPoints());
        }

        if (ownStep && store.getVersion() == version)
            store.revertToLastUndoState();
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

// Returns true when the release belonged to a pitch point and is used up, false when neither a
// hold nor a menu was waiting on one.
bool RollCurveGestures::releasePointRightClick()
{
    auto& right = gesture.rightPress();

    // The hold opened the point's menu while the button was down: the release is that menu's
    if (right.holdMenuOpened)
    {
        right.holdMenuOpened = false;
        return true;
    }

    if (! right.pointHold && ! right.pointMenuPending)
        return false;

    const int id = right.pointNoteId, index = right.pointIndex;
    // The unsigned subtraction stays right when the millisecond counter wraps: a press at
    // 0xFFFFFFF0 released at 0x10 counts as 32 ms. A press with only the menu pending is never
    // quick and goes on to the menu.
    const bool quick =
        right.pointHold
        && (juce::uint32) (gesture.holdNow() - (juce::uint32) right.pointHoldTimeMs) < RollPressHolds::pointHoldMs;
    // Cleared before the deletion or the menu runs; both work from the copied id and index.
    right.pointHold = right.pointMenuPending = false;
    right.pointNoteId = right.pointIndex = -1;

    // A quick right-click deletes the point (or the selection it belongs to), with the curve's end-point rules
    if (quick)
    {
        parts.pointMenu.pointDeletion.deletePitchPointsAt (id, index);
        ctx.services.repaintCanvas();
        return true;
    }

    RollPitchPointMenu::showPointMenu (ctx, parts.pointMenu, id, index, right.pointPos);
    ctx.services.repaintCanvas();
    return true;
}

// Adds a point where the press was, not where the button came up. Returns false when no press was
// waiting, the pointer strayed, a value was not finite or the store refused the point.
bool RollCurveGestures::releasePointAdd (const juce::MouseEvent& e)
{
    auto& press = gesture.altPress();
    const int id = press.noteId;
    const auto at = press.pos;
    // Forgotten before the checks, so a refused release cannot be used again.
    press.noteId = -1;

    // More than 4 px on either axis makes it a drag. The finite tests are needed because a
    // comparison with NaN is false and would let it through as a click.
    if (id < 0 || ctx.document.getStore() == nullptr || ! std::isfinite (at.x) || ! std::isfinite (at.y)
        || ! std::isfinite (e.position.x) || ! std::isfinite (e.position.y)
        || std::abs (e.position.x - at.x) > clickReachPx || std::abs (e.position.y - at.y) > clickReachPx)
        return false;

    const auto* note = ctx.document.findWorkingNote (id);

    if (note == nullptr)
        return false;

    const bool shift = e.mods.isShiftDown(), ctrl = e.mods.isCtrlDown();
    double beat = ctx.viewport.xToBeat (at.x);

    // Shift places the point freely in time, and further down it also selects the new point.
    if (! shift)
        beat = ctx.snapBeat (beat, false);

    // t is the share of the note's length: in a note from beat 4 with length 2, beat 5.5 gives
    // 0.75. The lower bound on the length keeps a note of length zero from dividing by zero, and
    // the clamp keeps the point on the note.
    const double t = std::clamp ((beat - note->start) / std::max (1.0e-9, note->length), 0.0, 1.0);
    const double exact = note->exactPitch();
    // The value is an offset from the note's exact pitch. It is measured from the middle of the
    // row, half a row height from pitchToY.
    double value = ctx.viewport.heightToPitchSpan (
        exact, at.y - (ctx.viewport.pitchToY (exact) + ctx.viewport.getRowHeight() * 0.5f));

    // The grid applies to the sounding pitch, not to the offset. With an exact pitch of 60.3 and
    // an offset of 1.5, a grid of whole steps takes 61.8 to 62 and the offset becomes 1.7.
    if (ctx.snapping.isPitchSnapEnabled() && ! ctrl)
        value = ctx.keyScale.snapPitchToEdo (exact + value) - exact;

    // The scale snap stands in only where the EDO grid is not in use; Ctrl turns off both snaps.
    if (ctx.keyScale.snapsToScale() && ! ctx.keyScale.usesEdoGrid() && ! ctrl)
        value = parts.pitchSnapping.snapPitchOffsetToScale (note->pitch, value);

    if (! std::isfinite (t) || ! std::isfinite (value))
        return false;

    // The Add Pitch Points press may have taken the step already, before it laid a curve flat
    if (canvas.curveReusesFlatCurveUndo())
        boxGestures.flatCurve = {};
    else
        ctx.document.getStore()->pushUndoState();

    bool inserted = false;

    {
        // The point and its tuning snap publish once
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());
        // A negative result means that no point was inserted.
        inserted = NoteEdits::insertPitchPoint (*ctx.document.getStore(), id, t, value) >= 0;

        if (inserted)
            tuningSnap.snapPitchPointAtT (*ctx.document.getStore(), id, t);
    }

    if (! inserted)
    {
        // This reverts whichever step is in use, the one pushed here or the one the press had
        // taken.
        ctx.document.getStore()->revertToLastUndoState();
        ctx.document.syncNotesFromStore();
        return false;
    }

    ctx.document.syncNotesFromStore();

    if (shift)
    {
        // The note is looked up again after the sync, and the new point is the one whose t lies
        // closest to the requested t. On a tie the earlier point wins.
        int nearest = -1;
        double best = std::numeric_limits<double>::max();

        if (const auto* added = ctx.document.findWorkingNote (id))
            for (int i = 0; i < (int) added->pitchPoints.size(); ++i)
                if (const double d = std::abs (added->pitchPoints[(size_t) i].t - t); d < best)
                {
                    best = d;
                    nearest = i;
                }

        if (nearest >= 0)
            ctx.selection.selectPoint (id, nearest);
    }
    else
    {
        ctx.selection.clearCurveParts();
    }

    ctx.services.repaintCanvas();
    return true;
}

// Ends a box that selects points and collects the points inside it. Returns false for other boxes
// and leaves them untouched.
bool RollCurveGestures::releasePointSelectionBox (const juce::MouseEvent& e)
{
    auto& box = gesture.box();

    if (! box.active || ! (box.selectsPoints || ctx.tools.currentTool == RollTool::point))
        return false;

    // The box ends before the position is checked, so a position that is not finite still closes
    // it and just selects nothing.
    box.active = false;
    gesture.setDragMode (RollGesture::DragMode::none);

    if (! std::isfinite (e.position.x) || ! std::isfinite (e.position.y))
    {
        ctx.services.repaintCanvas();
        return true;
    }

    // The start corner follows its beat and row when the view scrolled since the press
    const juce::Point<float> start { ctx.viewport.beatToX (box.startBeat),
                                     (float) ((box.startRow - ctx.viewport.getScrollRow())
                                              * ctx.viewport.getRowHeight())
                                         + ctx.viewport.getNoteArea().getY() };
    // Sorting the corners lets the box be drawn in any direction.
    const float x0 = std::min (start.x, e.position.x), x1 = std::max (start.x, e.position.x);
    const float y0 = std::min (start.y, e.position.y), y1 = std::max (start.y, e.position.y);

    // With Shift the boxed points join those already selected.
    if (! e.mods.isShiftDown())
        ctx.selection.clearCurveParts();

    const float half = ctx.viewport.getRowHeight() * 0.5f;
    const float pixelsPerBeat = ctx.viewport.getPixelsPerBeat();

    for (const auto& n : ctx.document.notes)
    {
        if (n.ghosted)
            continue;

        const double exact = n.exactPitch();
        const float left = ctx.viewport.beatToX (n.start);
        const float centre = ctx.viewport.pitchToY (exact) + half;

        for (int i = 0; i < (int) n.pitchPoints.size(); ++i)
        {
            const auto& p = n.pitchPoints[(size_t) i];
            // At 40 px per beat, a point at t 0.25 in a note of length 2 lies 20 px right of the
            // note's left edge.
            const float px = left + pixelsPerBeat * (float) n.length * (float) p.t;
            const float py = centre + ctx.viewport.pitchSpanToHeight (exact, p.value);

            // Points exactly on the edge count as inside.
            if (px >= x0 && px <= x1 && py >= y0 && py <= y1)
                ctx.selection.selectPoint (n.id, i);
        }
    }

    // The count covers the whole selection, so points kept by Shift are in the flag and in the
    // message too.
    const auto& points = ctx.selection.getPoints();
    boxGestures.pointsFromBox = ! points.empty();

    if (box.selectsPoints && ! points.empty())
        ctx.services.showStatusMessage (juce::String ((int) points.size())
                                            + (points.size() == 1 ? " point selected" : " points selected"),
                                        boxedPointsMessageMs);

    // Two neighbouring points of one note bring their segment with them
    if (points.size() == 2)
    {
        // The test relies on the points coming in order of note and index: (7, 2) and (7, 3)
        // select segment 2, while (7, 2) and (7, 4) select none.
        const auto a = *points.begin(), b = *std::next (points.begin());

        if (a.first == b.first && b.second == a.second + 1)
            ctx.selection.selectSegment (a.first, a.second);
    }

    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
void RollCurveGestures::clickPitchHandle (const juce::MouseEvent& e, int releaseDistance)
{
    // A click must have stayed within reach during the whole press and also end there, so a drag
    // out and back is not taken for one. It needs the middle button or Alt.
    const auto& handle = gesture.curveDrags().handleDrag;
    const bool click = gesture.press().maxDragDistance < clickReachPx && releaseDistance < (int) clickReachPx;

    if (! click || ! (e.mods.isMiddleButtonDown() || e.mods.isAltDown()) || ctx.document.getStore() == nullptr)
        return;

    const auto* note = ctx.document.findWorkingNote (handle.noteId);

    if (note == nullptr || handle.index < 0 || handle.index >= (int) note->pitchPoints.size()
        || ! note->pitchPoints[(size_t) handle.index].hasHandles())
        return;

    // The press took the gesture's undo step; a click on a point that has handles uses it
    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        // In point mode both handles go and the point is joined again.
        if (handle.pointMode)
        {
            NoteEdits::setPitchPointHandles (*ctx.document.getStore(), handle.noteId, handle.index, 0.0, 0.0, 0.0, 0.0);
            NoteEdits::setPitchPointBroken (*ctx.document.getStore(), handle.noteId, handle.index, false);
        }
        else
        {
            // A click on one side removes that handle alone. The point is marked broken so the two
            // sides can differ, and the other handle is written back with its values from the
            // working copy, which is synced only at the end.
            const auto& p = note->pitchPoints[(size_t) handle.index];
            const bool isIn = handle.side == RollGesture::HandleSide::in;
            NoteEdits::setPitchPointBroken (*ctx.document.getStore(), handle.noteId, handle.index, true);
            NoteEdits::setPitchPointHandles (*ctx.document.getStore(), handle.noteId, handle.index,
                                             isIn ? 0.0 : p.inX(), isIn ? 0.0 : p.inY(), isIn ? p.outX() : 0.0,
                                             isIn ? p.outY() : 0.0);
        }

        canvas.curveNoteEdited (handle.noteId);
    }

    ctx.document.syncNotesFromStore();
}

} // namespace velmora::ui
