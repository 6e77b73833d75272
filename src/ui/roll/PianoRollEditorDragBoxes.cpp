/*
 * Runs four drag gestures of the roll: scaling or moving the selected pitch points by a box, the
 * rubber band, a right press that turns into erasing, and a range drawn on the ruler. The point
 * box works in three steps. The press freezes the notes, the selection flags and the box, each
 * drag event recomputes the result from those frozen values, and the release gives back an unused
 * undo step and clears the state. Screen positions go through the viewport to beats and pitches,
 * and events with non-finite coordinates are dropped before they change any note, selection or
 * loop range.
 */
#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/CurveEval.h"
#include "model/notes/NoteEdits.h"
#include "ui/roll/RollHeaderMetrics.h"
#include "ui/roll/RollUndoGiveBack.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float handleTolerance = 6.0f;
constexpr float boxPadding = 8.0f; ///< half a point plus 4 px
constexpr float smallestBoxSide = 12.0f;
// In beats, the shortest note a point drag can leave behind, which also keeps the division by the
// note length away from zero.
constexpr double shortestLength = 1.0 / 64.0;
constexpr double narrowestBeats = 1.0e-4;
constexpr double lowestPitchSpan = 0.001;

// Carries v from the range a0..a1 to b0..b1, so 3 in 2..4 lands on 4 in 2..6. A source range below
// narrowest returns v unchanged, which avoids dividing by almost nothing when all points share one
// beat or pitch.
double mapLinear (double v, double a0, double a1, double b0, double b1, double narrowest) noexcept
{
    return a1 - a0 < narrowest ? v : b0 + (v - a0) * (b1 - b0) / (a1 - a0);
}
} // namespace

//==============================================================================
RollHeaderMetrics::SelectionState RollSelectionBoxes::getBoxSelectionState() const
{
    RollHeaderMetrics::SelectionState state;
    state.tool = (int) roll.currentTool;
    state.selectedNotes = (int) roll.selection.noteCount();
    state.selectedPoints = (int) roll.selection.getPoints().size();
    state.selectedSegments = (int) roll.selection.getSegments().size();
    state.pointsBoxSelected = roll.boxGestures.pointsFromBox;
    state.notesBoxSelectedWithPencil = roll.boxGestures.selectionJustBoxed;
    state.stretchBoxOnSelect = getAppSettings().getBool ("stretchBoxOnSelect");
    return state;
}

bool RollSelectionBoxes::wantsPointBox() const
{
    return RollHeaderMetrics::wantsPointActionBar (getBoxSelectionState());
}

// Fills box with the earliest beat, latest beat, lowest pitch and highest pitch of the selected
// points, in that order. Points whose note is gone, whose index is out of range or whose position
// is not finite are skipped. With none left it returns false and the box stays at zeros.
bool RollSelectionBoxes::getSelectedPointsBox (std::array<double, 4>& box) const
{
    box = { { 0.0, 0.0, 0.0, 0.0 } };
    bool any = false;

    for (const auto& [id, index] : roll.selection.getPoints())
    {
        const auto* n = roll.findWorkingNote (id);

        if (n == nullptr || index < 0 || index >= (int) n->pitchPoints.size())
            continue;

        const auto& p = n->pitchPoints[(size_t) index];
        // A point stores its place as a fraction of the note length and its pitch as an offset
        // from the note. With start 4, length 2 and t 0.5 the beat is 5, and pitch 60 with value
        // 1.5 gives 61.5.
        const double beat = n->start + p.t * n->length;
        const double pitch = n->pitch + p.value;

        if (! std::isfinite (beat) || ! std::isfinite (pitch))
            continue;

        box = any ? std::array<double, 4> { { std::min (box[0], beat), std::max (box[1], beat),
                                              std::min (box[2], pitch), std::max (box[3], pitch) } }
                  : std::array<double, 4> { { beat, beat, pitch, pitch } };
        any = true;
    }

    return any;
}

