/*
 * Applies mouse moves to the pitch curve while a gesture runs: the depth of a new LFO, the depth
 * or cycles of an existing one, a Bezier handle or a segment bend. dragPitchCurve finds the
 * running record and hands the event to one method. The LFO drags measure from the press, so
 * repeated events do not add up; the handle and bend drags edit a copy of the point list and write
 * it back whole. After a write the working notes are synced from the store. No undo step is pushed
 * here, however many events a drag has.
 */
#include "ui/roll/PianoRollEditor.h"

#include "model/notes/CurveEval.h"
#include "model/notes/NoteEdits.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// How far a pull out of a point must travel before it picks the in or out side.
constexpr float pullSidePx = 4.0f;
constexpr float spanDragStartPx = 5.0f;
// Horizontal drag that adds or removes one LFO cycle.
constexpr float pixelsPerCycle = 24.0f;

bool finite (juce::Point<float> p) noexcept { return std::isfinite (p.x) && std::isfinite (p.y); }
} // namespace

//==============================================================================
bool RollCurveGestures::dragPitchCurve (const juce::MouseEvent& e)
{
    // The LFO records are idle when their note id is negative; the handle and bend records carry a
    // flag.
    const bool running = roll.getGesture().lfoCreateDrag().noteId >= 0 || roll.getGesture().lfoSpanDrag().noteId >= 0
                         || roll.getGesture().handleDrag().active || roll.getGesture().segmentBend().active;

    // The result tells whether a gesture is running, not whether a note changed, so the caller
    // keeps the event away from other drags even when nothing is written.
    if (! running)
        return false;

    // A position that is not a number changes nothing
    if (roll.getDocument().getStore() == nullptr || ! finite (e.position))
        return true;

    if (roll.getGesture().lfoCreateDrag().noteId >= 0)
        dragNewLfoDepth (e.position.y);
    else if (roll.getGesture().lfoSpanDrag().noteId >= 0)
        dragLfoSpan (e);
    else if (roll.getGesture().handleDrag().active)
        dragPitchHandle (e);
    else
        dragSegmentBend (e);

    return true;
}

void RollCurveGestures::dragNewLfoDepth (float y)
{
    const auto& create = roll.getGesture().lfoCreateDrag();
    // Measured from the press height. The absolute value below makes a drag up and a drag down
    // deepen the wave alike.
    const double semitones = roll.getViewport().heightToPitchSpanLinear (create.pressY - y);
    // The floor comes after the snap, so a depth that lands on 0 is still written as 0.001.
    const double depth = std::max (0.001, roll.snapNearWhole (std::abs (semitones)));

    if (NoteEdits::setPitchLfoDepth (*roll.getDocument().getStore(), create.noteId, create.index, depth))
    {
        roll.noteEdited (create.noteId);
        roll.syncNotesFromStore();
        roll.repaint();
    }
}

void RollCurveGestures::dragLfoSpan (const juce::MouseEvent& e)
{
    auto& span = roll.getGesture().lfoSpanDrag();
    const auto* note = roll.getDocument().findWorkingNote (span.noteId);

    if (note == nullptr || span.index >= (int) note->lfos.size())
        return;

    const float x = e.position.x, y = e.position.y;

    // Stage 0 waits for the drag to begin, stage 2 changes the cycles, and the remaining case
    // scales the depth.
    if (span.stage == 0)
    {
        if (e.position.getDistanceFrom (span.pressPos) <= spanDragStartPx)
            return;

        // Once past the start distance the drag stays live, so the pointer can come back to the
        // press and restore the old depth.
        span.stage = 1;
    }

    bool changed = false;

    if (span.stage == 2)
    {
        // With 3 cycles at the press, 60 px to the right gives 60 / 24 + 3 = 5.5, rounded to 6.
        // Alt keeps 5.5.
        double cycles = (x - span.pressPos.x) / pixelsPerCycle + span.lfoBackup.cycles;

        if (! e.mods.isAltDown())
            cycles = std::round (cycles);

        // Limited after the rounding, so a count rounded to 0 or below becomes 0.25.
        changed = NoteEdits::setPitchLfoCycles (*roll.getDocument().getStore(), span.noteId, span.index,
                                                juce::jlimit (0.25, 1000.0, cycles));
    }
    else
    {
        // The wave's peak at the press: its largest offset from the curve in the LFO's direction
        const double direction = roll.isLfoRailBelow (*note, span.index) ? -1.0 : 1.0;
        double best = -1.0, largest = -1.0, peak = 0.0, largestOffset = 0.0;

        // The wave and the curve are both taken from the press. The peak therefore stays fixed
        // while the depth changes during the drag.
        for (const auto& p : span.lfoBackup.renderedPoints)
        {
            const double offset = p.value - evalPitchCurve (span.pitchPointsBackup, p.t);

            if (offset * direction > best)
            {
                best = offset * direction;
                peak = offset;
            }

            if (std::abs (offset) > largest)
            {
                largest = std::abs (offset);
                largestOffset = offset;
            }
        }

        // When no point rises in the LFO's direction, the largest offset of either sign stands in:
        // offsets of 0 and -2 with direction 1 give -2.
        const double extreme = best < 1.0e-6 ? largestOffset : peak;
        const double d0 = span.lfoBackup.depth;

        // A flat wave has no peak to scale by, and the division below would fail, so its depth is
        // left alone.
        if (std::abs (extreme) >= 1.0e-6)
        {
            const double moved = roll.getViewport().heightToPitchSpanLinear (y - span.pressPos.y);
            // The peak follows the pointer: a peak of 2 moved by 1 gives 3 / 2 = 1.5, so a depth
            // of 2 becomes 3. Pulling it through the curve gives a negative ratio, which stops at
            // 0.02 and never flips the wave.
            double factor = juce::jlimit (0.02, 8.0, (moved + extreme) / extreme);

            // The snap works on the resulting depth, which is then turned back into a factor and
            // limited again.
            if (d0 > 1.0e-6)
                factor = juce::jlimit (0.02, 8.0, roll.snapNearWhole (d0 * factor) / d0);

            changed = NoteEdits::setPitchLfoDepth (*roll.getDocument().getStore(), span.noteId, span.index,
                                                   std::max (0.01, factor * d0));
        }
    }

    if (changed)
    {
        roll.noteEdited (span.noteId);
        roll.syncNotesFromStore();
    }

    roll.repaint();
}

