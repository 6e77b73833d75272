/*
 * Drags the first, the last or a matching inner pitch point of the selected notes together. The
 * press picks the corresponding points, turns automatic ones into fixed ones and stores snapshots
 * in the gesture's pointMove record. While that record is active, drag events go to dragPointMove,
 * whose group move restores the snapshots and hands the end-point part to applyGroupEndPointMove.
 * Because the snapshots are the base, the offsets passed on are totals since the press.
 */
#include "ui/roll/drags/RollNoteDrags.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHitTest.h"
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
constexpr double shortestSpan = 1.0 / 64.0;
constexpr int groupStatusMs = 2500;
} // namespace

//==============================================================================
bool RollNoteDrags::press (const juce::MouseEvent& e)
{
    return pressSelectionEndPoint ((float) e.getPosition().x, (float) e.getPosition().y);
}

bool RollNoteDrags::drag (const juce::MouseEvent& e)
{
    if (! gesture.noteDrags().pointMove.active)
        return false;

    if (gesture.refitsStackGroup())
        refitStackGroupForDrag();

    ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
    dragPointMove (e);
    return true;
}

//==============================================================================
bool RollNoteDrags::pressSelectionEndPoint (float x, float y)
{
    auto* store = ctx.document.getStore();
    const auto hit = parts.hitTest.pitchPointHit (x, y);
    const int pressedId = hit.first;
    const int pressedIndex = hit.second;

    if (store == nullptr || pressedId < 0 || ! ctx.selection.isNoteSelected (pressedId))
        return false;

    const auto* pressed = ctx.document.findWorkingNote (pressedId);

    if (pressed == nullptr || pressedIndex < 0 || pressedIndex >= (int) pressed->pitchPoints.size())
        return false;

    const int pointCount = (int) pressed->pitchPoints.size();
    using GroupPoint = RollGesture::GroupPoint;
    // In a note with four points index 3 is last and index 1 is inner; a single point counts as
    // first.
    const auto kind =
        pressedIndex == 0 ? GroupPoint::first : (pressedIndex == pointCount - 1 ? GroupPoint::last : GroupPoint::inner);
    auto& move = gesture.noteDrags().pointMove;

    ctx.selection.clearCurveParts();
    move.snapshot.clear();
    move.originalPoints.clear();
    move.originalSpans.clear();
    move.spanOnlyNotes.clear();

    for (const auto& n : ctx.document.notes)
    {
        if (! ctx.selection.isNoteSelected (n.id))
            continue;

        // Notes without points still join a first or last drag through their length. For an inner
        // point only notes with as many points as the pressed one take part, since points are
        // matched by index.
        const int count = (int) n.pitchPoints.size();

        if (count == 0)
        {
            if (kind != GroupPoint::inner)
                move.spanOnlyNotes.insert (n.id);
        }
        else if (kind == GroupPoint::first)
            ctx.selection.selectPoint (n.id, 0);
        else if (kind == GroupPoint::last)
            ctx.selection.selectPoint (n.id, count - 1);
        else if (count == pointCount)
            ctx.selection.selectPoint (n.id, pressedIndex);
    }

    // Automatic points become the user's own at the value the curve shows there; only a press that
    // changes a note this way takes the gesture's undo step now, otherwise the drag takes it
    move.undoPushed = false;
    bool changed = false;

    for (const auto& [id, index] : ctx.selection.getPoints())
    {
        const auto* n = ctx.document.findWorkingNote (id);

        if (n == nullptr || ! n->pitchPoints[(size_t) index].isAuto())
            continue;

        if (! move.undoPushed)
        {
            // Pushed before the first conversion, so undoing brings the automatic points back.
            store->pushUndoState();
            move.undoPushed = true;
        }

        auto points = n->pitchPoints;
        auto& p = points[(size_t) index];
        // The value is read from the working note while the edit goes into a copy of its points;
        // the working copy is refreshed once, after the loop.
        p.value = n->pitchOffsetAtT (p.t);
        p.setAuto (false);
        // The call stands left of || so that it runs even when changed is already true.
        changed = NoteEdits::setPitchPoints (*store, id, std::move (points)) || changed;
    }

    if (changed)
        ctx.document.syncNotesFromStore();

    for (const auto& n : ctx.document.notes)
    {
        // Selected points are ordered by note id, then index, so searching with the smallest int
        // finds the note's first selected point, and the loop below can stop at the next id.
        const auto first = ctx.selection.getPoints().lower_bound ({ n.id, std::numeric_limits<int>::min() });
        const bool hasPoints = first != ctx.selection.getPoints().end() && first->first == n.id;

        if (! hasPoints && move.spanOnlyNotes.count (n.id) == 0)
            continue;

        // Taken after the conversion and the sync, so restoring a snapshot does not bring back an
        // automatic point that was just fixed.
        move.snapshot[n.id] = n;
        move.originalSpans[n.id] = { n.start, n.length };

        for (auto it = first; it != ctx.selection.getPoints().end() && it->first == n.id; ++it)
            move.originalPoints[*it] = n.pitchPoints[(size_t) it->second];
    }

    // Looked up again, because the sync may have replaced the note that pressed points to, and the
    // conversion may have changed the value.
    if (const auto* d = ctx.document.findWorkingNote (pressedId))
    {
        move.startT = d->pitchPoints[(size_t) pressedIndex].t;
        move.startValue = d->pitchPoints[(size_t) pressedIndex].value;
    }

    // dragPointMove finds its note through the primary id and its point through move.index, so the
    // two must name the pressed point together.
    ctx.selection.setPrimaryId (pressedId);
    move.active = true;
    gesture.setDragMode (RollGesture::DragMode::pitchPoints);
    move.groupArmed = false;
    // With the pencil or point tool, restoreMode makes dragPointMove treat even one point as a
    // group and rebuild from the snapshots on each event.
    move.restoreMode = true;
    move.groupPoint = kind;
    move.index = pressedIndex;
    move.pressX = (int) x;
    move.pressY = (int) y;
    ctx.services.setCanvasCursor (juce::MouseCursor::CrosshairCursor);

    if (kind == GroupPoint::last)
        ctx.services.showStatusMessage ("Moving the last point of every selected note  -  Shift: stretch the notes",
                                        groupStatusMs);
    else if (kind == GroupPoint::first)
        ctx.services.showStatusMessage ("Moving the first point of every selected note  -  Shift: stretch the notes",
                                        groupStatusMs);

    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
void RollNoteDrags::applyGroupEndPointMove (bool stretch, double deltaBeats, double deltaPitch, bool noScaleSnap)
{
    // Notes without points are resized in both modes. Notes with points are changed here only when
    // stretch is set; otherwise moveSelectedPointGroup moves their points after this call.
    auto* store = ctx.document.getStore();
    const auto& move = gesture.noteDrags().pointMove;

    if (store == nullptr || move.snapshot.empty())
        return;

    using GroupPoint = RollGesture::GroupPoint;
    const auto kind = move.groupPoint;
    const double range = (double) getDragBendRange();

    {
        NoteSequence::ScopedBatch batch (*store);

        for (const auto& [id, s] : move.snapshot)
        {
            double start = s.start;
            double length = s.length;

            if (kind == GroupPoint::last)
            {
                length = std::max (s.length + deltaBeats, shortestSpan);
            }
            else
            {
                // The end is fixed: a note from 4 to 6 moved by +3 starts at 6 - 1/64, and moved
                // by -5 it starts at 0 with length 6. The inner max keeps the clamp bounds in
                // order.
                start = std::clamp (s.start + deltaBeats, 0.0, std::max (0.0, s.start + s.length - shortestSpan));
                length = s.length + s.start - start;
            }

            if (move.spanOnlyNotes.count (id) != 0)
            {
                if (kind == GroupPoint::last)
                    NoteEdits::setNoteLengthScaled (*store, id, length);
                else
                    NoteEdits::resizeNote (*store, id, start, length);

                continue;
            }

            if (! stretch || s.pitchPoints.empty())
                continue;

            // Point times are fractions of the length, so leaving them alone stretches the curve:
            // when the length grows from 2 to 3, a point at t 0.5 goes from 1 beat after the start
            // to 1.5.
            NoteData moved = s;
            moved.start = start;
            moved.length = length;

            auto& end = kind == GroupPoint::last ? moved.pitchPoints.back() : moved.pitchPoints.front();
            const auto& original = kind == GroupPoint::last ? s.pitchPoints.back() : s.pitchPoints.front();
            double v = std::clamp (original.value + deltaPitch, -range, range);
            // The MIDI range is applied after the bend range: at pitch 120, an offset of 2 + 10 is
            // cut to 7.
            v = std::clamp (v, (double) -s.pitch, 127.0 - s.pitch);

            if (ctx.keyScale.isLocked() && ! ctx.keyScale.usesEdoGrid() && ! noScaleSnap)
                v = parts.pitchSnapping.snapPitchOffsetToScale (s.pitch, v);

            end.value = v;
            store->replaceNoteById (id, moved);
        }
    }

    ctx.document.syncNotesFromStore();
}

} // namespace velmora::ui
