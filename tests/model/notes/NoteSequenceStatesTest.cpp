/*
 * Checks the named states of a note sequence: snapshots of its notes that can be logged, renamed,
 * deleted, switched between and replaced as a whole. Each test builds its own sequence, adds
 * notes, logs them as states and then follows the ids that logging returned. The live notes belong
 * to the current state, and id 0 stands for no current state, no pending switch or a failed log.
 * Several tests also count undo states, to show which actions save one.
 */
#include "model/notes/NoteSequenceTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::makeNote;
using testsupport::pitchesOf;

// Gives the names in list order. A sequence without a state list, which getStates reports as null,
// gives an empty result.
std::vector<juce::String> namesOf (const NoteSequence& sequence)
{
    std::vector<juce::String> names;

    if (auto states = sequence.getStates())
        for (auto& s : *states)
            names.push_back (s.name);

    return names;
}
} // namespace

TEST (NoteSequenceStates, DefaultNamesAreLettersThenNumbers)
{
    // The argument is a zero-based count, so after Z at 25 the number is the count plus one: 26
    // gives S27.
    const std::pair<int, const char*> cases[] = { { 0, "A" }, { 1, "B" }, { 25, "Z" }, { 26, "S27" }, { 40, "S41" } };

    for (auto [count, name] : cases)
        EXPECT_EQ (NoteSequence::defaultStateName (count), juce::String (name)) << count;
}

TEST (NoteSequenceStates, LoggingNamesStatesInTurnUpToEight)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));

    int last = 0;

    for (int i = 0; i < 8; ++i)
    {
        // An empty name asks for the default one, which depends on how many states exist.
        last = sequence.logState ({});
        ASSERT_GT (last, 0);
        EXPECT_EQ (sequence.currentStateId(), last);
    }

    EXPECT_EQ (namesOf (sequence), (std::vector<juce::String> { "A", "B", "C", "D", "E", "F", "G", "H" }));
    // The ninth state is refused with id 0, and the list keeps its eight entries.
    EXPECT_EQ (sequence.logState ("Ninth"), 0);
    EXPECT_EQ (sequence.getStates()->size(), 8u);
    EXPECT_EQ (sequence.logState ("x"), 0);
    EXPECT_EQ (sequence.getNumUndoStates(), 0) << "logging saves no undo state";
}

TEST (NoteSequenceStates, HoldersKeepTheListTheyTook)
{
    NoteSequence sequence;
    sequence.logState ("One");
    // The held list must stay as it was taken, so logging and renaming have to work on a new list
    // instead of changing the shared one.
    const auto held = sequence.getStates();

    sequence.logState ("Two");
    sequence.renameState ((*held)[0].id, "Renamed");

    ASSERT_EQ (held->size(), 1u);
    EXPECT_EQ ((*held)[0].name, "One");
    EXPECT_EQ (namesOf (sequence), (std::vector<juce::String> { "Renamed", "Two" }));
}

TEST (NoteSequenceStates, DeletingTheCurrentStateLeavesNoCurrentState)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));
    const int a = sequence.logState ({});

    // An id that isn't in the list.
    EXPECT_FALSE (sequence.deleteState (a + 10));
    EXPECT_EQ (sequence.getNumUndoStates(), 0) << "a failed delete saves no undo state";

    EXPECT_TRUE (sequence.deleteState (a));
    EXPECT_EQ (sequence.currentStateId(), 0);
    // Deleting the last state leaves an empty list, not a null one.
    EXPECT_TRUE (sequence.getStates()->empty());
    EXPECT_EQ (sequence.getNumUndoStates(), 1);
}

TEST (NoteSequenceStates, SwitchingStoresTheLeftStateAndLoadsTheTarget)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));
    const int a = sequence.logState ({});
    sequence.addNote (makeNote (62, 1));
    const int b = sequence.logState ({});
    sequence.addNote (makeNote (64, 2)); // live edit of state B

    // The live notes 60, 62 and 64 must be stored in B before A's notes replace them. In the other
    // order the edit with 64 would be lost.
    ASSERT_TRUE (sequence.switchToState (a));
    EXPECT_EQ (sequence.currentStateId(), a);
    EXPECT_EQ (pitchesOf (sequence), (std::vector<int> { 60 }));
    // The switch saves one undo state. Adding and logging before it saved none.
    EXPECT_EQ (sequence.getNumUndoStates(), 1);

    ASSERT_TRUE (sequence.switchToState (b));
    EXPECT_EQ (pitchesOf (sequence), (std::vector<int> { 60, 62, 64 })) << "B kept the edit made while it was current";

    // Switching to the current state keeps live edits too.
    sequence.addNote (makeNote (65, 3));
    ASSERT_TRUE (sequence.switchToState (b));
    EXPECT_EQ (sequence.noteCount(), 4);

    EXPECT_FALSE (sequence.switchToState (b + 20));
}