// Tests the pointer against the box as it lies on screen and returns -1 when no box is wanted or
// no selected point is usable.
int RollSelectionBoxes::pointBoxHandleAt (float x, float y) const
{
    std::array<double, 4> box;

    if (! std::isfinite (x) || ! std::isfinite (y) || ! wantsPointBox() || ! getSelectedPointsBox (box))
        return -1;

    const float half = roll.viewport.getRowHeight() * 0.5f;
    // The highest pitch gives the top edge because y grows downwards. Half a row is added because
    // points sit at the middle of their pitch row, as in the rubber band's hit test.
    juce::Rectangle<float> r = juce::Rectangle<float>::leftTopRightBottom (
        roll.viewport.beatToX (box[0]), roll.viewport.pitchToY (box[3]) + half, roll.viewport.beatToX (box[1]),
        roll.viewport.pitchToY (box[2]) + half);
    // A single point has a box without size, and the padding on both sides makes it 16 by 16
    // pixels.
    r = r.expanded (boxPadding);
    r = r.withSizeKeepingCentre (std::max (smallestBoxSide, r.getWidth()), std::max (smallestBoxSide, r.getHeight()));

    return RollBoxGestures::handleAt (r, { x, y }, true, handleTolerance);
}

// The order matters here: copy the notes, take the undo step, fix the auto points, then measure
// the box and freeze the originals. Measuring earlier would give a box that doesn't match the
// values the drag starts from.
void RollSelectionBoxes::startPointBoxDrag (int handle)
{
    auto& drag = roll.boxGestures.pointBox;
    drag = {};

    if (roll.noteStore == nullptr)
        return;

    // The selection lists points, so a note with several selected points turns up more than once
    // and is copied only the first time. These copies are what the release compares with to see
    // whether the drag changed anything.
    for (const auto& [id, index] : roll.selection.getPoints())
        if (drag.before.count (id) == 0)
            if (const auto note = NoteEdits::findNote (*roll.noteStore, id))
                drag.before[id] = *note;

    // Taken before the first store change, so that undo also brings back the auto points converted
    // below. The serial tells the release which step is its own.
    roll.noteStore->pushUndoState();
    drag.undoTaken = true;
    drag.undoSerial = roll.noteStore->newestUndoSerial();
    drag.active = true;
    drag.handle = handle;

    // Auto points take the value the curve has at them, so the transform moves what is drawn
    bool changed = false;

    {
        const NoteSequence::ScopedBatch batch (*roll.noteStore);

        // The setter stands to the left of the ||, so it runs for each auto point; with the
        // operands swapped, it would stop being called after the first change.
        for (const auto& [id, index] : roll.selection.getPoints())
            if (const auto* n = roll.findWorkingNote (id);
                n != nullptr && index >= 0 && index < (int) n->pitchPoints.size())
                if (const auto& p = n->pitchPoints[(size_t) index]; p.isAuto)
                    changed =
                        NoteEdits::setPitchPointValue (*roll.noteStore, id, index, evalPitchCurve (n->pitchPoints, p.t))
                        || changed;
    }

    // The box and the originals below are read from the roll's own notes, which must have the
    // converted values first.
    if (changed)
        roll.syncNotesFromStore();

    getSelectedPointsBox (drag.box);

    for (const auto& n : roll.notes)
    {
        // Selected points are ordered by note id and then by index, so the search with the
        // smallest possible index finds the note's first selected point, or shows that it has
        // none.
        const auto first = roll.selection.getPoints().lower_bound ({ n.id, std::numeric_limits<int>::min() });

        if (first == roll.selection.getPoints().end() || first->first != n.id)
            continue;

        RollBoxGestures::PointBoxNote original { n.id, n.start, n.length, n.pitch, n.micro, n.pitchPoints, {} };

        // The flags run parallel to the points. They are frozen because each drag event replaces
        // the selection with new indices, which no longer fit the original point order.
        for (int i = 0; i < (int) n.pitchPoints.size(); ++i)
            original.selected.push_back (roll.selection.containsPoint (n.id, i));

        drag.originals[n.id] = std::move (original);
    }

    roll.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

// Rebuilds the notes from the frozen originals on each event instead of adding to the last result.
// Rounding therefore doesn't pile up, and points squeezed together or pushed past each other come
// apart again when the pointer returns.
void RollSelectionBoxes::dragPointBox (const juce::MouseEvent& e)
{
    const auto& drag = roll.boxGestures.pointBox;
    const float x = e.position.x;
    const float y = e.position.y;

    if (roll.noteStore == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    const auto& old = drag.box;
    auto box = old;
    const double pointerBeat = roll.viewport.xToBeat (x);
    // Takes off the half row that is added when points are placed on screen, so the pointer and
    // the points use the same pitch scale.
    const double pointerPitch = roll.viewport.yToPitch (y - roll.viewport.getRowHeight() * 0.5f);

    if (! std::isfinite (pointerBeat) || ! std::isfinite (pointerPitch))
        return;

    // Handle 8 moves the whole box so that its centre follows the pointer. With Alt held, a box
    // over beats 2..4 and a pointer at beat 5 shift by 2 to 4..6. Without Alt the centre's beat is
    // snapped; pitch is not snapped in either case.
    if (drag.handle == 8)
    {
        const double centreBeat = (old[0] + old[1]) * 0.5;
        const double centrePitch = (old[2] + old[3]) * 0.5;
        double deltaBeat = pointerBeat - centreBeat;

        if (! e.mods.isAltDown())
            deltaBeat = roll.snapBeat (centreBeat + deltaBeat, false) - centreBeat;

        const double deltaPitch = pointerPitch - centrePitch;
        box = { { old[0] + deltaBeat, old[1] + deltaBeat, old[2] + deltaPitch, old[3] + deltaPitch } };
    }
    else
    {
        const auto edges = RollBoxGestures::edgesOf (drag.handle);

        // Each dragged edge stops 0.001 beats or 0.01 in pitch short of the opposite one, so the
        // box can't turn inside out and the scale factors stay positive.
        if (edges.start)
            box[0] = std::min (pointerBeat, box[1] - 0.001);
        if (edges.end)
            box[1] = std::max (pointerBeat, box[0] + 0.001);
        if (edges.high)
            box[3] = std::max (pointerPitch, box[2] + 0.01);
        if (edges.low)
            box[2] = std::min (pointerPitch, box[3] - 0.01);
    }

    const double oldW = old[1] - old[0], newW = box[1] - box[0];
    const double oldH = old[3] - old[2], newH = box[3] - box[2];
    // Scale factors for the points' curve handles: a box stretched from 2..4 to 2..6 gives sx = 2.
    // A side too thin to scale keeps the factor 1, matching the case where mapLinear leaves the
    // position alone.
    const double sx = oldW > narrowestBeats && newW > narrowestBeats ? newW / oldW : 1.0;
    const double sy = oldH > lowestPitchSpan && newH > lowestPitchSpan ? newH / oldH : 1.0;
    const bool move = drag.handle == 8;
    std::set<std::pair<int, int>> newSelection;

    {
        const NoteSequence::ScopedBatch batch (*roll.noteStore);

        for (const auto& [id, original] : drag.originals)
        {
            // The note can have left the store since the press, and the other notes still follow
            // the drag.
            if (! NoteEdits::hasNote (*roll.noteStore, id))
                continue;

            struct Placed
            {
                CurvePoint point;
                double beat, pitch;
                bool selected;
            };

            // Holds the points in absolute beats and pitches while the note's start and length are
            // still open. Unselected points keep their absolute place even if the note is resized
            // around them.
            std::vector<Placed> placed;

            for (size_t i = 0; i < original.points.size(); ++i)
            {
                const auto& p = original.points[i];
                const bool selected = i < original.selected.size() && original.selected[i];
                double beat = original.start + p.t * original.length;
                double pitch = original.pitch + p.value;
                auto point = p;

                if (selected)
                {
                    beat = move ? beat + (box[0] - old[0])
                                : mapLinear (beat, old[0], old[1], box[0], box[1], narrowestBeats);
                    pitch = move ? pitch + (box[2] - old[2])
                                 : mapLinear (pitch, old[2], old[3], box[2], box[3], lowestPitchSpan);

                    // A plain move keeps the shape of the curve, so the handles change only when
                    // the box is scaled.
                    if (! move)
                    {
                        point.inX *= sx;
                        point.outX *= sx;
                        point.inY *= sy;
                        point.outY *= sy;
                    }
                }

                placed.push_back ({ point, beat, pitch, selected });
            }

            // The note reaches from its original start, or an earlier point, to its last point.
            // For a note at 4 with length 2 whose last point is dragged to beat 7, the start stays
            // 4 and the length becomes 3.
            double start = original.start, latest = original.start;

            for (const auto& p : placed)
            {
                start = std::min (start, p.beat);
                latest = std::max (latest, p.beat);
            }

            const double end = std::max (latest, original.start + shortestLength);
            const double length = std::max (shortestLength, end - start);

            // Differences up to 0.0001 beats count as no change, so rounding alone doesn't resize
            // a note. If an earlier event of this drag had resized it, the second branch puts the
            // exact original start and length back.
            if (std::abs (start - original.start) > 1.0e-4
                || std::abs (start + length - original.start - original.length) > 1.0e-4)
                NoteEdits::resizeNote (*roll.noteStore, id, start, length);
            else if (const auto now = NoteEdits::findNote (*roll.noteStore, id);
                     now && (now->start != original.start || now->length != original.length))
                NoteEdits::resizeNote (*roll.noteStore, id, original.start, original.length);

            // Repeats the decision above, because the fractions below must be measured against the
            // start and length the note ends up with.
            const double usedStart = std::abs (start - original.start) > 1.0e-4
                                             || std::abs (start + length - original.start - original.length) > 1.0e-4
                                         ? start
                                         : original.start;
            const double usedLength = usedStart == start ? length : original.length;

            for (auto& p : placed)
            {
                // Turns the beat back into a fraction of the resized note. An unselected point at
                // beat 5 in a note from 4 goes from t 0.5 at length 2 to one third at length 3,
                // and so stays at beat 5.
                p.point.t = std::clamp ((p.beat - usedStart) / usedLength, 0.0, 1.0);

                if (p.selected)
                {
                    // The drag leaves the note's own pitch alone, so the offset is taken from the
                    // original pitch. The point now has a value of its own and stops being an auto
                    // point.
                    p.point.value = p.pitch - original.pitch;
                    p.point.isAuto = false;
                }
            }

            // A selected point can be dragged past an unselected one, so the list is put back in
            // time order. The stable sort keeps points with equal t in their former order, for
            // example several clamped to 1.
            std::stable_sort (placed.begin(), placed.end(),
                              [] (const Placed& a, const Placed& b) { return a.point.t < b.point.t; });

            CurvePointList points;

            for (int i = 0; i < (int) placed.size(); ++i)
            {
                points.push_back (placed[(size_t) i].point);

                // Indices are taken after the sort, so the selection follows the points themselves
                // and not their old places in the list.
                if (placed[(size_t) i].selected)
                    newSelection.insert ({ id, i });
            }

            NoteEdits::setPitchPoints (*roll.noteStore, id, std::move (points));
        }

        // Inside the batch, so that the LFO refits publish with the points: one publish per drag event
        for (const auto& [id, original] : drag.originals)
        {
            if (! NoteEdits::hasNote (*roll.noteStore, id))
                continue;

            roll.noteEdited (id);
            roll.expressionEdited (id);
        }
    }

    roll.selection.setPoints (std::move (newSelection));
    roll.syncNotesFromStore();
    roll.repaint();
}

// Returns false when no box drag was active, so the caller can tell whether the release belonged
// to this gesture.
bool RollSelectionBoxes::releasePointBox()
{
    auto& drag = roll.boxGestures.pointBox;

    if (! drag.active)
        return false;

    // A drag that changed nothing leaves no undo step
    if (drag.undoTaken)
        giveBackUnchangedUndoStep (roll.noteStore, drag.undoSerial, drag.before);

    // Must come after the undo check, which still needs the serial and the copies from the press.
    drag = {};
    roll.syncNotesFromStore();
    roll.setDragMode (RollGesture::DragMode::none);
    roll.restoreToolCursor();
    roll.repaint();
    return true;
}

//==============================================================================
void RollSelectionBoxes::dragRubberBand (const juce::MouseEvent& e)
{
    const auto& box = roll.gesture.box();
    const float x = e.position.x;
    const float y = e.position.y;

    if (! std::isfinite (x) || ! std::isfinite (y))
        return;

    // The starting corner is kept as a beat and a row and converted again on each event, so it
    // stays at its musical place when the view scrolls during the drag.
    const juce::Point<float> start { roll.viewport.beatToX (box.startBeat),
                                     (float) ((box.startRow - roll.viewport.getScrollRow())
                                              * roll.viewport.getRowHeight())
                                         + roll.viewport.getNoteArea().getY() };

    if (roll.currentTool == RollTool::point || box.selectsPoints)
    {
        // Without Shift the selection is rebuilt on each event, so points the box no longer covers
        // drop out. With Shift the points are added to what was selected before.
        if (! e.mods.isShiftDown())
            roll.selection.clearCurveParts();

        const auto rect = juce::Rectangle<float> (start, e.position);
        const float half = roll.viewport.getRowHeight() * 0.5f;

        for (const auto& n : roll.notes)
        {
            if (n.ghosted)
                continue;

            for (int i = 0; i < (int) n.pitchPoints.size(); ++i)
            {
                const auto& p = n.pitchPoints[(size_t) i];
                const juce::Point<float> at { roll.viewport.beatToX (n.start + p.t * n.length),
                                              roll.viewport.pitchToY (n.exactPitch() + p.value) + half };

                // A rectangle does not contain its right and bottom edges. The second test lets in
                // a point lying exactly on the bottom right corner, which also covers a box that
                // has no size yet.
                if (rect.contains (at) || (rect.getRight() == at.x && rect.getBottom() == at.y))
                    roll.selection.selectPoint (n.id, i);
            }
        }

        // Also read by getBoxSelectionState, where it helps to decide whether the point box is
        // shown.
        roll.boxGestures.pointsFromBox = ! roll.selection.getPoints().empty();
    }
    else
    {
        roll.selectNotesInRect (start, e.position, e.mods.isShiftDown());
    }

    roll.noteDrags.finishDragWithAutoScroll (x, y, false);
}

//==============================================================================
bool PianoRollEditor::dragRightPressDelete (const juce::MouseEvent& e)
{
    // Turns a right press into an erase stroke once the pointer has moved far enough. It returns
    // true when it has taken the event over, and false while the press can still become a menu or
    // a hold.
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

    // A press on a note needs more than 4 pixels of movement and a press on a pitch point more
    // than 8. A move of 6 pixels therefore erases a note but leaves a press on a point pending.
    // The hold case doesn't ask for the right button.
    int noteId = -1;

    if (rightDown && right.menuPending && pos.getDistanceFrom (right.menuPos) > 4.0f)
        noteId = right.menuNoteId;
    else if (right.hold && pos.getDistanceFrom (right.holdPos) > 4.0f)
        noteId = right.holdNoteId;
    else if (rightDown && (right.pointMenuPending || right.pointHold) && pos.getDistanceFrom (right.pointPos) > 8.0f)
        noteId = right.pointNoteId; // a pitch point stands for its whole note
    else
        return false;

    // Clearing the pending states keeps the following drag events from deleting through this path
    // a second time.
    right.menuPending = right.hold = right.pointMenuPending = right.pointHold = false;
    right.menuNoteId = right.holdNoteId = -1;

    if (noteStore == nullptr)
        return true;

    auto& erase = gesture.erase();

    // The undo step comes before the removal so that it contains the note, and the delete effect
    // is started while the note can still be found by its id. If the note is already gone, the
    // erase stroke starts all the same.
    if (NoteEdits::hasNote (*noteStore, noteId))
    {
        noteStore->pushUndoState();
        erase.undoTaken = true;
        spawnDeletePopForNote (noteId);
        noteStore->removeNoteById (noteId);
        selection.forgetNote (noteId);
        selection.clearCurveParts();
        syncNotesFromStore();
    }

    // The gesture goes on as an erase sweep from here
    erase.strokeActive = true;
    erase.mouseDown = true;
    erase.lastPoint = pos;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    repaint();
    return true;
}

// Returns false only when no range drag is running. An unusable x position still counts as
// handled, so the event doesn't go on to another gesture.
bool PianoRollEditor::dragRulerRange (const juce::MouseEvent& e)
{
    auto& strip = stripPress;

    if (! strip.rangeSelectActive)
        return false;

    if (! std::isfinite (e.position.x))
        return true;

    // Up to 4 pixels of movement the press still counts as a click.
    if (e.getDistanceFromDragStart() > 4)
        strip.rangeSelectClickPending = false;

    const double beat = snapBeatClamped (viewport.xToBeat (e.position.x), e.mods.isAltDown());

    // The pointer may be on either side of the anchor: an anchor at 8 and a pointer at 4 give the
    // loop 4..8.
    setLoopRange (true, std::min (beat, strip.rangeAnchorBeat), std::max (beat, strip.rangeAnchorBeat));

    repaint();
    return true;
}
