/*
 * Drives a piano roll with synthetic mouse events and checks the notes, selection, undo steps and
 * gesture records that are left afterwards. A test writes notes straight into the shared
 * NoteSequence, syncs the roll's working copy, and then sends a press, perhaps a drag, and a
 * release to the roll or its pointer router. The order matters: a store change made behind the
 * roll's back, an undo included, needs a sync before the roll is used again, and a drag or release
 * acts on what the press armed. Most gestures are judged by comparing note shapes before and after
 * and by counting the undo steps taken.
 */
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/design/RollDesignPanelHits.h"
#include "ui/roll/document/RollLinkedNotes.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace pianorollreleasetest
{
namespace
{
// A fixed moment in milliseconds, so that the time a button was held is an exact difference
// between two events and does not depend on the clock of the machine.
const juce::Time pressTime { (juce::int64) 1'700'000'000'000 };

/** An event at pos whose button went down at down; released afterMs milliseconds after the press. */
juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> down, juce::Point<float> pos, int mods,
                             juce::int64 afterMs = 0)
{
    const juce::Time now (pressTime.toMilliseconds() + afterMs);
    // The click count is 1 and the five zeros are pressure, orientation, rotation and tilt. The
    // last argument marks the event as dragged as soon as pos differs from down, even by a pixel,
    // so ignoring a small movement is left to the roll.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (mods), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, pressTime, 1, down != pos);
}

// Plain ints, so that the tests can join them with | and gesture() can mask the buttons off again.
constexpr int left = juce::ModifierKeys::leftButtonModifier;
constexpr int right = juce::ModifierKeys::rightButtonModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;

// What a test compares of a note: row, start and length. The id is left out, and the doubles are
// compared exactly, so an undo has to bring back the very same values and not merely close ones.
struct NoteShape
{
    int pitch;
    double start, length;
    bool operator== (const NoteShape& o) const { return pitch == o.pitch && start == o.start && length == o.length; }
};

// Returns the store's notes ordered by start, then pitch, then length, so that two snapshots
// compare equal whatever order the store holds the notes in. Tests also index into the result,
// which puts a copy placed later in time after its source.
std::vector<NoteShape> shapesOf (const NoteSequence& store)
{
    std::vector<NoteShape> out;

    for (const auto& n : store.copyNotes())
        out.push_back ({ n.pitch, n.start, n.length });

    std::sort (out.begin(), out.end(),
               [] (const NoteShape& a, const NoteShape& b)
               { return std::tie (a.start, a.pitch, a.length) < std::tie (b.start, b.pitch, b.length); });
    return out;
}
} // namespace

/** A 1046 x 588 roll (1000 px of note area, 20 px rows) at 30 px per beat. */
class PianoRollReleaseFixture : public ::testing::Test
{
protected:
    // The size comes first because the zoom is worked out from the width of the note area. With
    // beat 0 at the left edge and 30 px per beat, a beat lies at x = 46 + 30 * beat, so beat 4 is
    // at 166.
    void SetUp() override
    {
        roll.setSize (1046, 588);
        changeView (roll, [&] (RollViewport& view) { view.setScrollRow (40.0f); });
        changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (0.0f); });
        setPixelsPerBeat (30.0f);
    }

    // dismissAllActiveMenus() tells whether a menu was open, so the 20 ms of message loop are
    // spent only after a test that left one.
    void TearDown() override
    {
        // A menu a press opened goes, and the message loop deletes its window (until then it still counts as
        // active), so that no later test of the process runs under it
        if (juce::PopupMenu::dismissAllActiveMenus())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // Turns pixels per beat into the view's horizontal zoom, where a zoom of 1 fits the whole
    // timeline into the note area. In a 1000 px area, 30 px per beat needs a zoom of 0.03 times
    // the timeline's beats. The check afterwards catches a view that did not take the zoom, which
    // would make the pixel distances in the tests meaningless.
    void setPixelsPerBeat (float ppb)
    {
        changeView (roll,
                    [&] (RollViewport& view) {
                        view.setZoomX (ppb * (float) roll.getViewport().getTimelineBeats()
                                       / roll.getViewport().getNoteArea().getWidth());
                    });
        ASSERT_NEAR (roll.getViewport().getPixelsPerBeat(), ppb, 1.0e-3f);
    }

    // Gives whole pixels: the beat's x, rounded, and the middle of the note's row, rounded down.
    // Beat 3 at 30 px per beat gives x = 136. It reads the current view, so call it after any
    // change of zoom or scroll. Tests that probe an edge use beatToX directly, to keep the
    // fraction.
    juce::Point<float> at (double beat, int noteNumber) const
    {
        return { std::round (roll.getViewport().beatToX (beat)),
                 std::floor (roll.getViewport().noteNumberToY (noteNumber)
                             + roll.getViewport().getRowHeight() * 0.5f) };
    }

    // Writes to the store directly and then syncs the working copy, so that the roll knows the
    // note before the next press. The tests rely on this taking no undo step: several pass 0 as
    // the starting count right after adding notes.
    int addNote (int pitch, double start, double length)
    {
        const int id = NoteEdits::addNoteAt (store, pitch, start, length);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    /** A whole gesture through the component's own handlers: press, optional drag, release. */
    void gesture (juce::Point<float> from, juce::Point<float> to, int mods = left)
    {
        // A press on a note goes straight to the note press; elsewhere through the press dispatch
        const auto down = mouseEvent (roll, from, from, mods);

        // pressOnNote acts on the press as well as testing for a note, so it is called once, and
        // its false result is what sends the same press on through the component tree.
        if (! roll.getPointerRouter().getCanvasPresses().pressOnNote (down))
            testsupport::treeMouseDown (roll, down);

        if (to != from)
            testsupport::treeMouseDrag (roll, mouseEvent (roll, from, to, mods));

        // The buttons are up in a release event, but a modifier key such as shift stays in it, as
        // if still held.
        testsupport::treeMouseUp (roll, mouseEvent (roll, from, to, mods & ~(left | right)));
    }

    /** Undo restores the shapes, with exactly the expected number of steps taken by the gesture. */
    void expectUndoRestores (const std::vector<NoteShape>& before, int undoBefore, int expectedSteps)
    {
        // An ASSERT in a helper leaves only the helper, so after a wrong count the undo loop is
        // skipped while the calling test goes on. With 0 expected steps nothing is undone and the
        // shapes must simply be unchanged.
        ASSERT_EQ (store.getNumUndoStates() - undoBefore, expectedSteps);

        for (int i = 0; i < expectedSteps; ++i)
            store.undo();

        EXPECT_TRUE (shapesOf (store) == before);
    }

    // The order of these members matters. folders takes its path from temp, and roll is built on
    // store; destruction runs the other way, so the roll goes before the store it edits and the
    // temporary folder goes last.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    NoteSequence store;
    PianoRollEditor roll { store };
};

//==============================================================================
TEST_F (PianoRollReleaseFixture, PlainClickOnANoteSelectsItAndLeavesNoUndoStep)
{
    const int a = addNote (60, 2.0, 2.0);
    const int b = addNote (64, 6.0, 2.0);
    // The other note starts out selected and primary, so the click has to replace the selection
    // and not just fill an empty one.
    roll.getSelection().setNoteIds ({ b });
    roll.getSelection().setPrimaryId (b);
    const auto before = shapesOf (store);

    // The release is 2 px right and 1 px down from the press, so gesture() sends a drag event too.
    // At 30 px per beat that is under 0.07 beats, and it must still count as a click.
    gesture (at (3.0, 60), at (3.0, 60).translated (2.0f, 1.0f));

    EXPECT_EQ (roll.getSelection().getNoteIds(), std::set<int> { a });
    EXPECT_EQ (roll.getSelection().getPrimaryId(), a);
    EXPECT_FALSE (roll.getPointerRouter().getGestureQueries().isNoteDragRunning());
    expectUndoRestores (before, 0, 0);
}

TEST_F (PianoRollReleaseFixture, MoveAndDuplicateDragsAreOneUndoStepEach)
{
    struct Case
    {
        int mods;
        size_t notesAfter;
    };

    for (const Case c : { Case { left, 1u }, Case { left | shift, 2u } })
    {
        SCOPED_TRACE (c.mods);
        NoteEdits::clearNotes (store);
        // Cleared after the notes, so that the count starts from 0 whatever emptying the store
        // recorded. Without it the second pass would inherit history from the first.
        store.clearUndoHistory();
        roll.getSelection().clearNotes();
        roll.getSelection().clearPrimary();
        addNote (60, 2.0, 2.0);
        const auto before = shapesOf (store);

        // The press is in the middle of the note at 2..4, away from its resize edges, and the drag
        // goes 60 px, which is 2 beats. Plain, it moves the one note; with shift it leaves the
        // original and adds a second.
        gesture (at (3.0, 60), at (5.0, 60), c.mods);

        EXPECT_FALSE (roll.getPointerRouter().getGestureQueries().isNoteDragRunning());
        ASSERT_EQ (NoteEdits::noteCount (store), (int) c.notesAfter);
        EXPECT_NE (shapesOf (store), before);
        expectUndoRestores (before, 0, 1);
    }
}

TEST_F (PianoRollReleaseFixture, ShiftPressAddsTheNoteToTheSelectionAndArmsADuplicate)
{
    const int a = addNote (60, 2.0, 2.0);
    const int b = addNote (64, 6.0, 2.0);
    roll.getSelection().setNoteIds ({ a });
    roll.getSelection().setPrimaryId (a);

    // Only the press is sent, with no drag or release. It may change the selection and mark a
    // duplicate as pending, but the store must not be touched yet, hence the 0 undo steps below.
    ASSERT_TRUE (roll.getPointerRouter().getCanvasPresses().pressOnNote (
        mouseEvent (roll, at (7.0, 64), at (7.0, 64), left | shift)));

    EXPECT_EQ (roll.getSelection().getNoteIds(), (std::set<int> { a, b }));
    EXPECT_EQ (roll.getSelection().getPrimaryId(), b);
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().noteMove.duplicatePending);
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

//==============================================================================
TEST_F (PianoRollReleaseFixture, EdgePressesArmResizeFromEitherEdgeAndTheSeamSplitsTouchingNotes)
{
    // Two touching notes on one row: 2..4 and 4..6 beats (the seam at x = 166)
    const int first = addNote (60, 2.0, 2.0);
    const int second = addNote (60, 4.0, 2.0);
    const float seam = roll.getViewport().beatToX (4.0);
    const float y = at (0.0, 60).y;

    // A press position, with the note whose resize it should arm and the edge it should take hold
    // of.
    struct Case
    {
        float x;
        int note;
        bool fromStart;
    };

    // At 30 px per beat the notes cover x = 106..166 and 166..226, so the presses fall at 107,
    // 165, 167 and 224. The middle two are only 2 px apart but belong to different notes: left of
    // the seam is the first note's end, right of it the second note's start.
    const Case cases[] = { { roll.getViewport().beatToX (2.0) + 1.0f, first, true },
                           { seam - 1.0f, first, false },
                           { seam + 1.0f, second, true },
                           { roll.getViewport().beatToX (6.0) - 2.0f, second, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        // The selection left by the previous press has to go, because a start edge can refuse to
        // resize while other notes are selected, as a later test checks.
        roll.getSelection().clearNotes();
        roll.getSelection().clearPrimary();

        ASSERT_TRUE (
            roll.getPointerRouter().getCanvasPresses().pressOnNote (mouseEvent (roll, { c.x, y }, { c.x, y }, left)));

        EXPECT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().resize.active);
        EXPECT_EQ (roll.getPointerRouter().inspectRecords().noteDrags().resize.noteId, c.note);
        EXPECT_EQ (roll.getPointerRouter().inspectRecords().noteDrags().resize.fromStart, c.fromStart);

        // A press on an edge that changes nothing leaves no undo step behind
        testsupport::treeMouseUp (roll, mouseEvent (roll, { c.x, y }, { c.x, y }, 0));
        EXPECT_FALSE (roll.getPointerRouter().inspectRecords().noteDrags().resize.active);
        EXPECT_EQ (store.getNumUndoStates(), 0);
    }
}

TEST_F (PianoRollReleaseFixture, StartEdgeToleranceFollowsTheNoteWidth)
{
    // 10 px wide: 3 px; 30 px: 4.5 px; 100 px: 6 px
    const std::pair<double, float> cases[] = { { 1.0 / 3.0, 3.0f }, { 1.0, 4.5f }, { 10.0 / 3.0, 6.0f } };

    // The note starts at x = 166. Each pass probes 0.01 px inside and 0.01 px outside the expected
    // reach to the left of the start, which pins the limit itself: the inner point finds the note,
    // the outer one gives -1 for no note.
    for (const auto& [length, tolerance] : cases)
    {
        SCOPED_TRACE (length);
        NoteEdits::clearNotes (store);
        const int id = addNote (60, 4.0, length);
        const float x = roll.getViewport().beatToX (4.0), y = at (0.0, 60).y;

        EXPECT_EQ (roll.getHitTest().noteStartEdgeAt (x - tolerance + 0.01f, y), id);
        EXPECT_EQ (roll.getHitTest().noteStartEdgeAt (x - tolerance - 0.01f, y), -1);
    }
}

TEST_F (PianoRollReleaseFixture, StartEdgeOfAnUnselectedNoteDoesNotResizeWhileOthersAreSelected)
{
    const int a = addNote (60, 2.0, 2.0);
    const int b = addNote (62, 6.0, 2.0);
    const int c = addNote (64, 10.0, 2.0);
    const int other = addNote (67, 14.0, 2.0);
    roll.getSelection().setNoteIds ({ a, b, c });
    roll.getSelection().setPrimaryId (a);

    // One pixel inside the start, at x = 467. The same offset arms a start resize in the edge test
    // above, where nothing is selected; here the three selected notes make the difference, and the
    // press only makes the pressed note primary.
    const auto p = juce::Point<float> (roll.getViewport().beatToX (14.0) + 1.0f, at (0.0, 67).y);
    ASSERT_TRUE (roll.getPointerRouter().getCanvasPresses().pressOnNote (mouseEvent (roll, p, p, left)));

    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().noteDrags().resize.active);
    EXPECT_EQ (roll.getSelection().getPrimaryId(), other);
}

//==============================================================================
TEST_F (PianoRollReleaseFixture, QuickRightClickDeletesTheNoteAndALongOneOpensTheMenu)
{
    struct Case
    {
        juce::int64 heldMs;
        bool deletes;
    };

    // The two cases stand on either side of the limit: 249 ms is still a quick click and deletes,
    // 250 ms is already a hold and opens the menu.
    for (const Case c : { Case { 249, true }, Case { 250, false } })
    {
        SCOPED_TRACE (c.heldMs);
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();
        const int id = addNote (60, 2.0, 2.0);
        roll.getSelection().setNoteIds ({ id });
        roll.getSelection().setPrimaryId (id);
        const auto before = shapesOf (store);
        const auto p = at (3.0, 60);

        // In the press-and-hold mode a right press on the note arms the hold at the press's time
        juce::uint32 clock = 1000;
        // The roll reads this clock instead of real time, so no test has to wait. The lambda
        // refers to a local variable, so the clock must be taken out again before the pass ends,
        // or the router would keep a dangling reference.
        roll.getPointerRouter().setHoldClock ([&clock] { return clock; });
        getAppSettings().setInt ("rightClickMode", 1, false);
        roll.handlePress (mouseEvent (roll, p, p, right));
        ASSERT_TRUE (roll.getPointerRouter().getGestureQueries().isNoteHoldArmed());
        // The clock and the release event's own time both advance by the same amount, so the two
        // agree on how long the button was held.
        clock += (juce::uint32) c.heldMs;
        roll.handleMouseRelease (mouseEvent (roll, p, p, 0, c.heldMs));
        roll.getPointerRouter().setHoldClock (nullptr);

        EXPECT_FALSE (roll.getPointerRouter().getGestureQueries().isNoteHoldArmed());
        EXPECT_EQ (NoteEdits::hasNote (store, id), ! c.deletes);
        EXPECT_EQ (roll.getSelection().getNoteIds().empty(), c.deletes);
        EXPECT_EQ (roll.getSelection().getPrimaryId(), c.deletes ? -1 : id);
        expectUndoRestores (before, 0, c.deletes ? 1 : 0);
        // The long hold's note menu is open; it goes, so that no later test runs under it
        EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), ! c.deletes);
    }
}

TEST_F (PianoRollReleaseFixture, BoxSelectsTheNotesItMeetsAndShiftAdds)
{
    // Pitches 73 down to about 55 on screen: the box's presses land on the notes' rows
    changeView (roll, [&] (RollViewport& view) { view.setScrollRow (54.0f); });
    const int a = addNote (60, 2.0, 1.0);
    const int b = addNote (62, 4.0, 1.0);
    const int far = addNote (72, 20.0, 1.0);

    // The box spans beats 1.5 to 5.5 and pitches 63 to 59. It meets the notes at pitch 60, beats
    // 2..3, and pitch 62, beats 4..5; the one at pitch 72 and beat 20 lies well outside.
    const auto boxFrom = at (1.5, 63);
    const auto boxTo = at (5.5, 59);

    // Shift is the box's modifier here: a press with it on empty canvas starts the box and keeps the selection
    const auto modifiersBefore = getAppSettings().getValue ("modifiers");
    // No delete is needed: the juce::var made from this pointer below holds a counted reference
    // and frees the object with the last one.
    auto* modifiers = new juce::DynamicObject();
    modifiers->setProperty ("highlightSelect", "shift");
    getAppSettings().setValue ("modifiers", juce::var (modifiers), false);
    const auto armBox = [&] { roll.handlePress (mouseEvent (roll, boxFrom, boxFrom, left | shift)); };

    armBox();
    // No drag event is sent, so the release position alone has to complete the box. Shift was down
    // at the press but is up here, and what counts for adding to the selection is the modifier at
    // the release.
    roll.handleMouseRelease (mouseEvent (roll, boxFrom, boxTo, 0));
    EXPECT_EQ (roll.getSelection().getNoteIds(), (std::set<int> { a, b }));

    // The box ended with its release: a second release selects nothing more
    roll.getSelection().setNoteIds ({ far });
    roll.handleMouseRelease (mouseEvent (roll, boxFrom, boxTo, 0));
    EXPECT_EQ (roll.getSelection().getNoteIds(), (std::set<int> { far }));

    armBox();
    // The same box as before, released with shift held: the notes it meets join the one already
    // selected.
    roll.handleMouseRelease (mouseEvent (roll, boxFrom, boxTo, shift));
    EXPECT_EQ (roll.getSelection().getNoteIds(), (std::set<int> { a, b, far }));
    EXPECT_EQ (store.getNumUndoStates(), 0);
    EXPECT_EQ (NoteEdits::noteCount (store), 3) << "the presses placed no note";
    // The settings are shared beyond this fixture, so the old value goes back. The checks in this
    // test are EXPECTs, which do not return early, so a failed one still reaches this line.
    getAppSettings().setValue ("modifiers", modifiersBefore, false);
}

//==============================================================================
TEST_F (PianoRollReleaseFixture, DuplicateButtonCopiesTheSpanAndTheSpanMovesOntoTheCopy)
{
    roll.getSnapping().setGridDivision (3, false, false);
    const int a = addNote (60, 0.0, 2.0);
    const int b = addNote (64, 2.0, 2.0);
    roll.getSelection().setNoteIds ({ a, b });
    // Fits the span to the selected notes: one at 0..2 and one at 2..4 give a span of 0..4.
    roll.getPointerRouter().getRepeatSpan().syncRepeatSpan();
    ASSERT_DOUBLE_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanStart, 0.0);
    ASSERT_DOUBLE_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanEnd, 4.0);
    const auto before = shapesOf (store);

    // A click on the button (the painter stores its rectangle)
    roll.getPointerRouter().getRepeatSpan().repeatSpanDuplicateRect = { 300.0f, 100.0f, 20.0f, 20.0f };
    const juce::Point<float> button { 310.0f, 110.0f };
    ASSERT_TRUE (roll.getPointerRouter().getRepeatSpan().pressRepeatSpan (mouseEvent (roll, button, button, left)));
    // Released 3 px from the press, at x = 313, which is still on the button's 300..320, so it
    // counts as a click.
    testsupport::treeMouseUp (roll, mouseEvent (roll, button, button.translated (3.0f, 0.0f), 0));

    const auto after = shapesOf (store);
    ASSERT_EQ (after.size(), 4u);
    // The span is 4 beats long, so each copy starts 4 beats after its source: 0 becomes 4 and 2
    // becomes 6. Sorted by start, the copies are the last two shapes.
    EXPECT_TRUE ((after[2] == NoteShape { 60, 4.0, 2.0 }));
    EXPECT_TRUE ((after[3] == NoteShape { 64, 6.0, 2.0 }));
    EXPECT_EQ (roll.getSelection().getNoteIds().size(), 2u);
    EXPECT_EQ (roll.getSelection().getNoteIds().count (a), 0u);
    EXPECT_DOUBLE_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanStart, 4.0);
    EXPECT_DOUBLE_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanEnd, 8.0);
    expectUndoRestores (before, 0, 1);
}

TEST_F (PianoRollReleaseFixture, WidenedSpanLeavesAGapAndCopiesBeforeStopAtBeatZero)
{
    roll.getSnapping().setGridDivision (3, false, false);
    const int a = addNote (60, 6.0, 2.0);
    roll.getSelection().setNoteIds ({ a });
    roll.getPointerRouter().getRepeatSpan().syncRepeatSpan();
    ASSERT_DOUBLE_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanStart, 6.0);
    ASSERT_DOUBLE_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanEnd, 8.0);
    // Beat 0 limits the copies that fit before: the span 6..8 is 2 beats long, so there is room
    // for those starting at 4, 2 and 0.
    EXPECT_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanCopiesBefore(), 3);

    // A negative count copies towards beat 0. Ten are asked for and three fit, which makes 4 notes
    // with the original, all in one undo step.
    roll.getPointerRouter().getRepeatSpan().makeRepeatCopies (-10);
    EXPECT_EQ (NoteEdits::noteCount (store), 4);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // Three copies before: the last one at beat 0, and the span stands on it
    EXPECT_DOUBLE_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanStart, 0.0);

    // Dragging the end handle one beat wider makes copies start every 3 beats
    store.undo();
    // The undo took the copies out of the store only. The working copy, the selection and the span
    // have to be brought back to the original note before the handle is used.
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ a });
    roll.getPointerRouter().getRepeatSpan().syncRepeatSpan();
    roll.getPointerRouter().getRepeatSpan().repeatSpanEndHandleRect = { 400.0f, 100.0f, 6.0f, 20.0f };
    const juce::Point<float> handle { 403.0f, 110.0f };
    // Beat 9 is at x = 316, left of the handle rectangle placed at 400, and yet the span has to
    // grow. The end therefore follows the beat under the pointer, not the distance dragged since
    // the press.
    const juce::Point<float> to { roll.getViewport().beatToX (9.0), 110.0f };
    ASSERT_TRUE (roll.getPointerRouter().getRepeatSpan().pressRepeatSpan (mouseEvent (roll, handle, handle, left)));
    roll.getPointerRouter().getRepeatSpan().dragRepeatSpan (mouseEvent (roll, handle, to, left));
    testsupport::treeMouseUp (roll, mouseEvent (roll, handle, to, 0));
    ASSERT_DOUBLE_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanEnd, 9.0);

    // The span is now 6..9 while the note still ends at 8, so the copy starts 3 beats on, at 9,
    // after a gap of one beat.
    roll.getPointerRouter().getRepeatSpan().makeRepeatCopies (1);
    const auto shapes = shapesOf (store);
    ASSERT_EQ (shapes.size(), 2u);
    EXPECT_DOUBLE_EQ (shapes[1].start, 9.0);
}

TEST_F (PianoRollReleaseFixture, SpanFitsToNearbyGridLines)
{
    roll.getSnapping().setGridDivision (3, false, false);
    ASSERT_DOUBLE_EQ (roll.getContext().getGridStepBeats(), 0.25);

    // 0.02 after a line and 0.05 before one snap to it; 0.1 before a line takes the line below
    const std::pair<double, double> cases[] = { { 2.02, 2.0 }, { 1.95, 2.0 }, { 1.9, 1.75 } };

    for (const auto& [start, expected] : cases)
    {
        SCOPED_TRACE (start);
        NoteEdits::clearNotes (store);
        roll.getSelection().setNoteIds ({ addNote (60, start, 1.5) });
        // Drops the ids kept from the pass before, so that each start is fitted with nothing
        // carried over.
        roll.getPointerRouter().getRepeatSpan().repeatSpanNoteIds.clear();
        roll.getPointerRouter().getRepeatSpan().syncRepeatSpan();
        EXPECT_NEAR (roll.getPointerRouter().getRepeatSpan().repeatSpanStart, expected, 1.0e-9);
    }
}

TEST_F (PianoRollReleaseFixture, CopiedLeadKeepsItsAttachedNotesTiedWithinEachCopy)
{
    const int lead = addNote (60, 0.0, 1.0);
    const int follower = addNote (67, 0.0, 1.0);
    // Both notes of the attached pair are selected, so each copy holds a lead and a follower of
    // its own.
    roll.getSelection().setNoteIds ({ lead, follower });
    roll.getCommands().getNoteMenu().getLinkedNotes().attachSelectedNotesTo (lead, true);
    roll.getPointerRouter().getRepeatSpan().syncRepeatSpan();

    roll.getPointerRouter().getRepeatSpan().makeRepeatCopies (2);

    std::map<int, std::set<double>> startsByKey;

    // A lead is filed under its own attachKey and an attached note under the key in attachedTo, so
    // a pair shares one entry. The original and two copies must give 3 keys with a single start
    // each. A copied follower still tied to the first lead would put a second start under that
    // lead's key.
    for (const auto& n : store.copyNotes())
        startsByKey[n.attachKey > 0 ? n.attachKey : n.attachedTo].insert (n.start);

    ASSERT_EQ (startsByKey.size(), 3u);

    for (const auto& [key, starts] : startsByKey)
        EXPECT_EQ (starts.size(), 1u) << "key " << key;
}

//==============================================================================
TEST_F (PianoRollReleaseFixture, LinkedNotesShareTheLeadsLengthAndAttachedNotesFollowTheLead)
{
    const int a = addNote (60, 0.0, 1.0);
    const int b = addNote (64, 4.0, 3.0);
    roll.getSelection().setNoteIds ({ a, b });
    roll.getCommands().getNoteMenu().getLinkedNotes().linkNotesAsSmartCopies (a);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // The group takes the note the command was given
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, b)->length, 1.0);
    // A copy of the note is changed and then put back by id. The linked note follows from the
    // store's replacement alone, with no roll command involved.
    auto edited = *NoteEdits::findNote (store, a);
    edited.length = 2.0;
    store.replaceNoteById (edited);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, b)->length, 2.0);

    // Attach: the menu shows the lead's notes and toggles follow-pitch for all of them
    const int c = addNote (67, 8.0, 1.0);
    roll.getSelection().setNoteIds ({ a, c });
    roll.getCommands().getNoteMenu().getLinkedNotes().attachSelectedNotesTo (a, false);
    roll.getWorkingCopy().syncNotesFromStore();
    // Being linked is not being attached: b shares the length of a, but only c counts among the
    // attached notes.
    EXPECT_EQ (NoteEdits::withAttachedNotes (store, { a }), (std::set<int> { a, c }));

    juce::PopupMenu menu;
    RollLinkedNotes::AttachedNotesMenuState state;
    // Fills the state as well as the menu. The result handler below works from that state, so the
    // test can pass it a menu result without showing the menu.
    ASSERT_TRUE (roll.getCommands().getNoteMenu().getLinkedNotes().buildAttachedNotesMenu (a, menu, state));
    EXPECT_TRUE (state.isLead);
    EXPECT_EQ (state.attachedIds, std::vector<int> { c });

    // Read here instead of assumed, since the link and attach commands above have already taken
    // steps of their own.
    const int undoBefore = store.getNumUndoStates();
    roll.getCommands().getNoteMenu().getLinkedNotes().handleAttachedNotesMenuResult (state, 3);
    EXPECT_TRUE (NoteEdits::findNote (store, c)->attachFollowsPitch);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    // Selecting changes no note and takes no undo step
    roll.getCommands().getNoteMenu().getLinkedNotes().handleAttachedNotesMenuResult (state, 5);
    EXPECT_EQ (roll.getSelection().getNoteIds(), (std::set<int> { a, c }));
    EXPECT_EQ (roll.getSelection().getPrimaryId(), a);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
}

TEST_F (PianoRollReleaseFixture, LinkingFewerThanTwoNotesTakesNoUndoStep)
{
    const int a = addNote (60, 0.0, 1.0);
    roll.getSelection().setNoteIds ({ a });
    roll.getCommands().getNoteMenu().getLinkedNotes().linkNotesAsSmartCopies (a);
    // One note makes no group, so its stackGroup stays 0 and the command must back out before
    // recording anything.
    EXPECT_EQ (NoteEdits::findNote (store, a)->stackGroup, 0);
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

TEST_F (PianoRollReleaseFixture, ReleaseMovesALinkedPrimaryByTheWholeSemitonesItsCurveStartsAt)
{
    struct Case
    {
        int pitch;
        double firstValue;
        int expectedPitch;
        double expectedValue;
    };

    // A curve starting at 2.4 on pitch 60 moves the note 2 semitones up to 62 and keeps 0.4 in the
    // curve. On pitch 126 a start of 3.0 has room for only 1 semitone below the top pitch of 127,
    // so 2.0 stays in the curve and the sounding pitch is unchanged.
    const Case cases[] = { { 60, 2.4, 62, 0.4 }, { 126, 3.0, 127, 2.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pitch);
        NoteEdits::clearNotes (store);
        const int a = addNote (c.pitch, 0.0, 1.0);
        // Needed because linking takes at least two notes; its own pitch is not checked.
        const int b = addNote (40, 2.0, 1.0);
        roll.getSelection().setNoteIds ({ a, b });
        roll.getCommands().getNoteMenu().getLinkedNotes().linkNotesAsSmartCopies (a);
        NoteEdits::setPitchPoints (store, a, { CurvePoint (0.0, c.firstValue), CurvePoint (1.0, c.firstValue) });
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setPrimaryId (a);

        const juce::Point<float> p { 900.0f, 400.0f };
        // A release with no press before it: the adjustment belongs to the release itself and
        // applies to the primary note, wherever the pointer is.
        roll.handleMouseRelease (mouseEvent (roll, p, p, 0));

        const auto note = NoteEdits::findNote (store, a);
        EXPECT_EQ (note->pitch, c.expectedPitch);
        EXPECT_NEAR (note->pitchPoints.front().value, c.expectedValue, 1.0e-9);
    }
}

//==============================================================================
TEST_F (PianoRollReleaseFixture, ReleaseEndsThePencilDrawOfAPlacedNote)
{
    // Once as a plain click and once with a drag of 45 px, 1.5 beats. Both must end with one note
    // and one undo step, so the drag adds no step to the one taken by the press.
    for (const float dragBy : { 0.0f, 45.0f })
    {
        SCOPED_TRACE (dragBy);
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();

        // The Pencil's press on empty canvas places a note: its one undo step and an armed draw
        const auto p = at (2.0, 60);
        roll.getWorkingCopy().syncNotesFromStore();
        roll.handlePress (mouseEvent (roll, p, p, left));
        ASSERT_EQ (NoteEdits::noteCount (store), 1);
        ASSERT_EQ (store.getNumUndoStates(), 1);

        if (dragBy > 0.0f)
            testsupport::treeMouseDrag (roll, mouseEvent (roll, p, p.translated (dragBy, 0.0f), left));

        testsupport::treeMouseUp (roll, mouseEvent (roll, p, p.translated (dragBy, 0.0f), 0));

        EXPECT_EQ (NoteEdits::noteCount (store), 1);
        EXPECT_EQ (toInt (roll.getPointerRouter().inspectRecords().getDragMode()), 0);
        expectUndoRestores ({}, 0, 1);

        // A later drag without a press draws nothing
        roll.getWorkingCopy().syncNotesFromStore();
        testsupport::treeMouseDrag (roll, mouseEvent (roll, p, at (9.0, 64), left));
        EXPECT_EQ (NoteEdits::noteCount (store), 0);
        EXPECT_EQ (store.getNumUndoStates(), 0);
    }
}

TEST_F (PianoRollReleaseFixture, AClickOnEmptyCanvasPlacesOneNoteOfTheLastLengthAtEveryZoomInOneUndoStep)
{
    roll.getSnapping().setGridDivision (1, false, false); // beats

    struct Case
    {
        float pixelsPerBeat;
        double lastLength;
        float moveBy; // px between press and release
        double start; // of the note after the release
    };

    // The press places the note; the release neither adds a second one nor gives it a length of its own. A press
    // that becomes a drag carries its note along
    const Case cases[] = {
        { 60.0f, 1.0, 0.0f, 5.0 }, { 30.0f, 1.0, 0.0f, 5.0 }, { 10.0f, 1.0, 0.0f, 5.0 },  { 60.0f, 0.75, 3.0f, 5.0 },
        { 30.0f, 2.0, 0.0f, 5.0 }, { 30.0f, 1.0, 4.0f, 5.0 }, { 30.0f, 1.0, 60.0f, 7.0 }, { 10.0f, 0.5, 30.0f, 8.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pixelsPerBeat) + " px per beat, moved " + juce::String (c.moveBy) + " px");
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().clearNotes();
        // The zoom comes before the press point is worked out, since at() depends on it.
        setPixelsPerBeat (c.pixelsPerBeat);
        roll.getToolState().noteLengthSetting = c.lastLength;

        const auto p = at (5.2, 67);
        // The press at beat 5.2 snaps back to 5. At 30 px per beat a move of 60 px is 2 beats and
        // ends at 7; at 10 px per beat 30 px is 3 beats and ends at 8. Moves of 3 or 4 px stay
        // under a seventh of a beat and leave the note at 5.
        gesture (p, p.translated (c.moveBy, 0.0f));

        const auto notes = store.copyNotes();
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes.front().pitch, 67);
        EXPECT_DOUBLE_EQ (notes.front().start, c.start);
        EXPECT_DOUBLE_EQ (notes.front().length, c.lastLength);
        EXPECT_EQ (roll.getSelection().getNoteIds(), std::set<int> { notes.front().id });
        EXPECT_EQ (roll.getSelection().getPrimaryId(), notes.front().id);
        EXPECT_EQ (toInt (roll.getPointerRouter().inspectRecords().getDragMode()), 0);
        EXPECT_FALSE (roll.getPointerRouter().inspectRecords().isClickAddPending());
        expectUndoRestores ({}, 0, 1);
    }
}

