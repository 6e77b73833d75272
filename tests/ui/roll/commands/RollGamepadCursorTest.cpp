/*
 * Feeds gamepad states to the roll's pad cursor poll by poll and checks the notes, selection,
 * view, tools and menus that follow. The fixture derives button edges from the previous state and
 * moves a clock of its own forward by 16 ms a poll, so holds and repeats are tested without
 * waiting. A recording canvas stands in for the roll and keeps the requests the cursor hands out,
 * while the edits themselves land in the fixture's note store. Further tests run the cursor inside
 * a complete roll, covering undo, the painted crosshair and the selection menu, and one draws the
 * grab and band labels into an image.
 */
#include "ui/roll/commands/RollGamepadCursor.h"
#include "ui/roll/commands/RollGamepadCursorPainter.h"

#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/document/RollClipboard.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/ChopDialog.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollgamepadcursortest
{
namespace
{
/** The canvas's side as a test keeps it: the views, history steps, keys, tool changes and menus it was handed. */
struct RecordingGamepadCanvas : RollGamepadCanvas
{
    // Keeps a reference to the fixture's viewport, not a copy, so that a view handed to padSetView
    // is the one the cursor works from in the next poll.
    explicit RecordingGamepadCanvas (RollViewport& viewToChange)
        : view (viewToChange)
    {
    }

    void padSetView (const RollViewport& newView) override
    {
        view = newView;
        ++viewChanges;
    }

    // Keeps the direction, false for undo and true for redo, and reports that a step was taken. No
    // history is touched.
    bool padUndoOrRedo (bool redo) override
    {
        steps.push_back (redo);
        return true;
    }

    void padSendKey (const juce::KeyPress& key) override { keys.push_back (key); }
    void padToolChanged() override { ++toolChanges; }
    void padSimplifySelection() override { ++simplifies; }
    void padRecentreSticks() override { ++recentres; }

    // Shows nothing: the menu is copied for inspection and its callback kept, so a test picks an
    // item by calling answer with the item's id. The callback stays callable, and a later menu
    // replaces it.
    void padShowMenu (const juce::PopupMenu& menu, juce::Point<int>, std::function<void (int)> onResult) override
    {
        menus.push_back (menu);
        answer = std::move (onResult);
    }

    RollViewport& view;
    int viewChanges = 0, toolChanges = 0, simplifies = 0, recentres = 0;
    std::vector<bool> steps;
    std::vector<juce::KeyPress> keys;
    std::vector<juce::PopupMenu> menus;
    std::function<void (int)> answer;
};

/** The menu's item texts, separators left out. */
juce::StringArray padMenuTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            texts.add (it.getItem().text);

    return texts;
}

// Fixture with a cursor on the shared roll context and the recording canvas. Notes added straight
// to the store need document.syncNotesFromStore before the cursor is polled, because the cursor's
// side works on the document's copy.
class RollGamepadCursorTest : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        viewport.setZoomY (4.0f);
        viewport.setScroll (0.0f, 40.0f);
        // Deliberately below the shortest length a placed note may have; tests that need a normal
        // length set their own.
        tools.noteLengthSetting = 0.05;
        pad.connected = true;

        // The cursor stands at beat 2 on row 60, already placed (the D-pad does not bring it to the middle)
        cursor.padCursor = { 2.0, 60.0, true, now, 0.0f };
        cursor.padCursorMoved = true;
    }

    /** One poll; the edges are the buttons that went down since the last poll (and the face buttons' releases). */
    void poll (int polls = 1)
    {
        for (int i = 0; i < polls; ++i)
        {
            // An edge is true in the one poll where the button differs from the previous state, so
            // a button held over several polls gives one press. A has a release edge as well,
            // because letting go of it ends a grab.
            ButtonEdges edges;
            edges.aPressed = pad.buttonA && ! last.buttonA;
            edges.aReleased = ! pad.buttonA && last.buttonA;
            edges.bPressed = pad.buttonB && ! last.buttonB;
            edges.xPressed = pad.buttonX && ! last.buttonX;
            edges.yPressed = pad.buttonY && ! last.buttonY;
            edges.dpadUpPressed = pad.dpadUp && ! last.dpadUp;
            edges.dpadDownPressed = pad.dpadDown && ! last.dpadDown;
            edges.dpadLeftPressed = pad.dpadLeft && ! last.dpadLeft;
            edges.dpadRightPressed = pad.dpadRight && ! last.dpadRight;
            edges.leftShoulderPressed = pad.leftShoulder && ! last.leftShoulder;
            edges.rightShoulderPressed = pad.rightShoulder && ! last.rightShoulder;
            edges.leftStickPressed = pad.leftStickClick && ! last.leftStickClick;
            edges.rightStickPressed = pad.rightStickClick && ! last.rightStickClick;
            edges.touchpadPressed = pad.touchpadClick && ! last.touchpadClick;
            // The clock moves before the call, so after the poll that sees a press, n further
            // polls mean n * 16 ms of holding.
            cursor.handleGamepad (pad, edges, now += 16);
            last = pad;
        }
    }

    /** Presses a button for one poll and lets it go in the next. */
    void tap (bool GamepadState::*button)
    {
        pad.*button = true;
        poll();
        pad.*button = false;
        poll();
    }

    std::int64_t now = 100000;
    // The state the test sets up and the one seen by the previous poll. Changing pad has no effect
    // until poll is called.
    GamepadState pad, last;
    // Declared before the cursor, which is handed a reference to it.
    RecordingGamepadCanvas canvas { viewport };
    RollGamepadCursor cursor { context, canvas };
};

