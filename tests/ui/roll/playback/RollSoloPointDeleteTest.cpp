#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/commands/RollPitchPointDeletion.h"
#include "ui/roll/commands/RollSelectionMenu.h"
#include "ui/roll/document/RollClipboard.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollNoteSolo.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

using namespace velmora::ui;

namespace
{
/** A processor stand-in that keeps the solo count the roll reports. */
struct SoloHost : StubRollHost
{
    // Starts at -1 so that a reported count of 0, sent when the solo ends, differs from no report
    // at all.
    int soloCount = -1;
    void setSoloCount (int count) override { soloCount = count; }
};

// Makes a single right click without a drag: the press position and time equal the current ones.
// The same event serves for press and release, as the caller picks the handler.
juce::MouseEvent rightPressAt (juce::Component& c, juce::Point<float> pos)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                             juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pos, now, 1, false);
}
} // namespace

/** Four notes (a, b, c, d) a beat apart; the roll has a processor stand-in unless a test takes it away. */
class SoloFixture : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.getViewMoves().setView (0.0f, 40.0f, 4.0f, 5.12f);

        // Note i has pitch 60 + i and covers beats i to i + 1, so ids[1] is pitch 61 from beat 1
        // to 2. The mouse tests derive their positions from this.
        for (int i = 0; i < 4; ++i)
            ids.push_back (NoteEdits::addNoteAt (store, 60 + i, i, 1.0));

        roll.setRollHost (&host);
        roll.getWorkingCopy().syncNotesFromStore();
    }

    void TearDown() override
    {
        // The host is a member of this class and is destroyed before the base fixture's roll, so
        // the roll must let go of its pointer first.
        roll.setRollHost (nullptr);
        PianoRollFixture::TearDown();
    }

    // The primary note becomes the lowest selected id, or -1 when nothing is selected.
    void select (std::set<int> selected)
    {
        roll.getSelection().setNoteIds (selected);
        roll.getSelection().setPrimaryId (selected.empty() ? -1 : *selected.begin());
    }

    // Reads the store and not the roll's working copy, so a solo that never reached the store
    // would show up as missing.
    std::set<int> soloed() const
    {
        std::set<int> out;
        for (const auto& n : store.copyNotes())
            if (n.solo)
                out.insert (n.id);
        return out;
    }

    SoloHost host;
    std::vector<int> ids;
};

TEST_F (SoloFixture, LabelsAndTargetsFollowTheSelection)
{
    struct Case
    {
        std::set<int> selected, soloedBefore;
        int note;
        const char* label;
        std::set<int> soloedAfter;
    };

    const int a = ids[0], b = ids[1], c = ids[2], d = ids[3];
    // A note inside the selection stands for the whole selection; one outside it stands for
    // itself. The label says Unsolo only when every target is already soloed: with a and b
    // selected and only a soloed, the action still solos both. Soloing replaces the earlier set,
    // so c drops out in the fifth case.
    const Case cases[] = {
        { {}, {}, a, "Solo Note", { a } },
        { {}, { a }, a, "Unsolo Note", {} },
        { { a, b, c }, {}, b, "Solo 3 notes", { a, b, c } },
        { { a, b }, { a }, b, "Solo 2 notes", { a, b } },
        // An unselected note while others are selected: only it stays soloed
        { { a, b }, { a, c }, d, "Solo Note", { d } },
        // Every target soloed already: the solo of every note ends
        { { a, b }, { a, b, c }, a, "Unsolo 2 notes", {} },
    };

    for (const auto& cs : cases)
    {
        SCOPED_TRACE (cs.label);
        NoteEdits::setSoloSet (store, cs.soloedBefore);
        roll.getWorkingCopy().syncNotesFromStore();
        select (cs.selected);
        // Setting the solo set is part of the setup; clearing afterwards makes the count of 0
        // below show that toggling a solo leaves no undo step.
        store.clearUndoHistory();

        EXPECT_EQ (roll.getCommands().getNoteSolo().soloMenuLabel (cs.note), cs.label);
        // The selection menu gets its label by another route than the command, and the two have to
        // agree.
        EXPECT_EQ (
            gatherSelectionMenu (roll.getContext(), roll.getCommands().getNoteMenu().getClipboard(), cs.note).soloLabel,
            cs.label);
        roll.getCommands().getNoteSolo().toggleNoteSolo (cs.note);

        EXPECT_EQ (soloed(), cs.soloedAfter);
        EXPECT_EQ (host.soloCount, (int) cs.soloedAfter.size());
        EXPECT_EQ (store.getNumUndoStates(), 0);
    }

    // The messages: one note, several, and the end of the solo
    NoteEdits::setSoloSet (store, {});
    roll.getWorkingCopy().syncNotesFromStore();
    select ({});
    roll.getCommands().getNoteSolo().toggleNoteSolo (a);
    EXPECT_EQ (roll.getStatusLine().read(), "Solo: every other note is muted. Right-click to unsolo.");
    select ({ a, b, c });
    roll.getCommands().getNoteSolo().soloNotes ({ a, b, c });
    EXPECT_EQ (roll.getStatusLine().read(), "Solo 3 notes: every other note is muted. Right-click to unsolo.");
    // All three selected notes are soloed by now, so toggling any one of them ends the solo for
    // all.
    roll.getCommands().getNoteSolo().toggleNoteSolo (a);
    EXPECT_EQ (roll.getStatusLine().read(), "Solo off");
}

