/*
 * Lets one drag move the matching pitch curve point on several selected notes. The press picks the
 * points, fixes automatic ones at their current value and stores a copy of each affected note in
 * the roll's point-move gesture. The apply step works out each result from those copies plus the
 * deltas, so repeated calls during a drag do not add up. It needs a successful press first, and
 * returns without a change when there are no copies.
 */
#include "model/notes/NoteEdits.h"
#include "ui/roll/PianoRollEditor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// In beats; a note dragged by either end keeps at least this length.
constexpr double shortestSpan = 1.0 / 64.0;
constexpr int groupStatusMs = 2500;
} // namespace

//==============================================================================
bool RollNoteDrags::pressSelectionEndPoint (float x, float y)
{
    auto* store = roll.getNoteSequence();
    const auto hit = roll.pitchPointHit (x, y);
    const int pressedId = hit.first;
    const int pressedIndex = hit.second;

    // The early returns come before any change to the selection, gesture or store, so a refused
    // press leaves them as they were.
    if (store == nullptr || pressedId < 0 || ! roll.getSelection().isNoteSelected (pressedId))
        return false;

    const auto* pressed = roll.getDocument().findWorkingNote (pressedId);

    if (pressed == nullptr || pressedIndex < 0 || pressedIndex >= (int) pressed->pitchPoints.size())
        return false;

    const int pointCount = (int) pressed->pitchPoints.size();
    using GroupPoint = RollGesture::GroupPoint;
    // Index 0 is tested first, so the only point of a one-point curve counts as first, not last.
    const auto kind =
        pressedIndex == 0 ? GroupPoint::first : (pressedIndex == pointCount - 1 ? GroupPoint::last : GroupPoint::inner);
    auto& move = roll.getGesture().pointMove();

    // Points left from an earlier selection would otherwise join this drag, since the snapshots
    // below are taken from the whole point selection.
    roll.getSelection().clearCurveParts();
    move.snapshot.clear();
    move.originalPoints.clear();
    move.originalSpans.clear();
    move.spanOnlyNotes.clear();

    for (const auto& n : roll.getDocument().notes)
    {
        if (! roll.getSelection().isNoteSelected (n.id))
            continue;

        // First and last map to 0 and count - 1 on any curve, but an inner index is carried over
        // only between curves of equal size. Pressing index 1 of 4 points leaves a selected note
        // with 3 points out.
        const int count = (int) n.pitchPoints.size();

        if (count == 0)
        {
            // A note without points can still follow with its start or length; an inner point has
            // no such counterpart.
            if (kind != GroupPoint::inner)
                move.spanOnlyNotes.insert (n.id);
        }
        else if (kind == GroupPoint::first)
            roll.getSelection().selectPoint (n.id, 0);
        else if (kind == GroupPoint::last)
            roll.getSelection().selectPoint (n.id, count - 1);
        else if (count == pointCount)
            roll.getSelection().selectPoint (n.id, pressedIndex);
    }

    // Automatic points become the user's own at the value the curve shows there; only a press that
    // changes a note this way takes the gesture's undo step now, otherwise the drag takes it
    move.undoPushed = false;
    bool changed = false;

    for (const auto& [id, index] : roll.getSelection().getPoints())
    {
        const auto* n = roll.getDocument().findWorkingNote (id);

        if (n == nullptr || ! n->pitchPoints[(size_t) index].isAuto)
            continue;

        if (! move.undoPushed)
        {
            // Pushed before the first write, and once for all converted notes.
            store->pushUndoState();
            move.undoPushed = true;
        }

        auto points = n->pitchPoints;
        auto& p = points[(size_t) index];
        // The value is read from n, where the point is still automatic, and not from the copy
        // being changed.
        p.value = n->pitchOffsetAtT (p.t);
        p.isAuto = false;
        // The call stands left of the || so that it runs for each point even after changed is
        // true.
        changed = NoteEdits::setPitchPoints (*store, id, std::move (points)) || changed;
    }

    // The snapshots below are copied from the roll's notes, so these must first pick up the
    // converted points.
    if (changed)
        roll.syncNotesFromStore();

    for (const auto& n : roll.getDocument().notes)
    {
        // Points are ordered by note id, then index, so the smallest int finds the note's lowest
        // selected index. If the note has none, the search lands on a later note or the end, hence
        // the id check.
        const auto first = roll.getSelection().getPoints().lower_bound ({ n.id, std::numeric_limits<int>::min() });
        const bool hasPoints = first != roll.getSelection().getPoints().end() && first->first == n.id;

        if (! hasPoints && move.spanOnlyNotes.count (n.id) == 0)
            continue;

        move.snapshot[n.id] = n;
        move.originalSpans[n.id] = { n.start, n.length };

        for (auto it = first; it != roll.getSelection().getPoints().end() && it->first == n.id; ++it)
            move.originalPoints[*it] = n.pitchPoints[(size_t) it->second];
    }

    // Looked up again rather than read through pressed, so that the start value is the one after
    // the conversion and sync.
    if (const auto* d = roll.getDocument().findWorkingNote (pressedId))
    {
        move.startT = d->pitchPoints[(size_t) pressedIndex].t;
        move.startValue = d->pitchPoints[(size_t) pressedIndex].value;
    }

    roll.getSelection().setPrimaryId (pressedId);
    move.active = true;
    roll.setDragMode (RollGesture::DragMode::pitchPoints);
    move.groupArmed = false;
    move.restoreMode = true;
    move.groupPoint = kind;
    move.index = pressedIndex;
    move.pressX = (int) x;
    move.pressY = (int) y;
    roll.setMouseCursor (juce::MouseCursor::CrosshairCursor);

    if (kind == GroupPoint::last)
        roll.showStatusMessage ("Moving the last point of every selected note  -  Shift: stretch the notes",
                                groupStatusMs);
    else if (kind == GroupPoint::first)
        roll.showStatusMessage ("Moving the first point of every selected note  -  Shift: stretch the notes",
                                groupStatusMs);

    roll.repaint();
    return true;
}

