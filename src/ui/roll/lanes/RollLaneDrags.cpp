/*
 * Carries out the drag that a press in a lane has started: a point, a group, a segment, a curve
 * handle or a marquee, in a CC lane or in a note's own lane. drag() picks one handler per event
 * from the active press states. The handler turns the pointer into a position and a value from 0
 * to 1, limits both and writes to the store; a marquee changes only the selection. Positions are
 * beats in a CC lane and fractions of the note's length in a note lane. Where isLaneApplyDue holds
 * back the LFO refresh and the working copy, refreshPending records that they are still owed.
 */
#include "ui/roll/lanes/RollLanePresses.h"
#include "ui/roll/lanes/RollNoteLanes.h"

#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Counted in the curve's own unit: 0.001 beats in a CC lane, but 0.001 of the length in a note
// lane, which is 0.004 beats for a note of 4 beats.
constexpr double pointGap = 0.001; ///< the closest two points of a curve come while one is dragged
constexpr float pullReach = 8.0f; ///< a pull out of a point picks its side once this far from the press

using rollnotelanes::curveOf;
using rollnotelanes::laneOfKind;

bool isFinite (juce::Point<float> p) noexcept { return std::isfinite (p.x) && std::isfinite (p.y); }

// Rounds to the nearest multiple of the step that fits the body's height. The clamp matters when
// the step does not divide 1: with a step of 0.35, the value 1.0 rounds to 3 steps, 1.05, and is
// brought back to 1.0.
double snapValue (double value, float bodyHeight)
{
    const double step = RollLanePresses::valueSnapStep (bodyHeight);
    return std::clamp (std::round (value / step) * step, 0.0, 1.0);
}

/** The note's x and width on screen. */
std::pair<float, float> noteSpan (const RollViewport& view, const NoteData& note)
{
    const float x0 = view.beatToX (note.start);
    return { x0, view.beatToX (note.start + note.length) - x0 };
}

/** Keeps position within its neighbours in the curve (the gap apart), and within [floor, ceiling]. */
double clampBetweenNeighbours (const CurvePointList& curve, int index, double position, double floor, double ceiling)
{
    // The index must be valid. Between neighbours at 1.0 and 2.0, a position of 2.5 becomes 1.999,
    // so a dragged point never passes another and its index stays the same.
    double low = floor, high = ceiling;

    if (index > 0)
        low = std::max (low, curve[(size_t) index - 1].t + pointGap);

    if (index + 1 < (int) curve.size())
        high = std::min (high, curve[(size_t) index + 1].t - pointGap);

    // Neighbours closer than two gaps leave no room, and std::clamp must not be called with low
    // above high, so the point stays where it is.
    return low <= high ? std::clamp (position, low, high) : curve[(size_t) index].t;
}

/** LFO regions anchored on a lane point take its beat and value. */
void followAnchors (CCAutomationLane& lane, int index)
{
    // The caller must have checked the index. A region holds its ends as copies of beat and value,
    // so without this step they would stay behind when the point moves.
    const auto& p = lane.points[(size_t) index];

    for (auto& region : lane.regions)
    {
        if (region.ai0 == index)
            region.t0 = p.t, region.v0 = p.value;

        if (region.ai1 == index)
            region.t1 = p.t, region.v1 = p.value;
    }
}

std::int64_t nowMs() noexcept { return (std::int64_t) juce::Time::getMillisecondCounter(); }
} // namespace

//==============================================================================
bool RollLanePresses::drag (const View& view, const juce::MouseEvent& e)
{
    // The handle drags live in the shared gesture state, the other press states in this object.
    const bool noteHandle = gesture.curveDrags().noteLaneHandleDrag.active,
               ccHandle = gesture.curveDrags().ccHandleDrag.active;

    // False means that no lane drag is running, so the event was not used here.
    if (! (noteLanePoint.active || ccPoint.active || noteLaneGroup.active || ccGroup.active || noteLaneSegment.active
           || ccSegment.active || noteLaneMarquee.active || ccMarquee.active || noteHandle || ccHandle))
        return false;

    const auto p = e.position;

    // The drag still claims the event, but a pointer that is not finite must not reach the stored
    // curves.
    if (! isFinite (p) || ctx.document.getStore() == nullptr)
        return true;

    const bool alt = e.mods.isAltDown();

    // The order decides when more than one state is active: a handle comes before the points, and
    // the marquee takes what is left.
    if (noteHandle || ccHandle)
        dragHandle (view, p, e.mods.isShiftDown(), noteHandle);
    else if (ccPoint.active)
        dragCcPoint (view, p, alt);
    else if (ccGroup.active)
        dragCcGroup (view, p, alt);
    else if (noteLanePoint.active)
        dragNoteLanePoint (view, p, alt);
    else if (noteLaneGroup.active)
        dragNoteLaneGroup (view, p);
    else if (noteLaneSegment.active || ccSegment.active)
        dragSegment (view, p, noteLaneSegment.active);
    else
        dragMarquee (view, p, noteLaneMarquee.active);

    ctx.services.repaintCanvas();
    return true;
}

