/*
 * Applies the running curve drag at each mouse move: the depth of a new LFO, the depth or cycles
 * of an existing one, a point's handles, or the bend of a segment. One dispatcher picks the drag
 * from the shared gesture state, and each drag writes to the store, reports the edited note to the
 * canvas and syncs the working copy. The LFO span drag measures from a backup taken for the
 * gesture, while the handle and segment drags work out their values from the pointer and the
 * current curve.
 */
#include "ui/roll/drags/RollCurveGestures.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float pullSidePx = 4.0f;
constexpr float spanDragStartPx = 5.0f;
constexpr float pixelsPerCycle = 24.0f;

bool finite (juce::Point<float> p) noexcept { return std::isfinite (p.x) && std::isfinite (p.y); }
} // namespace

//==============================================================================
bool RollCurveGestures::dragPitchCurve (const juce::MouseEvent& e)
{
    // The LFO point drag is not among these; while it runs alone this method returns false.
    const bool running = gesture.curveDrags().lfoCreateDrag.noteId >= 0 || gesture.curveDrags().lfoSpanDrag.noteId >= 0
                         || gesture.curveDrags().handleDrag.active || gesture.curveDrags().segmentBend.active;

    if (! running)
        return false;

    // A position that is not a number changes nothing
    if (ctx.document.getStore() == nullptr || ! finite (e.position))
        return true;

    // The first running drag in this order gets the move, so one move never feeds two drags.
    if (gesture.curveDrags().lfoCreateDrag.noteId >= 0)
        dragNewLfoDepth (e.position.y);
    else if (gesture.curveDrags().lfoSpanDrag.noteId >= 0)
        dragLfoSpan (e);
    else if (gesture.curveDrags().handleDrag.active)
        dragPitchHandle (e);
    else
        dragSegmentBend (e);

    return true;
}

void RollCurveGestures::dragNewLfoDepth (float y)
{
    const auto& create = gesture.curveDrags().lfoCreateDrag;
    const double semitones = ctx.viewport.heightToPitchSpanLinear (create.pressY - y);
    // Pulling up or down gives the same depth, and the lower bound keeps the new LFO from reaching
    // depth zero.
    const double depth = std::max (0.001, snapNearWhole (std::abs (semitones)));

    if (NoteEdits::setPitchLfoDepth (*ctx.document.getStore(), create.noteId, create.index, depth))
    {
        canvas.curveNoteEdited (create.noteId);
        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
    }
}

void RollCurveGestures::dragLfoSpan (const juce::MouseEvent& e)
{
    auto& span = gesture.curveDrags().lfoSpanDrag;
    const auto* note = ctx.document.findWorkingNote (span.noteId);

    if (note == nullptr || span.index >= (int) note->lfos.size())
        return;

    const float x = e.position.x, y = e.position.y;

    // Stage 0 waits until the pointer is more than 5 px from the press and then turns into stage
    // 1, which changes the depth. Stage 2 changes the cycles and has no such wait.
    if (span.stage == 0)
    {
        if (e.position.getDistanceFrom (span.pressPos) <= spanDragStartPx)
            return;

        span.stage = 1;
    }

    bool changed = false;

    if (span.stage == 2)
    {
        // Counted from the press and the backup, so rounding does not add up over the moves.
        // Starting at 4 cycles, 30 px to the right gives 5.25, which rounds to 5 and stays 5.25
        // with Alt.
        double cycles = (x - span.pressPos.x) / pixelsPerCycle + span.lfoSpanBackup.cycles;

        if (! e.mods.isAltDown())
            cycles = std::round (cycles);

        changed = NoteEdits::setPitchLfoCycles (*ctx.document.getStore(), span.noteId, span.index,
                                                juce::jlimit (0.25, 1000.0, cycles));
    }
    else
    {
        // The wave's peak at the press: its largest offset from the curve in the LFO's direction
        const double direction = parts.hitTest.isLfoRailBelow (*note, span.index) ? -1.0 : 1.0;
        // Two candidates are gathered: the furthest offset on the LFO's own side, and the largest
        // on either side as a fallback.
        double best = -1.0, largest = -1.0, peak = 0.0, largestOffset = 0.0;

        for (const auto& p : span.lfoSpanBackup.renderedPoints)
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

        // A wave that does not rise on its own side is scaled by its largest offset instead.
        const double extreme = best < 1.0e-6 ? largestOffset : peak;
        const double d0 = span.lfoSpanBackup.depth;

        // A flat wave has no height to scale, and dividing by its offset would blow up.
        if (std::abs (extreme) >= 1.0e-6)
        {
            const double moved = ctx.viewport.heightToPitchSpanLinear (y - span.pressPos.y);
            // The factor makes the peak follow the pointer: a peak of 2 semitones moved by 1 more
            // gives 1.5, so a depth of 2 becomes 3. A pull through the curve to the far side stops
            // at 0.02 and does not flip the wave.
            double factor = juce::jlimit (0.02, 8.0, (moved + extreme) / extreme);

            // The resulting depth is snapped, not the factor, and the limits are applied again
            // because the snap can shift it.
            if (d0 > 1.0e-6)
                factor = juce::jlimit (0.02, 8.0, snapNearWhole (d0 * factor) / d0);

            changed = NoteEdits::setPitchLfoDepth (*ctx.document.getStore(), span.noteId, span.index,
                                                   std::max (0.01, factor * d0));
        }
    }

    if (changed)
    {
        canvas.curveNoteEdited (span.noteId);
        ctx.document.syncNotesFromStore();
    }

    ctx.services.repaintCanvas();
}

