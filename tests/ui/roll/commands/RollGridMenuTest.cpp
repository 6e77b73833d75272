/*
 * Feeds item ids straight to the handlers of the grid and snap menus, with no menu window, and
 * checks what each id changes in the roll, the app settings or the note store. One parameterized
 * body runs the table of snap ids, and the other tests use the piano roll fixture directly.
 * Several tests build the menu again after a pick and read its ticks and labels, so the display is
 * checked against the state just set. Notes added straight to the store have to be synced into the
 * roll's working copy before a handler is called.
 */
#include "ui/roll/commands/RollGridMenu.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"

using namespace velmora::ui;

namespace
{
// One row of the table: the menu id and the grid it should choose. Division 3 is 1/16, 0 is a bar
// and -1 is automatic, as the label test further down shows.
struct SnapCase
{
    int id;
    int division;
    bool triplet, dotted;
};

// Joins the roll fixture with the parameter interface, which TEST_P needs; it adds nothing of its
// own.
class SnapMenuChoice
    : public PianoRollFixture
    , public ::testing::WithParamInterface<SnapCase>
{
};

TEST_P (SnapMenuChoice, SetsTheDivisionAndTurnsTimeSnappingOn)
{
    const auto& c = GetParam();
    // A known start with time snapping off. The row for id 1 ends on this same division, so there
    // only the snapping switch shows that the pick did something.
    roll.getSnapping().setGridDivision (2, false, false);
    roll.getSnapping().setTimeSnapEnabled (false);

    EXPECT_TRUE (roll.getCommands().getGridMenus().handleSnapMenuResult (c.id));
    EXPECT_EQ (roll.getSnapping().getGridDivisionChoice(), c.division);
    EXPECT_EQ (roll.getSnapping().isTripletGrid(), c.triplet);
    EXPECT_EQ (roll.getSnapping().isDottedGrid(), c.dotted);
    EXPECT_TRUE (roll.getSnapping().isTimeSnapEnabled());

    const auto menu = roll.getCommands().getGridMenus().buildSnapMenu();
    const auto* item = menu.findItem (c.id);

    // The handler accepts ids 1 and 2, but no item is demanded of the menu for them. The other ids
    // in the table must have an item, and it must be ticked.
    if (c.id > 2)
    {
        ASSERT_NE (item, nullptr);
        EXPECT_TRUE (item->ticked);
    }
}

// In the rows above 60 the division is the id less a base: 61 for plain grids (64 gives 3), 71 for
// triplets (74 gives 3) and 80 for dotted ones (84 gives 4). Moving an id in the menu means
// changing its row here.
INSTANTIATE_TEST_SUITE_P (Table, SnapMenuChoice,
                          ::testing::Values (SnapCase { 1, 2, false, false }, SnapCase { 2, 2, true, false },
                                             SnapCase { 60, -1, false, false }, SnapCase { 59, -1, true, false },
                                             SnapCase { 61, 0, false, false }, SnapCase { 64, 3, false, false },
                                             SnapCase { 74, 3, true, false }, SnapCase { 76, 5, true, false },
                                             SnapCase { 81, 1, false, true }, SnapCase { 84, 4, false, true }));

TEST_F (PianoRollFixture, SnapMenuLeavesOtherIdsAlone)
{
    roll.getSnapping().setGridDivision (3, false, false);
    roll.getSnapping().setTimeSnapEnabled (false);

    // 58, 77, 80 and 85 lie right beside ids the handler accepts, so a range check that is off by
    // one shows up here. The checks after the loop catch an id that is refused but still changes
    // the grid.
    for (const int id : { 0, 3, 19, 58, 67, 72, 77, 80, 85, 90, 94 })
        EXPECT_FALSE (roll.getCommands().getGridMenus().handleSnapMenuResult (id)) << id;

    EXPECT_EQ (roll.getSnapping().getGridDivisionChoice(), 3);
    EXPECT_FALSE (roll.getSnapping().isTimeSnapEnabled());
}

TEST_F (PianoRollFixture, DensityChoiceStoresDensityAndDetailOnly)
{
    // The density belongs to the automatic grid. A fixed division with snapping off is set first,
    // to show that the pick switches to neither the automatic grid nor time snapping, unlike the
    // ids in the table above.
    roll.getSnapping().setGridDivision (2, false, false);
    roll.getSnapping().setTimeSnapEnabled (false);

    EXPECT_TRUE (roll.getCommands().getGridMenus().handleSnapMenuResult (gridmenu::densityDense));
    EXPECT_EQ (getAppSettings().getInt ("autoGridDensity"), 2);
    // The setting is read as a double and compared as a float, with the small tolerance that 1.6
    // needs.
    EXPECT_FLOAT_EQ ((float) getAppSettings().getDouble ("gridDetail"), 1.6f);
    EXPECT_EQ (roll.getSnapping().getGridDivisionChoice(), 2);
    EXPECT_FALSE (roll.getSnapping().isTimeSnapEnabled());
    EXPECT_TRUE (roll.getCommands().getGridMenus().buildSnapMenu().findItem (gridmenu::densityDense)->ticked);

    // The density lives in the app settings and not in this roll, so it is put back for whatever
    // reads them next.
    roll.getCommands().getGridMenus().handleSnapMenuResult (gridmenu::densityNormal);
}

// The arguments are division, triplet, dotted: the same division 3 reads "1/16T" with the first
// flag and "1/16D" with the second.
TEST_F (PianoRollFixture, DivisionLabels)
{
    auto& snapping = roll.getSnapping();
    snapping.setGridDivision (3, false, true);
    EXPECT_EQ (roll.getCommands().getGridMenus().gridDivisionLabel(), "1/16D");
    snapping.setGridDivision (3, false, false);
    EXPECT_EQ (roll.getCommands().getGridMenus().gridDivisionLabel(), "1/16");
    snapping.setGridDivision (3, true, false);
    EXPECT_EQ (roll.getCommands().getGridMenus().gridDivisionLabel(), "1/16T");
    snapping.setGridDivision (0, false, false);
    EXPECT_EQ (roll.getCommands().getGridMenus().gridDivisionLabel(), "Bar");
    snapping.setGridDivision (-1, false, false);
    // Only the start is compared; which step the automatic grid has settled on is left open.
    EXPECT_TRUE (roll.getCommands().getGridMenus().gridDivisionLabel().startsWith ("Auto 1/"));
}

TEST_F (PianoRollFixture, PitchDivisionPresetsTickTheCurrentDivision)
{
    EXPECT_EQ (roll.getCommands().getGridMenus().pitchDivisionMenuTitle(), "Pitch Division  (12-TET)");
    // The offset is the preset's place in the list and not its number of divisions: offset 4 is
    // 24-EDO and offset 2 is 19-EDO.
    roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::divisionFirst + 4);
    EXPECT_EQ (roll.getKeyScale().getEdoDivisions(), 24);
    EXPECT_EQ (roll.getCommands().getGridMenus().pitchDivisionMenuTitle(), "Pitch Division  (24-EDO)");

