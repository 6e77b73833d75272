/*
 * Tests the scale window of the roll by clicking at points taken from its own computed layout and
 * reading back the key scale, the note store and the settings. The window is opened through the
 * roll, through the grid menu's result, or from a separately built part that shares the roll's
 * objects. Its out-of-scale count is refreshed by painting, so a case paints before it reads the
 * count. Cases run the message loop briefly at the end to let pending messages through.
 */
#include "ui/roll/view/RollScaleHighlight.h"

#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/commands/RollGridMenu.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/tuning/ScaleHighlightDialog.h"

using testsupport::mouseEventAt;
using testsupport::paintComponent;

namespace
{
class RollScaleHighlightTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        // A slider case changes this shared setting, so each test starts from a known value.
        getAppSettings().setFloat ("scaleWashBrightness", 1.0f, false);
    }

    int add (int pitch, double start, double length)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = length;
        return store.addNote (n);
    }

    // Asks the roll for its window after showing it. The window belongs to the roll's part, and
    // the reference must not be used once Done has closed it.
    ScaleHighlightDialog& open()
    {
        roll.showScaleHighlightDialog();
        auto* window = roll.getCommands().getScaleHighlight().getWindow();
        EXPECT_NE (window, nullptr);
        return *window;
    }

    // Calls the mouse handlers directly with a point in the window's own coordinates, so neither a
    // native window nor event dispatch is involved.
    void click (ScaleHighlightDialog& window, juce::Point<float> p)
    {
        window.mouseDown (mouseEventAt (window, p));
        window.mouseUp (mouseEventAt (window, p));
    }

    // The click toggles: a second call switches the scale off again. The layout is computed afresh
    // because the window's height depends on the switch.
    void switchScaleOn (ScaleHighlightDialog& window)
    {
        const auto l = window.computeLayout();
        click (window, { l.scaleRow.getX() + l.scaleLabelColumn + 20.0f, l.scaleRow.getCentreY() });
    }

    static void runLoop() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }
};
} // namespace

TEST_F (RollScaleHighlightTest, OpensWithTheKeyGuessedFromTheNotes)
{
    add (60, 0.0, 1.0);
    add (64, 1.0, 1.0);
    add (67, 2.0, 1.0);
    // The key is set but not marked as chosen, so the guess from C, E and G may replace root 7 and
    // mode 3 in the window.
    roll.getKeyScale().setKeyAndScale (false, 7, 3, false);

    auto& window = open();
    EXPECT_EQ (window.getParentComponent(), &roll);
    EXPECT_TRUE (window.keyGuessed);
    EXPECT_EQ (window.scaleRoot, 0);
    EXPECT_EQ (window.scaleMode, 0);
    EXPECT_TRUE (window.messageText().startsWith ("Your notes look like C major."));
    EXPECT_TRUE (window.showOutOfScaleSection);
    // Placed by the lower right rule, then kept inside the panel area (left of the side column)
    const auto placed = RollToolLaunchers::placeBottomRight (1046, 588, 360, 176);
    // x is left out of this comparison because the window may be pushed left of the side column;
    // the next two checks allow it up to 60 px.
    EXPECT_EQ (window.getBounds().withX (0), placed.withX (0));
    EXPECT_LE (window.getX(), placed.getX());
    EXPECT_GE (window.getX(), placed.getX() - 60);
    // The key from before the guess is remembered, not the guessed root 0.
    EXPECT_EQ (roll.getCommands().getScaleHighlight().getScaleKeyAtLaunch(), 7);

    // A chosen key is not guessed over
    roll.getKeyScale().setKeyChosen (true);
    auto& again = open();
    EXPECT_FALSE (again.keyGuessed);
    EXPECT_EQ (again.scaleRoot, 7);
    EXPECT_EQ (again.scaleMode, 3);
    runLoop();
}

