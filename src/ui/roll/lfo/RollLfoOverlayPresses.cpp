/*
 * Turns a press on the edited pitch LFO into an immediate edit or an armed drag, and answers the
 * hover's questions about nearby points. pressLfoWidgets takes a copy of the note and offers the
 * press to one helper after another until one returns true. Immediate edits go to the store: undo
 * state, change, edit hook, refresh of the working copy, repaint. Drags fill a record in the
 * shared gesture state and set its drag mode. Hit tests on widgets use the boxes recorded in the
 * LFO edit state, so they match what was last drawn.
 */
#include "ui/roll/lfo/RollLfoOverlay.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/LFODialog.h"

#include <algorithm>

// Presses on the pitch LFO edited on the canvas. They are tried in a fixed order: the depth points' handles, the
// depth points, the speed locks, (pitch points and their handles win from here on) the cycles grip, the region
// bar, the anchor grips, the phase button, the shape chip, the speed box, the band; near misses of a depth point
// are swallowed, and a press off the LFO closes the editor.

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Reaches are distances in canvas pixels, while newHandleWidth is a fraction of the LFO's span,
// like a point's t.
constexpr float handleReach = 9.0f, depthPointReach = 11.0f, speedPointReach = 12.0f, nearMissReach = 18.0f;
constexpr double newHandleWidth = 0.08;

// An empty box takes no press. Without that test, growing it would create a target out of nothing:
// an empty box at the origin grown by 3 would take presses in the canvas's corner.
bool hits (juce::Rectangle<float> r, juce::Point<float> at, float grow)
{
    return ! r.isEmpty() && r.expanded (grow).contains (at);
}
} // namespace

// Handles are stored as offsets from their point, x as a fraction of the LFO's span and y as a
// fraction of its depth in rows. With a 400 px note and an LFO from 0.25 to 0.75 the span is 200
// px, so an outX of 0.08 ends 16 px right of the point. An outY of 0.5 at depth 2 and 20 px rows
// ends 20 px above it, or 20 px below when the rail lies below the note. When the point has no
// position, end is left untouched.
bool RollLfoOverlay::depthHandleEnd (const NoteData& note, int index, int point, int side,
                                     juce::Point<float>& end) const
{
    juce::Point<float> at;

    if (! curveGestures.lfoPointPosition (ctx.viewport, note, index, point, at))
        return false;

    const auto& lfo = note.lfos[(size_t) index];
    const auto& p = lfo.depthEnv[(size_t) point];
    const float spanWidth = noteScreenWidth (ctx.viewport, note) * (float) (lfo.t1 - lfo.t0);
    const float direction = hitTest.isLfoRailBelow (note, index) ? -1.0f : 1.0f;
    const double hx = side < 0 ? p.inX() : p.outX(), hy = side < 0 ? p.inY() : p.outY();
    end = { at.x + (float) hx * spanWidth, at.y - direction * (float) (hy * lfo.depth) * ctx.viewport.getRowHeight() };
    // A non-finite end is reported as no handle, so callers neither measure nor draw to it.
    return std::isfinite (end.x) && std::isfinite (end.y);
}

bool RollLfoOverlay::depthPointNear (juce::Point<float> at) const
{
    const auto* note = ctx.document.findWorkingNote (lfoEdit.getNoteId());
    const int index = lfoEdit.getIndex();

    // The edit state keeps an id and an index rather than a pointer, so both are checked against
    // the working copy on each call: the note may be gone, or its LFO list shorter than the index.
    if (note == nullptr || index < 0 || index >= (int) note->lfos.size())
        return false;

    const auto& points = note->lfos[(size_t) index].depthEnv;
    const int last = (int) points.size() - 1;

    for (int j = 0; j <= last; ++j)
    {
        juce::Point<float> pos, end;

        if (curveGestures.lfoPointPosition (ctx.viewport, *note, index, j, pos)
            && pos.getDistanceFrom (at) <= speedPointReach)
            return true;

        if (! points[(size_t) j].hasHandles())
            continue;

        // The call to depthHandleEnd has to come before the distance in each condition, since it
        // is what fills end; the second half then reuses the same variable for the other side.
        if ((j > 0 && depthHandleEnd (*note, index, j, -1, end) && end.getDistanceFrom (at) <= handleReach)
            || (j < last && depthHandleEnd (*note, index, j, 1, end) && end.getDistanceFrom (at) <= handleReach))
            return true;
    }

    return false;
}