// The step grows as the beat gets narrower: 250 px a beat gives 1/16 beat, about 16 px, and 60 px
// gives 1/4 beat, or 15 px. The pairs at 6 and 5 px stand on either side of the change from 1 beat
// to 4.
TEST (RollGamepadCursorStep, FollowsTheZoom)
{
    const std::pair<double, double> cases[] = { { 250.0, 1.0 / 16.0 }, { 150.0, 0.125 }, { 60.0, 0.25 },
                                                { 31.25, 1.0 },        { 6.0, 1.0 },     { 5.0, 4.0 } };

    for (const auto& [pixelsPerBeat, step] : cases)
        EXPECT_DOUBLE_EQ (RollGamepadCursor::padStepBeats (pixelsPerBeat), step) << pixelsPerBeat;
}

// The press edge comes in the first poll, so 11 polls hold the button for 160 ms. The tests that
// want a grab use 12 polls, or 176 ms. The note appears at the cursor, beat 2 on row 60, and the
// grab state must be back to none with no note remembered.
TEST_F (RollGamepadCursorTest, APressOnEmptyGridPlacesOneNoteOfAtLeastAnEighthAndAShortHoldOnlyPlaces)
{
    const int depth = store.undoDepth();
    pad.buttonA = true;
    poll (11);
    pad.buttonA = false;
    poll();

    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].pitch, 60);
    EXPECT_DOUBLE_EQ (notes[0].start, 2.0);
    EXPECT_DOUBLE_EQ (notes[0].length, 0.125) << "the last length 0.05 is raised to 1/8 beat";
    EXPECT_EQ (store.undoDepth(), depth + 1) << "one undo step";
    EXPECT_EQ (selection.getNoteIds(), std::set<int> { notes[0].id });
    EXPECT_EQ (selection.getPrimaryId(), notes[0].id);
    EXPECT_EQ (cursor.padGrabMode, RollGamepadCursor::grabNone);
    EXPECT_EQ (cursor.padCreatedNote, -1);
}

// The fixture's zoom gives a step of one beat. The length goes 1, 2, 3 with two taps right, then
// 2, 1 and again 1 with three taps left, as the last one would reach zero.
TEST_F (RollGamepadCursorTest, HoldingAOnAPlacedNoteLengthensItByTheStepAndTheNextNoteTakesThatLength)
{
    tools.noteLengthSetting = 1.0;
    pad.buttonA = true;
    poll (12);
    ASSERT_EQ (cursor.padGrabMode, RollGamepadCursor::grabLength);
    // Read while A is held, since the release sets the field back to -1.
    const int id = cursor.padCreatedNote;
    // Taken after the note was placed, so an equal depth later means that the lengthening added no
    // undo step of its own.
    const int depth = store.undoDepth();

    tap (&GamepadState::dpadRight);
    tap (&GamepadState::dpadRight);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, id)->length, 3.0) << "1 beat + two steps of 1";
    tap (&GamepadState::dpadLeft);
    tap (&GamepadState::dpadLeft);
    tap (&GamepadState::dpadLeft);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, id)->length, 1.0) << "never shorter than one step";
    EXPECT_EQ (store.undoDepth(), depth) << "the placing step covers the lengthening";
    EXPECT_DOUBLE_EQ (cursor.padCursor.beat, 2.0) << "the cursor stays while the note grows";

    tap (&GamepadState::dpadRight);
    pad.buttonA = false;
    poll();
    EXPECT_EQ (cursor.padGrabMode, RollGamepadCursor::grabNone);
    EXPECT_DOUBLE_EQ (cursor.padLength, 2.0) << "the next note takes the last length";
}