//==============================================================================
void RollCurveGestures::dragPitchHandle (const juce::MouseEvent& e)
{
    auto& handle = gesture.curveDrags().handleDrag;
    const float x = e.position.x, y = e.position.y;

    // Until the pull has chosen a side, moves shorter than 4 px leave the curve alone.
    if (handle.pullPending)
    {
        if (e.position.getDistanceFrom (handle.pressPos) < pullSidePx)
            return;

        // The first 4 px decide the side for the whole gesture
        handle.side = x < handle.pressPos.x ? RollGesture::HandleSide::in : RollGesture::HandleSide::out;
        handle.pullPending = false;
    }

    const auto* note = ctx.document.findWorkingNote (handle.noteId);

    if (note == nullptr || handle.index < 0 || handle.index >= (int) note->pitchPoints.size())
        return;

    const float w = noteScreenWidth (ctx.viewport, *note);

    // Written as a negation so that a NaN width is turned away too.
    if (! (w > 0.0f))
        return;

    const auto pos = pitchPointScreenPos (ctx.viewport, *note, handle.index, false);
    float dx = x - pos.x, dy = y - pos.y;

    // Shift keeps the handle on one axis by zeroing the smaller part: 12 px across and 5 px down
    // becomes 12 and 0.
    if (e.mods.isShiftDown())
        (std::abs (dx) < std::abs (dy) ? dx : dy) = 0.0f;

    // Handle x is a share of the note's width and handle y a pitch offset. On a note 100 px wide,
    // 10 px to the right is 0.1.
    const double hx = dx / w;
    const double hy = ctx.viewport.heightToPitchSpan (note->exactPitch(), dy);
    const bool isIn = handle.side == RollGesture::HandleSide::in;

    std::map<int, CurvePointList> edited;
    // Edits go into copies of whole curves, gathered by note id, and reach the store together at
    // the end.
    auto curve = note->pitchPoints;
    auto& p = curve[(size_t) handle.index];

    // Detaching happens once: the pair is reset on the first move that gets here.
    if (handle.detachPair == std::make_pair (handle.noteId, handle.index))
    {
        p.setBroken (true);
        handle.detachPair = { -1, -1 };
    }

    // Pulling handles out of a point makes it smooth first
    if (handle.pointMode)
        p.setBroken (false);

    const bool broken = p.isBroken();
    // a: the dragged handle, b: the other one
    const double ax = isIn ? p.inX() : p.outX();
    const double ay = isIn ? p.inY() : p.outY();
    double bx = isIn ? p.outX() : p.inX();
    double by = isIn ? p.outY() : p.inY();

    // A joined point mirrors the dragged handle, so (0.1, 2) puts the other one at (-0.1, -2).
    if (! broken)
    {
        bx = -hx;
        by = -hy;
    }
    else if (e.mods.isCtrlDown())
    {
        // On a broken point Ctrl turns the other handle by the opposite of this move. A drag from
        // (0.1, 1) to (0.15, 2) takes the other from (-0.2, 0) to (-0.25, -1).
        bx -= hx - ax;
        by -= hy - ay;
    }

    if (isIn)
        p.setHandles (hx, hy, bx, by);
    else
        p.setHandles (bx, by, hx, hy);
    // The reference p points into the moved list and must not be used from here on.
    edited[handle.noteId] = std::move (curve);

    // The other selected points take the same handles
    for (const auto& [id, index] : ctx.selection.getPoints())
    {
        // The dragged point is done already, and its direct neighbours on the same note are left
        // as they are.
        if (id == handle.noteId && std::abs (index - handle.index) <= 1)
            continue;

        // A note's curve is fetched once, so several selected points of one note change the same
        // copy instead of overwriting each other.
        if (edited.count (id) == 0)
            if (const auto* other = ctx.document.findWorkingNote (id))
                edited[id] = other->pitchPoints;

        auto found = edited.find (id);

        if (found == edited.end() || index < 0 || index >= (int) found->second.size())
            continue;

        auto& q = found->second[(size_t) index];

        // For a broken point only the dragged side is handed on, otherwise both sides, mirrored.
        // The test uses the dragged point's state, not that of q.
        if (broken)
        {
            if (isIn)
                q.setInHandle (hx, hy);
            else
                q.setOutHandle (hx, hy);
        }
        else
        {
            q.setOutX (hx);
            q.setOutY (hy);
            q.setInX (-hx);
            q.setInY (-hy);
        }
    }

    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        for (auto& [id, points] : edited)
            NoteEdits::setPitchPoints (*ctx.document.getStore(), id, std::move (points));
    }

    canvas.curveNoteEdited (handle.noteId);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