int RollLfoOverlay::speedPointNear (juce::Point<float> at) const
{
    const auto box = lfoEdit.getSpeedBox();
    const auto* note = ctx.document.findWorkingNote (lfoEdit.getNoteId());
    const int index = lfoEdit.getIndex();

    if (box.isEmpty() || ! box.expanded (0.0f, 3.0f).contains (at) || note == nullptr || index < 0
        || index >= (int) note->lfos.size())
        return -2;

    const auto& points = note->lfos[(size_t) index].speedEnv;

    for (int k = 0; k < (int) points.size(); ++k)
    {
        // t runs from left to right and value from bottom to top. In a box of 100 by 40 at (10,
        // 20), a point with t 0.25 and value 0.75 lies at (35, 30). When several points are in
        // reach, the first in the list wins, not the nearest.
        const auto& p = points[(size_t) k];
        const juce::Point<float> pos { box.getX() + box.getWidth() * (float) p.t,
                                       box.getBottom() - box.getHeight() * (float) std::clamp (p.value, 0.0, 1.0) };

        if (pos.getDistanceFrom (at) <= speedPointReach)
            return k;
    }

    return -1;
}

void RollLfoOverlay::showMoveCursor()
{
    // The roll's own move cursor, so that the release refreshes the hover cursor as after any move
    ctx.services.setCanvasCursor (cursors.moveCursor);
}