TEST_F (RollScaleHighlightTest, HeightsFollowTheSwitchAndThePitchGrid)
{
    auto& window = open();
    EXPECT_EQ (window.getHeight(), 176);
    EXPECT_EQ (window.getWidth(), 360);

    const int x = window.getX();
    switchScaleOn (window);
    // The switch adds 312 px of controls: 176 + 312 = 488.
    EXPECT_EQ (window.getHeight(), 488);
    EXPECT_EQ (window.getX(), x);
    // A bottom edge at 584 and a height of 488 put the top at 96.
    EXPECT_EQ (window.getBottom(), 588 - 4) << "moved up so that its bottom stays inside the roll";
    EXPECT_TRUE (roll.getKeyScale().isHighlighted());
    EXPECT_TRUE (roll.getKeyScale().isKeyChosen());

    switchScaleOn (window);
    EXPECT_EQ (window.getHeight(), 176);
    EXPECT_FALSE (roll.getKeyScale().isHighlighted());

    // On an equal-division grid the out-of-scale section is left out
    roll.getKeyScale().setEdoGrid (19, 60.0);
    roll.getKeyScale().setKeyAndScale (true, 0, 0, false);
    auto& edo = open();
    // 52 px less than the full 488, the space of the section left out. The highlight is already
    // on, so the window opens at its larger size.
    EXPECT_EQ (edo.getHeight(), 436);
    EXPECT_FALSE (edo.showOutOfScaleSection);

    // A short roll: the window never goes above the header
    roll.setSize (1046, 400);
    roll.getKeyScale().setEdoGrid (12, 60.0);
    roll.getKeyScale().setKeyAndScale (false, 0, 0, false);
    auto& small = open();
    // Keeping the bottom inside 400 px would put the top at 400 - 4 - 488 = -92, so the limit at
    // the header takes over.
    switchScaleOn (small);
    EXPECT_EQ (small.getY(), roll.getViewport().getHeaderHeight());
    runLoop();
}

TEST_F (RollScaleHighlightTest, LiveChangesReachTheRollAndDoneSavesTheBrightness)
{
    auto& window = open();
    switchScaleOn (window);
    // Taken after the switch, since the buttons used below belong to the larger layout.
    const auto l = window.computeLayout();

    click (window, l.rootButtons[2].getCentre());
    click (window, l.scaleButtons[1].getCentre());
    EXPECT_EQ (roll.getKeyScale().getRoot(), 2);
    EXPECT_EQ (roll.getKeyScale().getMode(), 1);

    click (window, { l.lockRow.getX() + l.lockLabelColumn + 30.0f, l.lockRow.getCentreY() });
    click (window, { l.switchRows[1].getX() + l.labelColumn + 30.0f, l.switchRows[1].getCentreY() });
    click (window, { l.switchRows[2].getX() + l.labelColumn + 30.0f, l.switchRows[2].getCentreY() });
    EXPECT_TRUE (roll.getKeyScale().isLocked());
    EXPECT_TRUE (roll.getKeyScale().isFolded());
    EXPECT_TRUE (roll.getPaintPass().getHeaderChrome().getNameRowsByDegree());

    // Half a pixel inside the right end keeps the press on the track; the tolerance of 0.02
    // absorbs the small difference from the maximum of 3.
    window.mouseDown (mouseEventAt (window, { l.brightnessTrack.getRight() - 0.5f, l.brightnessTrack.getCentreY() }));
    window.mouseUp (mouseEventAt (window, { l.brightnessTrack.getRight() - 0.5f, l.brightnessTrack.getCentreY() }));
    // The setting already holds the new value here, before Done is clicked.
    EXPECT_NEAR (getAppSettings().getFloat ("scaleWashBrightness"), 3.0f, 0.02f);

    click (window, l.doneButton.getCentre());
    EXPECT_EQ (roll.getCommands().getScaleHighlight().getWindow(), nullptr);
    EXPECT_EQ (roll.getKeyScale().getRoot(), 2);
    EXPECT_TRUE (roll.getKeyScale().isHighlighted());
    runLoop();
}

TEST_F (RollScaleHighlightTest, SnapAndDeleteAreOneUndoStepEach)
{
    add (60, 0.0, 4.0);
    add (64, 4.0, 2.0);
    add (67, 6.0, 2.0);
    // The two notes outside the scale are short, two beats against eight in C major, so the guess
    // still settles on C.
    const int outside = add (61, 8.0, 1.0);
    const int other = add (63, 9.0, 1.0);

    auto& window = open();
    switchScaleOn (window);
    EXPECT_EQ (roll.getKeyScale().getRoot(), 0) << "the guess, C major, becomes the key";

    const auto l = window.computeLayout();
    paintComponent (window);
    EXPECT_EQ (window.getLastCount(), 2);

    // One note selected: the count and the fix keep to it
    roll.getSelection().setNoteIds ({ outside });
    paintComponent (window);
    EXPECT_EQ (window.getLastCount(), 1);

    // Later checks count from these values, as adding the notes may already have left undo states.
    const int undo = store.getNumUndoStates();
    const auto version = store.getVersion();
    click (window, l.snapButton.getCentre());
    EXPECT_EQ (store.getNumUndoStates() - undo, 1);
    EXPECT_EQ (store.getVersion() - version, 1u);
    // 61 is equally far from 60 and 62, and the tie goes down.
    EXPECT_EQ (NoteEdits::findNote (store, outside)->pitch, 60);
    EXPECT_EQ (NoteEdits::findNote (store, other)->pitch, 63);
    EXPECT_EQ (roll.getStatusLine().read(), "Snapped 1 note to C major");

    roll.getSelection().clearNotes();
    // The primary note is cleared too, so that no selection is left and the count covers all notes
    // again.
    roll.getSelection().clearPrimary();
    paintComponent (window);
    EXPECT_EQ (window.getLastCount(), 1);
    click (window, l.deleteButton.getCentre());
    EXPECT_EQ (store.getNumUndoStates() - undo, 2);
    EXPECT_FALSE (NoteEdits::findNote (store, other).has_value());
    // Five notes were added and one was deleted; the snapped one stays.
    EXPECT_EQ (store.copyNotes().size(), 4u);

    // Nothing left outside: the buttons rest and no step is taken
    paintComponent (window);
    EXPECT_EQ (window.getLastCount(), 0);
    click (window, l.snapButton.getCentre());
    // Still 2: a click with nothing to fix must not leave an empty undo step.
    EXPECT_EQ (store.getNumUndoStates() - undo, 2);

    store.undo();
    EXPECT_TRUE (NoteEdits::findNote (store, other).has_value());
    runLoop();
}