// Bends a segment by letting the handles of both its ends meet at the pointer.
void RollCurveGestures::dragSegmentBend (const juce::MouseEvent& e)
{
    const auto& bend = gesture.curveDrags().segmentBend;
    const auto* note = ctx.document.findWorkingNote (bend.noteId);
    const int i = bend.index;

    if (note == nullptr || i < 0 || i + 1 >= (int) note->pitchPoints.size())
        return;

    auto curve = note->pitchPoints;
    auto& a = curve[(size_t) i];
    auto& b = curve[(size_t) i + 1];

    // Auto end points keep the value the curve has there now
    for (auto* p : { &a, &b })
        if (p->isAuto())
        {
            // Both values are read from the note's untouched curve, since the copy changes as soon
            // as the first end is fixed.
            p->value = evalPitchCurve (note->pitchPoints, p->t);
            p->setAuto (false);
        }

    const double dt = b.t - a.t;

    // Ends this close leave no room to bend, and dt is a divisor below.
    if (dt < 0.001)
        return;

    const double length = std::max (1.0e-9, note->length);
    // The pointer's place within the segment, from 0 to 1. For ends at t 0.2 and 0.6 and a pointer
    // at 0.3 it is 0.25, so the out handle gets 0.1 and the in handle -0.3, and both end at 0.3.
    // The limits keep either handle from shrinking to nothing.
    const double along = ((ctx.viewport.xToBeat (e.position.x) - note->start) / length - a.t) / dt;
    const double m = juce::jlimit (0.05, 0.95, std::isfinite (along) ? along : 0.5);
    const double exact = note->exactPitch();
    const double o = ctx.viewport.heightToPitchSpan (
        exact, e.position.y - (ctx.viewport.pitchToY (exact) + ctx.viewport.getRowHeight() * 0.5f));

    if (! std::isfinite (o))
        return;

    // Both ends become broken, so the handles facing away from the segment need not mirror the
    // ones set here.
    a.setBroken (true);
    b.setBroken (true);
    a.setOutX (m * dt);
    a.setOutY (o - a.value);
    b.setInX (-(1.0 - m) * dt);
    b.setInY (o - b.value);

    NoteEdits::setPitchPoints (*ctx.document.getStore(), bend.noteId, std::move (curve));
    ctx.document.syncNotesFromStore();

    // When the view scrolls under the pointer, the anchor moves by the same pixels and stays on
    // its spot in the notes: half a beat at 40 px per beat shifts it 20 px left.
    const float beatBefore = ctx.viewport.getScrollBeat(), rowBefore = ctx.viewport.getScrollRow();
    parts.viewMoves.autoScrollAtEdges (e.position.x, e.position.y, false);
    gesture.curveDrags().segmentBend.anchor -=
        { (ctx.viewport.getScrollBeat() - beatBefore) * ctx.viewport.getPixelsPerBeat(),
          (ctx.viewport.getScrollRow() - rowBefore) * ctx.viewport.getRowHeight() };
    canvas.curveNoteEdited (bend.noteId);
    ctx.services.repaintCanvas();
}

} // namespace velmora::ui
