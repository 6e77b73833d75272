/*
 * Turns a mouse press in one of the expression panel's lanes into an edit of the note store and
 * sets up the drag that may follow. press routes by tab to a handler, which hit-tests against the
 * working copy in ctx.document, pushes an undo state before it changes the store, and then
 * refreshes the working copy from it. What was grabbed is left in per-gesture structs and in the
 * gesture's drag mode, until endGesture clears the structs kept here. The selected points live in
 * menuState as an owner id plus indices into that owner's curve, so edits that shift indices have
 * to reset them. Menus answer later through a callback and therefore carry ids and indices, not
 * pointers.
 */
#include "ui/roll/lanes/RollLanePresses.h"
#include "ui/roll/lanes/RollNoteLanes.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollCommandKeys.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/commands/RollPointMenus.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/lfo/RollSpanLfoBinding.h"
#include "ui/roll/lfo/RollSpanLfoMenus.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/tools/RollSimplify.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float pointReach = 10.0f; ///< a point is near below this distance
constexpr float handleGuard = 7.0f; ///< a point this close keeps its handles from being taken
// Vertical distance in pixels between pointer and curve, measured at the pointer's x; unlike the
// point reach, a distance of exactly 12 still counts.
constexpr float segmentReach = 12.0f;
// Two note-lane points closer than this count as the same point. The unit is a fraction of the
// note, so on a 4-beat note it is 0.008 beat.
constexpr double sameT = 0.002;

using Kind = int; // 1 pressure, 2 slide, 3 pan, 4 CC lane

using rollnotelanes::curveOf;
using rollnotelanes::laneOfKind;

/** The gesture's note-lane kind of a lane kind: what a deferred handle tap and the hold ring read. */
RollGesture::LaneKind gestureLaneKindOf (Kind kind) noexcept
{
    // Any kind other than 1 and 2 comes out as pan, a CC lane included, so the calls in this code
    // are made for note lanes only.
    return kind == 1   ? RollGesture::LaneKind::pressure
           : kind == 2 ? RollGesture::LaneKind::slide
                       : RollGesture::LaneKind::pan;
}

bool contains (const std::vector<int>& list, int value) noexcept
{
    return std::find (list.begin(), list.end(), value) != list.end();
}

/** Where a curve's points sit on screen: a note lane spans the note, a CC lane uses beats. */
struct CurveFrame
{
    // With a note at beat 4, 2 beats long, at 50 px per beat, width is 100 and a point at t = 0.25
    // sits 25 px right of x0. On a CC lane at the same zoom width is 50 and t is a beat, so a
    // point at t = 3 sits 150 px right of beat 0.
    float x0 = 0.0f, width = 0.0f; ///< note lanes: the note's x and width; CC lanes: x of beat 0 and px per beat
    juce::Rectangle<float> body;

    juce::Point<float> pointAt (const CurvePoint& p) const noexcept
    {
        return { x0 + width * (float) p.t, rolllanes::laneValueToY (p.value, body) };
    }

    // Handle offsets are relative to their point, in the same units as t and value. The value
    // offset is subtracted because screen y grows downwards while values grow upwards.
    juce::Point<float> handleAt (const CurvePoint& p, bool in) const noexcept
    {
        const auto at = pointAt (p);
        const double dx = in ? p.inX() : p.outX(), dv = in ? p.inY() : p.outY();
        return { at.x + width * (float) dx, at.y - rolllanes::laneValueSpanToPixels (dv, body) };
    }

    // The inverse of pointAt for x: a note fraction on note lanes, a beat on CC lanes. It is not
    // clamped, so positions outside the note come out below 0 or above 1; a frame without width
    // gives 0 rather than dividing by zero.
    double positionAt (float x) const noexcept { return width > 0.0f ? (double) ((x - x0) / width) : 0.0; }
};

CurveFrame noteFrame (const RollViewport& view, const NoteData& note, juce::Rectangle<float> body)
{
    const float x0 = view.beatToX (note.start);
    return { x0, view.beatToX (note.start + note.length) - x0, body };
}

CurveFrame laneFrame (const RollViewport& view, juce::Rectangle<float> body)
{
    const float x0 = view.beatToX (0.0);
    return { x0, view.beatToX (1.0) - x0, body };
}

/** The nearest point within the reach: (index, distance), index -1 when none. */
std::pair<int, float> nearestPoint (const CurvePointList& curve, const CurveFrame& frame, juce::Point<float> p)
{
    int best = -1;
    // Starting at the reach makes the strict comparison below do both jobs: it rejects points 10
    // px or more away and keeps the first of two equally near ones. With no hit the returned
    // distance is the reach itself.
    float bestDistance = pointReach;

    for (int i = 0; i < (int) curve.size(); ++i)
        if (const float d = frame.pointAt (curve[(size_t) i]).getDistanceFrom (p); d < bestDistance)
            best = i, bestDistance = d;

    return { best, bestDistance };
}

// Guards handle hits: short handles sit close to their point, and without this test they could
// take presses meant for the point.
bool anyPointWithin (const CurvePointList& curve, const CurveFrame& frame, juce::Point<float> p, float reach)
{
    return std::any_of (curve.begin(), curve.end(),
                        [&] (const CurvePoint& c) { return frame.pointAt (c).getDistanceFrom (p) < reach; });
}

// A handle found by bestHandle: the point's index, and whether it is the incoming or the outgoing
// side. An index of -1 means no handle was hit.
struct HandleHit
{
    int index = -1;
    bool in = false;
};