//==============================================================================
void RollCurveGestures::dragPitchHandle (const juce::MouseEvent& e)
{
    auto& handle = roll.getGesture().handleDrag();
    const float x = e.position.x, y = e.position.y;

    // A pull out of a point has no side until the pointer has moved far enough. Moving straight up
    // or down counts as out, because only a smaller x means in.
    if (handle.pullPending)
    {
        if (e.position.getDistanceFrom (handle.pressPos) < pullSidePx)
            return;

        // The first 4 px decide the side for the whole gesture
        handle.side = x < handle.pressPos.x ? RollGesture::HandleSide::in : RollGesture::HandleSide::out;
        handle.pullPending = false;
    }

    const auto* note = roll.getDocument().findWorkingNote (handle.noteId);

    if (note == nullptr || handle.index < 0 || handle.index >= (int) note->pitchPoints.size())
        return;

    const float w = roll.noteScreenWidth (roll.getViewport(), *note);

    // Written this way round so that a width that is not a number is refused along with zero,
    // before the division.
    if (! (w > 0.0f))
        return;

    // Measured from the point and not from the press, so the handle's tip sits under the pointer.
    const auto pos = roll.pitchPointScreenPos (roll.getViewport(), *note, handle.index, false);
    float dx = x - pos.x, dy = y - pos.y;

    // Shift drops the smaller component: (30, 8) becomes (30, 0). When both are equal the vertical
    // one goes.
    if (e.mods.isShiftDown())
        (std::abs (dx) < std::abs (dy) ? dx : dy) = 0.0f;

    // Handle widths use the same unit as t: 20 px on a note 200 px wide is 0.1.
    const double hx = dx / w;
    const double hy = roll.getViewport().heightToPitchSpan (note->exactPitch(), dy);
    const bool isIn = handle.side == RollGesture::HandleSide::in;

    // Keyed by note id, so several selected points of one note change one list and are written
    // together.
    std::map<int, CurvePointList> edited;
    auto curve = note->pitchPoints;
    auto& p = curve[(size_t) handle.index];

    // The requested break happens on one event only; the mark is cleared so that later events do
    // not repeat it.
    if (handle.detachPair == std::make_pair (handle.noteId, handle.index))
    {
        p.broken = true;
        handle.detachPair = { -1, -1 };
    }

    // Pulling handles out of a point makes it smooth first
    if (handle.pointMode)
        p.broken = false;

    // Read after both changes above, as it decides how the opposite handle and the other points
    // are treated.
    const bool broken = p.broken;
    // a is the dragged side and b the opposite one. The references write straight into the copied
    // curve.
    double& ax = isIn ? p.inX : p.outX;
    double& ay = isIn ? p.inY : p.outY;
    double& bx = isIn ? p.outX : p.inX;
    double& by = isIn ? p.outY : p.inY;

    if (! broken)
    {
        // A smooth point mirrors its handles: dragging out to (0.1, 2) puts in at (-0.1, -2).
        bx = -hx;
        by = -hy;
    }
    else if (e.mods.isCtrlDown())
    {
        // Ctrl moves the opposite handle by the reverse of this step: out going from 0.1 to 0.15
        // takes in from -0.2 to -0.25. It needs the old ax and ay, so it must come before they are
        // overwritten.
        bx -= hx - ax;
        by -= hy - ay;
    }

    ax = hx;
    ay = hy;
    edited[handle.noteId] = std::move (curve);

    // The other selected points take the same handles
    for (const auto& [id, index] : roll.getSelection().getPoints())
    {
        // The dragged point is done already, and its direct neighbours keep their handles:
        // dragging point 3 leaves points 2 and 4 of that note alone.
        if (id == handle.noteId && std::abs (index - handle.index) <= 1)
            continue;

        // The list is copied at the first point of a note; later points of that note, and of the
        // dragged one, go on editing the same list.
        if (edited.count (id) == 0)
            if (const auto* other = roll.getDocument().findWorkingNote (id))
                edited[id] = other->pitchPoints;

        auto found = edited.find (id);

        if (found == edited.end() || index < 0 || index >= (int) found->second.size())
            continue;

        auto& q = found->second[(size_t) index];

        if (broken)
        {
            (isIn ? q.inX : q.outX) = hx;
            (isIn ? q.inY : q.outY) = hy;
        }
        else
        {
            q.outX = hx;
            q.outY = hy;
            q.inX = -hx;
            q.inY = -hy;
        }
    }

    {
        // One batch covers the writes to all the notes involved.
        const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());

        for (auto& [id, points] : edited)
            NoteEdits::setPitchPoints (*roll.getDocument().getStore(), id, std::move (points));
    }

    roll.noteEdited (handle.noteId);
    roll.syncNotesFromStore();
    roll.repaint();
}