// The note spans beats 1.5 to 3.5, so the cursor at beat 2 is inside it without being at its
// start. A press there must pick up the note instead of placing a new one, and the undo step is
// taken when the hold turns into a move.
TEST_F (RollGamepadCursorTest, HoldingAOnAnExistingNoteMovesItWithOneUndoStep)
{
    const int id = NoteEdits::addNoteAt (store, 60, 1.5, 2.0);
    document.syncNotesFromStore();
    const int depth = store.undoDepth();

    pad.buttonA = true;
    poll();
    EXPECT_EQ (cursor.padGrabbedNote, id) << "the note of the cursor's row over the cursor's beat";
    EXPECT_EQ (selection.getPrimaryId(), id);
    EXPECT_EQ (store.copyNotes().size(), 1u) << "nothing placed";
    // Together with the press poll this makes 12 polls, 176 ms of holding, which turns the press
    // into a move.
    poll (11);
    ASSERT_EQ (cursor.padGrabMode, RollGamepadCursor::grabMove);
    EXPECT_EQ (store.undoDepth(), depth + 1);

    tap (&GamepadState::dpadUp);
    tap (&GamepadState::dpadRight);
    auto note = *NoteEdits::findNote (store, id);
    EXPECT_EQ (note.pitch, 61);
    // The move adds whole steps to the note's own start, 1.5 + 1 = 2.5, and does not snap it to
    // the grid.
    EXPECT_DOUBLE_EQ (note.start, 2.5);
    EXPECT_DOUBLE_EQ (cursor.padCursor.pitch, 61.0) << "the cursor follows the note";

    // Four steps left from 2.5 give 1.5, 0.5 and then 0, where the start stays; without the limit
    // it would end at -1.5.
    for (int i = 0; i < 4; ++i)
        tap (&GamepadState::dpadLeft);

    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, id)->start, 0.0) << "never before beat 0";
    EXPECT_EQ (store.undoDepth(), depth + 1) << "the whole move is one step";
}

TEST_F (RollGamepadCursorTest, DpadKeepsTheCursorInsideTheGridAndRepeatsWhileHeld)
{
    // Row 127 is the highest MIDI pitch and beat 0 the start of the grid, so a step up or left
    // from here would leave the valid range at once.
    cursor.padCursor.pitch = 127.0;
    cursor.padCursor.beat = 0.0;
    tap (&GamepadState::dpadUp);
    tap (&GamepadState::dpadLeft);
    EXPECT_EQ (cursor.padRow, 127);
    EXPECT_DOUBLE_EQ (cursor.padSnappedBeat, 0.0);

    // A held D-pad acts at once, again after 350 ms, then every 70 ms (polls of 16 ms)
    pad.dpadDown = true;
    poll();
    EXPECT_EQ (cursor.padRow, 126);
    poll (21); // 336 ms
    EXPECT_EQ (cursor.padRow, 126);
    poll (1); // 352 ms
    EXPECT_EQ (cursor.padRow, 125);
    poll (5); // 432 ms: one more at 422 ms
    EXPECT_EQ (cursor.padRow, 124);
}