// Shared end of the group, segment and handle drags of a note lane. The curve is stored on each
// call, while the LFO refresh and the working copy follow only when due.
void RollLanePresses::writeNoteCurve (int noteId, int kind, CurvePointList curve, bool due)
{
    auto* store = ctx.document.getStore();

    {
        // The curve and, when a refresh is due, its lane LFOs go out in one publish
        const NoteSequence::ScopedBatch batch (*store);
        NoteEdits::setExpressionPoints (*store, noteId, laneOfKind (kind), std::move (curve));

        if (due)
            NoteEdits::refreshExprLfos (*store, noteId);
    }

    refreshPending = ! due;

    // Comes after the batch's scope has closed, so the working copy is taken from a store that has
    // the curve and the refreshed LFOs.
    if (due)
        ctx.document.syncNotesFromStore();
}

//==============================================================================
void RollLanePresses::dragCcPoint (const View& view, juce::Point<float> p, bool alt)
{
    auto* store = ctx.document.getStore();
    const auto* lane = findLane (ccPoint.target);
    const int index = ccPoint.index;

    if (lane == nullptr || index < 0 || index >= (int) lane->points.size())
        return;

    double beat = ctx.viewport.xToBeat (p.x);
    double value = rolllanes::laneYToValue (p.y, view.body);

    // Alt suspends snapping for as long as it is held. Snapping comes before the limits, so the
    // neighbours win over the grid: a beat snapped onto a neighbour at 2.0 ends at 1.999.
    if (view.snapOn && ! alt)
    {
        beat = ctx.snapBeat (beat, false);
        value = snapValue (value, view.body.getHeight());
    }

    // A CC lane starts at beat 0 and has no end of its own, so only a following point limits the
    // move to the right.
    beat = clampBetweenNeighbours (lane->points, index, beat, 0.0, std::numeric_limits<double>::max());
    value = std::clamp (value, 0.0, 1.0);

    // Clamped between its neighbours the point keeps its place, so its anchors stay valid
    store->getCCLanes().findLaneForEdit (ccPoint.target,
                                         [&] (CCAutomationLane& live)
                                         {
                                             // The index was checked on the lane that findLane
                                             // returned, so it is checked again on the one being
                                             // edited.
                                             if (index >= (int) live.points.size())
                                                 return;

                                             live.points[(size_t) index].t = beat;
                                             live.points[(size_t) index].value = value;
                                             // The anchored regions take the new beat and value
                                             // before they are baked again, as the bake should
                                             // start from the moved ends.
                                             followAnchors (live, index);
                                             rebakeNoteLfoRegions (live);
                                         });
    store->getCCLanes().publishLanesIfChanged();
    ctx.document.ccLanes = store->getCCLanes().copyLanes();
}

