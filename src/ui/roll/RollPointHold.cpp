/*
 * Lets a press held on a curve handle toggle whether the point's two handles are linked.
 * armPointTap arms the hold on a plain left press, pollPointTapAt fires it once it is due, and
 * trackPointTapMove decides whether pointer movement still belongs to it. firePointTap then edits
 * the pitch point, note lane or CC lane being dragged and refreshes the roll's copy. The armed
 * hold, its ticker and the active drags live in the roll's gesture object, which these methods
 * share.
 */
#include "ui/roll/PianoRollEditor.h"

#include "model/notes/LfoRender.h"
#include "model/notes/NoteEdits.h"

namespace
{
constexpr juce::uint32 holdMs = 400;
constexpr int holdTickMs = 33;
constexpr float holdDriftPx = 3.0f;
constexpr int holdMessageMs = 1500;

/** Makes the ungrabbed handle the mirror of the grabbed one (inSide: the in-handle was grabbed). */
void mirrorHandles (CurvePoint& p, bool inSide) noexcept
{
    // Handles are offsets from their point, so mirroring is a change of sign: an in-handle of
    // (-0.2, 0.1) gives an out-handle of (0.2, -0.1).
    if (inSide)
    {
        p.outX = -p.inX;
        p.outY = -p.inY;
    }
    else
    {
        p.inX = -p.outX;
        p.inY = -p.outY;
    }
}

/** Toggles a lane point's link: a broken point is relinked with its handle ends kept inside 0..1.
    Returns true when it linked the handles.
*/
bool toggleLaneHandleLink (CurvePoint& p, bool inSide) noexcept
{
    // Breaking the link moves nothing; both handles keep their place until one is dragged.
    if (! p.broken)
    {
        p.broken = true;
        return false;
    }

    mirrorHandles (p, inSide);
    // The limits are relative to the point's value. At value 0.8 an offset may run from -0.8 to
    // 0.2, so a mirrored offset of 0.5 is cut to 0.2. Each side is limited separately, so a
    // relinked pair need not be an exact mirror.
    p.inY = juce::jlimit (-p.value, 1.0 - p.value, p.inY);
    p.outY = juce::jlimit (-p.value, 1.0 - p.value, p.outY);
    p.broken = false;
    return true;
}
} // namespace

//==============================================================================
juce::uint32 RollPointHold::pointTapNow() const { return roll.getGesture().holdNow(); }

void RollPointHold::armPointTap (int kind, int target, int index, int side, float x, float y, const juce::MouseEvent& e)
{
    // Done before the checks below, so a press that is refused also ends a hold left from an
    // earlier one.
    roll.getGesture().cancelHold();

    const auto& m = e.mods;
    const bool plainLeft = m.isLeftButtonDown() && ! m.isShiftDown() && ! m.isCtrlDown() && ! m.isAltDown()
                           && ! m.isRightButtonDown() && ! m.isMiddleButtonDown();

    // The second press of a double click arms nothing, nor does a press with a modifier key or
    // another button down, or one without a valid target and index.
    if (! plainLeft || e.getNumberOfClicks() > 1 || target < 0 || index < 0)
        return;

    roll.getGesture().armHold (kind, target, index, side, { x, y }, pointTapNow());

    // A ticker still running from an earlier hold is kept rather than restarted.
    if (roll.getGesture().isHoldArmed() && ! roll.getGesture().holdTicker().isTimerRunning())
        roll.getGesture().holdTicker().startTimer (holdTickMs);
}

void RollPointHold::pollPointTap() { pollPointTapAt (pointTapNow()); }

void RollPointHold::pollPointTapAt (juce::uint32 nowMs)
{
    // The ticker is stopped here, by the first poll that finds no armed hold. firePointTap can
    // therefore just cancel the hold and leave the timer alone.
    if (! roll.getGesture().isHoldArmed())
    {
        roll.getGesture().holdTicker().stopTimer();
        return;
    }

    if (roll.getGesture().isHoldDue (nowMs, holdMs))
        firePointTap();

    roll.repaint();
}

bool RollPointHold::trackPointTapMove (float x, float y)
{
    if (! roll.getGesture().isHoldArmed())
        return false;

    // True tells the caller that the hold took this move. Otherwise the roll is repainted and
    // false lets the move go on as a drag.
    if (roll.getGesture().holdSwallowsMove ({ x, y }, holdDriftPx))
        return true;

    roll.repaint();
    return false;
}