TEST_F (SoloFixture, WithoutAProcessorSoloDoesNothingAndADeletedNoteIsHarmless)
{
    // With no host the toggle must neither mark the note nor announce a solo in the status line.
    roll.setRollHost (nullptr);
    roll.getCommands().getNoteSolo().toggleNoteSolo (ids[0]);
    EXPECT_TRUE (soloed().empty());
    EXPECT_TRUE (roll.getStatusLine().read().isEmpty());

    // A note deleted while the selection menu was open
    roll.setRollHost (&host);
    select ({ ids[0], ids[1] });
    // The note goes after it was selected, so the menu's answer arrives with an id the store no
    // longer has. The second call passes -1, which is no note.
    store.removeNoteById (ids[0]);
    roll.getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::solo, ids[0]);
    roll.getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::solo, -1);
    EXPECT_EQ (soloed().count (ids[0]), 0u);
}

TEST_F (SoloFixture, SelectionMenuOffersTheSelectionsCommands)
{
    const int a = ids[0], b = ids[1], c = ids[2];
    select ({ a, b, c });
    const auto menu = buildSelectionMenu (
        gatherSelectionMenu (roll.getContext(), roll.getCommands().getNoteMenu().getClipboard(), a));

    const auto labels = menu.topLevelLabels();
    EXPECT_EQ (labels[0], "Copy  (Ctrl+C)");
    EXPECT_TRUE (labels.contains ("Delete 3 notes"));
    EXPECT_TRUE (labels.contains ("Solo 3 notes"));
    EXPECT_TRUE (labels.contains ("Channel"));
    // The assertion has to stop the test here, because the next line dereferences the item. Paste
    // is listed but disabled, as nothing has been copied.
    ASSERT_NE (menu.findItem (selectionmenu::paste), nullptr);
    EXPECT_FALSE (menu.findItem (selectionmenu::paste)->enabled);
    ASSERT_NE (menu.findSubMenu ("Pitch Points"), nullptr);

    // The selection menu's Solo is the same command as the roll's
    roll.getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::solo, a);
    EXPECT_EQ (soloed(), (std::set<int> { a, b, c }));
}

TEST_F (SoloFixture, RightPressesArmTheNoteMenuOrOpenTheSelectionMenu)
{
    const auto& view = roll.getViewport();
    // Gives a point at the beat, ten pixels below the pitch's y so that it falls inside the row
    // and not on its edge.
    const auto on = [&view] (int pitch, double beat)
    { return juce::Point<float> (std::round (view.beatToX (beat)), std::floor (view.pitchToY (pitch)) + 10.0f); };

    // One note: it becomes the selection and its menu waits for the release
    select ({});
    testsupport::treeMouseDown (roll, rightPressAt (roll, on (61, 1.5)));
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().rightPress().menuPending);
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().rightPress().menuNoteId, ids[1]);
    EXPECT_EQ (roll.getSelection().getNoteIds(), (std::set<int> { ids[1] }));
    testsupport::treeMouseUp (roll, rightPressAt (roll, on (61, 1.5)));
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().rightPress().menuPending) << "the release opened the menu";
    // Closes the open menu so that it cannot take part in the next press.
    juce::PopupMenu::dismissAllActiveMenus();

    // Two selected, a press on one of them: the selection menu, no note menu and no change of selection
    select ({ ids[0], ids[2] });
    testsupport::treeMouseDown (roll, rightPressAt (roll, on (62, 2.5)));
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().rightPress().menuPending);
    EXPECT_EQ (roll.getSelection().getNoteIds(), (std::set<int> { ids[0], ids[2] }));
    juce::PopupMenu::dismissAllActiveMenus();
}