    const auto menu = roll.getCommands().getGridMenus().buildGridMenu();
    // The tick is part of the label text, as UTF-8 bytes, and not the item's ticked flag.
    // Comparing whole labels therefore also shows that 19-EDO carries no tick.
    EXPECT_EQ (menu.findItem (gridmenu::divisionFirst + 4)->label,
               juce::String (juce::CharPointer_UTF8 ("24-EDO (Quarter-tone)  \xe2\x9c\x93")));
    EXPECT_EQ (menu.findItem (gridmenu::divisionFirst + 2)->label, "19-EDO");

    // Both counts are ignored, not clamped to the nearest limit: the division stays at 24 after
    // each of them.
    roll.getCommands().getTuningCommands().setEdoDivisions (129);
    roll.getCommands().getTuningCommands().setEdoDivisions (1);
    EXPECT_EQ (roll.getKeyScale().getEdoDivisions(), 24);
}

TEST_F (PianoRollFixture, GhostCommandsTakeAnUndoStepOnlyWhenThereAreGhosts)
{
    NoteData n;
    const int plain = store.addNote (n);
    roll.getWorkingCopy().syncNotesFromStore();

    // With one plain note there is nothing to change, so neither command may leave an empty undo
    // step behind.
    roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::unghostAll);
    roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::deleteGhosts);
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // The same note data is used again, so the ghosts match the plain note in pitch and time and
    // the commands can tell them apart only by the flag.
    n.ghosted = true;
    const int ghostA = store.addNote (n);
    const int ghostB = store.addNote (n);
    roll.getWorkingCopy().syncNotesFromStore();
    // One ghost and the plain note are selected and the ghost is primary, so the delete further
    // down has to clean up the selection as well as the store.
    roll.getSelection().setNoteIds ({ ghostA, plain });
    roll.getSelection().setPrimaryId (ghostA);

    auto version = store.getVersion();
    roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::unghostAll);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    // Two ghosts are changed but the version rises by one: the command edits all of them in a
    // single publish and a single undo step.
    EXPECT_EQ (store.getVersion() - version, 1u);
    EXPECT_FALSE (NoteEdits::findNote (store, ghostB)->ghosted);

    store.undo();
    roll.getWorkingCopy().syncNotesFromStore();
    // The starting version is read again after the undo, so that only the delete is counted.
    version = store.getVersion();
    roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::deleteGhosts);
    EXPECT_EQ (store.getVersion() - version, 1u);
    EXPECT_EQ (NoteEdits::noteCount (store), 1);
    // The deleted ghost leaves the selection and the plain note stays in it. The primary is
    // cleared and doesn't move on to the remaining note.
    EXPECT_EQ (roll.getSelection().getNoteIds(), (std::set<int> { plain }));
    EXPECT_FALSE (roll.getSelection().hasPrimary());
}

TEST_F (PianoRollFixture, GridMenuTogglesAndPanels)
{
    // The starting state is read, not assumed, since the item flips whatever is set.
    const bool time = roll.getSnapping().isTimeSnapEnabled();
    roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::timeSnapping);
    EXPECT_NE (roll.getSnapping().isTimeSnapEnabled(), time);
    roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::togglePoints);
    EXPECT_TRUE (roll.getPainters().getNoteLayerView().arePitchPointsHidden());
    // The label names what the next pick would do, so it reads "Show Points" while the points are
    // hidden.
    EXPECT_TRUE (roll.getCommands()
                     .getGridMenus()
                     .buildGridMenu()
                     .findItem (gridmenu::togglePoints)
                     ->label.startsWith ("Show Points"));
    roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::mpeDefaults);
    EXPECT_TRUE (roll.getPanels().getOpenPanels().isOverlayOpen());
}
} // namespace