/** The best handle of the listed points: closer than 10 px, scored 3 x cos - distance. */
HandleHit bestHandle (const CurvePointList& curve, const std::vector<int>& indices, const CurveFrame& frame,
                      juce::Point<float> p)
{
    HandleHit best;
    float bestScore = -1.0e9f;

    for (const int i : indices)
    {
        // The indices come from the stored selection, which may name points the curve does not
        // have; those are passed over.
        if (i < 0 || i >= (int) curve.size() || ! curve[(size_t) i].hasHandles())
            continue;

        const auto& c = curve[(size_t) i];

        for (const bool in : { true, false })
        {
            // A side with a zero offset lies exactly on its point and cannot be told apart from
            // it, so it is not offered as a handle.
            if ((in ? c.inX() : c.outX()) == 0.0 && (in ? c.inY() : c.outY()) == 0.0)
                continue;

            const auto handle = frame.handleAt (c, in);
            const float d = handle.getDistanceFrom (p);

            if (d >= pointReach)
                continue;

            // The cosine compares the direction from the handle to its point with the direction
            // from the handle to the pointer, so a pointer on the stem side of a handle scores
            // higher. A handle 4 px away with the pointer towards its point scores 3 - 4 = -1 and
            // beats one 3 px away with the pointer on its far side, which scores -3 - 3 = -6.
            const auto toPoint = frame.pointAt (c) - handle, toPointer = p - handle;
            const float a = toPoint.getDistanceFromOrigin(), b = toPointer.getDistanceFromOrigin();
            // Below half a pixel a direction means nothing and the division could be by zero, so
            // the score then rests on distance alone.
            const float cosine =
                a > 0.5f && b > 0.5f ? (toPoint.x * toPointer.x + toPoint.y * toPointer.y) / (a * b) : 0.0f;

            if (const float score = 3.0f * cosine - d; score > bestScore)
                best = { i, in }, bestScore = score;
        }
    }

    return best;
}

/** The segment whose curve passes within 12 px vertically of the pointer; -1 when none. */
int segmentAt (const CurvePointList& curve, const CurveFrame& frame, juce::Point<float> p,
               const std::function<double (double)>& valueAt)
{
    // The position is in the curve's own units, so valueAt has to take the same: a note fraction
    // for note lanes, a beat for CC lanes.
    const double at = frame.positionAt (p.x);

    for (int i = 0; i + 1 < (int) curve.size(); ++i)
    {
        // Both ends are inclusive, so a position exactly on an inner point is tested against the
        // segment on its left first. Positions before the first or after the last point match no
        // segment.
        if (at < curve[(size_t) i].t || at > curve[(size_t) i + 1].t)
            continue;

        if (std::abs (rolllanes::laneValueToY (valueAt (at), frame.body) - p.y) <= segmentReach)
            return i;
    }

    return -1;
}

// Rounds to the step for this body height. In a body 200 px high the step is 0.1, so 0.47 gives
// round (4.7) x 0.1 = 0.5. The clamp keeps the result within 0 to 1.
double snapValue (double value, float bodyHeight)
{
    const double step = RollLanePresses::valueSnapStep (bodyHeight);
    return std::clamp (std::round (value / step) * step, 0.0, 1.0);
}

} // namespace

//==============================================================================
const CCAutomationLane* RollLanePresses::findLane (int laneId) const
{
    // The returned pointer goes into ctx.document.ccLanes and is dead once that list is assigned
    // again, which the CC edits here do after each change. Copy what is needed first, or look the
    // lane up again.
    for (const auto& lane : ctx.document.ccLanes)
        if (lane.id == laneId)
            return &lane;

    return nullptr;
}

// The lower the lane body, the coarser the step, which leaves 20 steps from 300 px up, 10 from 180
// px up and 4 below that.
double RollLanePresses::valueSnapStep (float bodyHeight) noexcept
{
    return bodyHeight >= 300.0f ? 0.05 : bodyHeight >= 180.0f ? 0.1 : 0.25;
}

// Covers the gestures whose state this class holds. Handle drags and Brush strokes keep theirs in
// gesture and are not counted here.
bool RollLanePresses::isGestureActive() const noexcept
{
    return panelResize.active || velocity.painting || noteLanePoint.active || ccPoint.active || noteLaneGroup.active
           || ccGroup.active || noteLaneSegment.active || ccSegment.active || noteLaneMarquee.active
           || ccMarquee.active;
}

// Drops the gesture state without touching the store or its undo steps. The velocity fields
// undoNote, undoValue and undoPushed are left as they are, because takeBackVelocityPress may still
// need them after the button is released. lastX and lastValue go to -1, which dragVelocity reads
// as no earlier position.
void RollLanePresses::endGesture() noexcept
{
    panelResize = {};
    velocity.painting = false;
    velocity.lastX = -1.0f;
    velocity.lastValue = -1;
    undoCheck = {};
    refreshPending = false;
    noteLanePoint = {};
    ccPoint = {};
    noteLaneGroup = {};
    ccGroup = {};
    noteLaneSegment = {};
    ccSegment = {};
    noteLaneMarquee = {};
    ccMarquee = {};
}

bool RollLanePresses::press (const View& view, const juce::MouseEvent& e)
{
    const auto mods = e.mods;
    const float x = e.position.x, y = e.position.y;
    armUndoCheck();

    // The Brush takes over only in point lanes: the velocity tab is excluded, and so are presses
    // with Alt and those left of beat 0, which carry on to the normal handlers.
    if (ctx.tools.currentTool == RollTool::brush && mods.isLeftButtonDown() && ! mods.isAltDown() && view.tab != 0
        && view.body.expanded (4.0f).contains (x, y) && ctx.viewport.xToBeat (x) >= 0.0)
    {
        // A Brush stroke over the lane: its drags and release belong to the Brush
        gesture.laneStroke() = { true, view.tab, view.tab == 4 ? view.laneId : -1, { e.position }, view.body };
        return true;
    }

    // Tab 0 is velocity, tab 4 a CC lane, and the remaining tabs are the note lanes, whose tab
    // number doubles as the lane kind.
    if (view.tab == 0)
        pressVelocity (view, e);
    else if (view.tab == 4)
        pressCcLane (view, e);
    else
        pressNoteLane (view, e);

    return true;
}

