/*
 * Sends synthetic mouse events through the piano roll's component tree and checks what the note
 * store, the menus and the switches hold afterwards. The lane cases open the expression panel,
 * turn a beat and a value into a point inside the lane's body and press there; the canvas and
 * header cases press on the roll directly. Notes and lanes are written straight to the store, so
 * the working copy is refreshed before a press relies on them. Undo count and store version are
 * read after that preparation, and the difference shows how many steps and publishes a gesture
 * cost. Expected popup menus are dismissed at once, which both proves they opened and clears the
 * way for the next press.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/commands/RollGridMenu.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollCurvePointPresses.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/lanes/RollLaneStripPresses.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollLayerList.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollGestureRecords.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/view/RollModePills.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include "ui/roll/panels/RollToast.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rolllanepressestest
{
namespace
{
// Builds an event in the roll's coordinates. The press position is passed apart from the current
// one, so a drag or release can still say where its gesture began.
juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, int mods, int clicks, juce::Point<float> down)
{
    const auto now = juce::Time::getCurrentTime();
    // The left button is implied unless a right or middle button is asked for. With mods 0 the
    // event carries left, with shift it carries shift and left, and with right it carries right
    // alone, so a right press is never also a left one.
    const int button = (mods & (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::middleButtonModifier))
                           ? 0
                           : juce::ModifierKeys::leftButtonModifier;
    const juce::ModifierKeys keys (button | mods);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, keys, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down, now, clicks, false);
}

constexpr int right = juce::ModifierKeys::rightButtonModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
} // namespace

/** The known view with the expression panel open under the notes. */
class LanePressFixture : public KnownViewFixture
{
protected:
    // The base set-up runs first because the roll is used right after it. The body is measured
    // after the panel has been opened and is then kept, so a case that changes the layout has to
    // measure it again before using yOfValue.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.setExpressionPanelOpen (true);
        body = roll.getPointerRouter().getLaneStrip().getLanePressView().body;
        // A fatal failure here keeps the test body from running, so no case presses into a lane
        // too small to tell values apart.
        ASSERT_GT (body.getHeight(), 60.0f);
    }

    // Tab 4 is the controller lane and needs the id of a lane in the store. The other tab numbers
    // go to the note lanes and ignore laneId.
    void showTab (int tab, int laneId = -1)
    {
        if (tab == 4)
            roll.getExpressionPanel().showCCLane (laneId);
        else
            roll.getExpressionPanel().showNoteLane (tab);
    }

    // Adds a one-beat note at pitch 60. Both writes go to the store, so the sync comes last;
    // otherwise the roll's working copy would lack the note or its velocity. Callers read their
    // undo count after this, which leaves the preparation out of the comparison.
    int addNote (double start, int velocity = 64)
    {
        const int id = NoteEdits::addNoteAt (store, 60, start, 1.0);
        NoteEdits::setNoteVelocity (store, id, velocity);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    // The primary note is not derived from the set, so the caller names both and keeps the primary
    // one among the ids.
    void select (std::set<int> ids, int primary)
    {
        roll.getSelection().setNoteIds (std::move (ids));
        roll.getSelection().setPrimaryId (primary);
    }

    // Reads the viewport on each call, so a case that scrolls first still gets the right x.
    float xOf (double beat) const { return roll.getViewport().beatToX (beat); }
    // Values run from 0 to 1 with the larger ones nearer the top of the body. The result depends
    // on the body measured in SetUp.
    float yOfValue (double v) const { return rolllanes::laneValueToY (v, body); }

    /** A press, an optional drag and the release, as the framework sends them. */
    void click (juce::Point<float> p, int mods = 0, int clicks = 1)
    {
        testsupport::treeMouseDown (roll, mouseEvent (roll, p, mods, clicks, p));
        testsupport::treeMouseUp (roll, mouseEvent (roll, p, mods, clicks, p));
    }

    void pressDragRelease (juce::Point<float> from, juce::Point<float> to)
    {
        testsupport::treeMouseDown (roll, mouseEvent (roll, from, 0, 1, from));
        testsupport::treeMouseDrag (roll, mouseEvent (roll, to, 0, 1, from));
        testsupport::treeMouseUp (roll, mouseEvent (roll, to, 0, 1, from));
    }

    // The found note is dereferenced without a check, so the id must still be in the store.
    int velocityOf (int id) const { return NoteEdits::findNote (store, id)->velocity; }

    // The value area of the lane, in the coordinates the presses use.
    juce::Rectangle<float> body;
};

//==============================================================================
TEST_F (LanePressFixture, VelocityPaintingOverThreeNotesIsOneRampOneUndoStepAndOnePublishPerEvent)
{
    // All three bars start at velocity 64, the helper's default, which is the value the undo at
    // the end has to bring back.
    const int a = addNote (1.0), b = addNote (2.0), c = addNote (3.0);
    showTab (0);
    const int undoBefore = store.getNumUndoStates();

    // The press is on the first bar's own x, near the bottom of the body, so it gives a low
    // velocity.
    const juce::Point<float> from { xOf (1.0), body.getY() + body.getHeight() * 0.9f };
    // The drag ends two pixels past the third note's start, so that this bar lies inside the
    // painted span and not on its edge.
    const juce::Point<float> to { xOf (3.0) + 2.0f, body.getY() + body.getHeight() * 0.1f };
    const int v0 = rolllanes::laneYToMidiValue (from.y, body), v1 = rolllanes::laneYToMidiValue (to.y, body);

    testsupport::treeMouseDown (roll, mouseEvent (roll, from, 0, 1, from));
    EXPECT_EQ (velocityOf (a), v0);

    // Read after the press, which has already changed a velocity. The comparison below therefore
    // counts the drag event alone.
    const auto versionBefore = store.getVersion();
    testsupport::treeMouseDrag (roll, mouseEvent (roll, to, 0, 1, from));
    // One drag event passes over several bars and still publishes once. A publish per bar would
    // raise the version further.
    EXPECT_EQ (store.getVersion(), versionBefore + 1);
    testsupport::treeMouseUp (roll, mouseEvent (roll, to, 0, 1, from));

    // The expected value is read off the straight line from the press to the drag position at the
    // bar's x. Say v0 is 20, v1 is 100 and the line runs from x 100 to x 202: a bar at x 150 gets
    // 20 + 80 * 50 / 102 = 59.2, which rounds to 59.
    const auto ramp = [&] (double beat)
    { return (int) std::lround (v0 + (v1 - v0) * (double) (xOf (beat) - from.x) / (to.x - from.x)); };

    // The first bar sits where the line begins, so the drag leaves it at the pressed value.
    EXPECT_EQ (velocityOf (a), v0);
    EXPECT_EQ (velocityOf (b), ramp (2.0));
    EXPECT_EQ (velocityOf (c), ramp (3.0));
    EXPECT_LT (velocityOf (a), velocityOf (b));
    EXPECT_LT (velocityOf (b), velocityOf (c));
    // Press, drag and release share one undo step, although the store was published more than
    // once.
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    // That single step has to restore the bars changed by the press as well as those changed by
    // the drag.
    store.undo();
    EXPECT_EQ (velocityOf (a), 64);
    EXPECT_EQ (velocityOf (c), 64);
}

TEST_F (LanePressFixture, DoubleClickOnAVelocityBarGivesBackTheFirstClickWithoutAnEmptyUndoStep)
{
    const int a = addNote (1.0);
    showTab (0);
    const int undoBefore = store.getNumUndoStates();
    // A fifth of the way down the body gives a velocity well above 64, so the first click makes a
    // visible change.
    const juce::Point<float> p { xOf (1.0), body.getY() + body.getHeight() * 0.2f };

    click (p);
    EXPECT_NE (velocityOf (a), 64);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    // The second press does not change the bar again; the double click opens no entry here, so the first
    // click's change stands with its one undo step
    click (p, 0, 2);
    // JUCE reports a double click after the second release, so the event is sent here, behind a
    // press and release that already carry a click count of 2.
    testsupport::treeMouseDoubleClick (roll, mouseEvent (roll, p, 0, 2, p));
    const int painted = rolllanes::laneYToMidiValue (p.y, body);
    EXPECT_EQ (velocityOf (a), painted);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    // If the second press had left an empty step on top, this undo would take that one and the
    // velocity would stay painted.
    store.undo();
    EXPECT_EQ (velocityOf (a), 64);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
}

//==============================================================================
TEST_F (LanePressFixture, NoteLanePointsAreAddedOnEverySelectedNoteInOnePublishAndDeletedDownToTwo)
{
    // The two notes share start, length and pitch, so one press falls at the same relative time in
    // both.
    const int a = addNote (1.0), b = addNote (1.0);
    // Expression kind 0 is read back below as pressurePoints. The flat curve at 0.2 leaves room
    // above it, so the press at 0.6 is not on an existing point.
    NoteEdits::setExpressionPoints (store, a, 0, { point (0.0, 0.2), point (1.0, 0.2) });
    NoteEdits::setExpressionPoints (store, b, 0, { point (0.0, 0.2), point (1.0, 0.2) });
    roll.getWorkingCopy().syncNotesFromStore();
    select ({ a, b }, a);
    showTab (1);
    const int undoBefore = store.getNumUndoStates();
    const auto versionBefore = store.getVersion();

    // Point times are relative to the note: beat 1.5 in a note that starts at 1.0 and lasts one
    // beat gives (1.5 - 1.0) / 1.0 = 0.5.
    const juce::Point<float> p { xOf (1.5), yOfValue (0.6) };
    click (p);

    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    // Two notes change in a single publish, so a reader of the store does not meet one changed and
    // the other not.
    EXPECT_EQ (store.getVersion(), versionBefore + 1);

    for (const int id : { a, b })
    {
        const auto curve = NoteEdits::findNote (store, id)->pressurePoints;
        // A fatal check, because the lines after it index the inner point.
        ASSERT_EQ (curve.size(), 3u);
        EXPECT_NEAR (curve[1].t, 0.5, 1.0e-3);
        EXPECT_NEAR (curve[1].value, 0.6, 0.02);
    }

    // A right press deletes an inner point; the first point and a curve of two points are kept
    click ({ xOf (1.5), yOfValue (NoteEdits::findNote (store, a)->pressurePoints[1].value) }, right);
    EXPECT_EQ (NoteEdits::findNote (store, a)->pressurePoints.size(), 2u);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 2);

    // Beat 2.0 is the note's end, where the last of the two remaining points lies. Nothing is
    // deleted and no undo step is taken.
    click ({ xOf (2.0), yOfValue (0.2) }, right);
    EXPECT_EQ (NoteEdits::findNote (store, a)->pressurePoints.size(), 2u);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 2);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()); // the point menu opened instead

    // The dismissed menu goes on the message loop: gone before the next test asks for menus
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

TEST_F (LanePressFixture, NoteLaneSnapUsesTheValueAreaHeight)
{
    // A taller value area gets a finer step, since its grid lines have more room. The change from
    // 0.25 to 0.1 has already happened at exactly 180.
    EXPECT_DOUBLE_EQ (RollLanePresses::valueSnapStep (179.0f), 0.25);
    EXPECT_DOUBLE_EQ (RollLanePresses::valueSnapStep (180.0f), 0.1);
    EXPECT_DOUBLE_EQ (RollLanePresses::valueSnapStep (300.0f), 0.05);
}

TEST_F (LanePressFixture, CcLanePointsAreAddedAnywhereAndDeletedDownToOne)
{
    const int lane = store.getCCLanes().addLane (7, "Volume");
    // The working copy holds its own list of lanes, so it is refreshed by hand before the new lane
    // is shown and pressed.
    roll.getWorkingCopy().ccLanes = store.getCCLanes().copyLanes();
    showTab (4, lane);
    const int undoBefore = store.getNumUndoStates();

    // A controller lane is not tied to a note, so these presses add points although the store
    // holds no notes. Each click is a gesture with its own undo step.
    click ({ xOf (2.0), yOfValue (0.5) });
    click ({ xOf (4.0), yOfValue (0.75) });
    CCAutomationLane copy;
    // getLane fills a copy, which does not follow later edits. It is fetched again after each
    // deletion below.
    ASSERT_TRUE (store.getCCLanes().getLane (lane, copy));
    ASSERT_EQ (copy.points.size(), 2u);
    EXPECT_NEAR (copy.points[1].value, 0.75, 0.02);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 2);

    click ({ xOf (4.0), yOfValue (copy.points[1].value) }, right);
    ASSERT_TRUE (store.getCCLanes().getLane (lane, copy));
    EXPECT_EQ (copy.points.size(), 1u);

    // The last point of a lane is kept, where a note curve already stops at two.
    click ({ xOf (2.0), yOfValue (copy.points[0].value) }, right);
    ASSERT_TRUE (store.getCCLanes().getLane (lane, copy));
    EXPECT_EQ (copy.points.size(), 1u);
    // Two points added and one deleted make three steps; the refused deletion adds none.
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 3);
}

TEST_F (LanePressFixture, PointAndSegmentMenusOpenOnRightPresses)
{
    const int lane = store.getCCLanes().addLane (7, "Volume");
    // The points rise from 0.2 at beat 1 to 0.8 at beat 3 and fall again to beat 5. Halfway along
    // the first segment, at beat 2, the straight line is at (0.2 + 0.8) / 2 = 0.5, which is where
    // the segment press below aims.
    store.getCCLanes().addLanePoint (lane, 1.0, 0.2);
    store.getCCLanes().addLanePoint (lane, 3.0, 0.8);
    store.getCCLanes().addLanePoint (lane, 5.0, 0.2);
    roll.getWorkingCopy().ccLanes = store.getCCLanes().copyLanes();
    showTab (4, lane);
    // The selected indices are stored with the lane they belong to, so the owner is set together
    // with them. Indices 0 and 1 are the points at beats 1 and 3.
    roll.getContext().menus.lanePointOwner = lane;
    roll.getContext().menus.lanePointSelection = { 0, 1 };

    // A right press on a point of a selection of two opens the point menu and deletes nothing
    click ({ xOf (3.0), yOfValue (0.8) }, right);
    EXPECT_EQ (store.getCCLanes().copyLanes().front().points.size(), 3u);
    // The call returns true when a menu was open, so it checks the menu and closes it in one go.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    // On the segment between two points: the segment menu
    click ({ xOf (2.0), yOfValue (0.5) }, right);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST (LanePointMenu, ItemsFollowTheSelection)
{
    // The arguments are the number of points, whether it is a note lane, the value to copy and the
    // value to paste. A paste value of -1 means there is nothing to paste, so that item is missing
    // from the first menu.
    const auto one = RollLanePresses::buildPointMenu (1, true, 0.5, -1.0);
    const auto three = RollLanePresses::buildPointMenu (3, true, 0.5, 0.25);
    const auto cc = RollLanePresses::buildPointMenu (2, false, 0.5, 0.25);

    const auto texts = [] (const juce::PopupMenu& menu)
    {
        juce::StringArray list;

        // The iterator stays on the top level. Separators are skipped, so the expected strings
        // hold just ids and texts.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                list.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);

        return list.joinIntoString ("|");
    };

    // Values are shown on the 0 to 127 scale: 0.5 * 127 = 63.5 is shown as 64, and 0.25 * 127 =
    // 31.75 as 32. Copy is offered for a single point, while Add LFO needs several.
    EXPECT_EQ (texts (one), "1 Delete 1 point|2 Copy value (64)|6 Adjust Timing...");
    EXPECT_EQ (texts (three), "1 Delete 3 points|3 Paste value (32) to 3 points|4 Add LFO...|5 Simplify 3 points  "
                              "(Ctrl+Q)|6 Adjust Timing...");
    // A controller lane has neither Simplify nor Adjust Timing, while the shared items keep the
    // same ids.
    EXPECT_EQ (texts (cc), "1 Delete 2 points|3 Paste value (32) to 2 points|4 Add LFO...");
}

TEST_F (LanePressFixture, PressesLeftOfBarOneAreRefused)
{
    // Scrolling to beat -2 brings beat -1 onto the screen. It has to happen before xOf is called,
    // because that reads the scroll position.
    changeView (roll, [] (RollViewport& view) { view.setScrollBeat (-2.0f); });
    addNote (1.0);
    showTab (0);
    const int undoBefore = store.getNumUndoStates();

    click ({ xOf (-1.0), body.getCentreY() });
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    // The refused press tells the user why in the status line.
    EXPECT_TRUE (roll.getStatusLine().read().startsWith ("Before bar 1"));
}

//==============================================================================
/** Double clicks on the note canvas: the place they act on. */
TEST_F (KnownViewFixture, DoubleClickAddsAPointOnASelectedNoteAndAThirdClickDoesNotRemoveIt)
{
    // The note covers beats 1 to 5, so a click at beat 3 lies at the relative time (3 - 1) / 4 =
    // 0.5.
    const int id = NoteEdits::addNoteAt (store, 60, 1.0, 4.0);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setPrimaryId (id);
    // With time snapping on, the point could move to a grid line and miss the expected time.
    roll.getSnapping().setTimeSnapEnabled (false);
    const juce::Point<float> p { roll.getViewport().beatToX (3.0), 338.0f };
    const int undoBefore = store.getNumUndoStates();

    testsupport::treeMouseDoubleClick (roll, mouseEvent (roll, p, 0, 2, p));
    const auto curve = NoteEdits::findNote (store, id)->pitchPoints;
    // A fresh note has no pitch points at all. The first added point therefore brings a start and
    // an end point with it, which makes three.
    ASSERT_EQ (curve.size(), 3u);
    EXPECT_NEAR (curve[1].t, 0.5, 1.0e-3);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    // JUCE reports a double click again for a third quick click, now with a count of 3. Taken as a
    // new double click, it would act on the point that was just added.
    testsupport::treeMouseDoubleClick (roll, mouseEvent (roll, p, 0, 3, p));
    EXPECT_EQ (NoteEdits::findNote (store, id)->pitchPoints.size(), 3u);

    // Alt straightens a bent segment; a right double click does nothing
    NoteEdits::setPitchPointHandles (store, id, 0, 0.0, 0.0, 0.1, 0.5);
    roll.getWorkingCopy().syncNotesFromStore();
    testsupport::treeMouseDoubleClick (roll, mouseEvent (roll, p, right, 2, p));
    // The handle set just before keeps its height of 0.5, so the right double click has not
    // touched the segment.
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, id)->pitchPoints[0].outY(), 0.5);
}

TEST_F (KnownViewFixture, DoubleClickOnAnUnselectedNoteAddsNothing)
{
    // The note is left unselected. The double click lands on the same place as in the case above
    // and must leave the curve empty.
    const int id = NoteEdits::addNoteAt (store, 60, 1.0, 4.0);
    roll.getWorkingCopy().syncNotesFromStore();
    const juce::Point<float> p { roll.getViewport().beatToX (3.0), 338.0f };
    testsupport::treeMouseDoubleClick (roll, mouseEvent (roll, p, 0, 2, p));
    EXPECT_TRUE (NoteEdits::findNote (store, id)->pitchPoints.empty());
}

//==============================================================================
/** Pencil presses in the pressure layer. */
class CurvePointPressFixture : public KnownViewFixture
{
protected:
    // Prepares a four-beat note with a flat pressure curve at zero and makes pressure the edited
    // layer. Time snapping is off so that a press at beat 3 gives exactly the middle of the note.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        id = NoteEdits::addNoteAt (store, 60, 1.0, 4.0);
        NoteEdits::setExpressionPoints (store, id, 0, { point (0.0, 0.0), point (1.0, 0.0) });
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getPointerRouter().setCurveLayer (RollGestureRecords::CurveLayer::pressure);
        roll.getSnapping().setTimeSnapEnabled (false);
    }

    void press (juce::Point<float> p, int mods = 0, int clicks = 1)
    {
        testsupport::treeMouseDown (roll, mouseEvent (roll, p, mods, clicks, p));
        testsupport::treeMouseUp (roll, mouseEvent (roll, p, mods, clicks, p));
    }

    // The y of pressure value 0 for the note. It is worked out from the working copy on each call,
    // so the note must have been synced first.
    float baseY()
    {
        return RollCurvePointPresses::baseLineY (roll.getViewport(), *roll.getWorkingCopy().findWorkingNote (id));
    }

    int id = -1;
};