TEST_F (RollScaleHighlightTest, TheGridMenuOffersTheWindow)
{
    // The menu is built but never shown; the case looks the item up by its id and later passes
    // that id in as the result.
    auto menu = roll.getCommands().getGridMenus().buildGridMenu();
    const auto* item = menu.findItem (gridmenu::scale);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->label, "Scale...");

    roll.getKeyScale().setKeyAndScale (true, 2, 0, false);
    roll.getKeyScale().setLocked (true);
    EXPECT_EQ (roll.getCommands().getGridMenus().scaleItemLabel(), "Scale Lock:  D Major (Ionian)...");
    roll.getKeyScale().setLocked (false);
    EXPECT_EQ (roll.getCommands().getGridMenus().scaleItemLabel(), "Scale:  D Major (Ionian)...");

    roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::scale);
    EXPECT_NE (roll.getCommands().getScaleHighlight().getWindow(), nullptr);
    runLoop();
}

TEST_F (RollScaleHighlightTest, DoneWarnsOfStaleTuningOnlyAfterANewRoot)
{
    struct Case
    {
        bool follows;
        int newRoot; ///< -1: the root is left alone
        int warnings;
    };

    for (const auto& c : { Case { true, 4, 1 }, Case { true, -1, 0 }, Case { false, 4, 0 } })
    {
        // With the highlight on, the window opens at its full height, so the root buttons can be
        // clicked without using the switch first.
        roll.getKeyScale().setKeyAndScale (true, 0, 0, false);
        // Marks root 0 as the user's choice, so opening the window makes no guess that could
        // change the root by itself.
        roll.getKeyScale().setKeyChosen (true);
        // Tuning Snap follows the key as told; a warning of stale tuning recounts the stale notes (none here), so
        // a count left at -1 means no warning came
        auto& snap = roll.getTuningSnap();
        snap.setOn (c.follows);
        snap.setRootMode (RollTuningSnap::rootFromKey);
        snap.setStaleCount (-1);
        auto& quickStart = roll.getPanels().getQuickStartCard();
        quickStart.show();
        ASSERT_TRUE (quickStart.isVisible());
        // Built from the roll's own objects, with the tuning snap and card prepared above. It
        // lives for one pass of the loop, separate from the part the roll itself holds.
        RollScaleHighlight part (roll.getContext(), roll.getKeyScale(), roll.getToolWindows(), roll,
                                 roll.getCommands().getTuningCommands(), roll.getPaintPass().getHeaderChrome(), snap,
                                 quickStart);
        part.showScaleHighlightDialog();
        auto* window = part.getWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_FALSE (quickStart.isVisible()) << "the Quick Start card hides before the window opens over it";
        EXPECT_EQ (window->getHeight(), 488);

        const auto l = window->computeLayout();

        if (c.newRoot >= 0)
            click (*window, l.rootButtons[(size_t) c.newRoot].getCentre());

        click (*window, l.doneButton.getCentre());
        EXPECT_EQ (part.getWindow(), nullptr);
        // Turns the stale count into a number of warnings: still -1 gives 0, while a recount, even
        // one that finds no notes, gives 1.
        EXPECT_EQ (snap.getStaleCount() >= 0 ? 1 : 0, c.warnings) << c.follows << " " << c.newRoot;
        // Runs inside the loop, while the part still exists, so messages its window left behind
        // are delivered before it is destroyed.
        runLoop();
    }
}