//==============================================================================
void RollLanePresses::pressVelocity (const View& view, const juce::MouseEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    auto* store = ctx.document.getStore();
    const bool release = view.velocityMode == 1;

    int noteId = hitTest.velocityStemAtX (x);

    // The lookup that also takes y is asked only when the one by x alone finds no stem.
    if (noteId < 0)
        noteId = hitTest.velocityStemAt (x, y);

    // Rebuilt at each press from the notes as they are now; in release velocity mode it stays
    // empty.
    velocity.layerNoteIds.clear();

    if (! release)
        for (const auto& n : ctx.document.notes)
            if (n.hasExprLayer (3))
                velocity.layerNoteIds.push_back (n.id);

    const int value = rolllanes::laneYToMidiValue (y, view.body);

    // A second click on the same note skips this block, so undoValue keeps the value from before
    // the first click. If a note at 80 is clicked at 100, undoValue is 80 and stays 80 through the
    // double click; recording again would store 100 and takeBackVelocityPress could no longer get
    // back to 80.
    if (! (e.getNumberOfClicks() >= 2 && noteId >= 0 && noteId == velocity.undoNote))
    {
        const auto* note = ctx.document.findWorkingNote (noteId);
        velocity.undoNote = note != nullptr ? noteId : -1;
        // The old value has to be read here, before the edit and the sync below. A press on no
        // note records id -1 and pushes nothing.
        velocity.undoValue = note != nullptr ? (release ? note->releaseVelocity : note->velocity) : 0;
        velocity.undoPushed = note != nullptr && store != nullptr;

        if (velocity.undoPushed)
        {
            store->pushUndoState();

            if (release)
                NoteEdits::setReleaseVelocity (*store, noteId, value);
            else
                NoteEdits::setNoteVelocity (*store, noteId, value);

            velocity.barNoteId = noteId;
            // Serial and version are taken after the edit, so takeBackVelocityPress finds them
            // unchanged only if nothing has touched the store since this press.
            velocity.undoSerial = store->newestUndoSerial();
            velocity.storeVersion = store->getVersion();
            ctx.document.syncNotesFromStore();
        }
    }

    // Painting starts even when no stem was hit, so a stroke can begin in empty space. In that
    // case undoPushed is false and the drag pushes the undo step itself at its first real change.
    gesture.setDragMode (RollGesture::DragMode::lanePoint);
    velocity.painting = true;
    velocity.lastX = x;
    velocity.lastValue = value;
    ctx.services.repaintCanvas();
}

// Paints the line from the last pointer position to this one over the notes it crosses, so a fast
// stroke leaves no gaps between mouse events. Returns false when no velocity stroke is running or
// there is no store, otherwise true, even if no value changed.
bool RollLanePresses::dragVelocity (const View& view, float x, float y)
{
    auto* store = ctx.document.getStore();

    if (! velocity.painting || store == nullptr)
        return false;

    // A position that is not finite is swallowed without updating lastX, so the next good one
    // joins on to the last good one.
    if (! std::isfinite (x) || ! std::isfinite (y))
        return true;

    const bool release = view.velocityMode == 1;
    const int v = rolllanes::laneYToMidiValue (y, view.body);
    const float xPrev = velocity.lastX < 0.0f ? x : velocity.lastX;
    const int vPrev = velocity.lastValue < 0 ? v : velocity.lastValue;
    const auto& selection = ctx.selection;
    // With a selection the stroke paints the selected notes only; with none it paints every note
    // that is not ghosted.
    const bool onlySelected = ! selection.isNothingSelected();
    const auto& view2 = ctx.viewport;

    std::vector<std::pair<int, int>> changes;

    for (const auto& n : ctx.document.notes)
    {
        if (n.ghosted || (onlySelected && ! selection.isNoteSelected (n.id)))
            continue;

        const float sx = view2.beatToX (n.start);
        int value = -1;

        // Notes inside the swept range get a value on the straight line between the two positions.
        // Moving from x 100, value 60 to x 140, value 100, a note at x 120 gets 60 + 40 x 20 / 40
        // = 80. For a move of half a pixel or less the new value is used as it is, which avoids
        // dividing by almost nothing. Notes outside the range but within 10 px of the pointer also
        // take the new value.
        if (sx >= std::min (xPrev, x) && sx <= std::max (xPrev, x))
            value = std::abs (x - xPrev) <= 0.5f
                        ? v
                        : juce::jlimit (1, 127,
                                        (int) std::lround (vPrev + (v - vPrev) * (double) (sx - xPrev) / (x - xPrev)));
        else if (std::abs (sx - x) < 10.0f)
            value = v;

        // Notes that already have the value are left out, so an event that changes nothing neither
        // pushes an undo step nor publishes.
        if (value >= 0 && value != (release ? n.releaseVelocity : n.velocity))
            changes.emplace_back (n.id, value);
    }

    if (! changes.empty())
    {
        // One undo step serves the whole stroke: it is pushed ahead of the first change unless
        // undoPushed says that one is already there.
        if (! velocity.undoPushed)
        {
            store->pushUndoState();
            velocity.undoPushed = true;
        }

        {
            // Every note this event paints goes out in one publish
            const NoteSequence::ScopedBatch batch (*store);

            for (const auto& [id, value] : changes)
            {
                if (release)
                    NoteEdits::setReleaseVelocity (*store, id, value);
                else
                    NoteEdits::setNoteVelocity (*store, id, value);

                velocity.barNoteId = id;
            }
        }

        ctx.document.syncNotesFromStore();
    }

    velocity.lastX = x;
    velocity.lastValue = v;
    ctx.services.repaintCanvas();
    return true;
}

// Undoes the value set by the last velocity press and returns the value the note had until now,
// which the caller can hand to restoreVelocityPress to set it again. Returns -1 when no press is
// remembered or the note is gone. The remembered note is forgotten straight away, so a second call
// also returns -1.
int RollLanePresses::takeBackVelocityPress (int velocityMode)
{
    auto* store = ctx.document.getStore();
    const int noteId = velocity.undoNote;
    velocity.undoNote = -1;

    const auto note = store != nullptr && noteId >= 0 ? NoteEdits::findNote (*store, noteId) : std::nullopt;

    if (! note)
        return -1;

    // Read before the change is taken back, since this is the value to return. If the store has
    // moved on since the press, the branches below write just this note's old value, so that later
    // edits are not reverted with it.
    const int now = velocityMode == 1 ? note->releaseVelocity : note->velocity;

    // When nothing was edited since the press, its undo step goes with its change
    if (velocity.undoPushed && store->getVersion() == velocity.storeVersion
        && store->newestUndoSerial() == velocity.undoSerial)
        store->revertToLastUndoState();
    else if (velocityMode == 1)
        NoteEdits::setReleaseVelocity (*store, noteId, velocity.undoValue);
    else
        NoteEdits::setNoteVelocity (*store, noteId, velocity.undoValue);

    velocity.undoPushed = false;
    ctx.document.syncNotesFromStore();
    return now;
}