// The band is anchored where the cursor stood when the trigger went down, beat 2 on row 60, and
// stretches to where the cursor moves. One note lies inside, one below the rows and one after the
// beats, so a band that ignored either direction would select too much.
TEST_F (RollGamepadCursorTest, TriggerBandSelectsTheNotesItSpansAndItsReleaseOpensTheMenu)
{
    const int inside = NoteEdits::addNoteAt (store, 61, 3.0, 1.0);
    const int low = NoteEdits::addNoteAt (store, 58, 3.0, 1.0);
    const int later = NoteEdits::addNoteAt (store, 60, 9.0, 1.0);
    document.syncNotesFromStore();
    selection.setNoteIds ({ later });

    pad.leftTrigger = 0.8f;
    poll();
    EXPECT_TRUE (selection.getNoteIds().empty()) << "the band starts afresh";

    // Three taps right bring the cursor from beat 2 to 5, and two taps up from row 60 to 62.
    for (int i = 0; i < 3; ++i)
        tap (&GamepadState::dpadRight);

    tap (&GamepadState::dpadUp);
    tap (&GamepadState::dpadUp);
    EXPECT_EQ (selection.getNoteIds(), std::set<int> { inside }) << "beats 2..5, pitches 60..62";
    EXPECT_EQ (selection.getPrimaryId(), inside);
    // The menu belongs to the release of the trigger; opening it while the band is still being
    // drawn would interrupt the selection.
    EXPECT_TRUE (canvas.menus.empty());
    juce::ignoreUnused (low);

    pad.leftTrigger = 0.0f;
    poll();
    ASSERT_EQ (canvas.menus.size(), 1u);
    EXPECT_EQ (padMenuTexts (canvas.menus[0]), juce::StringArray ({ "Delete 1 note", "Copy 1 note", "Ghost 1 note",
                                                                    "Simplify Pitch Points", "Join notes" }));
}

// Ghosting edits the store directly, while copying goes out as a Ctrl+C key press and simplifying
// as a call to the canvas, so each is checked in a different place. B deletes the whole selection
// as one undo step but asks for one pop per note.
TEST_F (RollGamepadCursorTest, SelectionMenuItemsAndBAndYButtons)
{
    const int a = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 64, 1.0, 1.0);
    document.syncNotesFromStore();
    selection.setNoteIds ({ a, b });

    tap (&GamepadState::buttonY);
    ASSERT_EQ (canvas.menus.size(), 1u);
    EXPECT_EQ (padMenuTexts (canvas.menus[0])[0], "Delete 2 notes");
    EXPECT_EQ (padMenuTexts (canvas.menus[0])[2], "Ghost 2 notes");

    canvas.answer (3);
    EXPECT_TRUE (NoteEdits::findNote (store, a)->ghosted && NoteEdits::findNote (store, b)->ghosted);
    canvas.answer (2);
    ASSERT_EQ (canvas.keys.size(), 1u);
    EXPECT_EQ (canvas.keys[0], juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier, 0));
    canvas.answer (4);
    EXPECT_EQ (canvas.simplifies, 1);

    const int depth = store.undoDepth();
    tap (&GamepadState::buttonB);
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_EQ (store.undoDepth(), depth + 1);
    EXPECT_EQ (services.pops.size(), 2u);
    EXPECT_FALSE (selection.hasNotes());

    // Nothing selected: Y opens nothing, B clears the primary
    selection.setPrimaryId (a);
    tap (&GamepadState::buttonY);
    tap (&GamepadState::buttonB);
    EXPECT_EQ (canvas.menus.size(), 1u);
    EXPECT_FALSE (selection.hasPrimary());
    EXPECT_EQ (store.undoDepth(), depth + 1);
}

// The right stick changes the zoom by a factor per poll: full deflection gives 1.02 across, and
// 0.985 down the rows, so a row zoom of 4.0 becomes 3.94. The 0.05 on the other axis is too small
// to count, which keeps a stick at rest from zooming.
TEST_F (RollGamepadCursorTest, ZoomToolsTransportRecentreAndUndoRedo)
{
    const float zoomX = viewport.getZoomX(), zoomY = viewport.getZoomY();
    pad.rightX = 1.0f;
    pad.rightY = 0.05f;
    poll();
    EXPECT_FLOAT_EQ (viewport.getZoomX(), zoomX * 1.02f);
    EXPECT_FLOAT_EQ (viewport.getZoomY(), zoomY) << "inside the dead band";
    pad.rightX = 0.0f;
    pad.rightY = 1.0f;
    poll();
    EXPECT_FLOAT_EQ (viewport.getZoomY(), zoomY * 0.985f);
    pad.rightY = 0.0f;

    // The shoulders cycle Pencil, Point, Highlight, Cut, Brush, Stamp, never Perform
    const std::vector<std::pair<RollTool, RollTool>> lefts { { RollTool::pencil, RollTool::stamp },
                                                             { RollTool::point, RollTool::pencil },
                                                             { RollTool::perform, RollTool::stamp } };

    for (const auto& [from, to] : lefts)
    {
        tools.currentTool = from;
        tap (&GamepadState::leftShoulder);
        EXPECT_EQ (tools.currentTool, to);
    }

    // Stamp wraps forward to Pencil. Perform and Shape are both outside the cycle and go on from
    // Pencil's place to Point.
    const std::vector<std::pair<RollTool, RollTool>> rights { { RollTool::stamp, RollTool::pencil },
                                                              { RollTool::cut, RollTool::brush },
                                                              { RollTool::perform, RollTool::point },
                                                              { RollTool::shape, RollTool::point } };

    for (const auto& [from, to] : rights)
    {
        tools.currentTool = from;
        tap (&GamepadState::rightShoulder);
        EXPECT_EQ (tools.currentTool, to);
    }

    // Three taps left and four right: one notice per tap, none from the poll that releases the
    // button.
    EXPECT_EQ (canvas.toolChanges, 7);

    // X goes out as the space key, so the canvas handles it like a typed one. A single stored key
    // also shows that the shoulders sent none.
    tap (&GamepadState::buttonX);
    ASSERT_EQ (canvas.keys.size(), 1u);
    EXPECT_EQ (canvas.keys[0].getKeyCode(), juce::KeyPress::spaceKey);

    tap (&GamepadState::touchpadClick);
    EXPECT_EQ (canvas.recentres, 1);
    EXPECT_EQ (services.status, "Sticks re-centred - keep them still for a moment");

    tap (&GamepadState::leftStickClick);
    tap (&GamepadState::rightStickClick);
    EXPECT_EQ (canvas.steps, (std::vector<bool> { false, true }));
}

TEST_F (RollGamepadCursorTest, UnpluggingClearsTheCrosshairAndGrabOnce)
{
    pad.buttonA = true;
    poll (12);
    ASSERT_EQ (cursor.padGrabMode, RollGamepadCursor::grabLength);
    ASSERT_TRUE (cursor.padActive);

    pad = {};
    const int repaints = services.repaints;
    // Called directly rather than through poll, which would derive a release edge for A from the
    // previous state. With empty edges the grab can end only because the pad is no longer
    // connected.
    cursor.handleGamepad (pad, {}, now += 16);
    EXPECT_FALSE (cursor.padActive);
    EXPECT_FALSE (cursor.padCursor.active);
    EXPECT_FALSE (cursor.padCursorMoved);
    EXPECT_EQ (cursor.padGrabMode, RollGamepadCursor::grabNone);
    EXPECT_EQ (cursor.padCreatedNote, -1);
    EXPECT_EQ (services.repaints, repaints + 1);

    cursor.handleGamepad (pad, {}, now += 16);
    // A missing pad keeps being polled, so the clean-up has to happen on the change to unplugged
    // and not on each poll, or the roll would repaint all the time.
    EXPECT_EQ (services.repaints, repaints + 1) << "one repaint for the unplugging";
}

// Clearing padCursor takes away the placement made in SetUp, so the first stick movement brings
// the cursor to the middle of the view. Half a deflection for one poll moves it slightly off beat
// 16, hence the tolerance.
TEST_F (RollGamepadCursorTest, StickShowsTheCursorAtTheMiddleAndHidesItAfterFiveSeconds)
{
    cursor.padCursor = {};
    pad.leftX = 0.5f;
    poll();
    EXPECT_TRUE (cursor.padCursor.active);
    EXPECT_NEAR (cursor.padCursor.beat, 16.0, 0.05) << "the middle of beats 0..32";
    pad.leftX = 0.0f;
    // With the poll's own 16 ms the cursor has been idle for 5016 ms, just past the limit.
    now += 5000;
    poll();
    EXPECT_FALSE (cursor.padCursor.active);
}

/** One poll of a connected pad on the roll with a single click of the left (or right) stick. */
void clickStick (PianoRollEditor& roll, bool redo)
{
    // The conditionals below select a field, not a value, so the assignment sets the left or the
    // right one. State and edge are both set by hand because there is no fixture here to derive
    // them, and no release poll is needed between two clicks.
    GamepadState pad;
    pad.connected = true;
    ButtonEdges edges;
    (redo ? pad.rightStickClick : pad.leftStickClick) = true;
    (redo ? edges.rightStickPressed : edges.leftStickPressed) = true;
    roll.getTools().getGamepadCursor().handleGamepad (pad, edges, 1000);
}

// Uses a complete roll, so the stick clicks reach real histories: first the note store's, then
// that of an open tool window, which must take the step in the store's place.
TEST (RollGamepadCursorOnTheRoll, StickClicksUndoTheStoreAndAnOpenToolWindowFirst)
{
    NoteSequence store;
    PianoRollEditor roll (store);
    roll.setSize (1046, 588);

    // A press of A on the empty grid places a note; the left stick click takes it back, the right one redoes it
    auto& pad = roll.getTools().getGamepadCursor();
    pad.padCursor = { 2.0, 60.0, true, 1000, 0.0f };
    pad.padCursorMoved = true;
    GamepadState state;
    state.connected = state.buttonA = true;
    ButtonEdges edges;
    edges.aPressed = true;
    pad.handleGamepad (state, edges, 1000);
    ASSERT_EQ (store.copyNotes().size(), 1u);
    // Read before the undo and used again for the selection after the redo.
    const int id = store.copyNotes()[0].id;
    clickStick (roll, false);
    EXPECT_TRUE (store.copyNotes().empty());
    clickStick (roll, true);
    ASSERT_EQ (store.copyNotes().size(), 1u);

    // With the Chop window open its settings step back, and the notes stay
    roll.getWorkingCopy().syncNotesFromStore();
    // The working copy was brought up to date just before, because the undo and redo changed the
    // store beneath it and the selection names a note by id.
    roll.getSelection().setNoteIds ({ id });
    roll.getSelection().setPrimaryId (id);
    roll.getToolLaunchers().showChopDialog (-1, -1);
    auto* window = roll.getToolWindows().chopDialog.get();
    ASSERT_NE (window, nullptr);
    // Answers for the mouse so that the state of the real one has no say in when the history
    // commits.
    window->history.isMouseButtonDown = [] { return false; };
    // Commits the state the window opened with, so that the slider change below becomes a step of
    // its own and one undo leads back exactly to the opening value.
    window->history.commitPending();
    const int opened = window->getSlices();
    // The synchronous notification runs the slider's listeners before setValue returns, so the new
    // value is in place when the next line commits it.
    window->getSlicesSlider().setValue (opened + 5, juce::sendNotificationSync);
    window->history.commitPending();
    const int depth = store.undoDepth();

    clickStick (roll, false);
    EXPECT_EQ (window->getSlices(), opened);
    EXPECT_EQ (store.copyNotes().size(), 1u);
    // An unchanged store depth shows that the step was taken from the window's history and not
    // from the notes.
    EXPECT_EQ (store.undoDepth(), depth);
    window->onCancel();
}

// The layer is drawn before the pad exists, while the cursor shows and after unplugging, with the
// same square of pixels counted each time.
TEST (RollGamepadCursorOnTheRoll, TheCrosshairPaintsOnTheCanvasWhileShownAndGoesWhenUnplugged)
{
    NoteSequence store;
    PianoRollEditor roll (store);
    roll.setSize (1046, 588);
    setKnownView (roll);

    // Counts the painted pixels in a 41 by 41 square around a point. The image starts fully
    // transparent, so any alpha above zero comes from the layer. The Graphics object has a block
    // of its own so that drawing is finished before pixels are read.
    const auto inkAround = [&roll] (juce::Point<int> centre)
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        {
            juce::Graphics g (image);
            paintRollLayer (roll, "drawGamepadCursor", g);
        }

        int ink = 0;

        for (int y = centre.y - 20; y <= centre.y + 20; ++y)
            for (int x = centre.x - 20; x <= centre.x + 20; ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return ink;
    };

    // Nothing before the pad was used
    EXPECT_EQ (roll.getTools().findGamepadCursor(), nullptr);
    // pitchToY gives the top edge of row 60, so half a row height is added to reach its middle,
    // where the crosshair is centred.
    const juce::Point<int> centre ((int) roll.getViewport().beatToX (4.0),
                                   (int) (roll.getViewport().pitchToY (60.0) + roll.getViewport().getRowHeight() / 2));
    EXPECT_EQ (inkAround (centre), 0);

    auto& pad = roll.getTools().getGamepadCursor();
    // The stored time of 1000 lies 16 ms before the poll at 1016, so the cursor is not hidden for
    // being idle.
    pad.padCursor = { 4.0, 60.0, true, 1000, 0.25f };
    pad.padCursorMoved = true;
    GamepadState state;
    state.connected = true;
    pad.handleGamepad (state, {}, 1016);
    EXPECT_GT (inkAround (centre), 40) << "the cross-hair and its box at beat 4 on row 60";

    pad.handleGamepad (GamepadState(), {}, 1032);
    EXPECT_EQ (inkAround (centre), 0) << "unplugged: gone";
}
} // namespace