// Bends a segment by aiming the handles of its two end points at the pointer.
void RollCurveGestures::dragSegmentBend (const juce::MouseEvent& e)
{
    const auto& bend = roll.getGesture().segmentBend();
    const auto* note = roll.getDocument().findWorkingNote (bend.noteId);
    const int i = bend.index;

    if (note == nullptr || i < 0 || i + 1 >= (int) note->pitchPoints.size())
        return;

    auto curve = note->pitchPoints;
    auto& a = curve[(size_t) i];
    auto& b = curve[(size_t) i + 1];

    // Auto end points keep the value the curve has there now
    for (auto* p : { &a, &b })
        if (p->isAuto)
        {
            // Evaluated on the untouched list, so fixing the first end point cannot shift the
            // value found for the second.
            p->value = evalPitchCurve (note->pitchPoints, p->t);
            p->isAuto = false;
        }

    const double dt = b.t - a.t;

    // Too narrow a segment has no usable width to divide by.
    if (dt < 0.001)
        return;

    const double length = std::max (1.0e-9, note->length);
    // Place of the pointer along the segment, 0 at its start and 1 at its end: between t 0.2 and
    // 0.6, a pointer at 0.3 gives 0.25.
    const double along = ((roll.getViewport().xToBeat (e.position.x) - note->start) / length - a.t) / dt;
    // Kept off the ends so that both handles have some width; a result that is not a number uses
    // the middle.
    const double m = juce::jlimit (0.05, 0.95, std::isfinite (along) ? along : 0.5);
    const double exact = note->exactPitch();
    const double o = roll.getViewport().heightToPitchSpan (
        exact, e.position.y - (roll.getViewport().pitchToY (exact) + roll.getViewport().getRowHeight() * 0.5f));

    if (! std::isfinite (o))
        return;

    // Both points are broken so that their handles on the outer sides stay as they are.
    a.broken = b.broken = true;
    // Both tips meet at the pointer. With ends (0.2, 0) and (0.6, 2), m = 0.25 and o = 3, the out
    // handle is (0.1, 3) and the in handle (-0.3, 1), which both reach (0.3, 3).
    a.outX = m * dt;
    a.outY = o - a.value;
    b.inX = -(1.0 - m) * dt;
    b.inY = o - b.value;

    NoteEdits::setPitchPoints (*roll.getDocument().getStore(), bend.noteId, std::move (curve));
    roll.syncNotesFromStore();

    // Kept from before the automatic scroll, to learn how far it moved the view.
    const float beatBefore = roll.getViewport().getScrollBeat(), rowBefore = roll.getViewport().getScrollRow();
    roll.autoScrollAtEdges (e.position.x, e.position.y, false);
    // The anchor is a screen position, so it moves against the scroll to stay at the same beat and
    // row: half a beat at 80 px per beat shifts it 40 px left.
    roll.getGesture().segmentBend().anchor -=
        { (roll.getViewport().getScrollBeat() - beatBefore) * roll.getViewport().getPixelsPerBeat(),
          (roll.getViewport().getScrollRow() - rowBefore) * roll.getViewport().getRowHeight() };
    roll.noteEdited (bend.noteId);
    roll.repaint();
}

} // namespace velmora::ui
