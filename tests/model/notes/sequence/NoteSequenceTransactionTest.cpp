/*
 * Checks the edits opened with NoteSequence::edit(). An open edit holds the store's lock and keeps
 * note changes from being published; commit then publishes once and, if something changed, saves
 * one undo step for all of it. Edits can be nested, with the outermost deciding when to publish,
 * and one dropped without a commit still publishes but saves no undo step. NoteEdits functions
 * take either an open edit or the sequence itself, and both ways are covered.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequenceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace velmora::model;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace notesequencetransactiontest
{
using testsupport::makeNote;
using testsupport::pitchesOf;

TEST (NoteSequenceTransaction, ACommitPublishesOnceAndTakesOneUndoStep)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));
    const auto version = sequence.getVersion();
    const auto depth = sequence.undoDepth();

    {
        auto edit = sequence.edit();
        sequence.addNote (makeNote (62, 1));
        sequence.addNote (makeNote (64, 2));
        // A lane change inside the edit belongs to the same undo step, so the single undo below
        // takes back the lane together with both notes.
        sequence.getCCLanes().addLane (7, "Volume");
        EXPECT_EQ (sequence.getVersion(), version) << "nothing publishes while the edit is open";
        EXPECT_TRUE (edit.hasChanges());
        edit.commit();
        EXPECT_FALSE (edit.isOpen());
    }

    EXPECT_EQ (sequence.getVersion(), version + 1);
    EXPECT_EQ (sequence.getNumUndoStates(), 1);
    EXPECT_EQ (sequence.undoDepth(), depth + 1);

    sequence.undo();
    EXPECT_EQ (pitchesOf (sequence), (std::vector<int> { 60 }));
    EXPECT_TRUE (sequence.getCCLanes().copyLanes().empty());

    sequence.redo();
    EXPECT_EQ (pitchesOf (sequence), (std::vector<int> { 60, 62, 64 }));
    EXPECT_EQ (sequence.getCCLanes().copyLanes().size(), 1u);
}

TEST (NoteSequenceTransaction, AnEditThatChangesNothingLeavesNoUndoStepAndKeepsTheRedoHistory)
{
    NoteSequence sequence;
    const int id = sequence.addNote (makeNote (60, 0));
    // Saves a state, removes the note and undoes that, which leaves a redo entry and no undo
    // states. The edit that follows must not disturb either.
    sequence.pushUndoState();
    sequence.removeNoteById (id);
    sequence.undo();
    ASSERT_TRUE (sequence.canRedo());
    const auto version = sequence.getVersion();

    auto edit = sequence.edit();
    EXPECT_FALSE (sequence.removeNoteById (id + 100));
    EXPECT_FALSE (edit.hasChanges());
    // A commit without changes has to do nothing: an undo step here would throw away the redo
    // history.
    edit.commit();

    EXPECT_EQ (sequence.getNumUndoStates(), 0);
    EXPECT_TRUE (sequence.canRedo());
    EXPECT_EQ (sequence.getVersion(), version);
}

TEST (NoteSequenceTransaction, EachKindOfChangeCountsAsAChange)
{
    // One change of each kind that an undo step covers. Each runs on a fresh store, so that a kind
    // which is not noticed cannot hide behind another.
    const std::vector<std::pair<const char*, std::function<void (NoteSequence&)>>> changes {
        { "a note", [] (NoteSequence& s) { s.addNote (makeNote (61, 3)); } },
        { "a lane", [] (NoteSequence& s) { s.getCCLanes().addLane (1, "Mod"); } },
        { "the groove",
          [] (NoteSequence& s) {
              s.setGroove ({ 0.3f, 0.0f, 4, true });
          } },
        { "the named states", [] (NoteSequence& s) { NoteEdits::logState (s, "A1"); } },
    };

    for (auto& [what, change] : changes)
    {
        NoteSequence sequence;
        sequence.addNote (makeNote (60, 0));

        auto edit = sequence.edit();
        change (sequence);
        EXPECT_TRUE (edit.hasChanges()) << what;
        edit.commit();
        EXPECT_EQ (sequence.getNumUndoStates(), 1) << what;
    }
}

TEST (NoteSequenceTransaction, NestedEditsPublishOnceWhenTheOutermostCommits)
{
    NoteSequence sequence;
    const auto version = sequence.getVersion();

    auto outer = sequence.edit();

    {
        // The inner edit asks for no undo step. Its commit must also leave publishing to the outer
        // edit, so the version does not move yet.
        auto inner = sequence.edit (NoteSequence::UndoStep::none);
        sequence.addNote (makeNote (60, 0));
        inner.commit();
    }

    EXPECT_EQ (sequence.getVersion(), version);
    EXPECT_EQ (sequence.getNumUndoStates(), 0) << "an edit without an undo step saves none";

    outer.commit();
    EXPECT_EQ (sequence.getVersion(), version + 1);
    // The note was added through the inner edit, yet it counts as a change of the outer one, which
    // saves the step.
    EXPECT_EQ (sequence.getNumUndoStates(), 1);
    EXPECT_EQ (sequence.getBatchDepth(), 0);
}

TEST (NoteSequenceTransaction, AnEditDroppedWithoutCommitPublishesButTakesNoUndoStep)
{
    NoteSequence sequence;
    const auto version = sequence.getVersion();

    {
        // The edit ends with its scope and no commit. The added note stays in the store and is
        // published.
        auto edit = sequence.edit();
        sequence.addNote (makeNote (60, 0));
    }

    EXPECT_EQ (sequence.getVersion(), version + 1);
    EXPECT_EQ (sequence.getNumUndoStates(), 0);
    EXPECT_EQ (sequence.getBatchDepth(), 0);

    bool lockedElsewhere = false;
    std::thread other (
        [&]
        {
            // Tried from a second thread, because a try on the thread that had the edit open could
            // not show whether the lock was given back.
            lockedElsewhere = sequence.getMutex().try_lock();

            if (lockedElsewhere)
                sequence.getMutex().unlock();
        });
    other.join();
    EXPECT_TRUE (lockedElsewhere) << "the lock went with the edit";
}

TEST (NoteSequenceTransaction, NoteEditsInOneEditPublishOnceAndUndoAsOneStep)
{
    NoteSequence sequence;
    const int a = sequence.addNote (makeNote (60, 0));
    const int b = sequence.addNote (makeNote (64, 1));
    const int velocityBefore = NoteEdits::findNote (sequence, a)->velocity;
    const auto version = sequence.getVersion();

    {
        auto edit = sequence.edit();
        // Given the open edit, these functions join it instead of opening one of their own, so
        // both changes share one publish and one undo step.
        EXPECT_TRUE (NoteEdits::setNoteVelocity (edit, a, 30));
        EXPECT_TRUE (NoteEdits::moveNote (edit, b, 67, 2.0));
        // The missing id returns false but does not spoil the edit: the two changes before it are
        // still committed.
        EXPECT_FALSE (NoteEdits::setNoteVelocity (edit, b + 100, 30)) << "a missing note changes nothing";
        EXPECT_EQ (sequence.getVersion(), version);
        edit.commit();
    }

    EXPECT_EQ (sequence.getVersion(), version + 1);
    EXPECT_EQ (sequence.getNumUndoStates(), 1);
    EXPECT_EQ (NoteEdits::findNote (sequence, a)->velocity, 30);

    sequence.undo();
    EXPECT_EQ (NoteEdits::findNote (sequence, a)->velocity, velocityBefore);
    EXPECT_EQ (NoteEdits::findNote (sequence, b)->pitch, 64);
    EXPECT_EQ (NoteEdits::findNote (sequence, b)->start, 1.0);
}

TEST (NoteSequenceTransaction, ANoteEditGivenTheSequencePublishesOnceAndTakesNoUndoStep)
{
    NoteSequence sequence;
    const int id = sequence.addNote (makeNote (60, 0));
    const auto version = sequence.getVersion();

    // Given the sequence, the function publishes its change by itself and saves no undo state; a
    // caller who wants one opens an edit or calls pushUndoState first.
    EXPECT_TRUE (NoteEdits::setNoteVelocity (sequence, id, 50));

    EXPECT_EQ (sequence.getVersion(), version + 1);
    EXPECT_EQ (sequence.getNumUndoStates(), 0);
    EXPECT_EQ (sequence.getBatchDepth(), 0);
    EXPECT_EQ (NoteEdits::findNote (sequence, id)->velocity, 50);
}
} // namespace notesequencetransactiontest
