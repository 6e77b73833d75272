/*
 * Checks the hold-to-erase key on a piano roll: when a hold starts, whether it erases at once,
 * what ends it and which cursor is shown meanwhile and afterwards. The fixture replaces two hooks
 * of the hold object, the key-state query and the pointer query, so a test decides what is down
 * and where the pointer is without real input. Tests press X through the component's key handler,
 * then read the hold state, the note store, the undo depth or the cursor. Table rows share one
 * roll, so a hold has to be ended before the next row's press. The last two tests reuse the
 * fixture for the stamp tool's key hooks and for the effect of undo on selections.
 */
#include "ui/roll/pointer/RollHoldErase.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollHistory.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHoldEraseControl.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningPanels.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace velmora::ui;

namespace
{
// Used both as the key code of the press and as the entry in the set of held keys; the two must
// match, or the faked key-state query would report the key as up.
constexpr int xKey = 'x';

/** A roll with one note (pitch 60, beats 2 to 4, drawn at x 108.5..171, y 328..348) and a keyboard whose keys
    are down as the test says.
*/
class RollHoldEraseKeys : public KnownViewFixture
{
protected:
    // The note goes straight into the store, so the working copy has to be synced afterwards
    // before the roll can find it under the pointer.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        noteId = NoteEdits::addNoteAt (store, 60, 2.0, 2.0);
        roll.getWorkingCopy().syncNotesFromStore();
        // Reads the set at the time of each query, so a test lifts or presses a key just by
        // editing the set.
        roll.getTools().getHoldErase().keyIsDown = [this] (int code) { return down.count (code) != 0; };
        // The point lies inside the note's rectangle, so a press with hover erase on hits it
        // unless a test moves the pointer.
        pointAt (juce::Point<float> { 140.0f, 338.0f });
        // Hover erase starts off, so a plain press changes the hold and the cursor but leaves the
        // note in place.
        getAppSettings().setBool ("holdEraseHover", false, false);
    }

    // The settings are reached through a free function and not owned by the fixture, so a value
    // left on could carry over into the next test.
    void TearDown() override
    {
        getAppSettings().setBool ("holdEraseHover", false, false);
        KnownViewFixture::TearDown();
    }

    // The position is captured by value: each call installs a new fixed answer, and nullopt stands
    // for a pointer that is not over the roll.
    void pointAt (std::optional<juce::Point<float>> position)
    {
        roll.getTools().getHoldErase().pointerOver = [position] (const juce::Component&) { return position; };
    }

    /** Presses X (held down from now on) with the modifiers; true when the roll used the key. */
    bool pressX (juce::ModifierKeys mods = {})
    {
        // The key is marked as down before the handler runs, so a key-state query made during the
        // press already finds it. It stays in the set until a test removes it.
        down.insert (xKey);
        return static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress (xKey, mods, 'x'));
    }

    // juce::MouseCursor compares shared handles, not pictures, so a custom cursor only matches one
    // taken from the roll's own cursor set.
    bool cursorIs (const juce::MouseCursor& cursor) { return roll.getMouseCursor() == cursor; }

    std::set<int> down;
    int noteId = -1;
};
} // namespace

TEST_F (RollHoldEraseKeys, TheHoldKeyStartsOnlyWithoutAltAndWithNoPanelOrHelpOpen)
{
    const struct
    {
        const char* name;
        juce::ModifierKeys mods;
        bool panelOpen, helpOpen, starts;
    } cases[] = {
        { "plain X", {}, false, false, true },
        { "Shift+X", juce::ModifierKeys::shiftModifier, false, false, true },
        { "Alt+X goes on down the list", juce::ModifierKeys::altModifier, false, false, false },
        { "a panel is open", {}, true, false, false },
        { "the help overlay is open", {}, false, true, false },
    };

    for (const auto& c : cases)
    {
        // The Alt row follows two rows that start a hold; without this call their hold would still
        // be active and the row would fail.
        roll.getTools().getHoldEraseControl().endHoldErase();
        // Both branches act, so every row sets the panel state itself: the help overlay row comes
        // right after the panel row and needs the panel closed again.
        if (c.panelOpen)
            roll.getPanels().getOpenPanels().open (roll.getPanels().getPreferences().getPanelComponent());
        else
            roll.getPanels().getOpenPanels().close (roll.getPanels().getPreferences().getPanelComponent());
        roll.getCommands().getKeys().helpOverlayOpen = c.helpOpen;
        pressX (c.mods);
        EXPECT_EQ (roll.getTools().getHoldErase().isActive(), c.starts) << c.name;

        if (c.starts)
            EXPECT_EQ (roll.getTools().getHoldErase().getKey(), xKey) << c.name;
    }

    // The last row leaves the overlay flag set, so both states are put back after the loop.
    roll.getPanels().getOpenPanels().close (roll.getPanels().getPreferences().getPanelComponent());
    roll.getCommands().getKeys().helpOverlayOpen = false;
}