TEST_F (PianoRollReleaseFixture, StartEdgePrefersTheSelectedNoteAndDesignControlsMustBeInSight)
{
    // Both notes lie on one row and start at the same beat, so their start edges coincide and
    // position cannot tell them apart. The first one wins while nothing is selected; selecting the
    // other turns the choice around.
    const int low = addNote (60, 4.0, 2.0);
    const int high = addNote (60, 4.0, 1.0);
    const auto p = juce::Point<float> (roll.getViewport().beatToX (4.0), at (0.0, 60).y);
    EXPECT_EQ (roll.getHitTest().noteStartEdgeAt (p.x, p.y), low);

    roll.getSelection().setNoteIds ({ high });
    EXPECT_EQ (roll.getHitTest().noteStartEdgeAt (p.x, p.y), high);

    // The second rectangle is empty. It must catch no point, not even its own corner at 0, 0,
    // which the last check probes.
    roll.getPanels().getDesignPanelHits().fixedControls = { { 10.0f, 10.0f, 20.0f, 20.0f }, {} };
    roll.getPanels().getDesignPanelHits().bodyControls = { { 10.0f, 100.0f, 50.0f, 20.0f } };
    // Shows y = 50..110 of the body, while its control covers 100..120, so a point at 105 hits and
    // one at 115 does not. The fixed control at y = 10..30 lies outside this area and still hits,
    // so the limit applies to body controls alone.
    roll.getPanels().getDesignPanelHits().bodyVisible = { 0.0f, 50.0f, 100.0f, 60.0f };
    EXPECT_TRUE (roll.getPanels().getDesignPanelHits().controlAt (15.0f, 15.0f));
    EXPECT_TRUE (roll.getPanels().getDesignPanelHits().controlAt (15.0f, 105.0f));
    EXPECT_FALSE (roll.getPanels().getDesignPanelHits().controlAt (15.0f, 115.0f)); // scrolled below the visible body
    EXPECT_FALSE (roll.getPanels().getDesignPanelHits().controlAt (0.0f, 0.0f));
}
} // namespace pianorollreleasetest
