/*
 * Checks the state kept by a RollGesture with no canvas, store or router around it. The tests set
 * its records directly through accessors that hand out references, call a transition such as
 * beginPress, clearDragRecords or endPointerGestures, then read the same records back. What a
 * transition must leave alone is checked as well as what it clears, since a later step of the
 * gesture may still need it.
 */
#include "ui/roll/pointer/RollGesture.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using DragMode = RollGesture::DragMode;

TEST (RollGesture, APressRecordsItsPositionAndDisarmsTheDragOutAndTheHold)
{
    RollGesture g;
    g.dragOut() = { true, true };
    // A non-zero distance, so the check for 0 below shows that the new press resets it.
    g.press().maxDragDistance = 30.0f;
    g.armHold (1, 4, 0, 1, { 5.0f, 5.0f }, 100);

    g.beginPress ({ 12.0f, 34.0f });

    EXPECT_TRUE (g.press().hasPos);
    EXPECT_EQ (g.press().pos, juce::Point<float> (12.0f, 34.0f));
    EXPECT_EQ (g.press().maxDragDistance, 0.0f);
    EXPECT_FALSE (g.dragOut().armed || g.dragOut().active);
    EXPECT_FALSE (g.isHoldArmed());
}

TEST (RollGesture, ClearingTheDragRecordsLeavesTheirPressAnchors)
{
    RollGesture g;
    g.noteDrags().noteMove.active = true;
    g.noteDrags().noteMove.noteId = 3;
    // The press anchor, the one value set here that must outlive the clearing: it still reads 40
    // at the end, while noteId goes back to -1.
    g.noteDrags().noteMove.pressX = 40.0f;
    g.noteDrags().noteMove.originals[3] = { 60, 1.0 };
    g.noteDrags().pencilDraw = { true, 3, true, 0.5, {} };
    g.noteDrags().pointMove.active = true;
    g.noteDrags().pointMove.index = 2;
    g.noteDrags().pointMove.snapshot[3] = {};
    g.noteDrags().segmentMove.active = true;
    g.noteDrags().segmentMove.pointBeats = { { 1.0, 0.0 } };
    g.erase().mouseDown = true;
    g.hintText() = "hint";

    g.clearDragRecords();

    EXPECT_FALSE (g.noteDrags().noteMove.active || g.noteDrags().pencilDraw.active || g.noteDrags().pointMove.active
                  || g.noteDrags().segmentMove.active);
    EXPECT_EQ (g.noteDrags().noteMove.noteId, -1);
    EXPECT_TRUE (g.noteDrags().noteMove.originals.empty());
    EXPECT_EQ (g.noteDrags().pencilDraw.noteId, -1);
    EXPECT_EQ (g.noteDrags().pointMove.index, -1);
    EXPECT_TRUE (g.noteDrags().pointMove.snapshot.empty());
    EXPECT_TRUE (g.noteDrags().segmentMove.pointBeats.empty());
    EXPECT_FALSE (g.erase().mouseDown);
    EXPECT_TRUE (g.hintText().isEmpty());
    EXPECT_EQ (g.noteDrags().noteMove.pressX, 40.0f);
}

TEST (RollGesture, EndingThePointerGesturesClearsWhatTheReleaseClearsAndNoMore)
{
    RollGesture g;
    g.ghostSweep() = { true, true, true, { 1, 2 } };
    g.handScroll().active = true;
    g.box().active = g.box().selectsPoints = true;
    g.altPress().noteId = 5;
    g.altPress().segmentClick = { 5, 1, 2.0f, 3.0f };
    g.setDragMode (DragMode::noteMove);
    // Set so the test can show that endPointerGestures resets the drag mode but leaves the note
    // drags' own records running.
    g.noteDrags().resize.active = true;
    g.noteDrags().noteMove.active = true;

    g.endPointerGestures();

    EXPECT_FALSE (g.ghostSweep().active || g.handScroll().active || g.box().active || g.box().selectsPoints);
    EXPECT_TRUE (g.ghostSweep().done.empty());
    EXPECT_EQ (g.altPress().noteId, -1);
    EXPECT_EQ (g.altPress().segmentClick.noteId, -1);
    EXPECT_EQ (g.getDragMode(), DragMode::none);
    EXPECT_TRUE (g.noteDrags().resize.active);
    EXPECT_TRUE (g.noteDrags().noteMove.active);
}

TEST (RollGesture, EndingAResizeKeepsTheUndoStepForTheRelease)
{
    RollGesture g;
    // A reference into the gesture, so the checks after endResize read the live record and not a
    // copy.
    auto& r = g.noteDrags().resize;
    r.active = r.fromStart = r.undoTaken = true;
    r.noteId = r.pendingNoteId = 7;
    r.originalLengths[7] = 1.0;
    r.endPointIndex[7] = 2;

    g.endResize();

    EXPECT_FALSE (r.active || r.fromStart);
    EXPECT_EQ (r.noteId, -1);
    EXPECT_EQ (r.pendingNoteId, -1);
    EXPECT_TRUE (r.originalLengths.empty() && r.endPointIndex.empty());
    EXPECT_TRUE (r.undoTaken);
}

TEST (RollGesture, EndingTheNavigationTellsWhetherADragRan)
{
    RollGesture g;
    EXPECT_FALSE (g.endNavigation());

    g.navigation().dockResizing = true;
    EXPECT_TRUE (g.endNavigation());
    EXPECT_FALSE (g.navigation().dockResizing);
}

TEST (RollGesture, TheHoldTakesOnlyHandleKindsFiresAfterItsTimeAndDropsOnDrift)
{
    RollGesture g;

    // A refused kind leaves the hold unarmed, whatever the other arguments are.
    for (const int kind : { 0, 2, 4, 6 })
    {
        g.armHold (kind, 1, 0, 0, {}, 0);
        EXPECT_FALSE (g.isHoldArmed()) << kind;
    }

    // Armed just before the millisecond counter wraps
    g.armHold (3, 1, 0, 1, { 10.0f, 10.0f }, 0xffffff00u);
    EXPECT_EQ (g.hold().side, RollGesture::HandleSide::in);
    // The counter wraps 256 ms after the start, so 399 ms later it reads 143 and 400 ms later 144.
    // Only an unsigned difference gives the true elapsed time: 144 - 0xffffff00 is 400.
    EXPECT_FALSE (g.isHoldDue (0xffffff00u + 399u, 400));
    EXPECT_TRUE (g.isHoldDue (0xffffff00u + 400u, 400));

    // A 2 px move lies within the 3 px tolerance, so the hold takes the move and stays armed. At 4
    // px it disarms and lets the move through.
    EXPECT_TRUE (g.holdSwallowsMove ({ 12.0f, 10.0f }, 3.0f));
    EXPECT_TRUE (g.isHoldArmed());
    EXPECT_FALSE (g.holdSwallowsMove ({ 14.0f, 10.0f }, 3.0f));
    EXPECT_FALSE (g.isHoldArmed());
}

TEST (RollGesture, TheFirstDragEventOfAPressIsSeenOnce)
{
    RollGesture g;
    // The time of the press tells presses apart: a second event with the same time is not new, a
    // different time starts a new drag.
    const juce::Time press (1000);

    EXPECT_TRUE (g.beginDragIfNew (press));
    EXPECT_FALSE (g.beginDragIfNew (press));
    EXPECT_TRUE (g.beginDragIfNew (juce::Time (2000)));
}