// Each event starts again from the positions held at the press and not from the current ones.
// Rounding does not add up, and moving the pointer back restores the group's shape.
void RollLanePresses::dragCcGroup (const View& view, juce::Point<float> p, bool alt)
{
    auto* store = ctx.document.getStore();
    const auto& state = menuState;
    const auto* lane = findLane (ccGroup.target);
    const auto& originals = ccGroup.originals;

    // Originals and selection are matched to points by index, so they are usable only while the
    // lane has the same number of points and still owns the selection.
    if (lane == nullptr || lane->points.size() != originals.size() || state.lanePointOwner != ccGroup.target)
        return;

    double beat = ctx.viewport.xToBeat (p.x);
    double value = rolllanes::laneYToValue (p.y, view.body);

    // The pointer is snapped, not each point, so the points keep their distances: a press at 3.2
    // with the pointer snapped to 4.0 shifts the whole group by 0.8.
    if (view.snapOn && ! alt)
    {
        beat = ctx.snapBeat (beat, false);
        value = snapValue (value, view.body.getHeight());
    }

    const int count = (int) originals.size();
    std::vector<bool> chosen ((size_t) count, false);

    // Flags by index let the loop below see at once whether a neighbour moves too. Indices outside
    // the curve are dropped.
    for (const int i : state.lanePointSelection)
        if (i >= 0 && i < count)
            chosen[(size_t) i] = true;

    // No selected point may reach a neighbour that stays where it is
    double low = std::numeric_limits<double>::lowest(), high = std::numeric_limits<double>::max();

    // The bounds apply to the shift, not to a position. With points at 1, 2, 3 and 4 and the
    // middle two selected, low is 1 + 0.001 - 2 = -0.999 and high is 4 - 0.001 - 3 = 0.999. A
    // neighbour that is selected as well sets no bound, since it moves along.
    for (int i = 0; i < count; ++i)
    {
        if (! chosen[(size_t) i])
            continue;

        if (i > 0 && ! chosen[(size_t) i - 1])
            low = std::max (low, originals[(size_t) i - 1].first + pointGap - originals[(size_t) i].first);

        if (i + 1 < count && ! chosen[(size_t) i + 1])
            high = std::min (high, originals[(size_t) i + 1].first - pointGap - originals[(size_t) i].first);
    }

    double beatDelta = beat - ccGroup.pressPosition;
    // When the fixed neighbours leave no room, the group keeps its beats and moves in value only.
    beatDelta = low <= high ? std::clamp (beatDelta, low, high) : 0.0;
    const double valueDelta = value - ccGroup.pressValue;

    if (! std::isfinite (beatDelta) || ! std::isfinite (valueDelta))
        return;

    store->getCCLanes().findLaneForEdit (ccGroup.target,
                                         [&] (CCAutomationLane& live)
                                         {
                                             if ((int) live.points.size() != count)
                                                 return;

                                             for (int i = 0; i < count; ++i)
                                             {
                                                 if (! chosen[(size_t) i])
                                                     continue;

                                                 auto& point = live.points[(size_t) i];
                                                 point.t = std::max (0.0, originals[(size_t) i].first + beatDelta);
                                                 // Each point is clamped on its own: 0.9 and 0.5
                                                 // raised by 0.3 become 1.0 and 0.8. The originals
                                                 // keep the difference, so it returns when the
                                                 // pointer goes back.
                                                 point.value =
                                                     std::clamp (originals[(size_t) i].second + valueDelta, 0.0, 1.0);
                                                 followAnchors (live, i);
                                             }

                                             rebakeNoteLfoRegions (live);
                                         });
    store->getCCLanes().publishLanesIfChanged();
    ctx.document.ccLanes = store->getCCLanes().copyLanes();
}

//==============================================================================
void RollLanePresses::dragNoteLanePoint (const View& view, juce::Point<float> p, bool alt)
{
    auto* store = ctx.document.getStore();
    const int kind = view.tab, lane = laneOfKind (kind), index = noteLanePoint.index;
    auto note = NoteEdits::findNote (*store, noteLanePoint.target);

    if (! note || note->length <= 0.0 || index < 0 || index >= (int) curveOf (*note, kind).size())
        return;

    const auto [x0, width] = noteSpan (ctx.viewport, *note);

    // Written as a negation so that a width that is not a number is turned away together with
    // zero, before the division below.
    if (! (width > 0.0f))
        return;

    // Pointer as a fraction of the note: with the note at x 200 and 100 px wide, x 250 gives 0.5.
    // Outside the note it stays at 0 or 1.
    double t = std::clamp ((double) ((p.x - x0) / width), 0.0, 1.0);
    double value = rolllanes::laneYToValue (p.y, view.body);

    if (view.snapOn && ! alt)
    {
        // The grid lies in beats, so the fraction goes to a beat and back. In a note at 1.5 with
        // length 2, t = 0.3 is beat 2.1; snapped to 2.0 it becomes 0.25. The clamp is for grid
        // lines outside the note.
        const double snapped = ctx.snapBeat (note->start + t * note->length, false);
        t = std::clamp ((snapped - note->start) / note->length, 0.0, 1.0);
        value = snapValue (value, view.body.getHeight());
    }

    value = std::clamp (value, 0.0, 1.0);
    auto& curve = curveOf (*note, kind);
    curve[(size_t) index].t = clampBetweenNeighbours (curve, index, t, 0.0, 1.0);
    curve[(size_t) index].value = value;
    ctx.tools.mpeAutoExpression[(size_t) lane] = value;

    // Asked once per event, so the held note and the linked ones are refreshed together or not at
    // all.
    const bool due = gesture.isLaneApplyDue (nowMs(), false);

    {
        // The point and the points that follow it on the other notes go out in one publish
        const NoteSequence::ScopedBatch batch (*store);
        NoteEdits::setExpressionPoints (*store, note->id, lane, curve);

        for (const auto& [id, linkedIndex] : addedLanePoints)
        {
            auto other = NoteEdits::findNote (*store, id);

            // A linked note that is gone, or whose curve has become too short, is passed over
            // while the others still follow.
            if (! other || linkedIndex < 0 || linkedIndex >= (int) curveOf (*other, kind).size())
                continue;

            auto& otherCurve = curveOf (*other, kind);
            // Linked points take the same fraction, not the same beat: 0.5 is the middle of each
            // note, whatever its length. The limits come from the neighbours in the linked note's
            // own curve.
            otherCurve[(size_t) linkedIndex].t = clampBetweenNeighbours (otherCurve, linkedIndex, t, 0.0, 1.0);
            otherCurve[(size_t) linkedIndex].value = value;
            NoteEdits::setExpressionPoints (*store, id, lane, otherCurve);

            if (due)
                NoteEdits::refreshExprLfos (*store, id);
        }

        if (due)
            NoteEdits::refreshExprLfos (*store, note->id);
    }

    refreshPending = ! due;

    if (due)
        ctx.document.syncNotesFromStore();
}

