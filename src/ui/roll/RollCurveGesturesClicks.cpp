/*
 * Turns a release into a change of the curve selection or of a note's pitch points, when it ends a
 * click or closes a points box. The methods work from the gesture records the press filled in, and
 * the three click releases clear theirs before acting, so one press is spent once.
 * releaseSegmentClick reads the pending point add that releasePointAdd clears, so it has to run
 * first. Edits go to the store inside a batch, and syncNotesFromStore then brings them into the
 * working notes. A point's t is a fraction of the note's length and its value is a pitch offset
 * from the note.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollMenuCanvas.h"
#include "ui/roll/RollPitchPointMenu.h"

#include "model/notes/CurveEval.h"
#include "model/notes/NoteEdits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Largest distance in pixels between press and release that still counts as a click.
constexpr float clickReachPx = 4.0f;
// A right press held this long or longer opens the point's menu instead of deleting the point.
constexpr juce::uint32 quickPointDeleteMs = 400;
constexpr int boxedPointsMessageMs = 4000;

} // namespace

//==============================================================================
void RollCurveGestures::releaseSegmentClick (const juce::MouseEvent& e)
{
    // A reference into the gesture record, so assigning {} below clears the press itself.
    auto& pending = roll.getGesture().altPress().segmentClick;

    // A box transform took the press: its segment was never clicked
    if (roll.getBoxGestures().noteBox.active || roll.getBoxGestures().pointBox.active)
        pending = {};

    // A negative note id means no segment press is waiting.
    if (pending.noteId < 0)
        return;

    // Copied out first, because the reset on the next line wipes both values.
    const int id = pending.noteId, index = pending.segmentIndex;
    pending = {};
    const auto* note = roll.getDocument().findWorkingNote (id);

    // A pending point add owns the click, so the segment gives way to it. The note may also have
    // changed since the press: segment 3 needs points 3 and 4, so a note with only four points is
    // refused.
    if (roll.getGesture().altPress().noteId >= 0 || note == nullptr || index < 0
        || index + 1 >= (int) note->pitchPoints.size())
        return;

    // With Shift the click toggles the segment in the selection
    if (e.mods.isShiftDown())
    {
        toggleSegmentSelection (id, index);
        return;
    }

    // A plain click replaces the selected curve parts. Segment 2 brings points 2 and 3, and the
    // selection no longer counts as one made with the box.
    roll.getSelection().setPrimaryId (id);
    roll.getBoxGestures().pointsFromBox = false;
    roll.getSelection().setSegments ({ { id, index } });
    roll.getSelection().setPoints ({ { id, index }, { id, index + 1 } });
    roll.repaint();
}

// The index names the segment by its first point. Removal works on copies of both sets and writes
// them back together; afterwards the selected points, old and new, may be snapped to the tuning.
void RollCurveGestures::toggleSegmentSelection (int id, int index)
{
    auto& selection = roll.getSelection();
    selection.setPrimaryId (id);
    selection.selectNote (id);

    if (selection.containsSegment (id, index))
    {
        auto segments = selection.getSegments();
        // Erased before the loop below, or the segment would count as a neighbour of its own end
        // points and neither would ever leave.
        segments.erase ({ id, index });
        // With segments 1 and 2 selected, a Shift click on 1 drops point 1 and keeps point 2,
        // because segment 2 still starts there. Points 2 and 3 remain.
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
    if (roll.getDocument().getStore() != nullptr && roll.edoGridMatchesTuning() && selection.hasPoints())
    {
        auto& store = *roll.getDocument().getStore();
        // A running note move may have pushed its undo step already. The snap then belongs to that
        // step and must not revert it.
        const bool ownStep = ! roll.getGesture().noteMove().undoPushed;

        if (ownStep)
            store.pushUndoState();

        // Read after the push, so that a difference later can only come from the snap.
        const auto version = store.getVersion();

        {
            // The inner scope closes the batch before the version is compared.
            const NoteSequence::ScopedBatch batch (store);
            roll.getTuningSnap().snapPitchPointsToTuning (store, selection.getPoints());
        }

        if (ownStep && store.getVersion() == version)
            store.revertToLastUndoState();
    }

    roll.syncNotesFromStore();
    roll.repaint();
}

// Uses up a right press on a pitch point: a short one deletes, a long one or one already meant for
// the menu opens the menu. False leaves the release to others.
bool RollCurveGestures::releasePointRightClick()
{
    auto& right = roll.getGesture().rightPress();

    if (! right.pointHold && ! right.pointMenuPending)
        return false;

    const int id = right.pointNoteId, index = right.pointIndex;
    // The unsigned subtraction stays right when the millisecond counter wraps: a press at
    // 4294967200 and a release at 104 give 200 ms, which is quick.
    const bool quick =
        right.pointHold
        && (juce::uint32) (roll.getGesture().holdNow() - (juce::uint32) right.pointHoldTimeMs) < quickPointDeleteMs;
    // Cleared before the delete or the menu runs, so neither can meet a press that still looks
    // pending. The position is kept for the menu.
    right.pointHold = right.pointMenuPending = false;
    right.pointNoteId = right.pointIndex = -1;

    // A quick right-click deletes the point (or the selection it belongs to), with the curve's end-point rules
    if (quick)
    {
        roll.deletePitchPointsAt (id, index);
        roll.repaint();
        return true;
    }

    RollPitchPointMenu::showPointMenu (roll.getContext(), roll.getMenuCanvas(), id, index, right.pointPos);
    roll.repaint();
    return true;
}

// Places a point where the press was, not where the release is. False means nothing was added.
bool RollCurveGestures::releasePointAdd (const juce::MouseEvent& e)
{
    auto& press = roll.getGesture().altPress();
    const int id = press.noteId;
    const auto at = press.pos;
    // The press is used up whatever the outcome, including the early returns below.
    press.noteId = -1;

    // The reach is checked on each axis by itself and includes its limit: a press at (100, 50)
    // released at (104, 46) still adds a point, one released at (105, 50) does not.
    if (id < 0 || roll.getDocument().getStore() == nullptr || ! std::isfinite (at.x) || ! std::isfinite (at.y)
        || ! std::isfinite (e.position.x) || ! std::isfinite (e.position.y)
        || std::abs (e.position.x - at.x) > clickReachPx || std::abs (e.position.y - at.y) > clickReachPx)
        return false;

    const auto* note = roll.getDocument().findWorkingNote (id);

    if (note == nullptr)
        return false;

    // Shift keeps the exact beat and selects the new point; Ctrl keeps the exact pitch.
    const bool shift = e.mods.isShiftDown(), ctrl = e.mods.isCtrlDown();
    double beat = roll.getViewport().xToBeat (at.x);

    if (! shift)
        beat = roll.snapBeat (beat, false);

    // A note starting at beat 2 with length 4 and a click at beat 3 give t = 0.25. Clicks beyond
    // the note land on its ends, and the lower bound keeps a zero length from dividing by zero.
    const double t = std::clamp ((beat - note->start) / std::max (1.0e-9, note->length), 0.0, 1.0);
    const double exact = note->exactPitch();
    // The offset is measured from the middle of the note's row, which lies half a row below
    // pitchToY.
    double value = roll.getViewport().heightToPitchSpan (
        exact, at.y - (roll.getViewport().pitchToY (exact) + roll.getViewport().getRowHeight() * 0.5f));

    if (roll.getSnapping().isPitchSnapEnabled() && ! ctrl)
        value = roll.snapPitchOffsetToEdo (exact, value);

    // The scale applies only when the EDO grid is not in use, and after the pitch snap when both
    // are on.
    if (roll.getKeyScale().snapsToScale() && ! roll.usesEdoGrid() && ! ctrl)
        value = roll.snapPitchOffsetToScale (note->pitch, value);

    // Tested before the undo step is pushed, so a value that is not a number leaves no step
    // behind.
    if (! std::isfinite (t) || ! std::isfinite (value))
        return false;

    // The Add Pitch Points press may have taken the step already, before it laid a curve flat
    if (roll.canvasPresses.reuseFlatCurveUndo())
        roll.getBoxGestures().flatCurve = {};
    else
        roll.getDocument().getStore()->pushUndoState();

    bool inserted = false;

    {
        // The point and its tuning snap publish once
        const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());
        // A negative result means no point was inserted; the undo step is then taken back below.
        inserted = NoteEdits::insertPitchPoint (*roll.getDocument().getStore(), id, t, value) >= 0;

        // The new point is found again by its t.
        if (inserted)
            roll.getTuningSnap().snapPitchPointAtT (*roll.getDocument().getStore(), id, t);
    }

    if (! inserted)
    {
        roll.getDocument().getStore()->revertToLastUndoState();
        roll.syncNotesFromStore();
        return false;
    }

    roll.syncNotesFromStore();

    if (shift)
    {
        // The index of the new point is searched by t. With points at 0, 0.25, 0.5 and 1 and t =
        // 0.25 the distances are 0.25, 0, 0.25 and 0.75, so index 1 is selected. On a tie the
        // lower index wins.
        int nearest = -1;
        double best = std::numeric_limits<double>::max();

        // Looked up again, since the notes were synced after the insert.
        if (const auto* added = roll.getDocument().findWorkingNote (id))
            for (int i = 0; i < (int) added->pitchPoints.size(); ++i)
                if (const double d = std::abs (added->pitchPoints[(size_t) i].t - t); d < best)
                {
                    best = d;
                    nearest = i;
                }

        if (nearest >= 0)
            roll.getSelection().selectPoint (id, nearest);
    }
    else
    {
        roll.getSelection().clearCurveParts();
    }

    roll.repaint();
    return true;
}

bool RollCurveGestures::releasePointSelectionBox (const juce::MouseEvent& e)
{
    auto& box = roll.getGesture().box();

    if (! box.active || ! (box.selectsPoints || roll.getToolState().currentTool == RollTool::point))
        return false;

    // The box ends before the position is tested, so a bad position closes the gesture and leaves
    // the selection as it was.
    box.active = false;
    roll.setDragMode (RollGesture::DragMode::none);

    if (! std::isfinite (e.position.x) || ! std::isfinite (e.position.y))
    {
        roll.repaint();
        return true;
    }

    // The start corner follows its beat and row when the view scrolled since the press
    const juce::Point<float> start { roll.getViewport().beatToX (box.startBeat),
                                     (float) ((box.startRow - roll.getViewport().getScrollRow())
                                              * roll.getViewport().getRowHeight())
                                         + roll.getViewport().getNoteArea().getY() };
    // Sorted corners let the box be drawn in any direction.
    const float x0 = std::min (start.x, e.position.x), x1 = std::max (start.x, e.position.x);
    const float y0 = std::min (start.y, e.position.y), y1 = std::max (start.y, e.position.y);

    // With Shift the boxed points join those already selected.
    if (! e.mods.isShiftDown())
        roll.getSelection().clearCurveParts();

    const float half = roll.getViewport().getRowHeight() * 0.5f;
    const float pixelsPerBeat = roll.getViewport().getPixelsPerBeat();

    for (const auto& n : roll.getDocument().notes)
    {
        if (n.ghosted)
            continue;

        const double exact = n.exactPitch();
        const float left = roll.getViewport().beatToX (n.start);
        const float centre = roll.getViewport().pitchToY (exact) + half;

        for (int i = 0; i < (int) n.pitchPoints.size(); ++i)
        {
            const auto& p = n.pitchPoints[(size_t) i];
            // A note whose left edge is at 200 px, 2 beats long at 50 px per beat, has its point
            // at t = 0.5 drawn at 250 px.
            const float px = left + pixelsPerBeat * (float) n.length * (float) p.t;
            const float py = centre + roll.getViewport().pitchSpanToHeight (exact, p.value);

            // The edges belong to the box, so a point exactly on the border is selected.
            if (px >= x0 && px <= x1 && py >= y0 && py <= y1)
                roll.getSelection().selectPoint (n.id, i);
        }
    }

    const auto& points = roll.getSelection().getPoints();
    // The set also holds points kept by Shift, so the flag and the count in the message cover the
    // whole selection.
    roll.getBoxGestures().pointsFromBox = ! points.empty();

    if (box.selectsPoints && ! points.empty())
        roll.showStatusMessage (juce::String ((int) points.size())
                                    + (points.size() == 1 ? " point selected" : " points selected"),
                                boxedPointsMessageMs);

    // Two neighbouring points of one note bring their segment with them
    if (points.size() == 2)
    {
        // The test below needs the lower index first, which the set's order provides: points 2 and
        // 3 of one note add segment 2, points 2 and 4 add none.
        const auto a = *points.begin(), b = *std::next (points.begin());

        if (a.first == b.first && b.second == a.second + 1)
            roll.getSelection().selectSegment (a.first, a.second);
    }

    roll.repaint();
    return true;
}

//==============================================================================
void RollCurveGestures::clickPitchHandle (const juce::MouseEvent& e, int releaseDistance)
{
    const auto& handle = roll.getGesture().handleDrag();
    // Both the farthest move and the final distance must be short, so a drag that returns to its
    // start is not taken for a click.
    const bool click = roll.getGesture().press().maxDragDistance < clickReachPx && releaseDistance < (int) clickReachPx;

    if (! click || ! (e.mods.isMiddleButtonDown() || e.mods.isAltDown()) || roll.getDocument().getStore() == nullptr)
        return;

    const auto* note = roll.getDocument().findWorkingNote (handle.noteId);

    if (note == nullptr || handle.index < 0 || handle.index >= (int) note->pitchPoints.size()
        || ! note->pitchPoints[(size_t) handle.index].hasHandles())
        return;

    // The press took the gesture's undo step; a click on a point that has handles uses it
    {
        const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());

        // A press on the point itself clears both handles and makes the point smooth again; a
        // press on one handle clears that side alone.
        if (handle.pointMode)
        {
            NoteEdits::setPitchPointHandles (*roll.getDocument().getStore(), handle.noteId, handle.index, 0.0, 0.0, 0.0,
                                             0.0);
            NoteEdits::setPitchPointBroken (*roll.getDocument().getStore(), handle.noteId, handle.index, false);
        }
        else
        {
            const auto& p = note->pitchPoints[(size_t) handle.index];
            const bool isIn = handle.side == RollGesture::HandleSide::in;
            NoteEdits::setPitchPointBroken (*roll.getDocument().getStore(), handle.noteId, handle.index, true);
            // The pressed side becomes zero and the other is passed on as it was: clicking the in
            // handle of a point whose out handle is (0.1, 2) writes (0, 0) and (0.1, 2).
            NoteEdits::setPitchPointHandles (*roll.getDocument().getStore(), handle.noteId, handle.index,
                                             isIn ? 0.0 : p.inX, isIn ? 0.0 : p.inY, isIn ? p.outX : 0.0,
                                             isIn ? p.outY : 0.0);
        }

        roll.noteEdited (handle.noteId);
    }

    roll.syncNotesFromStore();
}

} // namespace velmora::ui
