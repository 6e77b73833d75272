/*
 * Drives undo, redo and revert on a NoteSequence and compares notes, lanes, groove, ids and named
 * states before and after. In these cases addNote stores no undo state by itself, so a case calls
 * pushUndoState before the edit it wants to take back. Undo then keeps the state it leaves for a
 * redo, while a revert discards it. Version numbers, serials and published copies are checked
 * along with the contents, because a restore has to be announced just as an edit is.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequenceTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::model;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace notesequenceundotest
{
using testsupport::makeNote;
using testsupport::pitchesOf;

TEST (NoteSequenceUndo, AnEmptyHistoryChangesAndPublishesNothing)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));
    // Read after the note went in, so a call that changed nothing but still published would raise
    // the number and fail the test.
    const auto version = sequence.getVersion();

    sequence.undo();
    sequence.redo();
    sequence.revertToLastUndoState();

    EXPECT_EQ (sequence.getVersion(), version);
    EXPECT_EQ (pitchesOf (sequence), (std::vector<int> { 60 }));
}

TEST (NoteSequenceUndo, HistoriesKeepTheNewestHundredStates)
{
    NoteSequence sequence;

    // Push i comes before note i, so the saved states hold 0, 1, 2 and so on up to 100 notes. The
    // 101st push drops the oldest of them, the empty sequence.
    for (int i = 0; i < 101; ++i)
    {
        sequence.pushUndoState();
        sequence.addNote (makeNote (i, i));
    }

    EXPECT_EQ (sequence.getNumUndoStates(), 100);
    // This counter follows the pushes and not the states still held: 101 pushes give 101, although
    // 100 states are left.
    EXPECT_EQ (sequence.undoDepth(), 101);

    // A hundred steps lead from 101 notes back to the oldest state kept, which holds one note. The
    // states left on the way make up the 100 redo entries.
    for (int i = 0; i < 100; ++i)
        sequence.undo();

    EXPECT_FALSE (sequence.canUndo());
    EXPECT_EQ (NoteEdits::noteCount (sequence), 1) << "the state before the first push is gone";
    EXPECT_EQ (sequence.getNumRedoStates(), 100);

    const auto version = sequence.getVersion();
    sequence.undo();
    EXPECT_EQ (sequence.getVersion(), version);
    EXPECT_EQ (sequence.undoDepth(), 101) << "undo never lowers the counter";
}

TEST (NoteSequenceUndo, UndoAndRedoRestoreNotesLanesAndGrooveExactly)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));
    const int lane = sequence.getCCLanes().addLane (7, "Volume");
    sequence.setGroove ({ 0.2f, 0.1f, 3, true });

    sequence.pushUndoState();
    const auto serial = sequence.newestUndoSerial();
    const auto notesBefore = sequence.copyNotes();
    const auto lanesBefore = sequence.getCCLanes().copyLanes();

    sequence.addNote (makeNote (72, 1));
    sequence.getCCLanes().addLanePoint (lane, 2.0, 0.8);
    // All four groove values differ from the ones saved, so a value that the undo forgets shows up
    // below.
    sequence.setGroove ({ 0.5f, 0.0f, 4, false });
    const auto notesAfter = sequence.copyNotes();
    // Taken after the edit, so the later check proves that an undo moves the lane version forward
    // although the contents go back. If the old number returned, a reader that compares versions
    // would miss the change.
    const auto laneVersion = sequence.getCCLanes().getLaneVersion();

    sequence.undo();
    EXPECT_EQ (sequence.copyNotes(), notesBefore);
    EXPECT_EQ (sequence.getCCLanes().copyLanes(), lanesBefore);
    EXPECT_EQ (sequence.getGroove(), (NoteSequence::GrooveValues { 0.2f, 0.1f, 3, true }));
    EXPECT_GT (sequence.getCCLanes().getLaneVersion(), laneVersion);
    // The published copy has to follow as well as the editable lanes.
    EXPECT_EQ (sequence.getCCLanes().acquirePublishedLanes()->lanes, lanesBefore);

    sequence.redo();
    EXPECT_EQ (sequence.copyNotes(), notesAfter);
    EXPECT_EQ (sequence.getGroove(), (NoteSequence::GrooveValues { 0.5f, 0.0f, 4, false }));
    EXPECT_EQ (sequence.getNumUndoStates(), 1);
    EXPECT_EQ (sequence.newestUndoSerial(), serial) << "the entry put back carries the serial it replaced";
    EXPECT_FALSE (sequence.canRedo());
}

TEST (NoteSequenceUndo, APushClearsTheRedoHistoryAndRevertFeedsNone)
{
    NoteSequence sequence;
    sequence.pushUndoState();
    sequence.addNote (makeNote (60, 0));
    sequence.undo();
    ASSERT_TRUE (sequence.canRedo());

    // The undo above used up the first state, so this push leaves exactly one, the empty sequence,
    // for the revert below.
    sequence.pushUndoState();
    EXPECT_FALSE (sequence.canRedo());

    sequence.addNote (makeNote (62, 0));
    // A revert takes the state out of the undo history and makes no redo entry, so note 62 cannot
    // be brought back afterwards.
    sequence.revertToLastUndoState();
    EXPECT_EQ (NoteEdits::noteCount (sequence), 0);
    EXPECT_FALSE (sequence.canUndo());
    EXPECT_FALSE (sequence.canRedo());
}

TEST (NoteSequenceUndo, SerialsFollowOneProcessWideOrder)
{
    NoteSequence first, second;
    first.pushUndoState();
    second.pushUndoState();
    // With this third push the newest state of first is younger than that of second. A sequence
    // without undo states reports 0, which is why a real serial must be above it.
    first.pushUndoState();

    EXPECT_LT (second.newestUndoSerial(), first.newestUndoSerial());
    EXPECT_GT (second.newestUndoSerial(), 0u);
    EXPECT_EQ (NoteSequence().newestUndoSerial(), 0u);
}

TEST (NoteSequenceUndo, SavedStatesCarryTheToolMarks)
{
    NoteSequence sequence;
    NoteData shaped = makeNote (60, 0);
    shaped.velocity = 40;
    const int id = sequence.addNote (shaped);

    ExprToolMark mark;
    // The mark pairs the velocity the note was added with, 40, with an unshaped velocity of 90.
    mark.unshapedVelocity = 90;
    mark.shapedVelocity = 40;
    NoteEdits::setToolMarks (sequence, { { id, mark } });

    sequence.pushUndoState();
    NoteEdits::setNoteVelocity (sequence, id, 10);
    sequence.undo();

    // The restored note reads 90, the unshaped velocity of its mark, and neither the 40 it was
    // added with nor the 10 set after the push.
    EXPECT_EQ (NoteEdits::findNote (sequence, id)->velocity, 90);
    EXPECT_EQ (NoteEdits::takeNote (sequence, shaped).velocity, 40) << "the velocity no longer matches the shaped one";
}

TEST (NoteSequenceUndo, ANoteAddedAfterAnUndoNeverReusesARestoredId)
{
    NoteSequence sequence;
    std::vector<NoteData> many;

    for (int i = 0; i < 5; ++i)
        many.push_back (makeNote (60 + i, i));

    sequence.addNote (makeNote (40, 0));
    sequence.pushUndoState();

    for (auto& n : many)
        sequence.addNote (n);

    sequence.pushUndoState();
    sequence.setNotes ({}); // recomputes the id counter down to 1
    // Six notes come back while the id counter stands at 1, so the undo has to raise the counter
    // past their ids. Otherwise the next addNote could hand out an id that a restored note holds.
    sequence.undo();

    const int added = sequence.addNote (makeNote (80, 9));
    std::set<int> ids;

    for (auto& n : sequence.copyNotes())
        EXPECT_TRUE (ids.insert (n.id).second) << "duplicate id " << n.id;

    EXPECT_EQ (ids.count (added), 1u);
}

//==============================================================================
TEST (NoteSequenceUndo, LoggedStatesNewerThanTheRestoredStateSurviveAnUndo)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));
    sequence.pushUndoState();

    // Logged after the push, so the saved undo state does not contain it. The undo has to carry it
    // over into the restored list.
    const int logged = NoteEdits::logState (sequence, "Verse");
    ASSERT_GT (logged, 0);
    sequence.addNote (makeNote (64, 1));

    sequence.undo();
    const auto states = sequence.getNamedStates().list;
    ASSERT_NE (states, nullptr);
    ASSERT_EQ (states->size(), 1u);
    EXPECT_EQ ((*states)[0].id, logged);
    EXPECT_EQ (sequence.getNamedStates().current, 0) << "the state did not exist at the undo point";
    EXPECT_EQ (NoteEdits::noteCount (sequence), 1);
    EXPECT_GT (sequence.getNamedStates().nextId, logged) << "state ids never repeat";
}

TEST (NoteSequenceUndo, ACarriedStateIsDroppedWhenTheRestoredListIsFull)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));

    for (int i = 0; i < 8; ++i)
        NoteEdits::logState (sequence, {});

    sequence.pushUndoState();
    NoteEdits::deleteState (sequence, sequence.getNamedStates().list->back().id); // pushes its own undo state too
    // The delete leaves seven states, so this one still fits as the eighth. The undo then returns
    // to a list that is full again with the deleted state, and the late one finds no room.
    const int late = NoteEdits::logState (sequence, "Late");
    ASSERT_GT (late, 0);

    sequence.undo(); // back to before the delete: 8 states
    auto states = sequence.getNamedStates().list;
    ASSERT_EQ (states->size(), 8u);
    EXPECT_TRUE (std::none_of (states->begin(), states->end(), [&] (auto& s) { return s.id == late; }));
}

TEST (NoteSequenceUndo, AnUndoCancelsAQueuedSwitch)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));
    const int a = NoteEdits::logState (sequence, {});
    NoteEdits::logState (sequence, {});
    sequence.pushUndoState();
    ASSERT_TRUE (NoteEdits::requestStateSwitch (sequence, a));
    ASSERT_EQ (sequence.getNamedStates().pendingId, a);

    sequence.undo();
    EXPECT_EQ (sequence.getNamedStates().pendingId, 0);
    // The published notes must lose their tag together with pendingId, or a reader of the
    // published copy could still see the cancelled switch.
    EXPECT_EQ (NoteSequence::acquirePublishedNotes (sequence)->stateTag(), nullptr);
}
} // namespace notesequenceundotest
