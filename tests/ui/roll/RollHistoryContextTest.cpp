/*
 * Steps undo and redo through the roll's history and checks who takes each step and what it leaves
 * behind. A recording canvas decides whether an open tool or the arrangement claims the step, and
 * otherwise the note store moves. The first test follows one store step through the working copy,
 * the selection, the expression point's owner and the canvas callbacks. The second offers a single
 * store step to each claimant in turn, so the note survives until neither the tool nor the
 * arrangement wants it.
 */
#include "model/notes/NoteSequence.h"
#include "support/RollContextFixture.h"
#include "ui/roll/RollBoxGestures.h"
#include "ui/roll/RollFreeCurve.h"
#include "ui/roll/RollHistory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace velmora::test
{
namespace
{
/** Undo's side of a canvas with no tool window open and an arrangement history whose stamps the test sets. */
struct RecordingHistoryCanvas : RollHistoryCanvas
{
    bool historyStepOpenTool (bool) override { return toolTakesStep; }
    // Gives the same stamp for both directions; the history weighs it against the store's serials
    // to find the newer step.
    std::uint64_t historyArrangementStamp (bool) override { return arrangementStamp; }
    void historyStepArrangement (bool redo) override { arrangementSteps.push_back (redo); }
    void historyNoteSequenceStepped (std::uint64_t serial, bool redo) override { stepped.push_back ({ serial, redo }); }
    void historyClearDeletePops() override { ++popClears; }

    bool toolTakesStep = false;
    std::uint64_t arrangementStamp = 0;
    std::vector<bool> arrangementSteps;
    std::vector<std::pair<std::uint64_t, bool>> stepped;
    int popClears = 0;
};

class RollHistoryContextTest : public RollContextFixture
{
protected:
    // The undo state is pushed before the note is added, so one undo returns to the store without
    // it. The sync then brings the note into document.notes, which the tests read.
    int addNoteAsOneStep (int pitch, double start)
    {
        store.pushUndoState();
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = 1.0;
        const int id = store.addNote (n);
        document.syncNotesFromStore();
        return id;
    }

    RollFreeCurve freeCurve { context };
    RollBoxGestures boxGestures;
    RecordingHistoryCanvas canvasSide;
    RollHistory history { context, freeCurve, boxGestures, canvasSide };
};
} // namespace

TEST_F (RollHistoryContextTest, UndoTakesTheNoteOutOfTheWorkingCopyAndTheSelectionAndRedoBringsItBack)
{
    const int kept = addNoteAsOneStep (60, 0.0);
    const int added = addNoteAsOneStep (64, 2.0);
    selection.setNoteIds ({ kept, added });
    selection.setPrimaryId (added);
    // Points at the note the undo is about to remove, so the owner has to fall back to -1.
    menus.exprPointOwner = added;
    // Read before the undo, while the second note's step is still the newest; the canvas must be
    // told this same serial.
    const auto serial = store.newestUndoSerial();

    ASSERT_TRUE (history.undoOrRedo (false));
    ASSERT_EQ (document.notes.size(), 1u);
    EXPECT_EQ (document.notes[0].id, kept);
    EXPECT_EQ (selection.getNoteIds(), (std::set<int> { kept }));
    EXPECT_EQ (selection.getPrimaryId(), kept) << "the first kept note becomes primary";
    EXPECT_EQ (menus.exprPointOwner, -1);
    EXPECT_TRUE (boxGestures.selectionJustBoxed) << "the selection left behind answers as a boxed one";
    ASSERT_EQ (canvasSide.stepped.size(), 1u);
    EXPECT_EQ (canvasSide.stepped[0], std::make_pair (serial, false));
    EXPECT_EQ (canvasSide.popClears, 1);
    EXPECT_GE (services.repaints, 1);

    // With the selection emptied first, the redo has no selection left to mark as boxed, and the
    // flag is expected to drop to false.
    selection.setNoteIds ({});
    selection.clearPrimary();
    ASSERT_TRUE (history.undoOrRedo (true));
    EXPECT_EQ (document.notes.size(), 2u);
    EXPECT_FALSE (boxGestures.selectionJustBoxed);
    EXPECT_EQ (canvasSide.stepped.back().second, true);
}

TEST_F (RollHistoryContextTest, TheNewerArrangementStepAndAnOpenToolTakeTheUndoBeforeTheStore)
{
    addNoteAsOneStep (60, 0.0);

    // A tool that reports the step as taken ends the call with true, before the arrangement or the
    // store is touched.
    canvasSide.toolTakesStep = true;
    EXPECT_TRUE (history.undoOrRedo (false));
    EXPECT_EQ (document.notes.size(), 1u) << "the open tool took the step";
    canvasSide.toolTakesStep = false;

    // One above the store's newest serial makes the arrangement's step the newer of the two. The
    // recorded false means undo, not redo.
    canvasSide.arrangementStamp = store.newestUndoSerial() + 1;
    EXPECT_TRUE (history.undoOrRedo (false));
    EXPECT_EQ (canvasSide.arrangementSteps, (std::vector<bool> { false }));
    EXPECT_EQ (document.notes.size(), 1u) << "the arrangement's newer step went first";

    // A stamp of 0 no longer beats the store's serial, so the one step made at the start is
    // finally undone. The next call finds nothing and returns false.
    canvasSide.arrangementStamp = 0;
    EXPECT_TRUE (history.undoOrRedo (false));
    EXPECT_TRUE (document.notes.empty());
    EXPECT_FALSE (history.undoOrRedo (false)) << "nothing left to undo";
}

} // namespace velmora::test
