/*
 * Opens the value prompt of a lane at a pointer position, types a text into it and checks which
 * stored notes or points took the value. Each test fills the store, brings the working copy up to
 * date, calls openLaneValueEntry with a hand-made view and confirms the dialog. The results are
 * then read from the store and partly from the working copy, and the undo count shows that one
 * confirmed prompt is one step however many items it changed.
 */
#include "ui/roll/lanes/LaneValueEntry.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/view/RollViewport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/widgets/ConfirmDialog.h"

using namespace velmora::ui;

using LaneValueEntry::openLaneValueEntry;
using LaneValueEntry::PanelView;

namespace
{
class LaneValueEntryTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        // With this setting on the velocity prompt opens with "100" and not with a percent.
        getAppSettings().setBool ("exprShowValues", true, false);
    }

    void TearDown() override
    {
        // Put back before the base fixture goes down, so that a later test doesn't start with
        // values shown.
        getAppSettings().setBool ("exprShowValues", false, false);
        PianoRollFixture::TearDown();
    }

    /** A body 110 px high from y 400: value v sits at 500 - v x 100. */
    PanelView viewOf (int tab, int laneId = -1, int stem = -1) const
    {
        PanelView view;
        view.exprTab = tab;
        view.selectedLaneId = laneId;
        view.stemNoteId = stem;
        // A value of 0.2 sits at y 480, 0.4 at 460 and 0.6 at 440; the tests give these heights as
        // plain numbers.
        view.valueToY = [] (double v) { return 500.0f - (float) v * 100.0f; };
        return view;
    }

    /** Types text into the open prompt and confirms it. */
    void type (const juce::String& text)
    {
        auto* dialog = roll.getPanels().getConfirmDialog();
        // A failed ASSERT leaves only this helper, so the calling test still runs its own checks.
        ASSERT_NE (dialog, nullptr);
        // The text has to be in the dialog before the answer, because confirming is what reads it.
        dialog->addTextField (text, "Value");
        dialog->answer (true);
    }

    int addNote (double start)
    {
        NoteData n;
        n.start = start;
        n.length = 1.0;
        n.velocity = 100;
        // The times are relative to the note: t 0 is its start and t 1 its end, so a note at beat
        // 0 has its second point at beat 1.
        n.pressurePoints = { point (0.0, 0.2), point (1.0, 0.6) };
        const int id = store.addNote (n);
        // Without the sync the working copy would still lack the note just stored.
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }
};
} // namespace

TEST_F (LaneValueEntryTest, VelocityGoesToTheSelectedNotesWhenThePressedOneIsAmongThem)
{
    const int a = addNote (0.0), b = addNote (1.0), c = addNote (2.0), d = addNote (3.0);
    roll.getSelection().setNoteIds ({ a, b, c });

    // The pressed note comes from the stem id; the position of 0, 0 isn't where b lies.
    ASSERT_TRUE (openLaneValueEntry (roll.getContext(), viewOf (0, -1, b), 0.0f, 0.0f));
    EXPECT_EQ (roll.getPanels().getConfirmDialog()->getText(), "100");
    // Zero is no usable velocity: it reads as 1/127 and is stored as 1.
    type ("0");

    for (const int id : { a, b, c })
        EXPECT_EQ (NoteEdits::findNote (store, id)->velocity, 1);

    EXPECT_EQ (NoteEdits::findNote (store, d)->velocity, 100);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_EQ (roll.getWorkingCopy().notes[0].velocity, 1);

    // A note outside the selection changes alone; no stem, no prompt
    ASSERT_TRUE (openLaneValueEntry (roll.getContext(), viewOf (0, -1, d), 0.0f, 0.0f));
    type ("50%");
    // 50% of 127 is 63.5, which is stored as 64.
    EXPECT_EQ (NoteEdits::findNote (store, d)->velocity, 64);
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 1);
    EXPECT_FALSE (openLaneValueEntry (roll.getContext(), viewOf (0, -1, -1), 0.0f, 0.0f));

    // The newest step holds d's change alone, so a, b and c aren't part of this undo.
    store.undo();
    EXPECT_EQ (NoteEdits::findNote (store, d)->velocity, 100);
}

TEST_F (LaneValueEntryTest, CcPointOutsideTheSelectionChangesAlone)
{
    const int laneId = store.getCCLanes().addLane (7, "");
    store.getCCLanes().replaceLanePoints (laneId, { point (0.0, 0.2), point (1.0, 0.4), point (2.0, 0.6) });
    roll.getWorkingCopy().ccLanes = store.getCCLanes().copyLanes();

    auto& menu = roll.getContext().menus;
    menu.lanePointOwner = laneId;
    // Points 0 and 1 are selected and point 2 is not, so a press on point 2 must leave these two
    // as they are.
    menu.lanePointSelection = { 0, 1 };

    const float x2 = roll.getViewport().beatToX (2.0);
    // Point 2 (0.6) lies at y 440: a pointer 10 px above it finds nothing, while 3 px to its side
    // in the next call still hits it.
    EXPECT_FALSE (openLaneValueEntry (roll.getContext(), viewOf (4, laneId), x2, 440.0f - 10.0f));
    EXPECT_EQ (roll.getPanels().getConfirmDialog(), nullptr);

    ASSERT_TRUE (openLaneValueEntry (roll.getContext(), viewOf (4, laneId), x2 + 3.0f, 440.0f));
    type ("127");

    CCAutomationLane lane;
    store.getCCLanes().getLane (laneId, lane);
    EXPECT_DOUBLE_EQ (lane.points[2].value, 1.0);
    EXPECT_DOUBLE_EQ (lane.points[0].value, 0.2);

    // Inside the selection: both selected points, one undo step
    const float x0 = roll.getViewport().beatToX (0.0);
    ASSERT_TRUE (openLaneValueEntry (roll.getContext(), viewOf (4, laneId), x0, 480.0f));
    type ("0");
    store.getCCLanes().getLane (laneId, lane);
    EXPECT_DOUBLE_EQ (lane.points[0].value, 0.0);
    EXPECT_DOUBLE_EQ (lane.points[1].value, 0.0);
    EXPECT_EQ (roll.getWorkingCopy().ccLanes[0].points[1].value, 0.0);
    // One step for point 2 and one for the two selected points together.
    EXPECT_EQ (store.getNumUndoStates(), 2);

    store.undo();
    store.getCCLanes().getLane (laneId, lane);
    EXPECT_DOUBLE_EQ (lane.points[1].value, 0.4);
}

TEST_F (LaneValueEntryTest, NoteCurvePointsOfTheSelectedNotes)
{
    const int a = addNote (0.0);
    const int b = addNote (1.0);
    const float xEnd = roll.getViewport().beatToX (1.0);

    // Unselected notes take no part
    EXPECT_FALSE (openLaneValueEntry (roll.getContext(), viewOf (1), xEnd, 440.0f));

    // a's end point (t 1) lies under the pointer; b's start point shares its x but sits lower
    roll.getSelection().setNoteIds ({ a, b });
    ASSERT_TRUE (openLaneValueEntry (roll.getContext(), viewOf (1), xEnd, 440.0f));
    // 0.6 x 127 = 76.2, shown as 76.
    EXPECT_EQ (roll.getPanels().getConfirmDialog()->getText(), "76");
    type ("50%");
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, a)->pressurePoints[1].value, 0.5);
    // Selecting a note only makes its points reachable; the value goes to the point under the
    // pointer, so b keeps its own.
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, b)->pressurePoints[0].value, 0.2);
    EXPECT_EQ (store.getNumUndoStates(), 1);
}