// Y's selection menu, item by item: each pick, answered through the menu's own result over two fresh selected
// notes, edits the notes, sends the key of its command or simplifies the selection
TEST_F (RollGamepadCursorTest, EveryItemOfTheSelectionMenuAnswers)
{
    const auto items = testsupport::walkableMenuItems (RollGamepadCursor::makePadSelectionMenu (2));
    ASSERT_EQ (items.size(), 5u);
    // Collects the items without effect instead of stopping at the first, so one run names all of
    // them.
    juce::StringArray silent;

    for (const auto& [id, text] : items)
    {
        // Earlier picks may have deleted, ghosted or joined the notes, so each round starts from
        // an empty store with two new ones.
        store.setNotes ({});
        const int a = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
        const int b = NoteEdits::addNoteAt (store, 64, 1.0, 1.0);
        document.syncNotesFromStore();
        selection.setNoteIds ({ a, b });
        const auto menus = canvas.menus.size();
        tap (&GamepadState::buttonY);
        ASSERT_EQ (canvas.menus.size(), menus + 1) << text;
        EXPECT_EQ (testsupport::walkableMenuItems (canvas.menus.back()), items);

        // Taken after the menu was opened, so a change from here on comes from the answer alone.
        // The counters run on from item to item, which is why they are compared with their last
        // value and not with zero.
        const auto version = store.getVersion();
        const auto keys = canvas.keys.size();
        const int simplifies = canvas.simplifies;
        canvas.answer (id);

        if (store.getVersion() == version && canvas.keys.size() == keys && canvas.simplifies == simplifies)
            silent.add (juce::String (id) + " " + text);
    }

    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}
} // namespace rollgamepadcursortest

