/*
 * Presses, drags and releases are sent through the roll's handlers at positions worked out from
 * beats and pitches, and the tests then look at what the press reached: the note store, the
 * selection, the status line or the gesture records. The fixture starts each test with one source
 * note whose curve has two points, and tests that add notes to the store sync the working copy
 * before pressing. Several tests check which of two candidates takes a press, such as a join or
 * the note area, a box or a note, a mode's end or the Pencil. Others check that state is cleared
 * and that an edit costs one undo step.
 */
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHoldErase.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollWidgetPresses.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

namespace rollwidgetpressestest
{
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;
constexpr int altKey = juce::ModifierKeys::altModifier;
constexpr int shiftKey = juce::ModifierKeys::shiftModifier;
constexpr int ctrlKey = juce::ModifierKeys::ctrlModifier;

/** The known view (31.25 px a beat from x 46, pitch 60's row centre at y 338) with mouse presses sent through the
    roll's own handlers; a flat-curved source note at pitch 60 over beats 0..2.
*/
class WidgetPressesFixture : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        source = NoteEdits::addNoteAt (store, 60, 0.0, 2.0);
        // The points lie at the note's start and end and get the indices 0 and 1. Selecting {
        // source, 1 } therefore means the source's end point.
        NoteEdits::setPitchPoints (store, source, { point (0.0, 0.0), point (1.0, 0.0) });
        roll.getWorkingCopy().syncNotesFromStore();
    }

    void TearDown() override
    {
        // A right press may leave a popup menu open, so menus are dismissed before the base
        // fixture's own teardown.
        juce::PopupMenu::dismissAllActiveMenus();
        KnownViewFixture::TearDown();
    }

    // The left button is added unless mods holds the right one, so altKey alone means Alt + left.
    // The mouse-down position equals pos in drags and releases as well, so these events carry no
    // drag distance of their own and the roll has to remember where the press was.
    juce::MouseEvent eventAt (juce::Point<float> pos, int mods)
    {
        const auto time = juce::Time (serial);
        const int buttons = (mods & rightButton) != 0 ? 0 : leftButton;
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                                 juce::ModifierKeys (buttons | mods), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, time,
                                 pos, time, 1, false);
    }

    // Moves the clock on by one millisecond, so each press has its own time. The drags and the
    // release that follow share it.
    void press (juce::Point<float> p, int mods = 0)
    {
        ++serial;
        testsupport::treeMouseDown (roll, eventAt (p, mods));
    }

    void dragTo (juce::Point<float> p, int mods = 0) { testsupport::treeMouseDrag (roll, eventAt (p, mods)); }

    void release (juce::Point<float> p, int mods = 0) { testsupport::treeMouseUp (roll, eventAt (p, mods)); }

    void click (juce::Point<float> p, int mods = 0)
    {
        press (p, mods);
        release (p, mods);
    }

    // Beat 2 gives x 108.5. In yAt a row is 20 px high and y falls as the pitch rises, so pitch 62
    // gives 298.
    static float xAt (double beat) { return 46.0f + 31.25f * (float) beat; }
    static float yAt (int pitch) { return 338.0f - 20.0f * (float) (pitch - 60); }

    juce::String status() { return roll.getStatusLine().read(); }

    const RollGesture& gesture() { return roll.getPointerRouter().inspectRecords(); }

    int source = -1;
    juce::int64 serial = 3000000;
};

//==============================================================================
struct JoinCase
{
    const char* name;
    double targetStart; ///< a two-beat note at pitch 62
    float pressOffsetPx; ///< from the target's start x
    // Whether the source's end point is selected before the press, which the join depends on.
    bool lastPointSelected;
    // At most one of joins and refused is set. With both false, the press is expected to pass on
    // to the note area.
    bool joins;
    bool refused;
};

class AltClickJoin
    : public WidgetPressesFixture
    , public ::testing::WithParamInterface<JoinCase>
{
};