// Needs a store, which pressLfoWidgets checks before it tries any press. The undo state is pushed
// ahead of the change so that it holds the old points. Callers pass pushUndo false when arming a
// drag has already taken the step, as a second push would split one press into two undo steps.
void RollLfoOverlay::writeDepthPoints (int noteId, int index, CurvePointList points, bool pushUndo)
{
    if (pushUndo)
        ctx.document.getStore()->pushUndoState();

    NoteEdits::setPitchLfoPoints (*ctx.document.getStore(), noteId, index, std::move (points));
    editHooks.noteEdited (noteId);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

// Keeps the same order as writeDepthPoints, but for the speed envelope.
void RollLfoOverlay::writeSpeedPoints (int noteId, int index, CurvePointList points, bool pushUndo)
{
    if (pushUndo)
        ctx.document.getStore()->pushUndoState();

    NoteEdits::setPitchLfoEnvelopePoints (*ctx.document.getStore(), noteId, index, std::move (points));
    editHooks.noteEdited (noteId);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

// The undo step is taken at the press, before anything moves. The note passed in has to be the
// caller's own copy or otherwise stay valid through that call, because the backups are read from
// it afterwards.
void RollLfoOverlay::armSpanDrag (const NoteData& note, int index, int part, juce::Point<float> at)
{
    curveGestures.takeCurveUndo ({ note.id });
    auto& span = gesture.curveDrags().lfoSpanDrag;
    // Clears whatever an earlier span drag left in the fields that are not set below.
    span = {};
    span.noteId = note.id;
    span.index = index;
    span.part = part;
    span.stage = part;
    span.pressPos = at;
    // The LFO and the pitch points as they stand at the press, kept beside the press position.
    span.lfoSpanBackup = note.lfos[(size_t) index];
    span.pitchPointsBackup = note.pitchPoints;
    gesture.setDragMode (RollGesture::DragMode::pitchPoints);
    ctx.services.repaintCanvas();
}

//==============================================================================
bool RollLfoOverlay::pressDepthHandles (const juce::MouseEvent& e, const NoteData& note, int index,
                                        juce::Point<float> at)
{
    const auto& points = note.lfos[(size_t) index].depthEnv;
    const int last = (int) points.size() - 1;

    for (int j = 0; j <= last; ++j)
    {
        if (! points[(size_t) j].hasHandles())
            continue;

        juce::Point<float> in, out;
        // Each distance is measured only after depthHandleEnd has filled its position. The first
        // point's in-handle and the last point's out-handle are left out, as they would reach
        // outside the span. If both ends of a point are in reach, the in-handle wins below.
        const bool nearIn = j > 0 && depthHandleEnd (note, index, j, -1, in) && in.getDistanceFrom (at) <= handleReach;
        const bool nearOut =
            j < last && depthHandleEnd (note, index, j, 1, out) && out.getDistanceFrom (at) <= handleReach;

        if (! nearIn && ! nearOut)
            continue;

        auto changed = points;

        // A right press on either handle removes both handles of the point, as its own undo step.
        if (e.mods.isRightButtonDown())
        {
            changed[(size_t) j].clearHandles();
            writeDepthPoints (note.id, index, std::move (changed), true);
            return true;
        }

        // The drag takes the press's undo step; Alt breaks the point first so that its handles move apart
        curveGestures.armLfoPointDrag (j, nearIn ? -1 : 1, at);

        // This has to follow the arming: written earlier, the break would already be in the undo
        // state, and undoing the drag would leave the point broken.
        if (e.mods.isAltDown() && ! changed[(size_t) j].isBroken())
        {
            changed[(size_t) j].setBroken (true);
            writeDepthPoints (note.id, index, std::move (changed), false);
        }

        showMoveCursor();
        return true;
    }

    return false;
}

bool RollLfoOverlay::pressDepthPoints (const juce::MouseEvent& e, const NoteData& note, int index,
                                       juce::Point<float> at)
{
    const auto& points = note.lfos[(size_t) index].depthEnv;
    const int last = (int) points.size() - 1;

    for (int j = 0; j <= last; ++j)
    {
        juce::Point<float> pos;

        // A point without a screen position is skipped before its unset pos is measured.
        if (! curveGestures.lfoPointPosition (ctx.viewport, note, index, j, pos)
            || pos.getDistanceFrom (at) > depthPointReach)
            continue;

        auto changed = points;
        auto& p = changed[(size_t) j];

        if (e.mods.isRightButtonDown())
        {
            // An LFO keeps at least two depth points
            if (points.size() >= 3)
            {
                changed.erase (changed.begin() + j);
                writeDepthPoints (note.id, index, std::move (changed), true);
            }

            // With two points left nothing is erased, but the press still counts as taken, so no
            // later widget reacts to it.
            return true;
        }

        // The last point is pulled by its in-handle and the others by their out-handle, which
        // keeps the pulled handle on the inner side of the span.
        const int pullSide = j == last ? -1 : 1;

        if (e.mods.isMiddleButtonDown())
        {
            // The middle button works as a toggle: existing handles are removed, otherwise a flat
            // pair is made and dragged. Their widths are cut at the span's ends, so a point at t
            // 0.05 gets an in-handle of -0.05 instead of -0.08.
            if (p.hasHandles())
            {
                p.clearHandles();
                writeDepthPoints (note.id, index, std::move (changed), true);
                return true;
            }

            // New handles, none outside the span: the first point gets no in-handle, the last no out-handle
            p.setHandles (j == 0 ? 0.0 : -std::min (newHandleWidth, p.t), 0.0,
                          j == last ? 0.0 : std::min (newHandleWidth, 1.0 - p.t), 0.0);
            p.setBroken (false);
            curveGestures.armLfoPointDrag (j, pullSide, at);
            writeDepthPoints (note.id, index, std::move (changed), false);
            showMoveCursor();
            return true;
        }

        // Alt pulls fresh handles out of the point
        const bool alt = e.mods.isAltDown();
        // Side 0 drags the point itself, -1 its in-handle and 1 its out-handle.
        curveGestures.armLfoPointDrag (j, alt ? pullSide : 0, at);

        // Old handles are dropped so that the pull starts from none. The arming above has taken
        // the undo step, hence no push here; a point without handles needs no write at all.
        if (alt && p.hasHandles())
        {
            p.clearHandles();
            p.setBroken (false);
            writeDepthPoints (note.id, index, std::move (changed), false);
        }

        if (alt)
            showMoveCursor();

        return true;
    }

    return false;
}

// The cycles grip and the region bar leave right and middle presses alone, while the anchor grips
// take a press of whichever button.
bool RollLfoOverlay::pressSpanGrips (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at)
{
    const auto mods = e.mods;

    if (! mods.isRightButtonDown() && ! mods.isMiddleButtonDown())
    {
        // The cycles grip: the handle bar at the middle of the region, or the cycles handle's box when one is drawn
        float gripX = 0.0f, top = 0.0f, bottom = 0.0f;
        // Taking the smaller and larger of top and bottom makes the test hold whichever way round
        // the two ends are reported.
        const bool onBar = hitTest.lfoDepthHandle (ctx.viewport, note, index, gripX, top, bottom)
                           && std::abs (at.x - gripX) <= 7.0f && at.y >= std::min (top, bottom) - 5.0f
                           && at.y <= std::max (top, bottom) + 5.0f;

        if (onBar || hits (lfoEdit.getRateBox(), at, 3.0f))
        {
            armSpanDrag (note, index, 2, at);
            return true;
        }

        // The region bar
        float x0 = 0.0f, x1 = 0.0f, railY = 0.0f;

        // The bar is thin, so its target is grown: one from x 100 to 200 at y 50 takes presses
        // from 96 to 204 across and 43 to 57 down.
        if (hitTest.lfoRail (ctx.viewport, note, index, x0, x1, railY) && std::abs (at.y - railY) <= 7.0f
            && at.x >= x0 - 4.0f && at.x <= x1 + 4.0f)
        {
            armSpanDrag (note, index, 0, at);
            return true;
        }
    }

    // The anchor grips drag the pitch point the region's end is tied to
    const auto& lfo = note.lfos[(size_t) index];

    for (int end = 0; end < 2; ++end)
    {
        // The anchors are indices into the note's pitch points. A negative one, or one past the
        // end of the list, leaves its grip without effect and the loop goes on to the other end.
        const int anchor = end == 0 ? lfo.ai0 : lfo.ai1;

        if (! hits (lfoEdit.widgets.bounds[(size_t) end], at, 3.0f) || anchor < 0
            || anchor >= (int) note.pitchPoints.size())
            continue;

        curveGestures.takeCurveUndo ({ note.id });
        ctx.selection.setPrimaryId (note.id);
        noteDrags.armPointDrag (anchor, juce::roundToInt (at.x), juce::roundToInt (at.y), false);
        // Adjusted after armPointDrag has set the move up: undoPushed records that the step taken
        // above already covers this drag.
        auto& move = gesture.noteDrags().pointMove;
        move.undoPushed = true;
        move.originalPoints.clear();
        move.originalSpans.clear();
        gesture.setDragMode (RollGesture::DragMode::pitchPoints);
        ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
        return true;
    }

    return false;
}

bool RollLfoOverlay::pressFixedWidgets (const juce::MouseEvent& e, const NoteData& note, int index,
                                        juce::Point<float> at)
{
    auto* store = ctx.document.getStore();
    const auto& drawn = lfoEdit.widgets;
    const bool right = e.mods.isRightButtonDown();
    const int noteId = note.id;

    // The phase button turns the wave upside down (an LFO without a shape of its own has the default sine)
    if (! right && hits (drawn.phaseButton, at, 3.0f))
    {
        auto shape = note.lfos[(size_t) index].shape;

        if (shape.empty())
            shape = makeDefaultSineShape();

        // Negating the values together with the handles' y offsets mirrors the curve and keeps its
        // bends: value 1 with outY -0.2 becomes -1 with 0.2. Times and handle widths stay, so a
        // second press restores the wave.
        for (auto& p : shape)
        {
            p.value = std::clamp (-p.value, -1.0, 1.0);
            p.setInY (-p.inY());
            p.setOutY (-p.outY());
        }

        // A wave that is its own mirror image, such as one flat at 0, leaves no undo step. An LFO
        // with an empty shape does get one, as the flipped sine differs from it.
        if (shape != note.lfos[(size_t) index].shape)
        {
            store->pushUndoState();
            NoteEdits::setPitchLfoShape (*store, noteId, index, std::move (shape));
            editHooks.noteEdited (noteId);
            ctx.document.syncNotesFromStore();
            pitchLfoBinding.selectLfoDialogSpan (noteId, index);
        }

        ctx.services.repaintCanvas();
        return true;
    }

    // The shape chip opens the LFO window on the LFO, between its anchors (else over the whole curve)
    if (hits (drawn.shapeChip, at, 3.0f))
    {
        const auto& lfo = note.lfos[(size_t) index];
        const int last = (int) note.pitchPoints.size() - 1;
        // With six pitch points, anchors 1 and 4 open the window over points 1 to 4. Missing,
        // equal or reversed anchors, or an end past point 5, give the whole curve, 0 to 5.
        const bool anchored = lfo.ai0 >= 0 && lfo.ai0 < lfo.ai1 && lfo.ai1 <= last;
        pitchLfoBinding.editPitchLfo (noteId, index, anchored ? lfo.ai0 : 0, anchored ? lfo.ai1 : last);

        // The tutorial hears of the action only if the window is there after the call.
        if (windows.lfoDialog != nullptr)
            ctx.services.notifyTutorialAction ("shape");

        return true;
    }

    return false;
}

// Takes every press within 6 px of the box, including those that change nothing, such as a right
// press between points, so they don't go on to the band or close the editor.
bool RollLfoOverlay::pressSpeedBox (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at)
{
    const auto box = lfoEdit.getSpeedBox();

    if (! hits (box, at, 6.0f))
        return false;

    const auto& lfo = note.lfos[(size_t) index];
    const auto& points = lfo.speedEnv;
    const bool right = e.mods.isRightButtonDown();

    for (int k = 0; k < (int) points.size(); ++k)
    {
        const auto& p = points[(size_t) k];
        const juce::Point<float> pos { box.getX() + box.getWidth() * (float) p.t,
                                       box.getBottom() - box.getHeight() * (float) std::clamp (p.value, 0.0, 1.0) };

        if (pos.getDistanceFrom (at) > speedPointReach)
            continue;

        // A right press deletes the point as long as two remain; other buttons drag it.
        if (! right)
            curveGestures.armLfoSpeedPointDrag (k, at);
        else if (points.size() >= 3)
        {
            auto changed = points;
            changed.erase (changed.begin() + k);
            writeSpeedPoints (note.id, index, std::move (changed), true);
        }

        return true;
    }

    if (right || e.mods.isMiddleButtonDown() || box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
        return true;

    // A new point, on the grid unless Alt is held, never on the box's ends
    double t = (at.x - box.getX()) / box.getWidth();
    const double span = lfo.t1 - lfo.t0;

    // Snapping happens in beats, so t is turned into a beat and back. For a note at beat 4 of
    // length 4 and an LFO from 0.25 to 0.75, t 0.3 is beat 5.6; snapped to 5.5 it returns as t
    // 0.25. A span or length near zero would divide by zero, so t then stays unsnapped.
    if (span > 1.0e-9 && note.length > 1.0e-9)
    {
        const double beat = ctx.snapBeat (note.start + note.length * (lfo.t0 + t * span), e.mods.isAltDown());
        t = ((beat - note.start) / note.length - lfo.t0) / span;
    }

    // Both the 6 px margin around the box and the snapping can carry t past 0 or 1, so the clamp
    // comes after them.
    t = std::clamp (t, 0.001, 0.999);
    const double value = std::clamp ((double) ((box.getBottom() - at.y) / box.getHeight()), 0.0, 1.0);
    auto changed = points;
    changed.push_back (CurvePoint (t, value));
    sortByT (changed);
    writeSpeedPoints (note.id, index, std::move (changed), true);

    // The new point is looked up by its time in the refreshed working copy, since sorting has
    // moved it from the end of the list and note still holds the old points. If no time matches,
    // the point stays but no drag starts.
    if (const auto* now = ctx.document.findWorkingNote (note.id); now != nullptr && index < (int) now->lfos.size())
    {
        const auto& written = now->lfos[(size_t) index].speedEnv;

        for (int k = 0; k < (int) written.size(); ++k)
            if (std::abs (written[(size_t) k].t - t) <= 1.0e-9)
            {
                auto& drag = gesture.curveDrags().lfoPointDrag;
                // The record is filled here directly; writing the point has already pushed the
                // undo step that the drag continues.
                drag = {};
                drag.lfoSpeedPointIndex = k;
                drag.pressPos = at;
                gesture.setDragMode (RollGesture::DragMode::pitchPoints);
                break;
            }
    }

    return true;
}

bool RollLfoOverlay::pressBand (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at)
{
    const float width = noteScreenWidth (ctx.viewport, note);

    // The width test also guards the division further down. The hit must name this very note and
    // LFO, so another LFO's band under the pointer doesn't count.
    if (e.mods.isRightButtonDown() || width <= 1.0f
        || hitTest.activePitchLfoAt (at.x, at.y) != std::make_pair (note.id, index))
        return false;

    const auto& lfo = note.lfos[(size_t) index];

    if (! e.mods.isAltDown() && ! e.mods.isMiddleButtonDown())
    {
        // A double click is the double-click handler's
        if (e.getNumberOfClicks() < 2)
            armSpanDrag (note, index, 0, at);
        else
            ctx.services.repaintCanvas();

        return true;
    }

    // Alt or the middle button adds a depth point on the band where it is pressed
    const double tRel =
        std::clamp ((double) (at.x - noteScreenX (ctx.viewport, note)) / width, lfo.t0 + 0.0001, lfo.t1 - 0.0001);
    // Converts from a fraction of the note to a fraction of the LFO's span. On a 400 px note
    // starting at x 100 with an LFO from 0.25 to 0.75, a press at x 250 gives tRel 0.375 and u
    // 0.25.
    const double u = (tRel - lfo.t0) / std::max (1.0e-9, lfo.t1 - lfo.t0);
    auto points = lfo.depthEnv;

    // An empty envelope first gets end points at full value, so the added point has a curve to sit
    // on and the list ends up with three.
    if (points.empty())
        points = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) };

    // The point takes the value the curve already has at u, so it is added on the line instead of
    // where the pointer is vertically.
    points.push_back (CurvePoint (u, std::clamp (evalLaneCurve (points, u), 0.0, 1.0)));
    sortByT (points);
    // The index must be found before the list is moved into the write below. Comparing with ==
    // works because u was stored unchanged.
    const int added = (int) (std::find_if (points.begin(), points.end(), [u] (const CurvePoint& p) { return p.t == u; })
                             - points.begin());
    writeDepthPoints (note.id, index, std::move (points), true);
    ctx.services.notifyTutorialAction ("depthpt");

    auto& drag = gesture.curveDrags().lfoPointDrag;
    drag = {};
    drag.point = added;
    drag.side = 1;
    drag.pressPos = at;
    gesture.setDragMode (RollGesture::DragMode::handleOrSegment);
    showMoveCursor();
    return true;
}

//==============================================================================
bool RollLfoOverlay::pressLfoWidgets (const juce::MouseEvent& e, float x, float y)
{
    auto& edit = lfoEdit;

    // Non-finite positions are refused up front, as they would make the distance tests below
    // meaningless.
    if (! edit.isOpen() || ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return false;

    const int noteId = edit.getNoteId(), index = edit.getIndex();
    const juce::Point<float> at { x, y };
    const bool right = e.mods.isRightButtonDown();

    if (const auto* found = ctx.document.findWorkingNote (noteId);
        found != nullptr && index >= 0 && index < (int) found->lfos.size())
    {
        const auto note = *found; // the presses write to the store, which refreshes the working copy

        if (pressDepthHandles (e, note, index, at) || pressDepthPoints (e, note, index, at))
            return true;

        // The START and END speed locks
        for (int end = 0; end < 2; ++end)
            if (! right && hits (edit.widgets.speedLocks[(size_t) end], at, 3.0f))
            {
                toggleLfoSpeedLock (end);
                return true;
            }

        // From here on the pitch curve's own points and handles win
        bool isIn = false;

        // Returning false here hands the press on with the LFO editor still open, unlike a press
        // off the LFO further down.
        if (! right)
            for (const auto& n : ctx.document.notes)
                if (hitTest.pitchPointAt (ctx.viewport, n.id, x, y, isIn) >= 0)
                    return false;

        // The 6 px matches the margin in pressSpeedBox, so this wider pitch point test doesn't
        // take presses meant for the speed box.
        if (! hits (edit.getSpeedBox(), at, 6.0f) && hitTest.pitchPointHit (x, y).first >= 0)
            return false;

        if (pressSpanGrips (e, note, index, at) || pressFixedWidgets (e, note, index, at)
            || pressSpeedBox (e, note, index, at) || pressBand (e, note, index, at))
            return true;

        // A near miss of a depth point or of one of its handles does nothing
        const auto& points = note.lfos[(size_t) index].depthEnv;
        // On a span of 1 px or less the handles have no usable width, so just the points
        // themselves are tested for near misses.
        const bool wide =
            noteScreenWidth (ctx.viewport, note) * (float) (note.lfos[(size_t) index].t1 - note.lfos[(size_t) index].t0)
            > 1.0f;

        for (int j = 0; j < (int) points.size(); ++j)
        {
            juce::Point<float> pos, in, out;
            const bool nearPoint = curveGestures.lfoPointPosition (ctx.viewport, note, index, j, pos)
                                   && pos.getDistanceFrom (at) <= nearMissReach;
            // Unlike the press tests, this includes the outer handles of the first and last point.
            // A press 15 px from a handle end misses its 9 px reach but is swallowed here, so a
            // small slip doesn't close the editor.
            const bool nearHandle =
                wide && points[(size_t) j].hasHandles()
                && ((depthHandleEnd (note, index, j, -1, in) && in.getDistanceFrom (at) <= nearMissReach)
                    || (depthHandleEnd (note, index, j, 1, out) && out.getDistanceFrom (at) <= nearMissReach));

            if (nearPoint || nearHandle)
            {
                ctx.services.repaintCanvas();
                return true;
            }
        }
    }

    // Off the LFO the editor closes; a press on an open band, or on a curve's end badge, goes on (the middle
    // button's presses elsewhere scroll and leave the editor open)
    if (e.mods.isMiddleButtonDown())
        return false;

    const bool onBadge = hitTest.endBadgeAt (x, y) >= 0;
    const bool onBand = hitTest.activePitchLfoAt (x, y).first >= 0;

    // There are three outcomes. On a band without a badge the editor stays open and the press goes
    // on. On an end badge it closes and the press goes on. Elsewhere it closes and the press is
    // used up. An edited note or LFO that no longer exists ends here too.
    if (onBadge || ! onBand)
    {
        lfoEdit.setTarget (-1, -1, ctx.document.getStore());
        ctx.services.repaintCanvas();
    }

    return ! onBadge && ! onBand;
}

//==============================================================================
void RollLfoOverlay::toggleLfoSpeedLock (int endSwitch)
{
    auto* store = ctx.document.getStore();

    if (lfoEdit.getNoteId() < 0 || store == nullptr)
        return;

    const auto note = NoteEdits::findNote (*store, lfoEdit.getNoteId());

    if (! note || lfoEdit.getIndex() < 0 || lfoEdit.getIndex() >= (int) note->lfos.size())
        return;

    // speedAnchor holds 0 for START, 1 for END and 2 for both. Values outside that range are
    // pulled in, so -1 reads as START and 5 as both.
    const int current = juce::jlimit (0, 2, std::max (0, note->lfos[(size_t) lfoEdit.getIndex()].speedAnchor));
    bool start = current == 0 || current == 2;
    bool end = current == 1 || current == 2;

    if (endSwitch == 0)
    {
        // Switching off the one lock that is on turns on the other: START pressed at 0 gives 1,
        // pressed at 2 it also gives 1, and pressed at 1 it gives 2. The END branch mirrors this.
        start = ! start;
        if (! start && ! end)
            end = true;
    }
    else
    {
        end = ! end;
        if (! start && ! end)
            start = true;
    }

    const int next = (start && end) ? 2 : (end ? 1 : 0);

    if (next == current)
        return;

    store->pushUndoState();

    {
        // The note read earlier is a separate result, so the live one is looked up again under the
        // lock and its LFO index checked anew. The inner scope releases the lock before the
        // working copy and the stack group are updated from the store.
        NoteSequence::ScopedLock lock (store->getMutex());

        if (auto* live = store->findNoteLocked (lfoEdit.getNoteId());
            live != nullptr && lfoEdit.getIndex() < (int) live->lfos.size())
        {
            live->lfos[(size_t) lfoEdit.getIndex()].speedAnchor = next;
            store->publish();
        }
    }

    ctx.document.syncNotesFromStore();
    NoteEdits::updateStackGroup (*store, lfoEdit.getNoteId());

    const char* lockName = next == 1   ? "END - the wave arrives cleanly at the end"
                           : next == 2 ? "BOTH - the cycle count is kept (clean at both ends with a whole count)"
                                       : "START - the wave leaves the start cleanly";
    gesture.hintText() = juce::String ("Speed lock: ") + lockName;
    ctx.services.repaintCanvas();
}

} // namespace velmora::ui