// The roll uses the key in all four rows, even where nothing is erased. Erasing and the erase
// cursor are expected separately, because with hover erase off the hold shows its cursor but does
// not touch the note.
TEST_F (RollHoldEraseKeys, TheKeyErasesAtThePointerOnlyWithHoverEraseOnAndOverTheNotes)
{
    const struct
    {
        const char* name;
        bool hover;
        std::optional<juce::Point<float>> pointer;
        bool erased, eraseCursor;
    } cases[] = {
        { "hover erase over the note", true, juce::Point<float> { 140.0f, 338.0f }, true, true },
        { "hover erase off: only the cursor", false, juce::Point<float> { 140.0f, 338.0f }, false, true },
        { "over the piano keys", true, juce::Point<float> { 20.0f, 338.0f }, false, false },
        { "pointer outside the roll", true, std::nullopt, false, false },
    };

    for (const auto& c : cases)
    {
        // Only the first row erases its note. Later rows find the previous one still there and
        // remove it, so each row starts with a single fresh note.
        if (NoteEdits::hasNote (store, noteId))
            store.removeNoteById (noteId);

        noteId = NoteEdits::addNoteAt (store, 60, 2.0, 2.0);
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getTools().getHoldEraseControl().endHoldErase();
        // Clears the erase cursor an earlier row left, which would otherwise make the last two
        // rows fail.
        roll.setMouseCursor (juce::MouseCursor::NormalCursor);
        getAppSettings().setBool ("holdEraseHover", c.hover, false);
        pointAt (c.pointer);

        EXPECT_TRUE (pressX()) << c.name;
        EXPECT_EQ (! NoteEdits::hasNote (store, noteId), c.erased) << c.name;
        EXPECT_EQ (cursorIs (roll.getPainters().getCursors().eraseCursor), c.eraseCursor) << c.name;
    }
}

TEST_F (RollHoldEraseKeys, OneHoldOfTheKeyIsOneUndoStepHoweverManyNotesItErases)
{
    const int second = NoteEdits::addNoteAt (store, 60, 6.0, 2.0); // x 233.5..296 on the same row
    roll.getWorkingCopy().syncNotesFromStore();
    getAppSettings().setBool ("holdEraseHover", true, false);
    // Taken after both notes were added, so only the erasing counts towards the difference.
    const int depthBefore = store.undoDepth();

    pressX();
    EXPECT_FALSE (NoteEdits::hasNote (store, noteId));
    // The flag is set once the press has erased something. Handing it on to eraseAlong makes the
    // second erase join the undo step already opened instead of adding another.
    EXPECT_TRUE (roll.getTools().getHoldErase().pendingFlag());
    roll.getPointerRouter().getNoteDrags().eraseAlong (
        260.0f, 338.0f,
        roll.getTools().getHoldErase().pendingFlag()); // the hover path goes on
    EXPECT_FALSE (NoteEdits::hasNote (store, second));
    EXPECT_EQ (store.undoDepth(), depthBefore + 1);

    // With false the call undoes. A single undo has to bring back both notes, although they were
    // erased by two separate calls.
    roll.getCommands().getHistory().undoOrRedo (false);
    EXPECT_TRUE (NoteEdits::hasNote (store, noteId));
    EXPECT_TRUE (NoteEdits::hasNote (store, second));
}