// The counterpart of takeBackVelocityPress: sets the returned value again as an undo step of its
// own. A negative value, as returned for a failed take-back, does nothing.
void RollLanePresses::restoreVelocityPress (int noteId, int value, int velocityMode)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || value < 0 || ! NoteEdits::hasNote (*store, noteId))
        return;

    const auto note = NoteEdits::findNote (*store, noteId);

    // Nothing to change, so no empty undo step is pushed.
    if ((velocityMode == 1 ? note->releaseVelocity : note->velocity) == value)
        return;

    store->pushUndoState();

    if (velocityMode == 1)
        NoteEdits::setReleaseVelocity (*store, noteId, value);
    else
        NoteEdits::setNoteVelocity (*store, noteId, value);

    ctx.document.syncNotesFromStore();
}

//==============================================================================
void RollLanePresses::pressNoteLane (const View& view, const juce::MouseEvent& e)
{
    const auto mods = e.mods;
    const juce::Point<float> p = e.position;
    const bool right = mods.isRightButtonDown();
    const Kind kind = view.tab;
    const auto& viewport = ctx.viewport;
    auto& selection = ctx.selection;
    auto& state = menuState;
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    // The nearest point over the selected and primary notes
    int hitNote = -1, hitIndex = -1;
    // Carried across the notes: where curves of several selected notes overlap, a later note wins
    // only if its point is strictly nearer.
    float hitDistance = pointReach;

    for (const auto& n : ctx.document.notes)
    {
        if (! selection.isNoteSelected (n.id))
            continue;

        const auto [index, distance] = nearestPoint (curveOf (n, kind), noteFrame (viewport, n, view.body), p);

        if (index >= 0 && distance < hitDistance)
            hitNote = n.id, hitIndex = index, hitDistance = distance;
    }

    const auto startHandleDrag = [&] (int noteId, HandleHit hit)
    {
        // The undo state is pushed at the press, while the curve is still unchanged, so the drag
        // can alter the store without pushing one for each move.
        store->pushUndoState();
        auto& drag = gesture.curveDrags().noteLaneHandleDrag;
        drag = {};
        drag.active = true;
        drag.target = noteId;
        drag.index = hit.index;
        drag.isIn = hit.in;
        drag.detach = mods.isAltDown();
        drag.pressPos = p;
        gesture.setDragMode (RollGesture::DragMode::handleOrSegment);
        gesture.setLaneKind (gestureLaneKindOf (kind));
        // In this code the tap codes are 3 for a note-lane handle, 4 for a note-lane point, 5 for
        // a CC handle and 6 for a CC point. The argument after the index is 1 for an incoming
        // handle and 0 otherwise.
        pointHold.armPointTap (3, noteId, hit.index, hit.in ? 1 : 0, p.x, p.y, e);
        ctx.services.repaintCanvas();
    };

    // Handles of the selected points, unless a point of the selected note lies under the pointer
    if (const auto* owner = ctx.document.findWorkingNote (state.exprPointOwner);
        owner != nullptr && ! state.exprPointSelection.empty())
    {
        const auto frame = noteFrame (viewport, *owner, view.body);
        const auto& curve = curveOf (*owner, kind);

        if (! anyPointWithin (curve, frame, p, handleGuard))
            if (const auto hit = bestHandle (curve, state.exprPointSelection, frame, p); hit.index >= 0)
            {
                startHandleDrag (owner->id, hit);
                return;
            }
    }

    // No point was hit. The order of the tests decides what wins: Alt on a segment, then the
    // marquee, then adding a point for other presses without the right button. A right press looks
    // for an LFO, then for a segment, and otherwise clears the point selection.
    if (hitNote < 0)
    {
        const auto* primary = ctx.document.findWorkingNote (selection.getPrimaryId());
        int segment = -1;

        if (primary != nullptr)
        {
            const auto frame = noteFrame (viewport, *primary, view.body);
            const auto& curve = curveOf (*primary, kind);

            // A note narrower than a pixel gives no usable position, and outside the note there is
            // no curve to hit.
            if (frame.width >= 1.0f && p.x >= frame.x0 && p.x <= frame.x0 + frame.width)
                segment = segmentAt (curve, frame, p, [&curve] (double t) { return evalLaneCurve (curve, t); });
        }

        if (mods.isAltDown() && ! right && segment >= 0)
        {
            store->pushUndoState();
            // A segment is only ever found on the primary note, so primary cannot be null here.
            // Both ends of the segment become the point selection.
            noteLaneSegment = { true, primary->id, segment, kind, p };
            state.exprPointOwner = primary->id;
            state.exprPointSelection = { segment, segment + 1 };
            gesture.setDragMode (RollGesture::DragMode::handleOrSegment);
            ctx.services.repaintCanvas();
            return;
        }

        if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods) && ! right)
        {
            noteLaneMarquee = {};
            noteLaneMarquee.active = true;
            noteLaneMarquee.start = noteLaneMarquee.current = p;

            // Shift keeps the points chosen so far while the marquee runs; without it the
            // selection starts empty.
            if (! mods.isShiftDown())
                state.exprPointSelection.clear();

            gesture.setDragMode (RollGesture::DragMode::rubberBand);
            ctx.services.repaintCanvas();
            return;
        }

        if (! right)
        {
            addNoteLanePoint (view, e);
            return;
        }

        if (primary != nullptr)
        {
            // The LFO test uses the horizontal position alone, so a right press at any height over
            // an LFO's span opens its menu, even on the curve itself. Of overlapping LFOs of this
            // lane the first in the list is taken.
            const double t = noteFrame (viewport, *primary, view.body).positionAt (p.x);

            for (int i = 0; i < (int) primary->exprLfos.size(); ++i)
                if (const auto& lfo = primary->exprLfos[(size_t) i];
                    lfo.type == laneOfKind (kind) && t >= lfo.t0 && t <= lfo.t1)
                {
                    rollspanlfomenus::showExprLfoMenu (ctx, menuTarget, spanLfo, primary->id, i,
                                                       juce::Desktop::getMousePosition());
                    return;
                }
        }

        if (segment >= 0)
        {
            showSegmentMenu (primary->id, kind, segment);
            return;
        }

        if (! state.exprPointSelection.empty())
        {
            state.exprPointSelection.clear();
            state.exprPointOwner = -1;
        }

        ctx.services.repaintCanvas();
        return;
    }

    const auto* note = ctx.document.findWorkingNote (hitNote);
    const auto& curve = curveOf (*note, kind);
    const auto frame = noteFrame (viewport, *note, view.body);
    const bool selected = state.exprPointOwner == hitNote && contains (state.exprPointSelection, hitIndex);

    // The pressed point's own handles, when it is selected and the pointer is off the point
    if (selected && hitDistance >= handleGuard)
        if (const auto hit = bestHandle (curve, { hitIndex }, frame, p); hit.index >= 0)
        {
            startHandleDrag (hitNote, hit);
            return;
        }

    // A right press on one of several selected points opens the menu for all of them; on any other
    // point it normally deletes that point.
    const bool onMulti = selected && state.exprPointSelection.size() >= 2;

    // The first point cannot be deleted and at least two have to remain, hence index 1 or higher
    // and three points or more. In a curve of 4 points a right press on point 2 deletes it, while
    // on point 0 it goes on to the menu below. A double click deletes even inside a multiple
    // selection.
    if (((right && ! onMulti) || e.getNumberOfClicks() >= 2) && hitIndex >= 1 && curve.size() >= 3)
    {
        store->pushUndoState();
        NoteEdits::removeExpressionPoint (*store, hitNote, laneOfKind (kind), hitIndex);
        // Deleting shifts the indices of the points after it, so the stored selection no longer
        // fits and is dropped.
        state.exprPointSelection.clear();
        state.exprPointOwner = -1;
        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
        return;
    }

    if (mods.isAltDown() || mods.isMiddleButtonDown())
    {
        resetOrPullHandles (view, e, hitNote, hitIndex, true);
        return;
    }

    if (right)
    {
        // The menu acts on the stored selection, so a point outside it first becomes the whole
        // selection.
        if (! selected)
        {
            state.exprPointOwner = hitNote;
            state.exprPointSelection = { hitIndex };
        }

        showPointMenu (hitNote, kind, state.exprPointSelection);
        return;
    }

    pressPoint (view, e, hitNote, hitIndex, true);
}

