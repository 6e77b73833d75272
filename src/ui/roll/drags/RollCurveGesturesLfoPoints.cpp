/*
 * Lets the points of an LFO's depth and speed envelopes be dragged, along with the handles of its
 * depth points. Arming checks the point, takes the undo step and fills the shared drag record;
 * each move then goes to the speed point, depth handle or depth point that the record names.
 * Envelope times run from 0 to 1 over the LFO's own span, so positions are converted between
 * screen, note and LFO. The edits of a move are batched, and the working copy is synced only
 * afterwards, so the note references stay on the old values while a move is worked out.
 */
#include "ui/roll/drags/RollCurveGestures.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float pointSnapStartPx = 3.0f;
// Smallest distance in t that a dragged inner point keeps from its neighbours.
constexpr double pointGap = 0.01;
// The pointer must pass the top by more than 2 % before the depth grows, so a point resting at
// full value does not change it.
constexpr double depthRaiseAbove = 1.02;

bool finite (juce::Point<float> p) noexcept { return std::isfinite (p.x) && std::isfinite (p.y); }

/** Shortens the point's in or out handle to at most max in t (RollNoteDrags::limitHandle). */
void limitInHandle (model::CurvePoint& p, double max)
{
    double x = p.inX(), y = p.inY();
    RollNoteDrags::limitHandle (x, y, max);
    p.setInHandle (x, y);
}

void limitOutHandle (model::CurvePoint& p, double max)
{
    double x = p.outX(), y = p.outY();
    RollNoteDrags::limitHandle (x, y, max);
    p.setOutHandle (x, y);
}

} // namespace

//==============================================================================
bool RollCurveGestures::lfoPointPosition (const RollViewport& view, const NoteData& note, int lfo, int point,
                                          juce::Point<float>& pos) const
{
    if (lfo < 0 || lfo >= (int) note.lfos.size())
        return false;

    const auto& l = note.lfos[(size_t) lfo];

    if (point < 0 || point >= (int) l.depthEnv.size())
        return false;

    const auto& p = l.depthEnv[(size_t) point];
    const double t = std::clamp (p.t, 0.0, 1.0);
    // From LFO time to note time: in an LFO from 0.2 to 0.6, an envelope time of 0.5 is 0.4 of the
    // note.
    const double curveT = l.t0 + (l.t1 - l.t0) * t;
    const double sign = parts.hitTest.isLfoRailBelow (note, lfo) ? -1.0 : 1.0;
    const double curve = evalPitchCurve (note.pitchPoints, curveT);
    const float centre = noteRowCentreY (view, note);
    // The point's value is a share of the depth, laid on top of the pitch curve, and pointing down
    // when the rail is below.
    pos = { noteScreenX (view, note) + (float) curveT * noteScreenWidth (view, note),
            centre + pitchOffsetHeight (view, note, sign * l.depth * std::clamp (p.value, 0.0, 1.0) + curve) };

    // The band may have been moved off its rail; the point moves with it
    float x0 = 0.0f, x1 = 0.0f, railY = 0.0f;

    if (parts.hitTest.lfoRail (view, note, lfo, x0, x1, railY) && x1 - x0 > 0.001f)
    {
        // The shift is the gap between the band's drawn edge and the edge worked out from the
        // envelope at this t. Adding it moves the point as far as the band was moved.
        const double envelope = std::clamp (evalLaneCurve (l.depthEnv, t), 0.0, 1.0);
        const float rawEdge = centre + pitchOffsetHeight (view, note, sign * l.depth * envelope + curve);
        pos.y += parts.hitTest.lfoBandEdgeY (view, note, lfo, pos.x) - rawEdge;
    }

    return finite (pos);
}

//==============================================================================
bool RollCurveGestures::armLfoPointDrag (int point, int side, juce::Point<float> pressPos)
{
    const auto* note = ctx.document.findWorkingNote (lfoEdit.getNoteId());
    const int lfo = lfoEdit.getIndex();

    if (ctx.document.getStore() == nullptr || note == nullptr || lfo < 0 || lfo >= (int) note->lfos.size() || point < 0
        || point >= (int) note->lfos[(size_t) lfo].depthEnv.size())
        return false;

    // Taken only after the checks, so a refused arm leaves no undo step behind.
    takeCurveUndo ({ note->id });
    auto& drag = gesture.curveDrags().lfoPointDrag;
    // The record is reset before it is filled, so a speed point index from an earlier drag cannot
    // take precedence in dragLfoPoints.
    drag = {};
    drag.point = point;
    // Negative is the in handle, positive the out handle and 0 the point itself.
    drag.side = juce::jlimit (-1, 1, side);
    drag.pressPos = pressPos;
    gesture.setDragMode (side == 0 ? RollGesture::DragMode::pitchPoints : RollGesture::DragMode::handleOrSegment);
    ctx.services.repaintCanvas();
    return true;
}