TEST_F (RollHoldEraseKeys, HoldToEraseEndsWhenItsKeyIsFoundUpAPanelOpensOrFocusLeaves)
{
    const struct
    {
        const char* name;
        std::function<bool (PianoRollEditor&, std::set<int>&)> step; ///< true when the hold must still run
    } cases[] = {
        { "the poll while the key is down",
          [] (PianoRollEditor& r, std::set<int>&) { return r.getTools().getHoldEraseControl().isHoldShortcutDown(); } },
        { "the poll after the key went up",
          [] (PianoRollEditor& r, std::set<int>& keys)
          {
              // Emptying the set makes the key-state query answer false, which is how the poll
              // learns of a release that no event reported.
              keys.clear();
              return r.getTools().getHoldEraseControl().isHoldShortcutDown();
          } },
        { "another key's release",
          [] (PianoRollEditor& r, std::set<int>&) {
              // X is still in the set, so the roll must neither claim this release nor end the
              // hold.
              return ! static_cast<juce::Component&> (r).keyStateChanged (false)
                     && r.getTools().getHoldErase().isActive();
          } },
        { "the held key's release",
          [] (PianoRollEditor& r, std::set<int>& keys)
          {
              keys.clear();
              // The same call as in the step before, but now X is up, so the hold must end.
              static_cast<juce::Component&> (r).keyStateChanged (false);
              return r.getTools().getHoldErase().isActive();
          } },
        { "a panel opens",
          [] (PianoRollEditor& r, std::set<int>&)
          {
              // X stays down here, so the panel alone must stop the hold. The state is read again
              // after the panel has closed, to show that closing it does not revive the hold.
              r.getPanels().getTuningPanels().setPanelOpen (true);
              const bool held = r.getTools().getHoldEraseControl().isHoldShortcutDown();
              r.getPanels().getTuningPanels().setPanelOpen (false);
              return held || r.getTools().getHoldErase().isActive();
          } },
        { "focus leaves",
          [] (PianoRollEditor& r, std::set<int>&)
          {
              static_cast<juce::Component&> (r).focusLost (juce::Component::focusChangedDirectly);
              return r.getTools().getHoldErase().isActive();
          } },
    };
    // Matched to the steps by index, so a new step needs its entry at the same position.
    const bool stillHeld[] = { true, false, true, false, false, false };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        roll.getTools().getHoldEraseControl().endHoldErase();
        // Puts X back into the set too, so the steps that cleared it do not affect the next one.
        pressX();
        ASSERT_TRUE (roll.getTools().getHoldErase().isActive()) << cases[i].name;
        EXPECT_EQ (cases[i].step (roll, down), stillHeld[i]) << cases[i].name;
    }

    // Without a hold running the poll never reports the key, even while it is down
    roll.getTools().getHoldEraseControl().endHoldErase();
    down.insert (xKey);
    EXPECT_FALSE (roll.getTools().getHoldEraseControl().isHoldShortcutDown());
}

// Ending a hold picks the cursor from the current tool. The row made from the stored value 12 must
// end with the pencil's cursor.
TEST_F (RollHoldEraseKeys, TheToolsCursorComesBackUnlessAnEraseDragStillRuns)
{
    const auto& cursors = roll.getPainters().getCursors();
    const struct
    {
        RollTool tool;
        juce::MouseCursor expected;
    } cases[] = {
        { RollTool::pencil, cursors.pencilCursor },
        { RollTool::point, cursors.pointCursor },
        { RollTool::cut, cursors.cutCursor },
        { RollTool::stamp, cursors.stampCursor },
        { RollTool::perform, cursors.performCursor },
        { RollTool::shape, juce::MouseCursor::CrosshairCursor },
        { rollToolFromStoredValue (12), cursors.pencilCursor },
    };

    for (const auto& c : cases)
    {
        roll.getToolState().currentTool = c.tool;
        pressX();
        // Without this check a cursor that never changed to the eraser could let the next
        // expectation pass.
        ASSERT_TRUE (cursorIs (cursors.eraseCursor)) << (int) c.tool;
        roll.getTools().getHoldEraseControl().endHoldErase();
        EXPECT_TRUE (cursorIs (c.expected)) << (int) c.tool;
    }

    // A sweep the held key started with a press keeps the erase cursor until its release
    roll.getToolState().currentTool = RollTool::pencil;
    pressX();
    // Well above the note, which spans y 328 to 348, so the sweep begins on empty canvas.
    const juce::Point<float> sweepAt { 300.0f, 200.0f };
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent sweep (juce::Desktop::getInstance().getMainMouseSource(), sweepAt,
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &roll, &roll, now, sweepAt, now, 1, false);
    testsupport::treeMouseDown (roll, sweep);
    ASSERT_TRUE (roll.getPointerRouter().getGestureQueries().isEditGestureActive()) << "the key's sweep runs";
    // The key's hold ends while the mouse gesture is still active, so the pencil cursor must not
    // return yet.
    roll.getTools().getHoldEraseControl().endHoldErase();
    EXPECT_TRUE (cursorIs (cursors.eraseCursor));
    down.erase (xKey);
    testsupport::treeMouseUp (roll, sweep.withNewPosition (sweepAt));
}

