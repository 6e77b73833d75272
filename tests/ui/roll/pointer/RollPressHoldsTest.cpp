/*
 * Checks what happens when a button is held still on a note, a pitch point or a curve segment: a
 * held right press opens a menu, and a held left press on a segment turns into the stretch box.
 * Time is under the tests' control: the fixture gives the router a clock that reads a plain field,
 * and tickAt() sets that field and then runs the hold steps. A typical case presses, ticks to just
 * under or exactly at the limit, looks at the open menus and records, and then releases to see
 * that the hold and the quick click do not both act.
 */
#include "ui/roll/pointer/RollPressHolds.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace rollpressholdstest
{
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;

// The event time is a constant, since the holds here are measured on the fixture's clock and not
// by the event's own stamps. mods is 0 for a release, when no button is down any more.
juce::MouseEvent holdEvent (juce::Component& c, juce::Point<float> pos, int mods)
{
    const juce::Time when ((juce::int64) 1'700'000'000'000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (mods), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, when, pos, when, 1, false);
}

/** The pop-up menus on the desktop now (the roll itself is not on it). */
std::vector<juce::Component*> openMenuWindows()
{
    std::vector<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();

    // Being visible and always on top is what marks a desktop window as a menu here. The pointers
    // are good only until the menus are dismissed, so callers fetch a new list after each step.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && c->isAlwaysOnTop())
            windows.push_back (c);

    return windows;
}

/** The known view's roll in press-and-hold mode, with a hold clock of its own that starts just below the wrap. */
class PressHoldsFixture : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        juce::PopupMenu::dismissAllActiveMenus();
        // Both right-click modes are switched to press-and-hold; TearDown() sets them back to 0
        // for the tests that run after this one.
        getAppSettings().setInt ("rightClickMode", 1, false);
        getAppSettings().setInt ("rightClickPointsMode", 1, false);
        getAppSettings().setBool ("segmentHoldWholeNote", true, false);
        // The clock reads the field at each call, so hold time passes only when a test changes it.
        roll.getPointerRouter().setHoldClock ([this] { return clock; });
        roll.getPlayback().setTimerInterval (0);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // The clock function captures this fixture, so the router must drop it before the fixture
        // goes away.
        roll.getPointerRouter().setHoldClock (nullptr);
        getAppSettings().setInt ("rightClickMode", 0, false);
        getAppSettings().setInt ("rightClickPointsMode", 0, false);
        KnownViewFixture::TearDown();
    }

    // A note on pitch 60 over beats 0 to 4 whose curve rises to +1 at its middle (t 0.5, beat 2)
    // and falls back to 0. It has three points and two segments, and point 1 is the peak. The
    // working copy is synced so that the canvas can be pressed on it at once.
    int addCurvedNote()
    {
        NoteData n;
        n.pitch = 60;
        n.start = 0.0;
        n.length = 4.0;
        n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) };
        const int id = store.addNote (n);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    /** The editor timer's hold steps at ms on the hold clock. */
    void tickAt (juce::uint32 ms)
    {
        // The clock is moved first, since both steps read the time from it.
        clock = ms;
        roll.getTools().getPressHolds().tickSegmentHold();
        roll.getTools().getPressHolds().tickPressHolds();
    }

    const RollGestureRecords::RightPress& right()
    {
        return roll.getPointerRouter().getGestureQueries().rightPressHold();
    }

    // 256 ms below the 32-bit wrap. A tick at 250 ms still lands before it, at 0xfffffffa, but one
    // at 400 ms lands on 144. A plain "now >= press + limit" would go wrong there, while the
    // unsigned difference 144 - 0xffffff00 still gives 400.
    juce::uint32 clock = 0xffffff00u;
};

//==============================================================================
TEST_F (PressHoldsFixture, ANoteHeld250MsOpensItsMenuBesideThePointerAndItsReleaseDoesNothingMore)
{
    struct Case
    {
        juce::uint32 heldMs;
        bool menuOpens;
    };

    // 249 and 250 pin the limit to the millisecond; 900 shows that a tick arriving late, and past
    // the clock's wrap, still opens the menu.
    for (const Case c : { Case { 200, false }, Case { 249, false }, Case { 250, true }, Case { 900, true } })
    {
        SCOPED_TRACE (c.heldMs);
        NoteEdits::clearNotes (store);
        // Emptied so that the count after the release covers this press alone: 1 step for a quick
        // release's delete, 0 when the menu opened.
        store.clearUndoHistory();
        const int id = NoteEdits::addNoteAt (store, 60, 2.0, 2.0);
        roll.getWorkingCopy().syncNotesFromStore();
        const juce::Point<float> p { roll.getViewport().beatToX (3.0), roll.getViewport().pitchToY (60.0) + 10.0f };

        // Puts the clock back to its start for every case and keeps the press time, from which the
        // ticks are counted.
        const juce::uint32 pressAt = clock = 0xffffff00u;
        roll.handlePress (holdEvent (roll, p, rightButton));
        ASSERT_TRUE (roll.getPointerRouter().getGestureQueries().isNoteHoldArmed());

        tickAt (pressAt + c.heldMs);
        // The hold is disarmed by the tick that opens the menu, and below the limit it stays
        // armed.
        EXPECT_EQ (right().hold, ! c.menuOpens);
        const auto menus = openMenuWindows();
        ASSERT_EQ (menus.size(), c.menuOpens ? 1u : 0u);

        // The menu stands beside the pointer: the held button's release lands on none of its items
        if (c.menuOpens)
            EXPECT_FALSE (menus[0]->getScreenBounds().contains (roll.localPointToGlobal (p.roundToInt())));

        // The release right after: the menu's own (no delete, no second menu), or a quick release's delete
        roll.handleMouseRelease (holdEvent (roll, p, 0));
        EXPECT_EQ (NoteEdits::hasNote (store, id), c.menuOpens);
        EXPECT_EQ (store.getNumUndoStates(), c.menuOpens ? 0 : 1);
        EXPECT_EQ (openMenuWindows().size(), c.menuOpens ? 1u : 0u);
        // The release uses up the mark that a menu was opened, so it cannot swallow the release of
        // a later press.
        EXPECT_FALSE (right().holdMenuOpened);

        juce::PopupMenu::dismissAllActiveMenus();
        tickAt (pressAt + 5000);
        EXPECT_TRUE (openMenuWindows().empty()) << "a hold opens its menu once";
    }
}

TEST_F (PressHoldsFixture, TheHoldsMenuStandsBesideThePointerWhereItFitsNeitherBelowNorRightOfIt)
{
    const int id = NoteEdits::addNoteAt (store, 60, 2.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    const juce::Point<float> p { roll.getViewport().beatToX (3.0), roll.getViewport().pitchToY (60.0) + 10.0f };

    // The roll's own place on the 1920 x 1080 display: room below; a press in the display's middle, where the
    // menu is taller than the room above and below; a press 40 px from the display's right edge
    for (const auto place : { juce::Point<int> (0, 0), juce::Point<int> (0, 540 - (int) p.y),
                              juce::Point<int> (1880 - (int) p.x, 540 - (int) p.y) })
    {
        SCOPED_TRACE (place.toString());
        roll.setTopLeftPosition (place);
        // Taken after the roll has moved, because the menu's bounds are compared with it in screen
        // coordinates.
        const auto pressOnScreen = roll.localPointToGlobal (p.roundToInt());

        const juce::uint32 pressAt = clock = 0xffffff00u;
        roll.handlePress (holdEvent (roll, p, rightButton));
        tickAt (pressAt + 250);
        const auto menus = openMenuWindows();
        ASSERT_EQ (menus.size(), 1u);
        EXPECT_FALSE (menus[0]->getScreenBounds().contains (pressOnScreen)) << menus[0]->getScreenBounds().toString();
        // Half the width plus 16 px means the menu's nearer edge is at most 16 px from the press:
        // a menu 200 px wide must have its centre within 116 px.
        EXPECT_LE (std::abs (menus[0]->getScreenBounds().getCentreX() - pressOnScreen.x), menus[0]->getWidth() / 2 + 16)
            << "right beside the press";

        roll.handleMouseRelease (holdEvent (roll, p, 0));
        // The one note serves all three places, so a release that deleted it would leave the next
        // press nothing to hold.
        EXPECT_TRUE (NoteEdits::hasNote (store, id));
        juce::PopupMenu::dismissAllActiveMenus();
    }

    roll.setTopLeftPosition ({ 0, 0 });
}

TEST_F (PressHoldsFixture, APointHeld400MsOpensThePointMenuAndItsReleaseDeletesNothing)
{
    struct Case
    {
        juce::uint32 heldMs;
        bool menuOpens;
    };

    for (const Case c : { Case { 399, false }, Case { 400, true } })
    {
        SCOPED_TRACE (c.heldMs);
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();
        const int id = addCurvedNote();
        // Aims at point 1, the peak in the middle of the curve, rounded to whole pixels.
        const auto p = pitchPointScreenPos (roll.getViewport(), *roll.getWorkingCopy().findWorkingNote (id), 1, false)
                           .roundToInt()
                           .toFloat();

        const juce::uint32 pressAt = clock = 0xffffff00u;
        roll.handlePress (holdEvent (roll, p, rightButton));
        // A press on a point arms the point's own hold, with its longer limit of 400 ms in place
        // of the note's 250.
        ASSERT_TRUE (right().pointHold);

        tickAt (pressAt + c.heldMs);
        EXPECT_EQ (right().pointHold, ! c.menuOpens);
        EXPECT_EQ (openMenuWindows().size(), c.menuOpens ? 1u : 0u);

        // Only the quick release deletes the point
        roll.handleMouseRelease (holdEvent (roll, p, 0));
        // The curve starts with three points: all are left when the menu opened, and two after the
        // quick release.
        EXPECT_EQ (NoteEdits::findNote (store, id)->pitchPoints.size(), c.menuOpens ? 3u : 2u);
        EXPECT_EQ (openMenuWindows().size(), c.menuOpens ? 1u : 0u);
        juce::PopupMenu::dismissAllActiveMenus();
    }
}

//==============================================================================
TEST_F (PressHoldsFixture, ASegmentHeld2200MsUndoesItsDragShowsTheStretchBoxAndLeavesOneUndoStep)
{
    const int id = addCurvedNote();
    const auto before = *NoteEdits::findNote (store, id);
    // Beat 1 is t 0.25, halfway up the rise from 0 to 1, so the curve passes through 60.5 there.
    // The half row moves the spot from the row's top edge to its middle.
    const juce::Point<float> onSegment {
        roll.getViewport().beatToX (1.0), roll.getViewport().pitchToY (60.5) + roll.getViewport().getRowHeight() * 0.5f
    };

    const juce::uint32 pressAt = clock;
    testsupport::treeMouseDown (roll, holdEvent (roll, onSegment, leftButton));
    // The one press starts two things: a drag of the segment, and the hold that will take that
    // drag back if the pointer stays put.
    ASSERT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().segmentMove.active);
    ASSERT_TRUE (roll.getTools().getPressHolds().isSegmentHoldArmed());

    // The hold ring fills over the segment hold, from the press
    const auto ring = roll.getPainters().getCanvasOverlays().getHoldRingState();
    EXPECT_TRUE (ring.active);
    EXPECT_EQ (ring.noteId, id);
    EXPECT_EQ (ring.startMs, pressAt);

    // What the drag has written so far: a step of its own and a bent segment
    store.pushUndoState();
    auto bent = before.pitchPoints;
    bent[1].value = 2.0;
    NoteEdits::setPitchPoints (store, id, bent);

    // The heartbeat's whole-note grab comes first, at 250 ms
    clock = pressAt + 250;
    roll.getHeartbeat().tick();
    ASSERT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().noteMove.active);

    // Still counted from the press: the whole-note grab at 250 ms neither ends the hold nor
    // restarts its count.
    tickAt (pressAt + 2199);
    EXPECT_TRUE (roll.getTools().getPressHolds().isSegmentHoldArmed());
    EXPECT_FALSE (roll.getTools().getFreeTransform().isStretchMode());

    // At the limit the hold ends both drags and its own ring, leaves no drag mode behind, and
    // selects the note so that the stretch box has something to stand around.
    tickAt (pressAt + 2200);
    EXPECT_FALSE (roll.getTools().getPressHolds().isSegmentHoldArmed());
    EXPECT_FALSE (roll.getPainters().getCanvasOverlays().getHoldRingState().active);
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().noteDrags().segmentMove.active);
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().noteDrags().noteMove.active);
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().getDragMode(), RollGesture::DragMode::none);
    EXPECT_TRUE (roll.getSelection().containsNote (id));
    EXPECT_TRUE (roll.getPointerRouter().getSelectionBoxes().wantsNoteBox()) << "the stretch box shows";

    // The release changes nothing further: the notes are as before the press, with one undo step for it
    testsupport::treeMouseUp (roll, holdEvent (roll, onSegment, 0));
    EXPECT_EQ (NoteEdits::findNote (store, id)->pitchPoints, before.pitchPoints);
    // The step pushed by the drag and the hold's own must come out as one. Undoing it gives the
    // same points as before, since the bend was already taken back.
    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    EXPECT_EQ (NoteEdits::findNote (store, id)->pitchPoints, before.pitchPoints);
}