void RollLanePresses::addNoteLanePoint (const View& view, const juce::MouseEvent& e)
{
    const juce::Point<float> p = e.position;
    const Kind kind = view.tab;
    const int lane = laneOfKind (kind);
    const auto& viewport = ctx.viewport;
    auto& selection = ctx.selection;
    auto& state = menuState;
    auto* store = ctx.document.getStore();

    const auto spans = [&] (int id)
    {
        const auto* n = ctx.document.findWorkingNote (id);
        return n != nullptr && p.x >= viewport.beatToX (n->start) && p.x <= viewport.beatToX (n->start + n->length);
    };

    // With several notes selected, the press goes to a note under the pointer: if the primary does
    // not reach that far, the first selected note that does becomes primary. If none does, the
    // primary stays and the range test below ends the press without an edit.
    if (selection.noteCount() >= 2 && ! spans (selection.getPrimaryId()))
        for (const int id : selection.getNoteIds())
            if (spans (id))
            {
                selection.setPrimaryId (id);
                break;
            }

    const auto* primary = ctx.document.findWorkingNote (selection.getPrimaryId());

    // The snapping below divides by the length, so an empty note has to be turned away here.
    if (primary == nullptr || primary->length <= 0.0)
    {
        ctx.services.repaintCanvas();
        return;
    }

    const auto frame = noteFrame (viewport, *primary, view.body);

    if (frame.width <= 1.0f || p.x < frame.x0 || p.x > frame.x0 + frame.width)
    {
        ctx.services.repaintCanvas();
        return;
    }

    double t = std::clamp (frame.positionAt (p.x), 0.0, 1.0);
    double value = rolllanes::laneYToValue (p.y, view.body);

    if (view.snapOn && ! e.mods.isAltDown())
    {
        // Snapping works on absolute beats, so the fraction is converted there and back. For a
        // note at beat 1.5, 2 beats long, t = 0.3 is beat 2.1; snapped to beat 2.0 it becomes t =
        // 0.25. The clamp matters when the nearest grid line lies outside the note.
        const double snapped = ctx.snapBeat (primary->start + t * primary->length, false);
        t = std::clamp ((snapped - primary->start) / primary->length, 0.0, 1.0);
        value = snapValue (value, view.body.getHeight());
    }

    // Copied because the sync after the edit may replace the note that primary points to.
    const int primaryId = primary->id;
    store->pushUndoState();
    // Holds note id and point index for each copy made on the other selected notes; the primary's
    // own point goes into noteLanePoint instead.
    addedLanePoints.clear();
    int index = -1;

    {
        // The point and its copies on the other selected notes go out in one publish
        const NoteSequence::ScopedBatch batch (*store);
        index = NoteEdits::addExpressionPoint (*store, primaryId, lane, t, value);

        if (selection.noteCount() >= 2)
        {
            for (const int id : selection.getNoteIds())
            {
                const auto other = id != primaryId ? NoteEdits::findNote (*store, id) : std::nullopt;

                if (! other)
                    continue;

                // The copies use the same fraction t, not the same beat: t = 0.5 lands in the
                // middle of each note, whatever its length. A point that already lies within 0.002
                // of t takes the new value, so that no second point is put on top of it.
                auto curve = curveOf (*other, kind);
                const auto same = std::find_if (curve.begin(), curve.end(),
                                                [t] (const CurvePoint& c) { return std::abs (c.t - t) <= sameT; });

                if (same != curve.end())
                {
                    same->value = value;
                    NoteEdits::setExpressionPoints (*store, id, lane, std::move (curve));
                    addedLanePoints.emplace_back (id, (int) (same - curve.begin()));
                }
                else if (const int added = NoteEdits::addExpressionPoint (*store, id, lane, t, value); added >= 0)
                {
                    addedLanePoints.emplace_back (id, added);
                }
            }
        }
    }

    ctx.document.syncNotesFromStore();
    state.exprPointOwner = primaryId;
    state.exprPointSelection = { index };
    // If the store did not add the point the index is -1 and the point drag stays inactive.
    noteLanePoint = { index >= 0, primaryId, index };
    gesture.setDragMode (RollGesture::DragMode::lanePoint);
    ctx.services.repaintCanvas();
}

