/*
 * Drives a real piano roll through painting, mouse presses and menu building, and checks what each
 * one shows: the width of a pill, whether a popup opens, the key text of a menu item. Notes are
 * put in the store first and then handed to the roll's working copy with syncNotesFromStore(),
 * before a press or a menu uses them. Popups are detected by dismissing them, so each check also
 * clears the way for the next one. The test that rebinds keys changes a table shared by the whole
 * process and restores it through a guard object.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/view/RollModePills.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <functional>

using namespace velmora::ui;

namespace
{
// Builds a right-button press by hand. Press position and current position are the same point, as
// are the two times, so the event counts as a single click without a drag. Both component
// arguments are c, which makes pos a position in c's own coordinates.
juce::MouseEvent rightPress (juce::Component& c, juce::Point<float> pos)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                             juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pos, now, 1, false);
}

/** Puts the process-wide key table back to its defaults when the test ends. */
struct DefaultKeysAfterwards
{
    // A destructor also runs when a failed ASSERT returns from the test early, so a changed
    // binding cannot reach the next test in the process.
    ~DefaultKeysAfterwards() { getKeyBindingMap().resetToDefaults(); }
};
} // namespace

//==============================================================================
// The grid pill names the grid division
TEST_F (PianoRollFixture, GridPillShowsTheDivisionLabel)
{
    const struct
    {
        int division;
        bool triplet, dotted;
    } cases[] = { { 0, false, false },
                  { 3, false, false },
                  { 1, false, true },
                  { 3, true, false },
                  { -1, false, false } };

    for (const auto& c : cases)
    {
        roll.getSnapping().setGridDivision (c.division, c.triplet, c.dotted);
        // The expected text comes from the grid menus, after the division is set. The test
        // therefore ties the pill to that label and does not fix how the label is spelled.
        const auto label = roll.getCommands().getGridMenus().gridDivisionLabel();
        SCOPED_TRACE (label);

        // Painting has to come before the bounds are read below, as they are taken from the chrome
        // that this pass has drawn. The inner scope ends the Graphics object before the test goes
        // on.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        {
            juce::Graphics g (image);
            testsupport::paintTree (roll, g);
        }

        const auto drawn =
            roll.getPaintPass().getCanvasChrome().getModePills().getPillBounds (RollModePills::gridDivision);
        // An empty rectangle would have width 0 and turn the comparisons below into a confusing
        // mismatch, so the test stops here instead.
        ASSERT_FALSE (drawn.isEmpty());

        // The same bar drawn on its own with that label gives the grid pill the same width
        const auto widthFor = [&] (const juce::String& text)
        {
            RollModePills pills;
            RollModePills::State state;
            state.gridLabel = text;
            state.uiScale = getAppSettings().scale().getUiScale();
            state.bottomControlsBase = 500.0f;
            juce::Image scratch (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
            juce::Graphics g (scratch);
            pills.paint (g, roll.getViewport(), state);
            return pills.getPillBounds (RollModePills::gridDivision).getWidth();
        };

        // Width stands in for the text, which cannot be read back from an image. The first check
        // alone would also pass if the pill ignored its label, since both bars would then be
        // equally wide; the second one rules that out by demanding a width other than that of
        // "Grid".
        EXPECT_FLOAT_EQ (drawn.getWidth(), widthFor (label));
        EXPECT_NE (drawn.getWidth(), widthFor ("Grid"));
    }
}

//==============================================================================
// A right click on empty canvas opens the Grid & Feel menu at its release (its press starts an erase stroke); a right
// press on a note opens no Grid & Feel menu; on a ghost note the ghost's own menu opens at the press
TEST_F (KnownViewFixture, RightPressOnEmptyCanvasOpensTheGridMenuAndNotOnANote)
{
    // Both notes cover beats 2 to 4, on pitches 60 and 64. Beat 3 therefore lies in the middle of
    // each, while beat 8 on pitch 66 is clear of both.
    NoteData n;
    n.pitch = 60;
    n.start = 2.0;
    n.length = 2.0;
    store.addNote (n);
    NoteData ghost;
    ghost.pitch = 64;
    ghost.start = 2.0;
    ghost.length = 2.0;
    ghost.ghosted = true;
    store.addNote (ghost);
    roll.getWorkingCopy().syncNotesFromStore();

    const auto& view = roll.getViewport();
    // Half a row height is added to aim at the middle of the row, away from the border with the
    // neighbouring pitch.
    const auto onRow = [&] (double beat, int pitch)
    { return juce::Point<float> (view.beatToX (beat), view.pitchToY (pitch) + view.getRowHeight() * 0.5f); };

    const struct
    {
        const char* name;
        juce::Point<float> at;
        bool opensAtPress, released, opensAtRelease;
    } cases[] = { { "empty canvas", onRow (8.0, 66), false, true, true },
                  { "note", onRow (3.0, 60), false, false, false },
                  { "ghost note", onRow (3.0, 64), true, false, false } }; // its own menu: Unghost Note, Delete Note

    for (const auto& c : cases)
    {
        // Counted anew for each case, so an undo step left by the press or by the erase stroke it
        // starts shows up in that case.
        const int undoStates = store.getNumUndoStates();
        roll.handlePress (rightPress (roll, c.at));
        // dismissAllActiveMenus() returns true if a menu was open, and closes it. Once the press
        // has been checked this way, the check after the release can only see a menu that the
        // release opened.
        EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), c.opensAtPress) << c.name;

        if (c.released)
        {
            testsupport::treeMouseUp (roll, rightPress (roll, c.at).withNewPosition (c.at));
            EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), c.opensAtRelease) << c.name;
        }

        // A dismissed menu window goes on the message loop
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (store.getNumUndoStates(), undoStates) << c.name;
        EXPECT_EQ (store.copyNotes().size(), 2u) << c.name;
    }
}