bool RollCurveGestures::armLfoSpeedPointDrag (int speedPoint, juce::Point<float> pressPos)
{
    const auto* note = ctx.document.findWorkingNote (lfoEdit.getNoteId());
    const int lfo = lfoEdit.getIndex();

    if (ctx.document.getStore() == nullptr || note == nullptr || lfo < 0 || lfo >= (int) note->lfos.size()
        || speedPoint < 0 || speedPoint >= (int) note->lfos[(size_t) lfo].speedEnv.size())
        return false;

    takeCurveUndo ({ note->id });
    auto& drag = gesture.curveDrags().lfoPointDrag;
    drag = {};
    // With this index set, the moves go to the speed envelope, whatever side holds.
    drag.lfoSpeedPointIndex = speedPoint;
    drag.pressPos = pressPos;
    gesture.setDragMode (RollGesture::DragMode::pitchPoints);
    ctx.services.repaintCanvas();
    return true;
}

bool RollCurveGestures::dragLfoPoints (const juce::MouseEvent& e)
{
    const auto& drag = gesture.curveDrags().lfoPointDrag;

    if (! drag.active())
        return false;

    const auto* note = ctx.document.findWorkingNote (lfoEdit.getNoteId());
    const int lfo = lfoEdit.getIndex();

    // A position that is not a number, or an LFO that went away, changes nothing
    if (ctx.document.getStore() == nullptr || ! finite (e.position) || note == nullptr || lfo < 0
        || lfo >= (int) note->lfos.size())
        return true;

    bool changed = false;

    {
        // A depth point can write its envelope and the LFO's depth in one move; the batch holds
        // both and closes before the sync.
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        if (drag.lfoSpeedPointIndex >= 0)
            changed = dragLfoSpeedPoint (*note, lfo, e);
        else if (drag.side != 0)
            changed = dragLfoDepthHandle (*note, lfo, e.position);
        else
            changed = dragLfoDepthPoint (*note, lfo, e);

        if (changed)
            canvas.curveNoteEdited (note->id);
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return true;
}

bool RollCurveGestures::dragLfoDepthHandle (const NoteData& note, int lfo, juce::Point<float> pos)
{
    const auto& l = note.lfos[(size_t) lfo];
    const int j = gesture.curveDrags().lfoPointDrag.point;
    const int n = (int) l.depthEnv.size();
    // Width of the LFO's own span on screen, since handle x is a share of that span.
    const float w = noteScreenWidth (ctx.viewport, note) * (float) (l.t1 - l.t0);
    juce::Point<float> at;

    // Width and depth are divisors below, so a span of 1 px or less or an LFO with almost no depth
    // is not edited.
    if (j < 0 || j >= n || ! (w > 1.0f) || ! (l.depth > 1.0e-6) || ! lfoPointPosition (ctx.viewport, note, lfo, j, at))
        return false;

    const double direction = parts.hitTest.isLfoRailBelow (note, lfo) ? -1.0 : 1.0;
    const double dx = (pos.x - at.x) / w;
    // Handle y is a share of the depth: 1 semitone on an LFO of depth 2 is 0.5, with the sign
    // turned when the rail is below.
    const double dy = direction * ctx.viewport.heightToPitchSpanLinear (pos.y - at.y) / l.depth;

    if (! std::isfinite (dx) || ! std::isfinite (dy))
        return false;

    auto points = l.depthEnv;
    auto& p = points[(size_t) j];
    const bool first = j == 0, last = j == n - 1;

    if (gesture.curveDrags().lfoPointDrag.side < 0)
    {
        // An in handle cannot point to the right, and its reach is limited to p.t so that it does
        // not pass the start of the envelope.
        p.setInX (std::min (0.0, dx));
        p.setInY (dy);
        limitInHandle (p, p.t);

        if (! p.isBroken())
        {
            // Mirrored from the limited handle, then limited again, because the room on the other
            // side can be smaller.
            p.setOutX (-p.inX());
            p.setOutY (-p.inY());
            limitOutHandle (p, 1.0 - p.t);
        }

        // The last point has nothing after it, so what the mirroring put there is removed.
        if (last)
            p.setOutHandle (0.0, 0.0);
    }
    else
    {
        p.setOutX (std::max (0.0, dx));
        p.setOutY (dy);
        limitOutHandle (p, 1.0 - p.t);

        if (! p.isBroken())
        {
            p.setInX (-p.outX());
            p.setInY (-p.outY());
            limitInHandle (p, p.t);
        }

        // Likewise the first point keeps no in handle.
        if (first)
            p.setInHandle (0.0, 0.0);
    }

    return NoteEdits::setPitchLfoPoints (*ctx.document.getStore(), note.id, lfo, std::move (points));
}

bool RollCurveGestures::dragLfoDepthPoint (const NoteData& note, int lfo, const juce::MouseEvent& e)
{
    const auto& l = note.lfos[(size_t) lfo];
    const int j = gesture.curveDrags().lfoPointDrag.point;
    const int n = (int) l.depthEnv.size();
    const float noteWidth = noteScreenWidth (ctx.viewport, note);
    const float w = noteWidth * (float) (l.t1 - l.t0);

    if (j < 0 || j >= n || ! (w > 1.0f) || ! (l.depth > 1.0e-6))
        return false;

    auto points = l.depthEnv;
    auto& p = points[(size_t) j];

    // The end points stay at the ends of the span and can only move up and down.
    if (j == 0)
        p.t = 0.0;
    else if (j == n - 1)
        p.t = 1.0;
    else
    {
        double f = (e.position.x - noteScreenX (ctx.viewport, note)) / noteWidth;
        // The grid takes hold only after more than 3 px, so a small slip on a click does not pull
        // the point onto it.
        const bool moved = e.position.getDistanceFrom (gesture.curveDrags().lfoPointDrag.pressPos) > pointSnapStartPx;

        if (note.length > 0.0 && moved && ! e.mods.isAltDown() && ! e.mods.isCtrlDown())
            f = (ctx.snapBeat (note.start + f * note.length, false) - note.start) / note.length;

        // From note time to LFO time: 0.4 of the note in an LFO from 0.2 to 0.6 is 0.5.
        const double u = (f - l.t0) / (l.t1 - l.t0);
        // Between neighbours at 0.3 and 0.5 the point can go from 0.31 to 0.49. When they are too
        // close for both gaps, low exceeds high, and the std::max below keeps the range valid for
        // std::clamp.
        const double low = points[(size_t) j - 1].t + pointGap, high = points[(size_t) j + 1].t - pointGap;

        if (! std::isfinite (u))
            return false;

        p.t = std::clamp (u, low, std::max (low, high));
    }

    // The curve is read at the point's new time, so this must come after p.t is set.
    const double base = evalPitchCurve (note.pitchPoints, l.t0 + (l.t1 - l.t0) * p.t);
    const float centre = noteRowCentreY (ctx.viewport, note);
    const double o = ctx.viewport.heightToPitchSpan (note.exactPitch(), e.position.y - centre);
    const double direction = parts.hitTest.isLfoRailBelow (note, lfo) ? -1.0 : 1.0;
    const double raw = direction * (o - base) / l.depth;

    if (! std::isfinite (raw))
        return false;

    p.value = std::clamp (raw, 0.0, 1.0);

    // Snapping is done in semitones, not in shares: at depth 2 a value of 0.49 is 0.98 semitones,
    // and if that snaps to 1 the value becomes 0.5.
    if (! e.mods.isCtrlDown())
        p.value = std::clamp (snapNearWhole (p.value * l.depth) / l.depth, 0.0, 1.0);

    // The envelope is written first with the value held at 1. For a raw value of 1.5 at depth 2
    // the depth then becomes 3, which brings the full point up to the pointer. The depth call
    // stands before the "or" so that it runs even when the envelope changed.
    bool changed = NoteEdits::setPitchLfoPoints (*ctx.document.getStore(), note.id, lfo, std::move (points));

    // Dragging past the top raises the LFO's depth
    if (raw > depthRaiseAbove)
        changed = NoteEdits::setPitchLfoDepth (*ctx.document.getStore(), note.id, lfo, std::max (0.01, raw * l.depth))
                  || changed;

    return changed;
}

bool RollCurveGestures::dragLfoSpeedPoint (const NoteData& note, int lfo, const juce::MouseEvent& e)
{
    const auto& l = note.lfos[(size_t) lfo];
    const int j = gesture.curveDrags().lfoPointDrag.lfoSpeedPointIndex;
    const int n = (int) l.speedEnv.size();
    // The box spans the LFO's length from left to right and speed values 0 to 1 from bottom to
    // top.
    const auto box = lfoEdit.getSpeedBox();

    if (j < 0 || j >= n || ! (box.getWidth() > 0.0f) || ! (box.getHeight() > 0.0f))
        return false;

    auto points = l.speedEnv;
    auto& p = points[(size_t) j];

    if (j == 0)
        p.t = 0.0;
    else if (j == n - 1)
        p.t = 1.0;
    else
    {
        double f = (e.position.x - box.getX()) / box.getWidth();
        const double span = l.t1 - l.t0;

        if (! e.mods.isAltDown() && span > 1.0e-9 && note.length > 1.0e-9)
        {
            // The grid is in beats, so the time goes to a beat and back. For a note at beat 0 with
            // length 4 and an LFO from 0.25 to 0.75, f 0.55 is beat 2.1; snapped to beat 2 it
            // returns as 0.5.
            const double beat = note.start + note.length * (l.t0 + f * span);
            f = ((ctx.snapBeat (beat, false) - note.start) / note.length - l.t0) / span;
        }

        const double low = points[(size_t) j - 1].t + pointGap, high = points[(size_t) j + 1].t - pointGap;
        p.t = std::clamp (f, low, std::max (low, high));
    }

    p.value = std::clamp ((double) ((box.getBottom() - e.position.y) / box.getHeight()), 0.0, 1.0);
    return NoteEdits::setPitchLfoEnvelopePoints (*ctx.document.getStore(), note.id, lfo, std::move (points));
}

// Returns whether an LFO point drag was running. The record itself stays filled here; cancel
// resets it.
bool RollCurveGestures::releaseLfoPoints()
{
    if (! gesture.curveDrags().lfoPointDrag.active())
        return false;

    // The undo step is given back, when nothing changed, and the drag ended with every release
    gesture.setDragMode (RollGesture::DragMode::none);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui
