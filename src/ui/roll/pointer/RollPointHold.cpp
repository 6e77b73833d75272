/*
 * Links or separates the two handles of a curve point once a press on one of them has been held
 * long enough. armPointTap records the press in the gesture, trackPointTapMove checks each move
 * against the drift limit, and pollPointTapAt compares the clock and calls firePointTap when the
 * hold is due. That method edits the store for a pitch point, a note's lane point or a CC lane
 * point, then refreshes the working copy. A new press handed to armPointTap drops the earlier
 * hold, even when it arms none itself.
 */
#include "ui/roll/pointer/RollPointHold.h"

#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/ExprLfo.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollPointMenus.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/pointer/RollGesture.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr juce::uint32 holdMs = 400;
constexpr float holdDriftPx = 3.0f;
constexpr int holdMessageMs = 1500;

/** Makes the ungrabbed handle the mirror of the grabbed one (inSide: the in-handle was grabbed). */
void mirrorHandles (CurvePoint& p, bool inSide) noexcept
{
    // Handle ends are offsets from the point, so the mirror is a change of sign: an in-handle of
    // (-0.2, 0.1) gives an out-handle of (0.2, -0.1).
    if (inSide)
    {
        p.setOutX (-p.inX());
        p.setOutY (-p.inY());
    }
    else
    {
        p.setInX (-p.outX());
        p.setInY (-p.outY());
    }
}

/** Toggles a lane point's link: a broken point is relinked with its handle ends kept inside 0..1.
    Returns true when it linked the handles.
*/
bool toggleLaneHandleLink (CurvePoint& p, bool inSide) noexcept
{
    if (! p.isBroken())
    {
        p.setBroken (true);
        return false;
    }

    mirrorHandles (p, inSide);
    // A handle's y is an offset from the value, so the range -value to 1 - value keeps its end in
    // 0..1: at value 0.8 an in-handle of 0.5 is cut to 0.2, while its mirror of -0.5 stays. Each
    // side is limited by itself, so near an edge the two may differ in length.
    p.setInY (juce::jlimit (-p.value, 1.0 - p.value, p.inY()));
    p.setOutY (juce::jlimit (-p.value, 1.0 - p.value, p.outY()));
    p.setBroken (false);
    return true;
}
} // namespace

//==============================================================================
juce::uint32 RollPointHold::pointTapNow() const { return gesture.holdNow(); }

void RollPointHold::armPointTap (int kind, int target, int index, int side, float x, float y, const juce::MouseEvent& e)
{
    gesture.cancelHold();

    const auto& m = e.mods;
    const bool plainLeft = m.isLeftButtonDown() && ! m.isShiftDown() && ! m.isCtrlDown() && ! m.isAltDown()
                           && ! m.isRightButtonDown() && ! m.isMiddleButtonDown();

    // A double click or a negative target or index arms nothing; firePointTap relies on this, as
    // it tests the index only against the upper end.
    if (! plainLeft || e.getNumberOfClicks() > 1 || target < 0 || index < 0)
        return;

    gesture.armHold (kind, target, index, side, { x, y }, pointTapNow());

    if (gesture.isHoldArmed() && gesture.onHoldArmed)
        gesture.onHoldArmed();
}

void RollPointHold::pollPointTap() { pollPointTapAt (pointTapNow()); }

void RollPointHold::pollPointTapAt (juce::uint32 nowMs)
{
    if (! gesture.isHoldArmed())
        return;

    if (gesture.isHoldDue (nowMs, holdMs))
        firePointTap();

    ctx.services.repaintCanvas();
}

bool RollPointHold::trackPointTapMove (float x, float y)
{
    if (! gesture.isHoldArmed())
        return false;

    // True tells the caller that the hold took this move; otherwise the canvas is redrawn and the
    // move is left to the caller.
    if (gesture.holdSwallowsMove ({ x, y }, holdDriftPx))
        return true;

    ctx.services.repaintCanvas();
    return false;
}