//==============================================================================
// The note menu's key texts follow the key table
TEST_F (PianoRollFixture, NoteMenuKeyTextsFollowTheKeyTable)
{
    const DefaultKeysAfterwards restore;
    NoteData n;
    n.pitch = 60;
    const int id = store.addNote (n);
    roll.getWorkingCopy().syncNotesFromStore();

    // Gathers the facts and builds the menu again on each call, so the label reflects the key
    // table at that moment. An item that is not in the menu gives "(none)", which fails the
    // comparison with a readable text instead of dereferencing null.
    const auto labelOf = [&] (int item, std::function<void (NoteMenuFacts&)> adjust = {})
    {
        NoteMenuContext context;
        NoteMenuFacts facts;
        roll.getCommands().getNoteMenu().gatherNoteMenu (id, { 100.0f, 100.0f }, context, facts);

        if (adjust)
            adjust (facts);

        const auto menu = buildNoteMenu (facts);
        const auto* found = menu.findItem (item);
        return found != nullptr ? found->label : juce::String ("(none)");
    };

    // These overwrite a gathered fact by hand, so the Join Points and Transform rows need no real
    // selection of points or state of the roll behind them.
    const auto twoPoints = [] (NoteMenuFacts& f) { f.selectedPointCount = 2; };
    const auto transformOn = [] (NoteMenuFacts& f) { f.freeTransformShortcut = true; };
    const int shift = KeyMap::shiftBit, ctrl = KeyMap::ctrlBit, alt = KeyMap::altBit;

    const struct
    {
        int command, key, modifiers, item;
        std::function<void (NoteMenuFacts&)> adjust;
        const char *before, *after;
    } cases[] = {
        { KeyMap::quickJoin, 'h', 0, notemenu::joinPoints, twoPoints, "Join Points  (J)", "Join Points  (H)" },
        { KeyMap::chop, 'g', 0, notemenu::chop, {}, "Chop...  (Ctrl+K)", "Chop...  (Ctrl+G)" },
        { KeyMap::unison, 'y', 0, notemenu::unison, {}, "Detuned Unison...  (U)", "Detuned Unison...  (Y)" },
        { KeyMap::alignNoteOn,
          'b',
          shift,
          notemenu::alignNoteOn,
          {},
          "Align Note-On  (N)",
          "Align Note-On  (Shift+B)" },
        { KeyMap::quantizeDialog,
          'q',
          ctrl | alt,
          notemenu::quantize,
          {},
          "Quantize...  (Shift+Q)",
          "Quantize...  (Ctrl+Alt+Q)" },
        { KeyMap::adjustTiming,
          'r',
          ctrl | shift,
          notemenu::adjustTiming,
          {},
          "Adjust Timing...  (Ctrl+Shift+T)",
          "Adjust Timing...  (Ctrl+Shift+R)" },
        { KeyMap::freeTransform, 'w', ctrl | alt, notemenu::transform, transformOn,
          "Transform (Stretch / Warp)...  (Ctrl+T)", "Transform (Stretch / Warp)...  (Ctrl+Alt+W)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.before);
        // Resetting for each row makes the "before" text the default one and keeps the binding of
        // the previous row from clashing with this one.
        getKeyBindingMap().resetToDefaults();
        EXPECT_EQ (labelOf (c.item, c.adjust), c.before);

        // The modifiers passed here are not always the whole text shown: chop is bound to 'g' with
        // 0 and reads Ctrl+G, while quickJoin bound to 'h' with 0 reads just H.
        getKeyBindingMap().setBinding (c.command, c.key, c.modifiers);
        EXPECT_EQ (labelOf (c.item, c.adjust), c.after);
    }
}