//==============================================================================
void RollLanePresses::pressCcLane (const View& view, const juce::MouseEvent& e)
{
    const auto mods = e.mods;
    const juce::Point<float> p = e.position;
    const bool right = mods.isRightButtonDown();
    auto& state = menuState;
    auto* store = ctx.document.getStore();
    const auto* lane = findLane (view.laneId);

    // Presses up to 12 px outside the body still count, so points at the very top or bottom of the
    // lane can be grabbed from just beyond the edge.
    if (store == nullptr || lane == nullptr || ! view.body.expanded (12.0f).contains (p))
    {
        ctx.services.repaintCanvas();
        return;
    }

    const int laneId = lane->id;
    const auto frame = laneFrame (ctx.viewport, view.body);
    const auto curve = lane->points; // the lane copy is replaced by the edits below
    // Plain names rather than a structured binding: the lambdas below capture the index.
    const auto nearestHit = nearestPoint (curve, frame, p);
    const int hitIndex = nearestHit.first;
    const bool laneSelected = state.lanePointOwner == laneId;

    // Right presses are left out here, so they always go on to the menus and the deletion below.
    if (! right && laneSelected && ! anyPointWithin (curve, frame, p, handleGuard))
        if (const auto hit = bestHandle (curve, state.lanePointSelection, frame, p); hit.index >= 0)
        {
            store->pushUndoState();
            auto& drag = gesture.curveDrags().ccHandleDrag;
            drag = {};
            drag.active = true;
            drag.target = laneId;
            drag.index = hit.index;
            drag.isIn = hit.in;
            drag.detach = mods.isAltDown();
            drag.pressPos = p;
            gesture.setDragMode (RollGesture::DragMode::handleOrSegment);
            pointHold.armPointTap (5, laneId, hit.index, hit.in ? 1 : 0, p.x, p.y, e);
            ctx.services.repaintCanvas();
            return;
        }

    const auto clearSelection = [&state]
    {
        state.lanePointSelection.clear();
        state.lanePointOwner = -1;
    };

    const auto deletePoint = [&]
    {
        store->pushUndoState();
        store->getCCLanes().removeLanePoint (laneId, hitIndex);
        // The working lanes are copied anew after the edit, which ends the life of the lane
        // pointer; from here on only laneId and the local copies may be used.
        ctx.document.ccLanes = store->getCCLanes().copyLanes();
        clearSelection();
        ctx.services.repaintCanvas();
    };

    if (hitIndex < 0)
    {
        const auto copy = *lane;
        const int segment = segmentAt (curve, frame, p, [&copy] (double beat) { return copy.valueAt (beat); });
        const bool highlight = KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods);

        // The highlight modifier comes before Alt here, so a binding that includes Alt starts a
        // marquee even on top of a segment.
        if (! highlight && mods.isAltDown() && ! right && segment >= 0)
        {
            store->pushUndoState();
            ccSegment = { true, laneId, segment, 4, p };
            state.lanePointOwner = laneId;
            state.lanePointSelection = { segment, segment + 1 };
            gesture.setDragMode (RollGesture::DragMode::handleOrSegment);
            ctx.services.repaintCanvas();
            return;
        }

        if (highlight && ! right)
        {
            ccMarquee = {};
            ccMarquee.active = true;
            ccMarquee.start = ccMarquee.current = p;

            if (! mods.isShiftDown())
                clearSelection();

            gesture.setDragMode (RollGesture::DragMode::rubberBand);
            ctx.services.repaintCanvas();
            return;
        }

        if (! right)
        {
            double beat = ctx.viewport.xToBeat (p.x);
            double value = rolllanes::laneYToValue (p.y, view.body);

            // Alt switches snapping off for this press, for beat and value alike.
            if (view.snapOn && ! mods.isAltDown())
            {
                beat = ctx.snapBeat (beat, false);
                value = snapValue (value, view.body.getHeight());
            }

            // Clamped after snapping, so neither a press left of beat 0 nor the snap can give a
            // negative beat.
            beat = std::max (0.0, beat);
            // The new point shifts the indices of the ones after it, so the old selection is
            // dropped before it is added.
            clearSelection();
            store->pushUndoState();
            store->getCCLanes().addLanePoint (laneId, beat, value);
            ctx.document.ccLanes = store->getCCLanes().copyLanes();

            // addLanePoint's result is not used here, so the new point is looked up by its beat in
            // the fresh copy to start dragging it. If none lies within 0.001 beat, no drag begins.
            if (const auto* edited = findLane (laneId))
                for (int i = 0; i < (int) edited->points.size(); ++i)
                    if (std::abs (edited->points[(size_t) i].t - beat) <= 0.001)
                    {
                        ccPoint = { true, laneId, i };
                        gesture.setDragMode (RollGesture::DragMode::lanePoint);
                        break;
                    }

            ctx.services.repaintCanvas();
            return;
        }

        const double beat = ctx.viewport.xToBeat (p.x);

        // Region bounds are beats and inclusive, and the height of the pointer plays no part.
        // Regions come before segments, so a press on the curve inside a region opens the region's
        // menu.
        for (int i = 0; i < (int) copy.regions.size(); ++i)
            if (beat >= copy.regions[(size_t) i].t0 && beat <= copy.regions[(size_t) i].t1)
            {
                rollspanlfomenus::showCcLaneLfoMenu (ctx, menuTarget, spanLfo, laneId, i,
                                                     juce::Desktop::getMousePosition());
                return;
            }

        if (segment >= 0)
        {
            showSegmentMenu (laneId, 4, segment);
            return;
        }

        if (! state.lanePointSelection.empty())
            clearSelection();

        ctx.services.repaintCanvas();
        return;
    }

    const bool selected = laneSelected && contains (state.lanePointSelection, hitIndex);

    // Unlike in the note lanes, the first point may go too, as long as one point remains. With a
    // single point left a right press on it does nothing.
    if (right)
    {
        if (selected && state.lanePointSelection.size() >= 2)
            showPointMenu (laneId, 4, state.lanePointSelection);
        else if (curve.size() >= 2)
            deletePoint();

        return;
    }

    if (e.getNumberOfClicks() >= 2 && curve.size() >= 2)
    {
        deletePoint();
        return;
    }

    if (mods.isAltDown() || mods.isMiddleButtonDown())
    {
        resetOrPullHandles (view, e, laneId, hitIndex, false);
        return;
    }

    pressPoint (view, e, laneId, hitIndex, false);
}