TEST_F (CurvePointPressFixture, AFirstPressSelectsAShiftPressAddsAPoint)
{
    const float x = roll.getViewport().beatToX (3.0);
    const float rowHeight = roll.getViewport().getRowHeight();
    const int undoBefore = store.getNumUndoStates();

    // The note is not selected yet, so this press is spent on selecting it and the curve keeps its
    // two points.
    press ({ x, baseY() });
    EXPECT_EQ (roll.getSelection().getPrimaryId(), id);
    EXPECT_EQ (NoteEdits::findNote (store, id)->pressurePoints.size(), 2u);

    // The value box reaches its top five rows above the base line, so this height stands for the
    // full value of 1.0.
    press ({ x, baseY() - 5.0f * rowHeight }, shift);
    const auto curve = NoteEdits::findNote (store, id)->pressurePoints;
    ASSERT_EQ (curve.size(), 3u);
    EXPECT_NEAR (curve[1].t, 0.5, 1.0e-3);
    EXPECT_DOUBLE_EQ (curve[1].value, 1.0);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    // A press on the point drags it (one undo step for the gesture)
    testsupport::treeMouseDown (
        roll, mouseEvent (roll, { x, baseY() - 5.0f * rowHeight }, 0, 1, { x, baseY() - 5.0f * rowHeight }));
    // The new point lies between the two end points, so it has index 1.
    EXPECT_EQ (roll.getPointerRouter().getCurvePointPresses().getDrag (RollCurvePointPresses::pressure).index, 1);
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().getDragMode(), RollGestureRecords::DragMode::pressure);
    // The undo step is taken by the press itself, before a drag event has arrived.
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 2);
}

TEST_F (CurvePointPressFixture, APressOnEmptyCanvasShowsTheLayerHint)
{
    const int undoBefore = store.getNumUndoStates();
    // The note ends at beat 5, so beat 20 is clear of it.
    press ({ roll.getViewport().beatToX (20.0), 200.0f });
    EXPECT_TRUE (roll.getToast().isVisible());
    EXPECT_EQ (roll.getToast().getTitle(), "Switch to Pitch mode to place notes");
    EXPECT_EQ (roll.getToast().getText(), "Press Alt+1 or click the Pitch lane button");
    EXPECT_FLOAT_EQ (roll.getToast().getLife(), 1.0f) << "a level-0 toast";
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
}

TEST_F (CurvePointPressFixture, ValuesFollowTheExpressionBox)
{
    const auto& note = *roll.getWorkingCopy().findWorkingNote (id);
    const float rowHeight = roll.getViewport().getRowHeight();
    EXPECT_DOUBLE_EQ (RollCurvePointPresses::yToValue (roll.getViewport(), note, baseY() - 5.0f * rowHeight), 1.0);
    // A y below the base line is held at 0 and does not give a negative value.
    EXPECT_DOUBLE_EQ (RollCurvePointPresses::yToValue (roll.getViewport(), note, baseY() + 3.0f), 0.0);
    // The box takes in its right edge: the note ends at beat 1 + 4 = 5, which is still inside,
    // while 5.1 is outside.
    EXPECT_TRUE (
        RollCurvePointPresses::boxContains (roll.getViewport(), note, roll.getViewport().beatToX (5.0), baseY()));
    EXPECT_FALSE (
        RollCurvePointPresses::boxContains (roll.getViewport(), note, roll.getViewport().beatToX (5.1), baseY()));
}

//==============================================================================
/** Header and bottom strip presses: switches, no undo step. */
TEST_F (KnownViewFixture, HeaderButtonsFlipTheirSwitchesAndTakeNoUndoStep)
{
    auto& header = roll.getPointerRouter().getHeaderStripPresses();
    // The button areas are filled in by hand, with gaps of ten pixels between them, so that the
    // centre of one cannot hit its neighbour.
    header.areas.space = { 300.0f, 10.0f, 40.0f, 20.0f };
    header.areas.trigger = { 350.0f, 10.0f, 40.0f, 20.0f };
    header.areas.tuningPill = { 400.0f, 10.0f, 40.0f, 20.0f };
    header.areas.layers = { 450.0f, 10.0f, 40.0f, 20.0f };
    const int undoBefore = store.getNumUndoStates();

    const auto press = [&] (juce::Rectangle<float> r)
    {
        const auto p = r.getCentre();
        testsupport::treeMouseDown (roll, mouseEvent (roll, p, 0, 1, p));
        testsupport::treeMouseUp (roll, mouseEvent (roll, p, 0, 1, p));
    };

    press (header.areas.space);
    EXPECT_TRUE (header.spaceBarToHost);
    // Pressed twice, to show that the switch goes back to 0 and does not count on upwards.
    press (header.areas.trigger);
    EXPECT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 1);
    press (header.areas.trigger);
    EXPECT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 0);
    press (header.areas.layers);
    EXPECT_TRUE (header.linkPanelOpen);
    press (header.areas.tuningPill);
    EXPECT_TRUE (roll.getPanels().getTuningPanels().isPanelOpen());
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
}