TEST (RollGamepadLabels, TheGrabLabelSitsBelowTheRowAndTheBandCarriesItsCountAboveIt)
{
    EXPECT_EQ (gamepadGrabLabel (RollGamepadCursor::grabMove), "MOVE  (D-pad)");
    // CharPointer_UTF8 is needed because the expected text holds bytes outside ASCII, which a JUCE
    // string must be told to read as UTF-8.
    EXPECT_EQ (gamepadGrabLabel (RollGamepadCursor::grabLength),
               juce::String (juce::CharPointer_UTF8 ("LENGTH  (D-pad \xe2\x86\x90\xe2\x86\x92)")));
    EXPECT_TRUE (gamepadGrabLabel (RollGamepadCursor::grabNone).isEmpty());

    // 20 px a beat from x 0, rows 10 px high with pitch 127 at the top
    const auto beatToX = [] (double b) { return (float) (b * 20.0); };
    // Gives the top of a row: pitch 100 lies at y 270 and its row ends at 280, while beat 10 lies
    // at x 200.
    const auto pitchToY = [] (double p) { return (float) ((127.0 - p) * 10.0); };
    RollPadCursor cursor;
    cursor.active = true;
    cursor.beat = 10.0;
    cursor.pitch = 100.0;
    const auto accent = juce::Colour (0xff22d3ee);
    // Draws the labels alone on a transparent image. The cursor is captured by reference, so
    // switching it to inactive later affects the next call.
    const auto paint = [&] (int grabMode, const RollGamepadCursor::Band& band, int selected)
    {
        juce::Image image (juce::Image::ARGB, 400, 400, true);
        juce::Graphics g (image);
        drawGamepadLabels (cursor, 100, grabMode, band, selected, g, beatToX, pitchToY, 10.0f, accent);
        return image;
    };

    // The grab's box: centred on x 200, its top 12 px below the row's bottom (y 280)
    const auto grab = paint (RollGamepadCursor::grabMove, {}, 0);
    // The box starts at 280 + 12 = 292, so y 295 is inside it and y 288 falls in the gap below the
    // row.
    EXPECT_GT (grab.getPixelAt (200, 295).getAlpha(), 0);
    EXPECT_EQ (grab.getPixelAt (200, 288).getAlpha(), 0);
    EXPECT_EQ (paint (RollGamepadCursor::grabNone, {}, 0).getPixelAt (200, 300).getAlpha(), 0);

    // A band from beat 4, pitch 104: x 80..200, rows 104..100 (y 230..280), filled faintly inside
    const RollGamepadCursor::Band band { true, 4.0, 104.0 };
    const auto banded = paint (RollGamepadCursor::grabNone, band, 3);
    // The exact middle of the band, (80 + 200) / 2 and (230 + 280) / 2, well away from its
    // outline. The tolerance leaves room for alpha being stored in 8 bits.
    const auto inside = banded.getPixelAt (140, 255);
    EXPECT_NEAR (inside.getFloatAlpha(), 0.12f, 0.02f);
    EXPECT_EQ (banded.getPixelAt (140, 290).getAlpha(), 0);
    // "3 selected" in its box above the band, none without a selection
    EXPECT_GT (banded.getPixelAt (140, 220).getAlpha(), 0);
    EXPECT_EQ (paint (RollGamepadCursor::grabNone, band, 0).getPixelAt (140, 220).getAlpha(), 0);

    // An inactive cursor must suppress the band as well, although a band, a grab mode and a
    // selection count are still passed in.
    cursor.active = false;
    EXPECT_EQ (paint (RollGamepadCursor::grabMove, band, 3).getPixelAt (140, 255).getAlpha(), 0);
}

// The same menu on the roll itself: each pick over two selected notes with a bend (the second starting where the
// first ends) edits the notes, fills the clipboard or tells the user
TEST (RollGamepadCursorOnTheRoll, EverySelectionMenuItemActsOnTheRoll)
{
    const auto items = testsupport::walkableMenuItems (RollGamepadCursor::makePadSelectionMenu (2));
    ASSERT_EQ (items.size(), 5u);
    juce::StringArray silent;

    for (const auto& [id, text] : items)
    {
        // A new store and roll per item, so an edit or message from one pick cannot pass for the
        // effect of the next.
        NoteSequence store;
        PianoRollEditor roll (store);
        roll.setSize (1046, 588);
        NoteData first;
        first.pitch = 60;
        first.start = 0.0;
        first.length = 1.0;
        // The second point lies just 0.02 off the straight line between its neighbours, which
        // gives the simplify item a nearly redundant point to work on.
        first.pitchPoints = { point (0.0, 0.0), point (0.3, 0.02), point (0.6, 0.0), point (1.0, 0.5) };
        auto second = first;
        // Starts at 0.0 + 1.0, exactly where the first note ends, so that the two touch for the
        // join item.
        second.start = 1.0;
        second.pitch = 61;
        const int a = store.addNote (first);
        const int b = store.addNote (second);
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds ({ a, b });
        roll.getSelection().setPrimaryId (a);

        // Readings taken before the pick. An item counts as silent only if the store version,
        // clipboard size, visible toast text and status line all stay the same, because an item
        // may answer through just one of them.
        const auto version = store.getVersion();
        const auto copied = roll.getCommands().getNoteMenu().getClipboard().getNotes().size();
        const auto toast = roll.getToast().isVisible() ? roll.getToast().getText() : juce::String();
        const auto status = roll.getStatusLine().read();

        // Hands the id straight to the result handler, so no popup menu has to be shown.
        roll.getTools().getGamepadCursor().padSelectionMenuResult (id);

        if (store.getVersion() == version && roll.getCommands().getNoteMenu().getClipboard().getNotes().size() == copied
            && (roll.getToast().isVisible() ? roll.getToast().getText() : juce::String()) == toast
            && roll.getStatusLine().read() == status)
            silent.add (juce::String (id) + " " + text);
    }

    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}