//==============================================================================
void RollPointHold::firePointTap()
{
    // A copy, taken before cancelHold, because the branches below still need the target, index and
    // side. Cancelling first also means one hold fires only once.
    const auto tap = roll.getGesture().hold();
    roll.getGesture().cancelHold();
    const bool inSide = tap.side == RollGesture::HandleSide::in;
    using HoldKind = RollGesture::HoldKind;
    using LaneKind = RollGesture::LaneKind;
    auto& handle = roll.getGesture().handleDrag();
    auto& noteLane = roll.getGesture().noteLaneHandleDrag();
    auto& cc = roll.getGesture().ccHandleDrag();

    if (roll.getDocument().getStore() == nullptr)
    {
        roll.repaint();
        return;
    }

    // Each branch requires the drag of its own kind to be active on the same target and index as
    // the hold. If none matches, nothing is edited and only the repaint at the end runs.
    if (tap.kind == HoldKind::pitchHandle && handle.active && handle.noteId == tap.target && handle.index == tap.index)
    {
        // Reset before the note is looked up, so it is cleared even when the note or point no
        // longer exists.
        handle.detachPair = { -1, -1 };
        const auto note = NoteEdits::findNote (*roll.getDocument().getStore(), tap.target);

        if (note && tap.index < (int) note->pitchPoints.size())
        {
            auto p = note->pitchPoints[(size_t) tap.index];
            juce::String message;

            if (p.broken)
            {
                // p is a local copy, so the mirrored offsets reach the store only through
                // setPitchPointHandles. Unlike lane handles, they are not limited to 0..1 here.
                mirrorHandles (p, inSide);
                NoteEdits::setPitchPointBroken (*roll.getDocument().getStore(), tap.target, tap.index, false);
                NoteEdits::setPitchPointHandles (*roll.getDocument().getStore(), tap.target, tap.index, p.inX, p.inY,
                                                 p.outX, p.outY);
                message = "Handles linked";
            }
            else
            {
                // The flag alone does not publish; publish so the working copy sees it too
                NoteEdits::setPitchPointBroken (*roll.getDocument().getStore(), tap.target, tap.index, true);
                roll.getDocument().getStore()->publish();
                message = "Handles independent";
            }

            roll.showStatusMessage (message, holdMessageMs);
            roll.syncNotesFromStore();
        }
    }
    else if (tap.kind == HoldKind::noteLaneHandle && noteLane.active && noteLane.target == tap.target
             && noteLane.index == tap.index)
    {
        const auto note = NoteEdits::findNote (*roll.getDocument().getStore(), tap.target);
        const auto laneKind = roll.getGesture().getLaneKind();
        // A missing note gives an empty curve, which the index test below rejects. Any lane kind
        // other than pressure or slide is taken as pan, here and in the lane index further down.
        auto curve = ! note                           ? CurvePointList()
                     : laneKind == LaneKind::pressure ? note->pressurePoints
                     : laneKind == LaneKind::slide    ? note->slidePoints
                                                      : note->panPoints;

        if (tap.index < (int) curve.size())
        {
            const bool linked = toggleLaneHandleLink (curve[(size_t) tap.index], inSide);

            const int lane = laneKind == LaneKind::pressure ? toIndex (ExprLane::pressure)
                             : laneKind == LaneKind::slide  ? toIndex (ExprLane::slide)
                                                            : toIndex (ExprLane::pan);
            NoteEdits::setExpressionPoints (*roll.getDocument().getStore(), tap.target, lane, std::move (curve));

            noteLane.detach = false;
            // Synced once after the point edit and again after refreshExprLfos, so the roll's
            // notes also pick up what the refresh changed.
            roll.syncNotesFromStore();
            NoteEdits::refreshExprLfos (*roll.getDocument().getStore(), tap.target);
            roll.syncNotesFromStore();
            roll.showStatusMessage (linked ? "Handles linked" : "Handles independent", holdMessageMs);
        }
    }
    else if (tap.kind == HoldKind::ccHandle && cc.active && cc.target == tap.target && cc.index == tap.index)
    {
        // Both are set inside the callback. found stays false when no lane is edited or the index
        // is past its last point, and then nothing is published and no message appears.
        bool found = false, linked = false;

        roll.getDocument().getStore()->getCCLanes().findLaneForEdit (tap.target,
                                                                     [&] (CCAutomationLane& lane)
                                                                     {
                                                                         if (tap.index >= (int) lane.points.size())
                                                                             return;

                                                                         found = true;
                                                                         linked = toggleLaneHandleLink (
                                                                             lane.points[(size_t) tap.index], inSide);
                                                                         // Runs inside the same lane edit, after the toggle,
                                                                         // so the rebake sees the new handles and both
                                                                         // changes are in place before the publish below.
                                                                         rebakeNoteLfoRegions (lane);
                                                                     });

        if (found)
        {
            roll.getDocument().getStore()->getCCLanes().publishLanesIfChanged();
            cc.detach = false;
            // Copied after publishing, so the document's lanes include this edit when the roll
            // repaints.
            roll.getDocument().ccLanes = roll.getDocument().getStore()->getCCLanes().copyLanes();
            roll.showStatusMessage (linked ? "Handles linked" : "Handles independent", holdMessageMs);
        }
    }

    roll.repaint();
}