void RollLanePresses::dragNoteLaneGroup (const View& view, juce::Point<float> p)
{
    auto* store = ctx.document.getStore();
    const auto& state = menuState;
    const int kind = view.tab;
    auto note = NoteEdits::findNote (*store, noteLaneGroup.target);

    // The originals are matched by index, so the drag does nothing once the selection belongs to
    // another note or the curve has gained or lost points.
    if (! note || state.exprPointOwner != noteLaneGroup.target
        || curveOf (*note, kind).size() != noteLaneGroup.originals.size())
        return;

    const auto [x0, width] = noteSpan (ctx.viewport, *note);

    if (! (width > 0.0f))
        return;

    const double t = std::clamp ((double) ((p.x - x0) / width), 0.0, 1.0);
    // The pointer is held inside the body, so the value shift stops growing when the mouse leaves
    // it.
    const float y = juce::jlimit (view.body.getY(), view.body.getBottom(), p.y);
    const double value = rolllanes::laneYToValue (y, view.body);
    const double tDelta = t - noteLaneGroup.pressPosition, valueDelta = value - noteLaneGroup.pressValue;
    auto& curve = curveOf (*note, kind);

    for (const int i : state.exprPointSelection)
    {
        if (i < 0 || i >= (int) curve.size())
            continue;

        // Shift since the press, added to the original: pressed at 0.5 with the pointer now at
        // 0.6, a point that began at 0.2 goes to 0.3. Grid snapping plays no part in this drag.
        curve[(size_t) i].t = std::clamp (noteLaneGroup.originals[(size_t) i].first + tDelta, 0.0, 1.0);
        curve[(size_t) i].value = std::clamp (noteLaneGroup.originals[(size_t) i].second + valueDelta, 0.0, 1.0);
    }

    writeNoteCurve (note->id, kind, std::move (curve), gesture.isLaneApplyDue (nowMs(), false));
}

//==============================================================================
void RollLanePresses::dragSegment (const View& view, juce::Point<float> p, bool noteLane)
{
    auto* store = ctx.document.getStore();
    const auto& segment = noteLane ? noteLaneSegment : ccSegment;
    const int i = segment.segment;
    const double valueAtPointer = std::clamp (rolllanes::laneYToValue (p.y, view.body), 0.0, 1.0);

    /** Bends segment i of the curve through the pointer: m along it, the value at the pointer. */
    const auto bend = [i, valueAtPointer] (CurvePointList& curve, double position)
    {
        if (i < 0 || i + 1 >= (int) curve.size())
            return false;

        auto &a = curve[(size_t) i], &b = curve[(size_t) i + 1];
        const double dt = b.t - a.t;

        // Points no further apart than the gap are not bent, which also keeps dt out of the
        // division when it is zero or not a number.
        if (! (dt > pointGap))
            return false;

        // Staying 5 percent away from both ends leaves each handle some length along the curve.
        const double m = std::clamp ((position - a.t) / dt, 0.05, 0.95);
        // Handles are offsets from their own point, and both tips land on the same spot. From a =
        // (1, 0.2) to b = (3, 0.6) with the pointer at (2, 0.8), m is 0.5, the out handle of a is
        // (1, 0.6) and the in handle of b is (-1, 0.2).
        a.setOutX (m * dt);
        a.setOutY (valueAtPointer - a.value);
        b.setInX (m * dt - dt);
        b.setInY (valueAtPointer - b.value);
        return true;
    };

    if (noteLane)
    {
        auto note = NoteEdits::findNote (*store, segment.target);
        const int kind = segment.kind;

        if (! note)
            return;

        const auto [x0, width] = noteSpan (ctx.viewport, *note);
        auto& curve = curveOf (*note, kind);

        if (! (width > 0.0f) || ! bend (curve, (double) ((p.x - x0) / width)))
            return;

        // Each end got only one new handle. Marked as broken, the points are not mirrored by a
        // later dragHandle, which would overwrite the handle on the other side.
        curve[(size_t) i].setBroken (true);
        curve[(size_t) i + 1].setBroken (true);
        writeNoteCurve (note->id, kind, std::move (curve), gesture.isLaneApplyDue (nowMs(), false));
        return;
    }

    const double beat = ctx.viewport.xToBeat (p.x);
    const bool due = gesture.isLaneApplyDue (nowMs(), false);
    bool bent = false;
    store->getCCLanes().findLaneForEdit (segment.target,
                                         [&] (CCAutomationLane& live)
                                         {
                                             bent = bend (live.points, beat);

                                             // The bent points are written on each event, but the
                                             // regions are baked again only when a refresh is due.
                                             if (bent && due)
                                                 rebakeNoteLfoRegions (live);
                                         });

    // Without a lane or a segment to bend nothing is published, and refreshPending keeps its
    // earlier state.
    if (! bent)
        return;

    store->getCCLanes().publishLanesIfChanged();
    refreshPending = ! due;

    if (due)
        ctx.document.ccLanes = store->getCCLanes().copyLanes();
}

//==============================================================================
void RollLanePresses::dragMarquee (const View& view, juce::Point<float> p, bool noteLane)
{
    auto& band = noteLane ? noteLaneMarquee : ccMarquee;
    auto& state = menuState;
    auto& owner = noteLane ? state.exprPointOwner : state.lanePointOwner;
    auto& chosen = noteLane ? state.exprPointSelection : state.lanePointSelection;
    const auto& viewport = ctx.viewport;
    // A note lane selects points of the primary selected note, a CC lane those of the lane in
    // view.
    const int target = noteLane ? ctx.selection.getPrimaryId() : view.laneId;

    // The first event of the drag saves the selection to add to. Indices that belong to another
    // note or lane mean nothing in this curve, so then it starts empty.
    if (! band.keptTaken)
    {
        band.kept = owner == target ? chosen : std::vector<int>();
        band.keptTaken = true;
    }

    band.current = p;
    const auto box = juce::Rectangle<float> (band.start, band.current);
    CurvePointList curve;
    // x0 and width let one formula place both kinds of point. In a CC lane the width is that of
    // one beat: with beat 0 at x 60 and beat 1 at x 100, a point at beat 2.5 is at 60 + 40 * 2.5 =
    // 160. A note lane puts its note's span in their place.
    float x0 = viewport.beatToX (0.0), width = viewport.beatToX (1.0) - x0;

    if (noteLane)
    {
        if (const auto* note = ctx.document.findWorkingNote (target))
        {
            curve = curveOf (*note, view.tab);
            std::tie (x0, width) = noteSpan (viewport, *note);
        }
    }
    else if (const auto* lane = findLane (target))
    {
        curve = lane->points;
    }

    // Starting from the kept indices each time lets points drop out again when the box shrinks
    // away from them.
    chosen = band.kept;
    owner = target;

    for (int i = 0; i < (int) curve.size(); ++i)
    {
        const juce::Point<float> at { x0 + width * (float) curve[(size_t) i].t,
                                      rolllanes::laneValueToY (curve[(size_t) i].value, view.body) };

        if (box.contains (at) && std::find (chosen.begin(), chosen.end(), i) == chosen.end())
            chosen.push_back (i);
    }
}