TEST_F (KnownViewFixture, AToolPillNeverPressesAHeaderButtonUnderIt)
{
    auto& header = roll.getPointerRouter().getHeaderStripPresses();
    // The header button is given the whole tool row as its area, so the press at the centre falls
    // on both. The tool row has to win.
    const auto row = RollHeaderStripPresses::toolRowBounds (
        (float) roll.getWidth(), (float) roll.getViewport().getHeaderHeight(), getAppSettings().scale().getUiScale());
    header.areas.space = row;
    const auto p = row.getCentre();
    testsupport::treeMouseDown (roll, mouseEvent (roll, p, 0, 1, p));
    testsupport::treeMouseUp (roll, mouseEvent (roll, p, 0, 1, p));
    EXPECT_FALSE (header.spaceBarToHost);
}

TEST_F (KnownViewFixture, GridAndFeelButtonOpensTheGridMenuAndGhostCommandsAreOneStepAndOnePublish)
{
    roll.getPointerRouter().getHeaderStripPresses().areas.gridFeel = { 600.0f, 10.0f, 60.0f, 20.0f };
    const auto p = roll.getPointerRouter().getHeaderStripPresses().areas.gridFeel.getCentre();
    testsupport::treeMouseDown (roll, mouseEvent (roll, p, 0, 1, p));
    testsupport::treeMouseUp (roll, mouseEvent (roll, p, 0, 1, p));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    for (const int command : { gridmenu::unghostAll, gridmenu::deleteGhosts })
    {
        // Both rounds get three new ghost notes, because the first command leaves none behind for
        // the second to work on.
        for (const double start : { 1.0, 2.0, 3.0 })
            NoteEdits::setNoteGhosted (store, NoteEdits::addNoteAt (store, 60, start, 1.0), true);

        roll.getWorkingCopy().syncNotesFromStore();
        // Read after the ghosts have been made, since making them also writes to the store.
        const int undoBefore = store.getNumUndoStates();
        const auto versionBefore = store.getVersion();
        roll.getCommands().getGridMenus().handleGridMenuResult (command);
        // Three notes are changed or deleted as one edit, so a single undo brings them all back.
        EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
        EXPECT_EQ (store.getVersion(), versionBefore + 1);
    }
}

TEST_F (KnownViewFixture, BottomPillsToggleSnappingWhileThePanelIsHidden)
{
    roll.setSize (1046, 588);
    juce::Image image (juce::Image::ARGB, 1046, 588, true);
    juce::Graphics g (image);
    // The pill bounds are asked for after the pills have been painted at this size. Painting their
    // layer alone is enough for that.
    for (const auto& layer : roll.getPaintPass().getLayers().getLayers())
        if (juce::String (layer.name) == "drawModePills")
            layer.paint (roll, g);
    const auto pill = roll.getPaintPass().getCanvasChrome().getModePills().getPillBounds (RollModePills::timeSnap);
    // An empty rectangle would send the presses below to a meaningless place, so the case stops
    // here.
    ASSERT_FALSE (pill.isEmpty());

    const bool before = roll.getSnapping().isTimeSnapEnabled();
    const int undoBefore = store.getNumUndoStates();
    const auto p = pill.getCentre();
    testsupport::treeMouseDown (roll, mouseEvent (roll, p, 0, 1, p));
    testsupport::treeMouseUp (roll, mouseEvent (roll, p, 0, 1, p));
    EXPECT_NE (roll.getSnapping().isTimeSnapEnabled(), before);

    // A right press on the same pill opens its menu and must not flip the switch back, so the
    // state stays the opposite of the first one.
    testsupport::treeMouseDown (roll, mouseEvent (roll, p, right, 1, p));
    testsupport::treeMouseUp (roll, mouseEvent (roll, p, right, 1, p));
    EXPECT_NE (roll.getSnapping().isTimeSnapEnabled(), before);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
}
} // namespace rolllanepressestest
