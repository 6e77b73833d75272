/*
 * Keeps the records of the roll's pointer gestures consistent from press to release; nothing here
 * touches notes or the view. A press goes through beginPress(), the first drag event is told apart
 * by beginDragIfNew(), and the end calls put the records back to rest. The resets are split by
 * family, so ending one gesture leaves the others' records alone. Several calls also return what
 * was running, because that answer is gone once the record is reset.
 */
#include "ui/roll/pointer/RollGesture.h"

#include "model/notes/types/Maths.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void RollGesture::Resize::clearOriginals() noexcept
{
    originalLengths.clear();
    originalStarts.clear();
    originalNotes.clear();
    endOffsets.clear();
    endPointIndex.clear();
}

//==============================================================================
void RollGestureRecords::NoteDrags::clear() noexcept
{
    // Neither resize nor blockMove is touched here; endResize() and endBlockMove() reset those.
    auto& m = noteMove;
    m.active = false;
    m.noteId = -1;
    m.clickPending = false;
    m.originals.clear();
    m.originalMicros.clear();
    m.appliedFraction = 0.0;
    m.undoPushed = false;
    m.duplicatePending = false;
    m.duplicateDone = false;
    m.duplicatePrimarySourceId = -1;
    m.duplicateIdMap.clear();
    m.duplicateOriginals.clear();
    m.movedBySemitone = false;

    auto& d = pencilDraw;
    d.active = false;
    d.noteId = -1;
    d.lengthChanged = false;
    d.fraction = 0.0;

    auto& p = pointMove;
    p.active = false;
    p.index = -1;
    p.groupArmed = false;
    p.restoreMode = false;
    p.timeOnly = false;
    p.undoPushed = false;
    p.snapshot.clear();
    p.originalPoints.clear();
    p.originalSpans.clear();

    segmentMove.active = false;
    segmentMove.noteId = -1;
    segmentMove.pointBeats.clear();
}

void RollGestureRecords::NoteDrags::endResize() noexcept
{
    resize.active = false;
    resize.pendingNoteId = -1;
    resize.fromStart = false;
    resize.noteId = -1;
    resize.grabOffset = 0.0;
    resize.clearOriginals();
}

//==============================================================================
void RollGesture::beginPress (juce::Point<float> position) noexcept
{
    press_.pos = position;
    press_.hasPos = true;
    press_.maxDragDistance = 0.0f;
    dragOut_ = {};
    hold_ = {};
    rightPress_.holdMenuOpened = false; // a release the last hold's menu took may not have reached the roll
    rightPress_.gridMenuPending = false;
}

void RollGesture::recordPressStore (std::int64_t storeVersion, std::unordered_map<int, std::uint64_t> pointHashes)
{
    press_.storeVersion = storeVersion;
    // The map arrives by value and is moved in, so the record owns its own hashes whatever the
    // caller does with its copy later.
    press_.pointHashes = std::move (pointHashes);
    baseLinePress_.noteId = -1;

    if (laneStroke_.active)
        laneStroke_ = {};
}

bool RollGesture::beginDragIfNew (juce::Time mouseDownTime) noexcept
{
    // Drag events of one press share its mouse-down time, which therefore serves as the press's
    // identity. For a press at 1000 the first event stores 1000 and gets true, the next ones get
    // false, and a press at 1400 gets true again.
    if (mouseDownTime == dragGestureTime)
        return false;

    dragGestureTime = mouseDownTime;
    return true;
}

void RollGesture::clearDragRecords() noexcept
{
    noteDrags_.clear();
    // Only mouseDown is lowered; strokeActive, which isEditGestureActive() reads, keeps its value.
    erase_.mouseDown = false;
    hintText_.clear();
}

void RollGesture::endPointerGestures() noexcept
{
    ghostSweep_.active = false;
    ghostSweep_.done.clear();
    handScroll_.active = false;
    box_.active = false;
    box_.selectsPoints = false;
    altPress_.noteId = -1;
    altPress_.segmentClick = {};
    dragMode = DragMode::none;
}

void RollGesture::endCurveDrags() noexcept { curveDrags_.end(); }

void RollGesture::endResize() noexcept { noteDrags_.endResize(); }

void RollGesture::endBlockMove() noexcept { noteDrags_.blockMove = {}; }

bool RollGesture::endNavigation() noexcept
{
    auto& n = navigation_;
    // Read before the flags are lowered, otherwise the result would be false every time.
    const bool any = n.panActive || n.edgeDrag || n.dockMoving || n.dockResizing;
    n.panActive = n.edgeDrag = n.dockMoving = n.dockResizing = false;
    return any;
}

bool RollGesture::endDragOut() noexcept
{
    // Tests only that no drag ran, not that the button was armed, so the answer means a click only
    // when the press was on the button.
    const bool wasClick = ! dragOut_.active;
    dragOut_ = {};
    return wasClick;
}

bool RollGesture::isEditGestureActive() const noexcept
{
    return erase_.strokeActive || ghostSweep_.active || noteDrags_.isActive() || curveDrags_.segmentBend.active
           || handScroll_.active;
}

//==============================================================================
void RollGesture::armHold (int kind, int target, int index, int side, juce::Point<float> pos,
                           juce::uint32 nowMs) noexcept
{
    // Disarming comes first, so an unknown kind also drops an earlier hold, and the check below
    // runs before the cast so that only known kinds are stored.
    hold_ = {};

    if (kind != toInt (HoldKind::pitchHandle) && kind != toInt (HoldKind::noteLaneHandle)
        && kind != toInt (HoldKind::ccHandle))
        return;

    hold_.kind = static_cast<HoldKind> (kind);
    hold_.target = target;
    hold_.index = index;
    hold_.side = side != 0 ? HandleSide::in : HandleSide::out;
    hold_.pos = pos;
    hold_.timeMs = nowMs;
}

// Armed at 0xFFFFFF00 and asked at 0x00000100, the difference is 0x200, so 512 ms have passed.
// Asking does not disarm the hold; it stays due until it is cancelled or replaced.
bool RollGesture::isHoldDue (juce::uint32 nowMs, juce::uint32 holdMs) const noexcept
{
    // Unsigned difference: correct across a wrap of the millisecond counter
    return isHoldArmed() && (juce::uint32) (nowMs - hold_.timeMs) >= holdMs;
}

bool RollGesture::holdSwallowsMove (juce::Point<float> pos, float driftPx) noexcept
{
    if (! isHoldArmed())
        return false;

    // Measured from where the hold was armed, not from the last move, so slow creeping adds up and
    // finally cancels the hold.
    if (hold_.pos.getDistanceFrom (pos) <= driftPx)
        return true;

    hold_ = {};
    return false;
}

juce::uint32 RollGesture::holdNow() const { return holdClock ? holdClock() : juce::Time::getMillisecondCounter(); }

//==============================================================================
bool RollGesture::isLaneApplyDue (std::int64_t nowMs, bool pointHandle) noexcept
{
    // Times are whole milliseconds, so both tests below turn at the same point: 16 is refused and
    // 17 passes. A refused call leaves lastLaneApplyMs alone, so frequent moves cannot keep
    // pushing the next refresh back.
    const auto elapsed = nowMs - lastLaneApplyMs;

    if (pointHandle ? elapsed < 17 : elapsed <= 16)
        return false;

    lastLaneApplyMs = nowMs;
    return true;
}

bool RollGesture::refitsStackGroup() const noexcept
{
    return dragMode == DragMode::pitchPoints || dragMode == DragMode::noteResize
           || dragMode == DragMode::handleOrSegment;
}

} // namespace velmora::ui
