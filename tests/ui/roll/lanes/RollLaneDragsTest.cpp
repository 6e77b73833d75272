/*
 * Sends made-up mouse events through the roll's component tree and checks what lane drags do to
 * automation points, note curves, handles and velocities. The fixture opens the expression panel
 * and keeps its lane area as body, from which the helpers turn beats and values into pixels. A
 * test stores its points, refreshes the working copy, shows the lane and plays a press, some drags
 * and a release. The store then has to hold the result as one undo step, or as none when nothing
 * changed. Snapping, limits set by neighbours, positions that aren't numbers and notes deleted in
 * mid-drag are covered too.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollCurvePointPresses.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/lanes/RollLaneStripPresses.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/pointer/RollGestureRecords.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rolllanedragstest
{
namespace
{
// Builds an event on component c. The place of the press is passed apart from the current
// position, because a drag or release event has to carry both.
juce::MouseEvent laneMouse (juce::Component& c, juce::Point<float> pos, int mods, juce::Point<float> down,
                            int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    // The left button is part of every event; mods only adds keys such as Alt or Ctrl to it.
    const juce::ModifierKeys keys (juce::ModifierKeys::leftButtonModifier | mods);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, keys, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down, now, clicks, false);
}

constexpr int alt = juce::ModifierKeys::altModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

/** The known view with the expression panel open: lane drags through the roll's mouse handlers. */
class LaneDragFixture : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        // The panel has to be open before its body is asked for on the next line.
        roll.setExpressionPanelOpen (true);
        // A copy taken once: xOf and yOf follow this layout, so a test that resized the panel
        // would have to fetch it again.
        body = roll.getPointerRouter().getLaneStrip().getLanePressView().body;
        // A lower panel would squeeze the points together and make the presses hit the wrong ones.
        ASSERT_GT (body.getHeight(), 60.0f);
        // Beat snapping also depends on the switch in the panel, which the tests set for
        // themselves.
        roll.getSnapping().setTimeSnapEnabled (true);
    }

    int addCcLane (std::initializer_list<CurvePoint> points)
    {
        const int lane = store.getCCLanes().addLane (7, "Volume");
        store.getCCLanes().replaceLanePoints (lane, points);
        // The points were written straight to the store, so the working copy must take them over
        // before the lane is shown.
        roll.getWorkingCopy().ccLanes = store.getCCLanes().copyLanes();
        roll.getExpressionPanel().showCCLane (lane);
        return lane;
    }

    int addPressureNote()
    {
        const int id = NoteEdits::addNoteAt (store, 60, 1.0, 4.0);
        // The note runs from beat 1 to 5, so the middle point at t 0.5 lies at beat 1 + 0.5 x 4 =
        // 3.
        NoteEdits::setExpressionPoints (store, id, 0, { point (0.0, 0.2), point (0.5, 0.5), point (1.0, 0.2) });
        roll.getWorkingCopy().syncNotesFromStore();
        // The curve lane works on the selected notes; an unselected one would offer no point to
        // press.
        roll.getSelection().setNoteIds ({ id });
        roll.getSelection().setPrimaryId (id);
        roll.getExpressionPanel().showNoteLane (1);
        return id;
    }

    /** Press, drag events through the listed points, release at the last one (the modifiers of the press, then
        of the drag events and the release).
    */
    void gesture (juce::Point<float> from, std::vector<juce::Point<float>> path, int pressMods = 0, int dragMods = 0)
    {
        // All events of one gesture name the same place of the press, as those of a real drag do.
        testsupport::treeMouseDown (roll, laneMouse (roll, from, pressMods, from));

        for (const auto& p : path)
            testsupport::treeMouseDrag (roll, laneMouse (roll, p, dragMods, from));

        // An empty path makes the gesture a click: press and release at the same place without a
        // drag between.
        testsupport::treeMouseUp (roll, laneMouse (roll, path.empty() ? from : path.back(), dragMods, from));
    }

    CurvePointList lanePoints (int lane) const
    {
        CCAutomationLane copy;
        // A lane that no longer exists gives an empty list, so a test should check the size before
        // it reads a point.
        return store.getCCLanes().getLane (lane, copy) ? copy.points : CurvePointList();
    }

    float xOf (double beat) const { return roll.getViewport().beatToX (beat); }
    // Uses the panel's own conversion, so the tests hold for any body height.
    float yOf (double v) const { return rolllanes::laneValueToY (v, body); }
    juce::Point<float> at (double beat, double v) const { return { xOf (beat), yOf (v) }; }

    juce::Rectangle<float> body;
};

//==============================================================================
TEST_F (LaneDragFixture, CcPointDragsSnapClampAndTakeOneUndoStep)
{
    struct Case
    {
        const char* name;
        bool snap;
        int mods;
        double toBeat, toValue;
        double beat, value; ///< expected; a negative beat: the snapped pointer beat
    };

    // The step depends on the height of the body, so the expected value is computed and not
    // written down.
    const double step = RollLanePresses::valueSnapStep (body.getHeight());
    // The dragged point sits at beat 3 between neighbours at 1 and 5. It keeps 0.001 beat away
    // from them: dragged to beat 9 it stops at 4.999, and to beat 0 at 1.001.
    const Case cases[] = {
        { "free", false, 0, 3.37, 0.63, 3.37, 0.63 },
        { "snapped", true, 0, 3.37, 0.63, -1.0, std::round (0.63 / step) * step },
        { "Alt skips the snap", true, alt, 3.37, 0.63, 3.37, 0.63 },
        { "stops before the next point", false, 0, 9.0, 0.4, 5.0 - 0.001, 0.4 },
        { "stops after the previous point", false, 0, 0.0, 0.4, 1.0 + 0.001, 0.4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts without history, so the count of 1 below belongs to its own drag.
        store.clearUndoHistory();
        const int lane = addCcLane ({ point (1.0, 0.2), point (3.0, 0.5), point (5.0, 0.2) });
        roll.getExpressionPanel().setSnapOn (c.snap);
        const auto before = store.getCCLanes().copyLanes();

        // The modifiers are given to the drag only, not to the press, so Alt counts even when it
        // goes down after the point was grabbed. The first stop makes it two drag events that must
        // still end in one step.
        gesture (at (3.0, 0.5), { at (3.1, 0.55), at (c.toBeat, c.toValue) }, 0, c.mods);

        const auto points = lanePoints (lane);
        ASSERT_EQ (points.size(), 3u);
        // The expected beat takes the same way through pixels and back as the pointer does, so
        // rounding in the view can't set the two apart.
        const double beat =
            c.beat >= 0.0 ? c.beat : roll.getContext().snapBeat (roll.getViewport().xToBeat (xOf (c.toBeat)), false);
        EXPECT_NEAR (points[1].t, beat, 0.02);
        // A snapped value is a multiple of the step and must match almost exactly; a free one
        // comes from a pixel and may be a little off.
        EXPECT_NEAR (points[1].value, c.value, c.snap && ! c.mods ? 1.0e-9 : 0.01);
        EXPECT_EQ (roll.getWorkingCopy().ccLanes, store.getCCLanes().copyLanes());
        EXPECT_EQ (store.getNumUndoStates(), 1);

        store.undo();
        EXPECT_EQ (store.getCCLanes().copyLanes(), before);
        // Removes the lane, so that the next case compares a working copy with one lane only.
        store.getCCLanes().setLanes ({});
    }
}

TEST_F (LaneDragFixture, NoteLanePointDragsSnapWithinTheNoteAndTakeOneUndoStep)
{
    const int id = addPressureNote();
    const auto before = store.copyNotes();
    roll.getExpressionPanel().setSnapOn (true);

    // The middle point (t 0.5 at beat 3) dragged towards beat 3.4 and value 0.83
    gesture (at (3.0, 0.5), { at (3.2, 0.6), at (3.4, 0.83) });

    const auto curve = NoteEdits::findNote (store, id)->pressurePoints;
    ASSERT_EQ (curve.size(), 3u);
    const double snapped = roll.getContext().snapBeat (roll.getViewport().xToBeat (xOf (3.4)), false);
    // The snap works on song beats while the curve stores note time, so the beat is turned into t
    // = (beat - 1) / 4; beat 3.5, for example, would be 0.625.
    EXPECT_NEAR (curve[1].t, (snapped - 1.0) / 4.0, 1.0e-6);
    // The value is rounded to the nearest multiple of the panel's step, as for automation points.
    EXPECT_NEAR (curve[1].value,
                 std::round (0.83 / RollLanePresses::valueSnapStep (body.getHeight()))
                     * RollLanePresses::valueSnapStep (body.getHeight()),
                 1.0e-9);
    // The whole note is compared, so the drag must leave the working copy and the store alike in
    // every field.
    EXPECT_EQ (*roll.getWorkingCopy().findWorkingNote (id), *NoteEdits::findNote (store, id));
    EXPECT_EQ (store.getNumUndoStates(), 1);

    store.undo();
    EXPECT_EQ (store.copyNotes(), before);
}

TEST_F (LaneDragFixture, GesturesThatChangeNothingLeaveNoUndoStep)
{
    const int lane = addCcLane ({ point (1.0, 0.2), point (3.0, 0.5), point (5.0, 0.2) });
    const auto before = store.getCCLanes().copyLanes();

    roll.getExpressionPanel().setSnapOn (true);
    gesture (at (3.0, 0.5), {}); // a click on a point
    // The point really moves to beat 4 on the way; only the end is compared with the start when it
    // comes to the undo step.
    gesture (at (3.0, 0.5), { at (4.0, 0.7), at (3.0, 0.5) }); // a drag that comes back
    EXPECT_EQ (store.getCCLanes().copyLanes(), before);
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // Repeats the click on a note's curve, which is stored apart from the automation lanes.
    const int id = addPressureNote();
    gesture (at (3.0, 0.5), {});
    EXPECT_EQ (NoteEdits::findNote (store, id)->pressurePoints.size(), 3u);
    EXPECT_EQ (store.getNumUndoStates(), 0);
    juce::ignoreUnused (lane);
}

TEST_F (LaneDragFixture, VelocityPaintingPublishesOncePerEventAndUndoRestoresEveryNote)
{
    for (const double beat : { 1.0, 2.0, 3.0, 4.0 })
        NoteEdits::setNoteVelocity (store, NoteEdits::addNoteAt (store, 60, beat, 1.0), 64);

    roll.getWorkingCopy().syncNotesFromStore();
    roll.getExpressionPanel().showNoteLane (0);
    const auto before = store.copyNotes();
    // Starts near the bottom of the lane, so the painting begins with low velocities and rises to
    // the top.
    const juce::Point<float> from { xOf (1.0), body.getBottom() - 4.0f };

    testsupport::treeMouseDown (roll, laneMouse (roll, from, 0, from));

    for (const double beat : { 2.5, 4.2 })
    {
        // The first drag goes from beat 1 to 2.5 and passes several notes, yet the version may
        // rise by one only: all notes of one event are published together.
        const auto version = store.getVersion();
        testsupport::treeMouseDrag (roll, laneMouse (roll, { xOf (beat), body.getY() + 4.0f }, 0, from));
        EXPECT_EQ (store.getVersion(), version + 1);
    }

    testsupport::treeMouseUp (roll, laneMouse (roll, { xOf (4.2), body.getY() + 4.0f }, 0, from));
    // The last of the four notes, at beat 4, lies under the end of the drag near the top, so its
    // velocity of 64 must have risen.
    EXPECT_GT (NoteEdits::findNote (store, before[3].id)->velocity, 100);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    store.undo();
    // Undo has to restore each note that the two events painted, not just the last one.
    EXPECT_EQ (store.copyNotes(), before);
}

TEST_F (LaneDragFixture, CcHandleDraggedAboveTheTopClampsAtOneAndBreaksThePoint)
{
    // The handles are stored as offsets from the point: the out handle (0.5, 0.1) of the point at
    // beat 3 and value 0.7 ends at beat 3.5 and value 0.8.
    const int lane = addCcLane ({ point (1.0, 0.2), CurvePoint (3.0, 0.7, -0.5, -0.1, 0.5, 0.1), point (5.0, 0.2) });
    roll.getContext().menus.lanePointOwner = lane;
    // The point is selected first, since handles can be grabbed only on a selected point.
    roll.getContext().menus.lanePointSelection = { 1 };
    const auto handle = at (3.5, 0.8);

    // The last position lies far above the lane, well past the value 1.
    gesture (handle, { handle.translated (6.0f, -20.0f), { handle.x + 10.0f, body.getY() - 200.0f } });

    const auto p = lanePoints (lane)[1];
    // The end of the handle stops at the top: 0.7 + 0.3 = 1.0. The in handle on the other side
    // stops at the bottom: 0.7 - 0.7 = 0.0. With different slopes the two no longer mirror each
    // other, and the point counts as broken.
    EXPECT_NEAR (p.outY(), 0.3, 1.0e-9);
    EXPECT_NEAR (p.inY(), -0.7, 1.0e-9);
    EXPECT_TRUE (p.isBroken());
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // An Alt click on the out handle takes away only that handle; the point keeps its in handle
    store.clearUndoHistory();
    // The handle's end has moved with the drag, so the place to click is worked out from the
    // stored offsets.
    const auto outHandle = juce::Point<float> { xOf (3.0 + p.outX()), yOf (0.7 + p.outY()) };
    gesture (outHandle, {}, alt, alt);
    const auto cleared = lanePoints (lane)[1];
    EXPECT_DOUBLE_EQ (cleared.outX(), 0.0);
    EXPECT_DOUBLE_EQ (cleared.outY(), 0.0);
    EXPECT_TRUE (cleared.hasHandles());
    EXPECT_TRUE (cleared.isBroken());
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (LaneDragFixture, CcBoxSelectsByBeatsOnlyFromAHundredthOfABeat)
{
    const int lane = addCcLane ({ point (1.0, 0.2), point (2.0, 0.5), point (3.0, 0.8) });
    auto& state = roll.getContext().menus;
    const float ppb = roll.getViewport().getPixelsPerBeat();

    // 0.009 beat wide over the point at beat 2: nothing
    gesture (at (2.0 - 0.0045, 0.95), { at (2.0 + 0.0045, 0.0) }, ctrl, ctrl);
    EXPECT_TRUE (state.lanePointSelection.empty());

    // From beat 0.95 to 2.05, high above the points: the points by their beats
    gesture (at (0.95, 1.0), { { xOf (1.0) + ppb * 0.5f, yOf (0.9) }, at (2.05, 0.9) }, ctrl, ctrl);
    EXPECT_EQ (state.lanePointOwner, lane);
    EXPECT_EQ (state.lanePointSelection, (std::vector<int> { 0, 1 }));
    // Selecting is no edit, so it leaves nothing to undo.
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

TEST_F (LaneDragFixture, NotANumberAndNotesDeletedMidDragChangeNothing)
{
    const int lane = addCcLane ({ point (1.0, 0.2), point (3.0, 0.5), point (5.0, 0.2) });
    const auto lanes = store.getCCLanes().copyLanes();
    // Both drags and the release have an x that isn't finite, so no event offers a place to move
    // the point to.
    gesture (at (3.0, 0.5), { { notANumber, notANumber }, { std::numeric_limits<float>::infinity(), 10.0f } });
    EXPECT_EQ (store.getCCLanes().copyLanes(), lanes);

    const int id = addPressureNote();
    // The height is a valid 0.2 here, but with an x that isn't a number the whole event is
    // dropped, and the value stays at 0.5.
    gesture (at (3.0, 0.5), { { notANumber, yOf (0.2) } });
    EXPECT_EQ (NoteEdits::findNote (store, id)->pressurePoints[1].value, 0.5);

    // The note goes while its point is dragged
    testsupport::treeMouseDown (roll, laneMouse (roll, at (3.0, 0.5), 0, at (3.0, 0.5)));
    // Removed from the store behind the back of the running drag, so the next event refers to an
    // id that is gone.
    store.removeNoteById (id);
    testsupport::treeMouseDrag (roll, laneMouse (roll, at (3.5, 0.7), 0, at (3.0, 0.5)));
    testsupport::treeMouseUp (roll, laneMouse (roll, at (3.5, 0.7), 0, at (3.0, 0.5)));
    // Neither the drag nor the release may write the note back.
    EXPECT_FALSE (NoteEdits::hasNote (store, id));

    // Velocity painting through a position that is not a number
    const int v = NoteEdits::addNoteAt (store, 60, 2.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({});
    roll.getExpressionPanel().showNoteLane (0);
    gesture ({ xOf (2.0), body.getCentreY() }, { { notANumber, notANumber }, { xOf (2.5), notANumber } });
    const int velocity = NoteEdits::findNote (store, v)->velocity;
    // The press is at a valid height and may set a velocity of its own, so only the allowed range
    // is checked, not a certain number.
    EXPECT_TRUE (velocity >= 1 && velocity <= 127);
    juce::ignoreUnused (lane);
}

//==============================================================================
/** The pressure point on the note body follows the pointer within its neighbours. */
TEST_F (KnownViewFixture, NoteBodyPressurePointDragStaysBetweenItsNeighbours)
{
    const int id = NoteEdits::addNoteAt (store, 60, 1.0, 4.0);
    NoteEdits::setExpressionPoints (store, id, 0, { point (0.0, 0.0), point (0.5, 0.2), point (1.0, 0.0) });
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ id });
    roll.getSelection().setPrimaryId (id);
    // Makes the pressure curve the one that can be grabbed on the note body.
    roll.getPointerRouter().setCurveLayer (RollGestureRecords::CurveLayer::pressure);
    // Without snapping the end point depends on the pointer and the neighbours only.
    roll.getSnapping().setTimeSnapEnabled (false);
    const auto& note = *roll.getWorkingCopy().findWorkingNote (id);
    const auto before = store.copyNotes();
    // Both positions are worked out before the press, while the reference to the working note is
    // still fresh.
    const juce::Point<float> from { roll.getViewport().beatToX (3.0),
                                    RollCurvePointPresses::valueToY (roll.getViewport(), note, 0.2) };
    // Beat 9 lies far past the note's end at beat 5, so the drag runs into the last point.
    const juce::Point<float> to { roll.getViewport().beatToX (9.0),
                                  RollCurvePointPresses::valueToY (roll.getViewport(), note, 0.6) };

    testsupport::treeMouseDown (roll, laneMouse (roll, from, 0, from));
    testsupport::treeMouseDrag (roll, laneMouse (roll, to, 0, from));
    // An event without a usable position in mid-drag must neither move the point nor end the
    // gesture.
    testsupport::treeMouseDrag (roll, laneMouse (roll, { notANumber, notANumber }, 0, from));
    testsupport::treeMouseUp (roll, laneMouse (roll, to, 0, from));

    const auto curve = NoteEdits::findNote (store, id)->pressurePoints;
    // The next neighbour is at t 1.0, and the point stops 0.001 before it.
    EXPECT_NEAR (curve[1].t, 0.999, 1.0e-9);
    EXPECT_NEAR (curve[1].value, 0.6, 0.01);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    EXPECT_EQ (store.copyNotes(), before);
    // Undo changed the store only; after the sync the point is back at the place pressed below.
    roll.getWorkingCopy().syncNotesFromStore();

    // A press on the point that does not move it leaves no undo step
    testsupport::treeMouseDown (roll, laneMouse (roll, from, 0, from));
    testsupport::treeMouseUp (roll, laneMouse (roll, from, 0, from));
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

TEST_F (LaneDragFixture, ATappedHandleLinksThePointOfTheLaneItWasPressedOn)
{
    // A broken pressure point and a broken pan point of the same index: the tap must link only the pressure one
    const int id = addPressureNote();
    auto pressure = NoteEdits::findNote (store, id)->pressurePoints;
    // The offsets are in note time: the out handle (0.25, 0.25) ends at t 0.75, which is beat 1 +
    // 0.75 x 4 = 4, and at value 0.75.
    pressure[1] = CurvePoint (0.5, 0.5, -0.1, -0.2, 0.25, 0.25, true);
    NoteEdits::setExpressionPoints (store, id, 0, pressure);
    NoteEdits::setExpressionPoints (
        store, id, 2, { point (0.0, 0.5), CurvePoint (0.5, 0.5, -0.1, 0.1, 0.1, -0.1, true), point (1.0, 0.5) });
    roll.getWorkingCopy().syncNotesFromStore();
    // Clears the setup's steps from the history before the presses begin.
    store.clearUndoHistory();

    juce::uint32 clock = 1000;
    // With a clock of its own the test decides when time passes and needn't wait.
    roll.getPointerRouter().setHoldClock ([&clock] { return clock; });

    // The point selected first (its handles show), then its out-handle's end: t 0.75 of the note (beat 4), value 0.75
    gesture (at (3.0, 0.5), {});
    gesture (at (4.0, 0.75), {});
    // The tap has to be armed before the clock moves on, or the poll below would have nothing to
    // finish.
    ASSERT_EQ (toInt (roll.getPointerRouter().getGestureQueries().armedHold().kind), 3);
    clock += 400;
    // The link is made by polling after the release, not by the release, so the test moves the
    // clock and polls by hand.
    roll.getPointerRouter().getPointHold().pollPointTapAt (clock);

    const auto note = *NoteEdits::findNote (store, id);
    EXPECT_FALSE (note.pressurePoints[1].isBroken());
    // The pan point has the same index and was broken too; it would be linked as well if the tap
    // remembered only the index and not the lane.
    EXPECT_TRUE (note.panPoints[1].isBroken());
}
} // namespace rolllanedragstest