TEST_P (AltClickJoin, JoinsOnlyFromTheSourceEndOntoTheFrontOfALaterNote)
{
    const auto& c = GetParam();
    const int target = NoteEdits::addNoteAt (store, 62, c.targetStart, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ source });
    roll.getSelection().setPrimaryId (source);

    if (c.lastPointSelected)
        roll.getSelection().setPoints ({ { source, 1 } });

    // Taken after both notes are in place and just before the press, so any difference afterwards
    // comes from the press.
    const auto selectedBefore = roll.getSelection().getPoints();
    const auto notesBefore = store.copyNotes();
    // The two-beat target is 62.5 px wide, so its first third ends about 20.8 px in. An offset of
    // 5 px falls inside it and 40 px falls beyond it.
    const juce::Point<float> at { xAt (c.targetStart) + c.pressOffsetPx, yAt (62) };

    // There is no release before the checks, so the join or the refusal has to happen on the press
    // itself.
    press (at, altKey);

    EXPECT_EQ (status() == RollWidgetPresses::joinRefusedText, c.refused);
    EXPECT_EQ (status() == RollWidgetPresses::joinedText, c.joins);

    if (c.joins)
    {
        ASSERT_EQ ((int) store.copyNotes().size(), 1);
        const auto joined = store.copyNotes().front();
        EXPECT_EQ (roll.getSelection().getNoteIds(), std::set<int> { joined.id });
        EXPECT_EQ (roll.getSelection().getPrimaryId(), joined.id);
        EXPECT_FALSE (roll.getSelection().hasPoints());
        // The joined note runs from the source's start to the target's end, with any gap taken in:
        // beats 0..5 for a target at 3, 0..4 for one at 2.
        EXPECT_NEAR (joined.start, 0.0, 1.0e-9);
        EXPECT_NEAR (joined.start + joined.length, c.targetStart + 2.0, 1.0e-9);
        EXPECT_EQ (store.getNumUndoStates(), 1);
        store.undo();
        EXPECT_EQ (store.copyNotes(), notesBefore) << "one undo step gives both notes back";
    }
    else if (c.refused)
    {
        EXPECT_EQ (store.copyNotes(), notesBefore);
        EXPECT_EQ (roll.getSelection().getPoints(), selectedBefore) << "the selection is kept";
        EXPECT_FALSE (store.canUndo());
    }
    else
    {
        // The press went on to the note area: the notes are still two
        release (at, altKey);
        EXPECT_EQ ((int) store.copyNotes().size(), 2);
        EXPECT_NE (NoteEdits::findNote (store, target), std::nullopt);
    }
}