//==============================================================================
class PointDeleteFixture : public PianoRollFixture
{
protected:
    // Spreads the points evenly from 0 to 1 and gives each its index as value, so the values left
    // after a deletion name the surviving points. Five points lie at 0, 0.25, 0.5, 0.75 and 1. At
    // least two are needed, since the spacing divides by pointCount - 1.
    int addCurve (int pointCount)
    {
        NoteData n;
        n.pitch = 60;
        n.length = 2.0;

        for (int i = 0; i < pointCount; ++i)
            n.pitchPoints.push_back (point (i / (double) (pointCount - 1), (double) i));

        const int id = store.addNote (n);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    std::vector<double> valuesOf (int id) const
    {
        std::vector<double> out;
        // A note that is not in the store yields an empty list.
        const auto n = NoteEdits::findNote (store, id).value_or (NoteData());
        for (const auto& p : n.pitchPoints)
            out.push_back (p.value);
        return out;
    }
};

TEST_F (PointDeleteFixture, EndPointsStayAndEverythingElseIsOneUndoStep)
{
    struct Case
    {
        int points;
        std::set<std::pair<int, int>> selected; ///< (note 0 or 1, index)
        int pressed;
        std::vector<double> first, second;
        const char* message;
        int undoSteps;
    };

    // With no points selected, the pressed point alone is the target; otherwise the selected
    // points go, in both notes if need be. In the second case 1 and 2 are removed while 4 stays as
    // an end point, hence the message together with one undo step. A two-point curve has nothing
    // but end points, so it is refused.
    const Case cases[] = {
        { 5, {}, 0, { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4 }, "End points define the note - delete the note instead", 0 },
        { 5,
          { { 0, 1 }, { 0, 2 }, { 0, 4 } },
          1,
          { 0, 3, 4 },
          { 0, 1, 2, 3, 4 },
          "End points stay - they are the note's start and end",
          1 },
        { 5, { { 0, 2 }, { 1, 1 }, { 1, 3 } }, 2, { 0, 1, 3, 4 }, { 0, 2, 4 }, "", 1 },
        { 2, {}, 1, { 0, 1 }, { 0, 1, 2, 3, 4 }, "End points define the note - delete the note instead", 0 },
        { 5, {}, 3, { 0, 1, 2, 4 }, { 0, 1, 2, 3, 4 }, "", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();
        // The curves are added after the history is cleared, and the cases expecting 0 steps rely
        // on addNote recording none.
        const int notesById[] = { addCurve (c.points), addCurve (5) };
        roll.getToolState().currentTool = c.selected.empty() ? RollTool::pencil : RollTool::point;
        RollSelection::PointSet points;

        for (const auto& [which, index] : c.selected)
            points.insert ({ notesById[which], index });

        roll.getSelection().setPoints (points);
        // Empties the status line, or a message from the previous case would fail the cases that
        // expect none.
        roll.getServices().showStatusMessage ({}, 0);
        // Taken after the setup, so the difference below covers the deletion alone: one change
        // even when two notes lose points, and none when it is refused.
        const auto version = store.getVersion();

        roll.getCommands().getPitchPointDeletion().deletePitchPointsAt (notesById[0], c.pressed);

        EXPECT_EQ (valuesOf (notesById[0]), c.first);
        EXPECT_EQ (valuesOf (notesById[1]), c.second);
        EXPECT_EQ (roll.getStatusLine().read(), c.message);
        EXPECT_EQ (store.getNumUndoStates(), c.undoSteps);
        EXPECT_EQ (store.getVersion() - version, (std::uint64_t) c.undoSteps);
    }

    // Ids without a note must simply be ignored; there is nothing to compare, the calls only have
    // to return.
    roll.getCommands().getPitchPointDeletion().deletePitchPointsAt (-1, 2);
    roll.getCommands().getPitchPointDeletion().deletePitchPointsAt (999, 2);
}

//==============================================================================
TEST_F (SoloFixture, ARightPressOnAGhostNoteOpensItsMenuAndChangesNothingYet)
{
    roll.getViewMoves().setView (0.0f, 43.0f, 4.0f, 5.12f); // the ghost note above the bottom bar
    const auto& view = roll.getViewport();
    NoteEdits::setNoteGhosted (store, ids[3], true);
    store.clearUndoHistory();
    roll.getWorkingCopy().syncNotesFromStore();
    const auto before = store.copyNotes();

    // The ghost note is never in the selection, so both rounds check that pressing it neither
    // selects it nor drops what was selected.
    for (const bool withSelection : { false, true })
    {
        SCOPED_TRACE (withSelection);
        select (withSelection ? std::set<int> { ids[0], ids[1] } : std::set<int> {});
        const auto selected = roll.getSelection().getNoteIds();
        testsupport::treeMouseDown (
            roll, rightPressAt (roll, { std::round (view.beatToX (3.5)), std::floor (view.pitchToY (63)) + 10.0f }));

        // The call returns true only if a menu was open, so it proves that the press itself opened
        // one, and closes it too. An ordinary unselected note waits for the release instead.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        EXPECT_FALSE (roll.getPointerRouter().inspectRecords().rightPress().menuPending);
        EXPECT_FALSE (roll.getPointerRouter().inspectRecords().erase().strokeActive);
        EXPECT_EQ (roll.getSelection().getNoteIds(), selected);
        EXPECT_FALSE (store.canUndo());
        EXPECT_EQ (store.copyNotes(), before);
        // Ends the press before the next round, well away from the note.
        testsupport::treeMouseUp (roll, rightPressAt (roll, { 0.0f, 0.0f }));
    }
}