//==============================================================================
void RollLanePresses::resetOrPullHandles (const View& view, const juce::MouseEvent& e, int target, int index,
                                          bool noteLane)
{
    // The store is not checked for null here or in pressPoint; pressNoteLane and pressCcLane
    // return before calling them when there is none.
    auto* store = ctx.document.getStore();
    auto& state = menuState;
    auto& owner = noteLane ? state.exprPointOwner : state.lanePointOwner;
    auto& chosen = noteLane ? state.exprPointSelection : state.lanePointSelection;
    CurvePointList curve;

    if (noteLane)
    {
        if (const auto* note = ctx.document.findWorkingNote (target))
            curve = curveOf (*note, view.tab);
    }
    else if (const auto* lane = findLane (target))
    {
        curve = lane->points;
    }

    if (index < 0 || index >= (int) curve.size())
        return;

    // Evaluated before the selection is changed further down, because resetting handles is
    // reserved for a point that was already selected.
    const bool selected = owner == target && contains (chosen, index);
    store->pushUndoState();

    // Alt on a selected point that has handles removes them in one step and starts no drag. In all
    // other cases, such as a middle press or a point not yet selected, a handle drag is set up.
    if (curve[(size_t) index].hasHandles() && selected && e.mods.isAltDown())
    {
        if (noteLane)
        {
            curve[(size_t) index].clearHandles();
            curve[(size_t) index].setBroken (false);
            NoteEdits::setExpressionPoints (*store, target, laneOfKind (view.tab), std::move (curve));
            ctx.document.syncNotesFromStore();
        }
        else
        {
            store->getCCLanes().findLaneForEdit (target,
                                                 [index] (CCAutomationLane& live)
                                                 {
                                                     // The index was checked against a local copy of the
                                                     // curve, so it is tested again on the live lane.
                                                     if (index < (int) live.points.size())
                                                     {
                                                         live.points[(size_t) index].clearHandles();
                                                         live.points[(size_t) index].setBroken (false);
                                                     }
                                                 });
            // The order matters: the live lane is edited, then published, and only then copied
            // back into the working lanes.
            store->getCCLanes().publishLanesIfChanged();
            ctx.document.ccLanes = store->getCCLanes().copyLanes();
        }

        ctx.services.repaintCanvas();
        return;
    }

    auto& drag = noteLane ? gesture.curveDrags().noteLaneHandleDrag : gesture.curveDrags().ccHandleDrag;
    drag = {};
    drag.active = true;
    drag.target = target;
    drag.index = index;
    // Set only for a point that has no handles yet; one that has them starts the drag with this
    // false.
    drag.pullPending = ! curve[(size_t) index].hasHandles();
    drag.pressPos = e.position;

    if (! e.mods.isShiftDown())
        chosen.clear();

    // The indices belong to one curve, so a change of owner empties the list even when Shift is
    // held.
    if (owner != target)
        chosen.clear();

    owner = target;

    if (! contains (chosen, index))
        chosen.push_back (index);

    gesture.setDragMode (RollGesture::DragMode::handleOrSegment);
    ctx.services.repaintCanvas();
}

// Starts dragging a point. A press on one of several selected points drags them all and leaves the
// selection alone; any other press updates the selection and drags this one point, and also arms a
// tap.
void RollLanePresses::pressPoint (const View& view, const juce::MouseEvent& e, int target, int index, bool noteLane)
{
    auto* store = ctx.document.getStore();
    auto& state = menuState;
    auto& owner = noteLane ? state.exprPointOwner : state.lanePointOwner;
    auto& chosen = noteLane ? state.exprPointSelection : state.lanePointSelection;
    CurvePointList curve;
    double startOffset = 0.0, length = 1.0;

    if (noteLane)
    {
        if (const auto* note = ctx.document.findWorkingNote (target))
            curve = curveOf (*note, view.tab), startOffset = note->start, length = note->length;
    }
    else if (const auto* lane = findLane (target))
    {
        curve = lane->points;
    }

    juce::ignoreUnused (startOffset, length);

    if (index < 0 || index >= (int) curve.size())
        return;

    store->pushUndoState();
    const bool selected = owner == target && contains (chosen, index);

    // This has to be decided before the selection rules below. They would be too late for the
    // group, and adding the pressed point first would turn a Shift press on a second point into a
    // group drag.
    if (selected && chosen.size() >= 2)
    {
        auto& group = noteLane ? noteLaneGroup : ccGroup;
        group = {};
        group.active = true;
        group.target = target;
        group.index = index;

        // Position and value of every point in the curve are stored, not just the selected ones,
        // so an index into originals is the same as an index into the curve.
        for (const auto& c : curve)
            group.originals.emplace_back (c.t, c.value);

        group.pressPosition = curve[(size_t) index].t;
        group.pressValue = curve[(size_t) index].value;
        gesture.setDragMode (RollGesture::DragMode::lanePoint);
        ctx.services.repaintCanvas();
        return;
    }

    // Shift adds to the selection only within the same curve. Pressing a point that is already
    // selected keeps the selection as it is.
    if (owner != target)
        chosen.clear();
    else if (! e.mods.isShiftDown() && ! selected)
        chosen.clear();

    owner = target;

    if (! contains (chosen, index))
        chosen.push_back (index);

    (noteLane ? noteLanePoint : ccPoint) = { true, target, index };
    gesture.setDragMode (RollGesture::DragMode::lanePoint);

    if (noteLane)
        gesture.setLaneKind (gestureLaneKindOf (view.tab));

    // Reached by single points only; a group drag has returned by now and arms no tap.
    pointHold.armPointTap (noteLane ? 4 : 6, target, index, 0, e.position.x, e.position.y, e);
    ctx.services.repaintCanvas();
}

