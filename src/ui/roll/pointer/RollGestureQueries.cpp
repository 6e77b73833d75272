/*
 * Answers questions about the press under way by reading RollGesture's records at the moment of
 * the call, with nothing cached and nothing changed. The broad questions nest:
 * isEditGestureActive() is part of isRollDragRunning(), and all that one covers is also covered by
 * isPointerGestureRunning(). Queries that return a reference show the live record, so its fields
 * change as the gesture goes on.
 */
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/pointer/RollGesture.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

int RollGestureQueries::hoveredNoteId() const noexcept { return gesture.hover().noteId; }

int RollGestureQueries::hoveredPlaybackBarButton() const noexcept { return gesture.hover().playbackBarButton; }

bool RollGestureQueries::isNoteDragRunning() const noexcept { return gesture.noteDrags().noteMove.active; }

bool RollGestureQueries::isNoteResizeRunning() const noexcept { return gesture.noteDrags().resize.active; }

bool RollGestureQueries::isPointHoldArmed() const noexcept { return gesture.isHoldArmed(); }

// Not tied to the active flag: it gives whatever id the record holds, which is -1 once the note
// drags are cleared.
int RollGestureQueries::noteDragPressedNoteId() const noexcept { return gesture.noteDrags().noteMove.noteId; }

bool RollGestureQueries::noteDragMoves (int noteId) const
{
    const auto& move = gesture.noteDrags().noteMove;
    // The pressed note is compared on its own, so it counts even without an entry in originals.
    return move.active && (noteId == move.noteId || move.originals.count (noteId) != 0);
}

bool RollGestureQueries::isPointDragRunning() const noexcept { return gesture.noteDrags().pointMove.active; }

int RollGestureQueries::pointDragIndex() const noexcept { return gesture.noteDrags().pointMove.index; }

bool RollGestureQueries::pointDragMovesPoint (int noteId, int pointIndex) const
{
    const auto& move = gesture.noteDrags().pointMove;
    // Note and point must match as a pair: with only point 2 of note 5 recorded, neither point 3
    // of note 5 nor point 2 of note 6 is moved. The pressed point gets no test of its own here,
    // unlike the pressed note in noteDragMoves().
    return move.active && move.originalPoints.count ({ noteId, pointIndex }) != 0;
}

bool RollGestureQueries::isPointDragTimeOnly() const noexcept { return gesture.noteDrags().pointMove.timeOnly; }

bool RollGestureQueries::isPointDragGroupArmed() const noexcept { return gesture.noteDrags().pointMove.groupArmed; }

bool RollGestureQueries::isHandleDragRunning() const noexcept { return gesture.curveDrags().handleDrag.active; }

bool RollGestureQueries::isSegmentBentAt (int noteId, int pointIndex) const noexcept
{
    const auto& bend = gesture.curveDrags().segmentBend;
    // Segment i joins points i and i + 1, so a bend on segment 3 gives true for points 3 and 4 and
    // false for 2 and 5.
    return bend.active && bend.noteId == noteId && (pointIndex == bend.index || pointIndex == bend.index + 1);
}

int RollGestureQueries::lfoSpanDragNoteId() const noexcept { return gesture.curveDrags().lfoSpanDrag.noteId; }

int RollGestureQueries::lfoSpanDragIndex() const noexcept { return gesture.curveDrags().lfoSpanDrag.index; }

bool RollGestureQueries::isNoteHoldArmed() const noexcept
{
    // Reads the right press's own flags, which are separate from the hold record behind
    // isPointHoldArmed(); one can be set without the other.
    return gesture.rightPress().hold || gesture.rightPress().menuPending;
}

const RollGestureRecords::Hold& RollGestureQueries::armedHold() const noexcept { return gesture.hold(); }

RollGestureRecords::LaneKind RollGestureQueries::laneKind() const noexcept { return gesture.getLaneKind(); }

const RollGestureRecords::RightPress& RollGestureQueries::rightPressHold() const noexcept
{
    return gesture.rightPress();
}

bool RollGestureQueries::isPointerGestureRunning() const noexcept
{
    const auto& g = gesture;
    const auto& nav = g.navigation();

    // The records mark a running gesture in different ways: most by an active flag, the LFO drags
    // by a note id of 0 or more, the repeat span by a part other than 0. An armed hold, a waiting
    // right press, a lane stroke or a drag-out that is only armed does not count by itself.
    return g.getDragMode() != RollGestureRecords::DragMode::none || g.isEditGestureActive() || g.box().active
           || g.scrub().active || g.noteDrags().segmentMove.active || g.curveDrags().handleDrag.active
           || g.curveDrags().noteLaneHandleDrag.active || g.curveDrags().ccHandleDrag.active
           || g.curveDrags().lfoSpanDrag.noteId >= 0 || g.curveDrags().lfoCreateDrag.noteId >= 0 || g.dragOut().active
           || g.repeatSpanDrag().part != 0 || nav.dockMoving || nav.dockResizing || nav.panActive || nav.edgeDrag;
}

bool RollGestureQueries::isEditGestureActive() const noexcept { return gesture.isEditGestureActive(); }

bool RollGestureQueries::isDragOutPressed() const noexcept
{
    return gesture.dragOut().active || gesture.dragOut().armed;
}

bool RollGestureQueries::isDragOutRunning() const noexcept { return gesture.dragOut().active; }

bool RollGestureQueries::isDragOutArmed() const noexcept { return gesture.dragOut().armed; }

bool RollGestureQueries::isScrubRunning() const noexcept { return gesture.scrub().active; }

bool RollGestureQueries::isBoxSelecting() const noexcept { return gesture.box().active; }

const RollGestureRecords::BoxSelect& RollGestureQueries::boxSelect() const noexcept { return gesture.box(); }

bool RollGestureQueries::isHandScrollRunning() const noexcept { return gesture.handScroll().active; }

bool RollGestureQueries::isRollDragRunning() const noexcept
{
    // Narrower than isPointerGestureRunning(): a scrub, a navigation drag or the drag-out does not
    // make this true by itself.
    return gesture.getDragMode() != RollGestureRecords::DragMode::none || gesture.isEditGestureActive()
           || gesture.box().active;
}

bool RollGestureQueries::isLaneStrokeActive() const noexcept { return gesture.laneStroke().active; }

RollGestureRecords::CurveLayer RollGestureQueries::curveLayer() const noexcept { return gesture.getCurveLayer(); }

bool RollGestureQueries::pressWasOnOtherNote() const noexcept { return gesture.press().onOtherNote; }

std::array<int, 3> RollGestureQueries::performRowHover() const noexcept { return gesture.hover().performRow; }

// Goes through the gesture's clock, so one set with setHoldClock() is used here too; compare the
// value with armedHold().timeMs by unsigned difference, as isHoldDue() does.
juce::uint32 RollGestureQueries::holdNow() const { return gesture.holdNow(); }

} // namespace velmora::ui