//==============================================================================
void RollPointHold::firePointTap()
{
    // The record is copied before cancelHold because it is needed below. Cancelling ahead of any
    // edit makes a hold fire at most once, whichever way the method ends.
    const auto tap = gesture.hold();
    gesture.cancelHold();
    const bool inSide = tap.side == RollGesture::HandleSide::in;
    using HoldKind = RollGesture::HoldKind;
    using LaneKind = RollGesture::LaneKind;
    auto& handle = gesture.curveDrags().handleDrag;
    auto& noteLane = gesture.curveDrags().noteLaneHandleDrag;
    auto& cc = gesture.curveDrags().ccHandleDrag;

    if (ctx.document.getStore() == nullptr)
    {
        ctx.services.repaintCanvas();
        return;
    }

    // Held, the handle's drag still matches the tap; clicked and let go, the pressed point must still be the
    // roll's current pitch point (any later press has disarmed the tap)
    const bool pitchPointCurrent = handle.active ? handle.noteId == tap.target && handle.index == tap.index
                                                 : ctx.selection.getPrimaryId() == tap.target
                                                       && ctx.selection.containsPoint (tap.target, tap.index);

    if (tap.kind == HoldKind::pitchHandle && pitchPointCurrent)
    {
        // Reset before the note is looked up, so the pair is cleared even when the note or the
        // point is gone.
        handle.detachPair = { -1, -1 };
        const auto note = NoteEdits::findNote (*ctx.document.getStore(), tap.target);

        if (note && tap.index < (int) note->pitchPoints.size())
        {
            // Joining keeps the pressed side's handle and mirrors it onto the other
            auto points = note->pitchPoints.list();
            bool wasBroken = false;
            // The toggle runs on the copied list and reports in wasBroken what the point was
            // before; the store is written in the branches below, with the copy's handles when
            // they are joined.
            RollPointMenus::toggleHandleBreak (tap.index, inSide, wasBroken) (points);
            const auto& p = points[(size_t) tap.index];
            juce::String message;

            if (wasBroken)
            {
                NoteEdits::setPitchPointBroken (*ctx.document.getStore(), tap.target, tap.index, false);
                NoteEdits::setPitchPointHandles (*ctx.document.getStore(), tap.target, tap.index, p.inX(), p.inY(),
                                                 p.outX(), p.outY());
                message = "Handles linked";
            }
            else
            {
                // The flag alone does not publish; publish so the working copy sees it too
                NoteEdits::setPitchPointBroken (*ctx.document.getStore(), tap.target, tap.index, true);
                ctx.document.getStore()->publish();
                message = "Handles independent";
            }

            ctx.services.showStatusMessage (message, holdMessageMs);
            ctx.document.syncNotesFromStore();
        }
    }
    else if (tap.kind == HoldKind::noteLaneHandle
             && (! noteLane.active || (noteLane.target == tap.target && noteLane.index == tap.index)))
    {
        const auto note = NoteEdits::findNote (*ctx.document.getStore(), tap.target);
        const auto laneKind = gesture.getLaneKind();
        // A missing note gives an empty list, which the index test then turns away. A kind other
        // than pressure and slide counts as pan, and the lane index below must follow the same
        // rule, or one lane's points would be written to another.
        auto curve = ! note                           ? CurvePointList()
                     : laneKind == LaneKind::pressure ? note->pressurePoints.list()
                     : laneKind == LaneKind::slide    ? note->slidePoints.list()
                                                      : note->panPoints.list();

        if (tap.index < (int) curve.size())
        {
            const bool linked = toggleLaneHandleLink (curve[(size_t) tap.index], inSide);

            const int lane = laneKind == LaneKind::pressure ? toIndex (ExprLane::pressure)
                             : laneKind == LaneKind::slide  ? toIndex (ExprLane::slide)
                                                            : toIndex (ExprLane::pan);
            NoteEdits::setExpressionPoints (*ctx.document.getStore(), tap.target, lane, std::move (curve));

            noteLane.detach = false;
            ctx.document.syncNotesFromStore();
            // The LFO refresh works on the store after the first sync, so a second sync is needed
            // to bring its result to the working copy.
            NoteEdits::refreshExprLfos (*ctx.document.getStore(), tap.target);
            ctx.document.syncNotesFromStore();
            ctx.services.showStatusMessage (linked ? "Handles linked" : "Handles independent", holdMessageMs);
        }
    }
    else if (tap.kind == HoldKind::ccHandle && (! cc.active || (cc.target == tap.target && cc.index == tap.index)))
    {
        // Both are set inside the lambda: found stays false when the index is past the last point,
        // and then nothing is published or shown.
        bool found = false, linked = false;

        ctx.document.getStore()->getCCLanes().findLaneForEdit (tap.target,
                                                               [&] (CCAutomationLane& lane)
                                                               {
                                                                   if (tap.index >= (int) lane.points.size())
                                                                       return;

                                                                   found = true;
                                                                   linked = toggleLaneHandleLink (
                                                                       lane.points[(size_t) tap.index], inSide);
                                                                   // The handles have changed the curve, so the lane's
                                                                   // LFO regions are baked again in the same edit,
                                                                   // before the lanes are published.
                                                                   rebakeNoteLfoRegions (lane);
                                                               });

        if (found)
        {
            ctx.document.getStore()->getCCLanes().publishLanesIfChanged();
            cc.detach = false;
            ctx.document.ccLanes = ctx.document.getStore()->getCCLanes().copyLanes();
            ctx.services.showStatusMessage (linked ? "Handles linked" : "Handles independent", holdMessageMs);
        }
    }

    ctx.services.repaintCanvas();
}

} // namespace velmora::ui
