/*
 * Checks that RollHistory::undoOrRedo hands a step to the right party and tidies up after it. The
 * fixture supplies the store, working copy and selection under test, while a second, real roll on
 * its own store supplies the tools and the pops of deleted notes. RecordingOwner sits behind the
 * owner callbacks: the test sets its stamp, and the history's calls fill its two lists. An open
 * tool or a newer arrangement step takes the undo first, and the store's own step follows once
 * neither stands in the way.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/canvas/PianoRollEditorPainters.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/document/RollHistory.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/paint/RollDeletePopAnimation.h"
#include "ui/roll/paint/RollDeletePops.h"
#include "ui/roll/tools/RollQuickDetune.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace velmora::test
{
namespace
{
/** The owner's side of undo: an arrangement history whose stamps the test sets, and the steps it was told of. */
struct RecordingOwner
{
    // Weighed against the store's newest undo serial. A larger value makes the arrangement's step
    // the newer one, and 0 leaves the turn to the store.
    std::uint64_t arrangementStamp = 0;
    // One entry for each step passed to the arrangement, true for a redo.
    std::vector<bool> arrangementSteps;
    // The serial and direction of each step reported back, true for a redo.
    std::vector<std::pair<std::uint64_t, bool>> stepped;
};

class RollHistoryContextTest : public RollContextFixture
{
protected:
    int addNoteAsOneStep (int pitch, double start)
    {
        // The snapshot has to come before the note goes in, so that one undo removes exactly this
        // note.
        store.pushUndoState();
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = 1.0;
        const int id = store.addNote (n);
        document.syncNotesFromStore();
        return id;
    }

    /** Starts DETUNE on the tool roll's one note, so that it runs as an open tool. */
    void startDetune()
    {
        toolRoll.setSize (1046, 588);
        const int id = NoteEdits::addNoteAt (toolStore, 60, 1.0, 2.0);
        toolRoll.getWorkingCopy().syncNotesFromStore();
        toolRoll.getSelection().setNoteIds ({ id });
        toolRoll.getSelection().setPrimaryId (id);
        // A failed ASSERT leaves just this helper, so the test body would carry on without an open
        // tool.
        ASSERT_TRUE (toolRoll.getTools().getQuickDetune().startQuickDetune (1));
    }

    /** Starts a pop of a deleted note on the tool roll. */
    void spawnPop()
    {
        toolRoll.setSize (1046, 588);
        const int id = NoteEdits::addNoteAt (toolStore, 62, 4.0, 2.0);
        toolRoll.getWorkingCopy().syncNotesFromStore();
        // The id is looked up on the tool roll, so its working copy is synced first. The pop does
        // not touch the notes of the document under test.
        toolRoll.getPainters().getDeletePopAnimation().spawnDeletePopsAt ({ id }, 0.0);
        ASSERT_EQ (toolRoll.getPainters().getDeletePopAnimation().getPops().size(), 1u);
    }

    RollFreeCurve freeCurve { context };
    RollBoxGestures boxGestures;
    RecordingOwner owner;
    // The running toolRoll and the pops of deleted notes are a real roll's, on a store of its own
    NoteSequence toolStore;
    PianoRollEditor toolRoll { toolStore };
    // Takes the members above as arguments, and members are built in the order they are declared,
    // so it has to stay below them. The callbacks capture this and read the owner when called,
    // which lets a test change the stamp after construction.
    RollHistory history { context,
                          freeCurve,
                          boxGestures,
                          toolRoll.getTools().getQuickDetune(),
                          toolRoll.getToolLaunchers(),
                          toolRoll.getTools().getFreeTransform(),
                          toolRoll.getPainters().getDeletePopAnimation(),
                          RollHistory::Owner { [this] (bool) { return owner.arrangementStamp; },
                                               [this] (bool redo) { owner.arrangementSteps.push_back (redo); },
                                               [this] (std::uint64_t serial, bool redo) {
                                                   owner.stepped.push_back ({ serial, redo });
                                               } } };
};
} // namespace

TEST_F (RollHistoryContextTest, UndoTakesTheNoteOutOfTheWorkingCopyAndTheSelectionAndRedoBringsItBack)
{
    const int kept = addNoteAsOneStep (60, 0.0);
    const int added = addNoteAsOneStep (64, 2.0);
    selection.setNoteIds ({ kept, added });
    selection.setPrimaryId (added);
    // Points the expression menu at the note that is about to vanish, so that the undo has to
    // reset it to -1.
    menus.exprPointOwner = added;
    // Read before the undo, because the step that is undone is no longer the newest one
    // afterwards.
    const auto serial = store.newestUndoSerial();
    spawnPop();

    ASSERT_TRUE (history.undoOrRedo (false));
    ASSERT_EQ (document.notes.size(), 1u);
    EXPECT_EQ (document.notes[0].id, kept);
    EXPECT_EQ (selection.getNoteIds(), (std::set<int> { kept }));
    EXPECT_EQ (selection.getPrimaryId(), kept) << "the first kept note becomes primary";
    EXPECT_EQ (menus.exprPointOwner, -1);
    EXPECT_TRUE (boxGestures.selectionJustBoxed) << "the selection left behind answers as a boxed one";
    ASSERT_EQ (owner.stepped.size(), 1u);
    EXPECT_EQ (owner.stepped[0], std::make_pair (serial, false));
    EXPECT_TRUE (toolRoll.getPainters().getDeletePopAnimation().getPops().empty()) << "the step ended the pops";
    EXPECT_GE (services.repaints, 1);

    // With nothing selected before the redo, the returning note must not make the selection count
    // as boxed.
    selection.setNoteIds ({});
    selection.clearPrimary();
    ASSERT_TRUE (history.undoOrRedo (true));
    EXPECT_EQ (document.notes.size(), 2u);
    EXPECT_FALSE (boxGestures.selectionJustBoxed);
    EXPECT_EQ (owner.stepped.back().second, true);
}

TEST_F (RollHistoryContextTest, TheNewerArrangementStepAndAnOpenToolTakeTheUndoBeforeTheStore)
{
    addNoteAsOneStep (60, 0.0);

    startDetune();
    EXPECT_TRUE (history.undoOrRedo (false));
    EXPECT_EQ (document.notes.size(), 1u) << "the open tool took the step";
    EXPECT_FALSE (toolRoll.getTools().getQuickDetune().isActive()) << "undo cancelled the running DETUNE";

    // One above the store's newest serial makes the arrangement's step the newer one, although the
    // store still has a step of its own.
    owner.arrangementStamp = store.newestUndoSerial() + 1;
    EXPECT_TRUE (history.undoOrRedo (false));
    EXPECT_EQ (owner.arrangementSteps, (std::vector<bool> { false }));
    EXPECT_EQ (document.notes.size(), 1u) << "the arrangement's newer step went first";

    // Takes the arrangement out of the running, so the same call now reaches the store and removes
    // the note.
    owner.arrangementStamp = 0;
    EXPECT_TRUE (history.undoOrRedo (false));
    EXPECT_TRUE (document.notes.empty());
    EXPECT_FALSE (history.undoOrRedo (false)) << "nothing left to undo";
}

} // namespace velmora::test