TEST_F (RollHoldEraseKeys, ThePencilShowsTheHighlightCursorWhileCtrlIsHeld)
{
    const auto& cursors = roll.getPainters().getCursors();
    const struct
    {
        const char* name;
        RollTool tool;
        bool ctrl, holding;
        juce::MouseCursor expected;
    } cases[] = {
        { "Pencil, Ctrl down", RollTool::pencil, true, false, cursors.highlightCursor },
        { "Pencil, Ctrl up", RollTool::pencil, false, false, cursors.pencilCursor },
        { "hold to erase keeps its cursor", RollTool::pencil, true, true, cursors.eraseCursor },
        { "the Point tool is left alone", RollTool::point, true, false, juce::MouseCursor::NormalCursor },
    };

    for (const auto& c : cases)
    {
        roll.getTools().getHoldEraseControl().endHoldErase();
        roll.getToolState().currentTool = c.tool;
        // Has to follow endHoldErase, which sets a cursor of its own. The Point row then expects
        // this very cursor, proving that the modifier change left it alone.
        roll.setMouseCursor (juce::MouseCursor::NormalCursor);

        if (c.holding)
            pressX();

        static_cast<juce::Component&> (roll).modifierKeysChanged (c.ctrl ? juce::ModifierKeys::ctrlModifier
                                                                         : juce::ModifierKeys());
        EXPECT_TRUE (cursorIs (c.expected)) << c.name;
    }
}

TEST_F (RollHoldEraseKeys, TheStampToolsAuditionHooksComeBeforeTheTransportWithAProcessor)
{
    // Both objects live on the stack and are handed over by address, so the roll is given null for
    // each before the test returns.
    StubRollHost host;
    TestRollOwner owner;
    roll.setHost (&owner);
    roll.setRollHost (&host);
    roll.getToolState().currentTool = RollTool::stamp;
    int asked = 0;
    bool spaceEndsThere = true;
    // The hook's answer decides where Space ends: true keeps it from the transport, false lets it
    // through. The first Space gives asked 1 and no toggle, the second asked 2 and one toggle.
    roll.getCommands().getKeys().onStampSpace = [&]
    {
        ++asked;
        return spaceEndsThere;
    };
    roll.getCommands().getKeys().onStampAuditionKey = [] (const juce::KeyPress& key)
    { return key.getKeyCode() == 'q'; };
    const auto space = [this]
    { return static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)); };

    EXPECT_TRUE (space());
    EXPECT_TRUE (owner.playbackToggles.empty());
    spaceEndsThere = false;
    EXPECT_TRUE (space());
    EXPECT_EQ (owner.playbackToggles.size(), 1u);
    EXPECT_EQ (asked, 2);
    EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress ('q', {}, 'q')));

    // Other tools and a roll without a processor never ask
    roll.getToolState().currentTool = RollTool::pencil;
    EXPECT_TRUE (space());
    roll.getToolState().currentTool = RollTool::stamp;
    roll.setRollHost (nullptr);
    EXPECT_TRUE (space());
    // Still 2 after two more presses: neither the pencil nor the stamp tool without a roll host
    // called the hook, though Space was used both times.
    EXPECT_EQ (asked, 2);
    roll.setHost (nullptr);
}

TEST_F (RollHoldEraseKeys, UndoDropsTheSelectionOfNotesItTookBackAndStartsThePointSelectionsAfresh)
{
    // Saves a step just before the second note is added, so the undo below removes that note and
    // keeps the fixture's own.
    store.pushUndoState();
    const int added = NoteEdits::addNoteAt (store, 62, 8.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ noteId, added });
    roll.getSelection().setPrimaryId (added);
    roll.getContext().menus.exprPointSelection = { 1, 2 };
    roll.getContext().menus.exprPointOwner = added;
    roll.getContext().menus.lanePointSelection = { 0 };

    ASSERT_TRUE (roll.getCommands().getHistory().undoOrRedo (false));
    // The selection keeps the id that still exists, and the primary moves to it from the removed
    // note. The point selections are emptied outright, with -1 as the owner when there is none.
    EXPECT_EQ (roll.getSelection().getNoteIds(), (std::set<int> { noteId }));
    EXPECT_EQ (roll.getSelection().getPrimaryId(), noteId);
    EXPECT_TRUE (roll.getContext().menus.exprPointSelection.empty());
    EXPECT_EQ (roll.getContext().menus.exprPointOwner, -1);
    EXPECT_TRUE (roll.getContext().menus.lanePointSelection.empty());
}