//==============================================================================
juce::PopupMenu RollLanePresses::buildPointMenu (int selected, bool noteLane, double value, double clipboard,
                                                 const juce::String& simplifyKey)
{
    // The count always appears in the text, and the s is added from 2 upwards: 1 point, 3 points.
    const auto plural = [] (int n) { return juce::String (n) + " point" + (n >= 2 ? "s" : ""); };
    juce::PopupMenu menu;
    // The item ids are what pointMenuChosen receives as its result, so they have to stay in step
    // with it and with the RollPointMenus handlers.
    menu.addItem (1, "Delete " + plural (selected));
    menu.addSeparator();

    // Values run from 0 to 1 and are shown on the 0 to 127 scale: 0.25 reads as 32, from 31.75.
    if (selected == 1)
        menu.addItem (2, "Copy value (" + juce::String (juce::roundToInt (value * 127.0)) + ")");

    // A negative clipboard value means nothing has been copied, so 0 can still be pasted.
    if (clipboard >= 0.0 && selected >= 1)
        menu.addItem (3, "Paste value (" + juce::String (juce::roundToInt (clipboard * 127.0)) + ") to "
                             + plural (selected));

    if (selected >= 2)
    {
        menu.addSeparator();
        menu.addItem (4, "Add LFO...");
    }

    if (noteLane && selected >= 3)
        menu.addItem (5, "Simplify " + juce::String (selected) + " points  (" + simplifyKey + ")");

    if (noteLane && selected >= 1)
        menu.addItem (6, "Adjust Timing...");

    return menu;
}

void RollLanePresses::showPointMenu (int target, int kind, std::vector<int> indices)
{
    // Sorting and removing duplicates makes the count in the menu text right and puts the lowest
    // index first, whose value the menu shows.
    std::sort (indices.begin(), indices.end());
    indices.erase (std::unique (indices.begin(), indices.end()), indices.end());
    const bool noteLane = kind != 4;
    const auto& state = menuState;
    double value = 0.0;

    if (noteLane)
    {
        if (const auto* note = ctx.document.findWorkingNote (target); note != nullptr && ! indices.empty())
            if (const auto& curve = curveOf (*note, kind); indices.front() >= 0 && indices.front() < (int) curve.size())
                value = curve[(size_t) indices.front()].value;
    }
    else if (const auto* lane = findLane (target); lane != nullptr && ! indices.empty())
    {
        if (indices.front() >= 0 && indices.front() < (int) lane->points.size())
            value = lane->points[(size_t) indices.front()].value;
    }

    // Note lanes and CC lanes each have a value clipboard of their own, so a value copied in one
    // kind is not offered in the other.
    const double clipboard = noteLane ? state.exprValueClipboard : state.laneValueClipboard;
    auto menu = buildPointMenu ((int) indices.size(), noteLane, value, clipboard, simplifyShortcutText (ctx));
    // The indices are captured by value, because the selection may change while the menu is open.
    // A result of 0 means the menu was closed without a choice.
    showMenuAtPointer (std::move (menu),
                       [this, target, kind, indices] (int result)
                       {
                           if (result > 0)
                               pointMenuChosen (target, kind, indices, result);
                       });
}

void RollLanePresses::showSegmentMenu (int target, int kind, int segment)
{
    juce::PopupMenu menu;
    menu.addItem (1, "Add LFO...");
    showMenuAtPointer (std::move (menu),
                       [this, target, kind, segment] (int result)
                       {
                           if (result == 1)
                               openSegmentLfo (target, kind, segment);
                       });
}

void RollLanePresses::openSegmentLfo (int target, int kind, int segment)
{
    // The LFO window on the segment's two points
    if (kind == 4)
        spanLfo.showLfoDialogForCcLane (target, segment, segment + 1, -1);
    else
        spanLfo.showLfoDialogForExpression (target, kind, segment, segment + 1, -1);
}

// Opens the menu at the pointer and passes the result on only if menuTarget still exists by then.
// The callbacks given here also hold this object, which the check does not cover, so it has to
// live at least as long as menuTarget.
void RollLanePresses::showMenuAtPointer (juce::PopupMenu menu, std::function<void (int)> onResult)
{
    juce::Component::SafePointer<juce::Component> safe (&menuTarget);
    const auto screen = juce::Desktop::getMousePosition();

    RollMenu::show (menu,
                    juce::PopupMenu::Options()
                        .withTargetComponent (&menuTarget)
                        .withTargetScreenArea ({ screen.x, screen.y, 1, 1 }),
                    [safe, onResult = std::move (onResult)] (int result)
                    {
                        if (safe != nullptr)
                            onResult (result);
                    });
}

// Carries out the chosen item. CC lanes hand every result to one handler; for note lanes, result 5
// opens the simplify window here and the others go to the expression handler. buildPointMenu
// offers item 5 for note lanes only, so the CC branch never has to deal with it.
void RollLanePresses::pointMenuChosen (int target, int kind, const std::vector<int>& indices, int result)
{
    if (kind == 4)
    {
        RollPointMenus::handleLanePointMenu (ctx, target, indices, result);
    }
    else if (result == 5)
    {
        // "Simplify n points": the count-based window on this curve of the selection and the pressed note
        if (! ctx.selection.isNoteSelected (target))
            ctx.selection.setPrimaryId (target);

        simplify.showExpressionSimplifyDialog (kind);
    }
    else
        RollPointMenus::handleExpressionPointMenu (ctx, target, kind, indices, result);
}

} // namespace velmora::ui