//==============================================================================
void RollNoteDrags::applyGroupEndPointMove (bool stretch, double deltaBeats, double deltaPitch, bool noScaleSnap)
{
    auto* store = roll.getNoteSequence();
    const auto& move = roll.getGesture().pointMove();

    if (store == nullptr || move.snapshot.empty())
        return;

    using GroupPoint = RollGesture::GroupPoint;
    const auto kind = move.groupPoint;
    const double range = (double) getDragBendRange();

    {
        // The inner scope ends the batch before the roll reads the store back.
        NoteSequence::ScopedBatch batch (*store);

        for (const auto& [id, s] : move.snapshot)
        {
            double start = s.start;
            double length = s.length;

            if (kind == GroupPoint::last)
            {
                // A note of length 1 dragged by -2 beats stops at 1/64.
                length = std::max (s.length + deltaBeats, shortestSpan);
            }
            else
            {
                // The right edge stays put. For start 2 and length 1, a delta of 3 gives start
                // 2.984375 and length 0.015625, while a delta of -5 gives start 0 and length 3.
                // The inner max keeps the upper bound from falling below the lower one.
                start = std::clamp (s.start + deltaBeats, 0.0, std::max (0.0, s.start + s.length - shortestSpan));
                length = s.length + s.start - start;
            }

            // Notes without points change their span whether or not stretch is set, as they have
            // nothing else to move.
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

            NoteData moved = s;
            moved.start = start;
            moved.length = length;

            auto& end = kind == GroupPoint::last ? moved.pitchPoints.back() : moved.pitchPoints.front();
            const auto& original = kind == GroupPoint::last ? s.pitchPoints.back() : s.pitchPoints.front();
            // The first clamp keeps the offset within the bend range, the second keeps the
            // sounding pitch within 0 to 127. At pitch 120 with range 24, an offset of 5 plus a
            // delta of 10 gives 15 and then 7.
            double v = std::clamp (original.value + deltaPitch, -range, range);
            v = std::clamp (v, (double) -s.pitch, 127.0 - s.pitch);

            if (roll.getKeyScale().isLocked() && ! roll.usesEdoGrid() && ! noScaleSnap)
                v = roll.snapPitchOffsetToScale (s.pitch, v);

            end.value = v;
            store->replaceNoteById (id, moved);
        }
    }

    roll.syncNotesFromStore();
}

} // namespace velmora::ui