// Touching notes join, as a start at beat 2 is not before the source's end. The earlier note
// starts at beat 1, inside the source's time, and is refused with a message. The other two rows
// fail a condition of the gesture and give neither text. The lambda turns each name into the
// test's suffix, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (Table, AltClickJoin,
                          ::testing::Values (JoinCase { "frontThird", 3.0, 5.0f, true, true, false },
                                             JoinCase { "touching", 2.0, 5.0f, true, true, false },
                                             JoinCase { "backTwoThirds", 3.0, 40.0f, true, false, false },
                                             JoinCase { "earlierNote", 1.0, 5.0f, true, false, true },
                                             JoinCase { "noPointSelected", 3.0, 5.0f, false, false, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (WidgetPressesFixture, APencilClickOnTheCurveThenAltClickOnALaterNoteJoinsThem)
{
    NoteEdits::addNoteAt (store, 62, 3.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getToolState().currentTool = RollTool::pencil;

    // Nothing is selected by hand here. The click lands between the two curve points and selects
    // both, which includes the end point that the join needs.
    click ({ xAt (1.0), yAt (60) });
    ASSERT_EQ (roll.getSelection().getPoints(), (RollSelection::PointSet { { source, 0 }, { source, 1 } }));

    click ({ xAt (3.0) + 4.0f, yAt (62) }, altKey);
    EXPECT_EQ (status(), RollWidgetPresses::joinedText);
    EXPECT_EQ (store.copyNotes().size(), 1u);
}

//==============================================================================
TEST_F (WidgetPressesFixture, TheStretchBoxStaysForASelectedNoteAndShiftAndGoesOnAPressAway)
{
    roll.getSelection().setNoteIds ({ source });
    roll.getSelection().setPrimaryId (source);
    roll.getToolState().currentTool = RollTool::pencil;
    auto& transform = roll.getTools().getFreeTransform();
    transform.startStretch();
    testsupport::paintComponent (roll);
    ASSERT_TRUE (transform.isStretchMode());

    // Beat 1 at pitch 60 lies inside the selected source note.
    click ({ xAt (1.0), yAt (60) });
    EXPECT_TRUE (transform.isStretchMode()) << "a press on a selected note keeps the box";

    const juce::Point<float> away { xAt (12.0), yAt (66) };
    click (away, shiftKey);
    EXPECT_TRUE (transform.isStretchMode()) << "a Shift press keeps the box";

    // (the Shift press went on to the Pencil, which placed and selected a note there)
    const auto notesBefore = store.copyNotes();
    // notesBefore was copied after the Shift press, so its note is already counted. The Pencil is
    // still the tool and would place a note on this empty spot, so equal notes show that ending
    // the mode used up the press.
    click ({ xAt (20.0), yAt (56) });
    EXPECT_FALSE (transform.isStretchMode());
    EXPECT_EQ (store.copyNotes(), notesBefore) << "the press that ends the mode places nothing";
}

TEST_F (WidgetPressesFixture, ARightPressOnTheRecordArmPillLeavesTheCardAsItIs)
{
    auto& arms = roll.getPanels().getRecordArmPanel();
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    // The pill is drawn into a throwaway image before its bounds are read. The assertion below
    // stops the test if they are still empty, as the presses would then miss the pill.
    arms.drawRecArmPill (g, true, (float) roll.getWidth(), 88.0f, 0.0);
    const auto pill = arms.getPillBounds().getCentre();
    ASSERT_FALSE (arms.getPillBounds().isEmpty());

    press (pill, rightButton);
    EXPECT_FALSE (arms.recArmPanelOpen);
    // Closes the record modal before the left press, so that nothing the right press may have
    // opened can affect it.
    roll.getPanels().getRecordCards().closeMpeRecordModal();

    press (pill);
    EXPECT_TRUE (arms.recArmPanelOpen) << "a left press shows the card";
    // The press record names no note, so the pill took the press before the note area did.
    EXPECT_EQ (gesture().press().noteId, -1);
}

TEST_F (WidgetPressesFixture, AWidgetOverANoteTakesThePressBeforeTheNote)
{
    // The box selection of points (Ctrl + right) starts over a note instead of the note's right press
    ASSERT_TRUE (
        KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, juce::ModifierKeys (ctrlKey | rightButton)));
    // One point is selected beforehand, so that the clearing checked below can be seen.
    roll.getSelection().setPoints ({ { source, 0 } });
    press ({ xAt (1.0), yAt (60) }, ctrlKey | rightButton);

    EXPECT_TRUE (gesture().box().active);
    EXPECT_TRUE (gesture().box().selectsPoints);
    // A pending menu would mean that the note's own right press had taken the event.
    EXPECT_FALSE (gesture().rightPress().menuPending);
    EXPECT_FALSE (roll.getSelection().hasPoints()) << "without Shift the box starts afresh";
    release ({ xAt (1.0), yAt (60) }, ctrlKey | rightButton);
}

TEST_F (WidgetPressesFixture, TheRightButtonPointBoxSelectsThePointsItCovers)
{
    // Its points lie at beats 4, 5 and 6. The box spans beats 3.5..5.5 and pitches 64..58, so it
    // covers indices 0 and 1 but not 2, and the source's points at beats 0 and 2 stay outside.
    const int boxed = NoteEdits::addNoteAt (store, 60, 4.0, 2.0);
    NoteEdits::setPitchPoints (store, boxed, { point (0.0, 0.0), point (0.5, 1.0), point (1.0, 0.0) });
    roll.getWorkingCopy().syncNotesFromStore();

    press ({ xAt (3.5), yAt (64) }, ctrlKey | rightButton);
    dragTo ({ xAt (5.5), yAt (58) }, ctrlKey | rightButton);
    release ({ xAt (5.5), yAt (58) }, ctrlKey | rightButton);

    EXPECT_EQ (roll.getSelection().getPoints(), (RollSelection::PointSet { { boxed, 0 }, { boxed, 1 } }));
    // Selecting points is not an edit, so it must leave nothing to undo.
    EXPECT_FALSE (store.canUndo());
}

TEST_F (WidgetPressesFixture, APlainPressOnASegmentSelectsItsEndPointsOnRelease)
{
    roll.getToolState().currentTool = RollTool::pencil;
    // The Pencil is active, yet the click on the curve must select the segment's two ends and not
    // add a note, hence the count below.
    click ({ xAt (1.0), yAt (60) });

    EXPECT_EQ (roll.getSelection().getPoints(), (RollSelection::PointSet { { source, 0 }, { source, 1 } }));
    EXPECT_EQ ((int) store.copyNotes().size(), 1);
}

TEST_F (WidgetPressesFixture, TheHoldKeySweepErasesFromThePressInOneUndoStep)
{
    const int other = NoteEdits::addNoteAt (store, 64, 0.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    auto& hold = roll.getTools().getHoldErase();
    // No real key is held during the test, so the keyboard query is replaced by one that reports
    // the key as down. The line at the end puts the real query back.
    hold.keyIsDown = [] (int) { return true; };
    hold.begin ('E');

    press ({ xAt (1.0), yAt (64) });
    // Checked before the release: the note under the press goes at once, without any drag.
    EXPECT_EQ (NoteEdits::findNote (store, other), std::nullopt);
    EXPECT_TRUE (gesture().erase().strokeActive);
    release ({ xAt (1.0), yAt (64) });

    EXPECT_EQ ((int) store.copyNotes().size(), 1);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    // The hold is ended while the replaced query is still in place, and the real one returns after
    // it.
    hold.end();
    hold.keyIsDown = [] (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); };
}

TEST_F (WidgetPressesFixture, APressClearsTheDragsALostReleaseLeftSet)
{
    const struct
    {
        const char* what;
        juce::Point<float> at; ///< where the Pencil's drag whose release is lost starts on the plain note
        // Tells the two drags apart: the press at beat 5 hits the body, the one 2 px before beat 6
        // the end grip.
        bool resizes;
    } cases[] = {
        { "a move of the note's body", { xAt (5.0), yAt (64) }, false },
        { "a resize at the note's end", { xAt (6.0) - 2.0f, yAt (64) }, true },
    };

    // A plain note beside the source, with no curve points at its ends
    NoteEdits::addNoteAt (store, 64, 4.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        roll.getToolState().currentTool = RollTool::pencil;
        press (c.at);
        dragTo (c.at.translated (8.0f, 0.0f)); // a grip's press becomes the resize once it has moved 4 px
        const auto armed = roll.getPointerRouter().getGestureQueries();
        // Makes sure that the expected drag is really running. Without this, the checks for
        // cleared state below would also pass if no drag had ever started.
        ASSERT_EQ (armed.isNoteResizeRunning(), c.resizes);
        ASSERT_EQ (armed.isNoteDragRunning() || armed.isNoteResizeRunning(), true);

        // The release never comes: the next press, with another tool and far from the note, clears what it left
        roll.getToolState().currentTool = RollTool::point;
        // A second press with no release between, at an empty spot. The Point tool is chosen so
        // that this press does not start a new Pencil drag.
        press ({ xAt (20.0), yAt (66) });

        EXPECT_FALSE (gesture().noteDrags().noteMove.active);
        EXPECT_FALSE (gesture().noteDrags().resize.active);
        // Besides the active flag, the note id must return to -1, so that the old resize no longer
        // names a note.
        EXPECT_EQ (gesture().noteDrags().resize.noteId, -1);
        EXPECT_FALSE (gesture().curveDrags().handleDrag.active);
        // Ends the second press, so that the next case does not start with a button still down.
        release ({ xAt (20.0), yAt (66) });
    }
}

} // namespace rollwidgetpressestest