//==============================================================================
bool RollLanePresses::dragHandle (const View& view, juce::Point<float> p, bool shift, bool noteLane)
{
    auto* store = ctx.document.getStore();
    auto& drag = noteLane ? gesture.curveDrags().noteLaneHandleDrag : gesture.curveDrags().ccHandleDrag;
    const auto& viewport = ctx.viewport;
    bool pulled = false;

    if (drag.pullPending)
    {
        // Until the pointer is 8 px from the press the side is open, so the event is used up and
        // the curve stays untouched.
        if (p.getDistanceFrom (drag.pressPos) < pullReach)
            return true;

        // Left of the press pulls the in handle; right of it, or straight up or down, pulls the
        // out handle.
        drag.isIn = p.x < drag.pressPos.x;
        drag.pullPending = false;
        pulled = true;
    }

    const int index = drag.index;
    const bool isIn = drag.isIn, detach = drag.detach;

    /** Moves the held handle of point index to the pointer; false when the point is gone. */
    const auto moveHandle = [&] (CurvePointList& curve, float pointX, float unitWidth)
    {
        if (index < 0 || index >= (int) curve.size() || ! (unitWidth > 0.0f))
            return false;

        auto& point = curve[(size_t) index];
        const float pointY = rolllanes::laneValueToY (point.value, view.body);
        // Pixels become the curve's unit: at 40 px per beat, a pointer 20 px left of the point
        // gives dx = -0.5. For the value the subtraction is turned round, because y grows
        // downwards and values upwards.
        double dx = (double) ((p.x - pointX) / unitWidth);
        double dv = rolllanes::pixelsToLaneValueSpan (pointY - p.y, view.body);

        // Shift keeps the handle on the axis with the larger distance; equal distances count as
        // vertical.
        if (shift)
        {
            if (std::abs (p.x - pointX) <= std::abs (pointY - p.y))
                dx = 0.0;
            else
                dv = 0.0;
        }

        // A new pull joins the handles so that both sides grow together. This must come before the
        // detach test, which has the last word.
        if (pulled)
            point.setBroken (false);

        if (detach)
            point.setBroken (true);

        if (isIn)
            point.setInHandle (dx, dv);
        else
            point.setOutHandle (dx, dv);

        if (! point.isBroken())
        {
            if (isIn)
                point.setOutHandle (-dx, -dv);
            else
                point.setInHandle (-dx, -dv);
        }

        // Keeps both handle tips within 0 and 1: for a value of 0.8 the offset may run from -0.8
        // to 0.2. It follows the mirroring because the mirrored handle can overshoot too.
        point.setInY (std::clamp (point.inY(), -point.value, 1.0 - point.value));
        point.setOutY (std::clamp (point.outY(), -point.value, 1.0 - point.value));

        // The clamp may have cut one side only. At a value of 0.8, an out handle of -0.5 mirrors
        // to 0.5 and is cut to 0.2, so the two are no longer opposite. The point then counts as
        // broken, and the next events move the held handle alone.
        if (std::abs (point.inX() + point.outX()) + std::abs (point.inY() + point.outY()) > 1.0e-6)
            point.setBroken (true);

        return true;
    };

    if (noteLane)
    {
        auto note = NoteEdits::findNote (*store, drag.target);

        if (! note)
            return true;

        const auto [x0, width] = noteSpan (viewport, *note);
        auto& curve = curveOf (*note, view.tab);

        // The index is tested here as well, because curve[index] is read for the argument before
        // moveHandle can make its own test.
        if (index < 0 || index >= (int) curve.size()
            || ! moveHandle (curve, x0 + width * (float) curve[(size_t) index].t, width))
            return true;

        writeNoteCurve (note->id, view.tab, std::move (curve), gesture.isLaneApplyDue (nowMs(), true));
        return true;
    }

    const bool due = gesture.isLaneApplyDue (nowMs(), false);
    bool moved = false;
    store->getCCLanes().findLaneForEdit (drag.target,
                                         [&] (CCAutomationLane& live)
                                         {
                                             if (index < 0 || index >= (int) live.points.size())
                                                 return;

                                             // The unit here is one beat, so its width is the
                                             // pixels per beat; the note lane above passes the
                                             // note's full width.
                                             moved = moveHandle (live.points,
                                                                 viewport.beatToX (live.points[(size_t) index].t),
                                                                 viewport.getPixelsPerBeat());

                                             if (moved && due)
                                                 rebakeNoteLfoRegions (live);
                                         });

    if (moved)
    {
        store->getCCLanes().publishLanesIfChanged();
        refreshPending = ! due;

        if (due)
            ctx.document.ccLanes = store->getCCLanes().copyLanes();
    }

    return true;
}

} // namespace velmora::ui