TEST_F (PressHoldsFixture, ASegmentHoldEndsWithAMovePast3PxOrTheRelease)
{
    const int id = addCurvedNote();
    const juce::Point<float> press { 100.0f, 300.0f };
    // Each case ends, or fails to end, an armed hold in its own way. The limit is inclusive: 3 px
    // from the press keeps the hold, 4 px drops it.
    const struct
    {
        const char* name;
        std::function<void()> end;
        bool armedAfter;
    } cases[] = {
        { "a 3 px wobble", [&] { roll.getTools().getPressHolds().segmentDragMovedTo (press.translated (3.0f, 0.0f)); },
          true },
        { "a 4 px move", [&] { roll.getTools().getPressHolds().segmentDragMovedTo (press.translated (4.0f, 0.0f)); },
          false },
        { "the release", [&] { testsupport::treeMouseUp (roll, holdEvent (roll, press, 0)); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        store.clearUndoHistory();
        // The clock is not reset between cases, so each one counts from where the last tick left
        // it: the first runs from 0xffffff00 to 1944, the second from 1944 to 4144.
        const juce::uint32 pressAt = clock;
        // Armed directly rather than by a mouse press, so no drag is under way and only the hold
        // itself can change the outcome.
        roll.getTools().getPressHolds().armSegmentHold (id, 0, 1, press);
        c.end();
        tickAt (pressAt + 2200);
        // Stretch mode and one undo step are the signs that the hold ran its full time; a hold
        // that was ended leaves neither.
        EXPECT_EQ (roll.getTools().getFreeTransform().isStretchMode(), c.armedAfter);
        EXPECT_EQ (store.getNumUndoStates(), c.armedAfter ? 1 : 0);
        // A case whose hold ran out leaves stretch mode on, which would make the next case's check
        // pass or fail for the wrong reason.
        roll.getTools().getFreeTransform().setStretchMode (false);
        roll.getTools().getPressHolds().cancelSegmentHold();
    }
}
} // namespace rollpressholdstest