TEST (NoteSequenceStates, OrphanedLiveNotesAreKeptAsANewState)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (48, 0));
    const int first = sequence.logState ({});
    // Hands back the same list with current id 0, which cuts the live notes loose from their
    // state.
    sequence.setNamedStates (sequence.getStates(), 0, sequence.nextStateId()); // live notes belong to no state now
    sequence.addNote (makeNote (50, 1));

    ASSERT_TRUE (sequence.switchToState (first));
    EXPECT_EQ (sequence.noteCount(), 1);
    // The orphaned notes would be lost in the switch, so they go into a new state, whose id is
    // reported here.
    const int kept = sequence.keptStateId();
    ASSERT_GT (kept, 0);

    const auto states = sequence.getStates();
    ASSERT_EQ (states->size(), 2u);
    EXPECT_EQ (states->back().id, kept);
    // One state existed, so the default name for a count of 1 is used. The logged flag stays false
    // because no one asked for this state.
    EXPECT_EQ (states->back().name, "B");
    EXPECT_FALSE (states->back().logged);
    EXPECT_EQ (states->back().notes->size(), 2u);
}

TEST (NoteSequenceStates, ASwitchNeedingRoomFailsWhenEightStatesExist)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));

    for (int i = 0; i < 8; ++i)
        sequence.logState ({});

    // The list is full and the live notes belong to no state, so keeping them would need a ninth
    // place.
    const int target = sequence.getStates()->front().id;
    sequence.setNamedStates (sequence.getStates(), 0, sequence.nextStateId());
    sequence.addNote (makeNote (61, 1));

    // The switch fails as a whole: no undo state, both live notes still there and still no current
    // state.
    EXPECT_FALSE (sequence.switchToState (target));
    EXPECT_EQ (sequence.getNumUndoStates(), 0);
    EXPECT_EQ (sequence.noteCount(), 2);
    EXPECT_EQ (sequence.currentStateId(), 0);
}

TEST (NoteSequenceStates, QueuedSwitchesWaitForTheirApply)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));
    const int a = sequence.logState ({});
    sequence.addNote (makeNote (62, 1));
    const int b = sequence.logState ({});

    // An unknown id is refused and queues nothing, so the apply that follows has nothing to do.
    EXPECT_FALSE (sequence.requestStateSwitch (99));
    EXPECT_FALSE (sequence.applyPendingStateSwitch());

    ASSERT_TRUE (sequence.requestStateSwitch (a));
    EXPECT_EQ (sequence.pendingStateSwitch(), a);
    EXPECT_EQ (sequence.noteCount(), 2) << "nothing switches before the apply";

    // B is already current, so the request succeeds but clears the queued switch to A.
    ASSERT_TRUE (sequence.requestStateSwitch (b));
    EXPECT_EQ (sequence.pendingStateSwitch(), 0) << "asking for the current state drops the queued switch";

    ASSERT_TRUE (sequence.requestStateSwitch (a));
    EXPECT_TRUE (sequence.applyPendingStateSwitch());
    EXPECT_EQ (sequence.currentStateId(), a);
    EXPECT_EQ (sequence.pendingStateSwitch(), 0);
    EXPECT_EQ (pitchesOf (sequence), (std::vector<int> { 60 }));
}

TEST (NoteSequenceStates, KeepOnlyTheCurrentStateKeepsTheLiveNotes)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));
    sequence.logState ({});
    const int b = sequence.logState ({});
    sequence.addNote (makeNote (67, 1));

    ASSERT_TRUE (sequence.keepOnlyState (b));
    const auto states = sequence.getStates();
    ASSERT_EQ (states->size(), 1u);
    EXPECT_EQ ((*states)[0].id, b);
    // B was logged with one note. The second was added live afterwards, so it must be stored in B
    // before the other states go.
    EXPECT_EQ ((*states)[0].notes->size(), 2u);
    EXPECT_FALSE (sequence.keepOnlyState (b + 5));
}

TEST (NoteSequenceStates, ReplacingTheStatesKeepsIdsAhead)
{
    NoteSequence sequence;
    auto list = std::make_shared<NoteSequence::StateList>();
    NoteSequence::NamedState state;
    state.id = 7;
    state.name = "Loaded";
    state.notes = std::make_shared<const NoteSequence::NoteList> (NoteSequence::NoteList { makeNote (60, 0) });
    list->push_back (state);

    // The given next id, 3, is too low for a list that holds id 7. It is raised to 8, so a new
    // state can't get an id already in use.
    sequence.setNamedStates (list, 7, 3);
    EXPECT_EQ (sequence.currentStateId(), 7);
    EXPECT_EQ (sequence.nextStateId(), 8);

    // Without a list there is no state 7 to be current, so the current id falls back to 0.
    sequence.setNamedStates (nullptr, 7, 1);
    EXPECT_EQ (sequence.getStates(), nullptr);
    EXPECT_EQ (sequence.currentStateId(), 0);
}
