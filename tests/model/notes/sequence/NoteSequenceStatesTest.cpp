/*
 * Checks the named states of a NoteSequence: stored note lists that can be logged, renamed,
 * deleted and switched to. Logging copies the live notes into a new state and makes it current,
 * and a switch stores the live notes in the state being left before it loads the target. A switch
 * can also be queued and applied later. Id 0 stands for no state throughout, as the result of a
 * failed log, as current and as pendingId. The tests also count undo states, since a refused call
 * must leave none.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequenceTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::model;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace notesequencestatestest
{
namespace
{
using testsupport::makeNote;
using testsupport::pitchesOf;

// A store without states may have a null list, which gives no names here, just as an empty list
// does.
std::vector<juce::String> namesOf (const NoteSequence& sequence)
{
    std::vector<juce::String> names;

    if (auto states = sequence.getNamedStates().list)
        for (auto& s : *states)
            names.push_back (s.name);

    return names;
}
} // namespace

TEST (NoteSequenceStates, DefaultNamesAreLettersThenNumbers)
{
    // The argument is the number of states that exist already. 0 to 25 give the letters, and from
    // 26 on the name is S and the count plus one, so 26 gives S27.
    const std::pair<int, const char*> cases[] = { { 0, "A" }, { 1, "B" }, { 25, "Z" }, { 26, "S27" }, { 40, "S41" } };

    for (auto [count, name] : cases)
        EXPECT_EQ (NoteEdits::defaultStateName (count), juce::String (name)) << count;
}

TEST (NoteSequenceStates, LoggingNamesStatesInTurnUpToEight)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));

    int last = 0;

    for (int i = 0; i < 8; ++i)
    {
        last = NoteEdits::logState (sequence, {});
        ASSERT_GT (last, 0);
        EXPECT_EQ (sequence.getNamedStates().current, last);
    }

    EXPECT_EQ (namesOf (sequence), (std::vector<juce::String> { "A", "B", "C", "D", "E", "F", "G", "H" }));
    // Eight states is the limit: a ninth is refused with id 0, with a name given or not, and the
    // list stays as it was.
    EXPECT_EQ (NoteEdits::logState (sequence, "Ninth"), 0);
    EXPECT_EQ (sequence.getNamedStates().list->size(), 8u);
    EXPECT_EQ (NoteEdits::logState (sequence, "x"), 0);
    EXPECT_EQ (sequence.getNumUndoStates(), 0) << "logging saves no undo state";
}

TEST (NoteSequenceStates, HoldersKeepTheListTheyTook)
{
    NoteSequence sequence;
    NoteEdits::logState (sequence, "One");
    // Takes a share in the list as it is now. Logging and renaming must put a new list in its
    // place instead of changing this one, or holders would see it change under them.
    const auto held = sequence.getNamedStates().list;

    NoteEdits::logState (sequence, "Two");
    NoteEdits::renameState (sequence, (*held)[0].id, "Renamed");

    ASSERT_EQ (held->size(), 1u);
    EXPECT_EQ ((*held)[0].name, "One");
    EXPECT_EQ (namesOf (sequence), (std::vector<juce::String> { "Renamed", "Two" }));
}

TEST (NoteSequenceStates, DeletingTheCurrentStateLeavesNoCurrentState)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));
    const int a = NoteEdits::logState (sequence, {});

    EXPECT_FALSE (NoteEdits::deleteState (sequence, a + 10));
    EXPECT_EQ (sequence.getNumUndoStates(), 0) << "a failed delete saves no undo state";

    EXPECT_TRUE (NoteEdits::deleteState (sequence, a));
    EXPECT_EQ (sequence.getNamedStates().current, 0);
    // The list is empty after the last state goes, but it is not null.
    EXPECT_TRUE (sequence.getNamedStates().list->empty());
    EXPECT_EQ (sequence.getNumUndoStates(), 1);
}

TEST (NoteSequenceStates, SwitchingStoresTheLeftStateAndLoadsTheTarget)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));
    const int a = NoteEdits::logState (sequence, {});
    sequence.addNote (makeNote (62, 1));
    const int b = NoteEdits::logState (sequence, {});
    sequence.addNote (makeNote (64, 2)); // live edit of state B

    // Leaving B first stores the live notes 60, 62 and 64 in it, and then the single note of A is
    // loaded.
    ASSERT_TRUE (NoteEdits::switchToState (sequence, a));
    EXPECT_EQ (sequence.getNamedStates().current, a);
    EXPECT_EQ (pitchesOf (sequence), (std::vector<int> { 60 }));
    EXPECT_EQ (sequence.getNumUndoStates(), 1);

    ASSERT_TRUE (NoteEdits::switchToState (sequence, b));
    EXPECT_EQ (pitchesOf (sequence), (std::vector<int> { 60, 62, 64 })) << "B kept the edit made while it was current";

    // Switching to the current state keeps live edits too.
    sequence.addNote (makeNote (65, 3));
    ASSERT_TRUE (NoteEdits::switchToState (sequence, b));
    // The four notes are 60, 62, 64 and 65. Loading B as it was last stored would have dropped 65
    // and left three.
    EXPECT_EQ (NoteEdits::noteCount (sequence), 4);

    EXPECT_FALSE (NoteEdits::switchToState (sequence, b + 20));
}

TEST (NoteSequenceStates, OrphanedLiveNotesAreKeptAsANewState)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (48, 0));
    const int first = NoteEdits::logState (sequence, {});
    // Sets the same list again with 0 as the current id, which cuts the live notes off from the
    // state they were logged as.
    NoteEdits::setNamedStates (sequence, sequence.getNamedStates().list, 0,
                               sequence.getNamedStates().nextId); // live notes belong to no state now
    sequence.addNote (makeNote (50, 1));

    // The two live notes have no state to be stored in, so the switch saves them as a new state
    // before loading the one note of the target. The id of that new state is reported in kept.
    ASSERT_TRUE (NoteEdits::switchToState (sequence, first));
    EXPECT_EQ (NoteEdits::noteCount (sequence), 1);
    const int kept = sequence.getNamedStates().kept;
    ASSERT_GT (kept, 0);

    const auto states = sequence.getNamedStates().list;
    ASSERT_EQ (states->size(), 2u);
    EXPECT_EQ (states->back().id, kept);
    // One state existed when the notes were kept, so the default name for a count of 1 is used.
    EXPECT_EQ (states->back().name, "B");
    // The flag tells a state kept by a switch from one that the user logged.
    EXPECT_FALSE (states->back().logged);
    EXPECT_EQ (states->back().notes->size(), 2u);
}

TEST (NoteSequenceStates, ASwitchNeedingRoomFailsWhenEightStatesExist)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));

    for (int i = 0; i < 8; ++i)
        NoteEdits::logState (sequence, {});

    const int target = sequence.getNamedStates().list->front().id;
    NoteEdits::setNamedStates (sequence, sequence.getNamedStates().list, 0, sequence.getNamedStates().nextId);
    sequence.addNote (makeNote (61, 1));

    // Keeping the live notes would take a ninth state, so the switch is refused before it changes
    // anything: both live notes stay, no state becomes current and no undo state is saved.
    EXPECT_FALSE (NoteEdits::switchToState (sequence, target));
    EXPECT_EQ (sequence.getNumUndoStates(), 0);
    EXPECT_EQ (NoteEdits::noteCount (sequence), 2);
    EXPECT_EQ (sequence.getNamedStates().current, 0);
}

TEST (NoteSequenceStates, QueuedSwitchesWaitForTheirApply)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));
    const int a = NoteEdits::logState (sequence, {});
    sequence.addNote (makeNote (62, 1));
    const int b = NoteEdits::logState (sequence, {});

    // An unknown id cannot be queued, so the apply on the next line has nothing to do and returns
    // false as well.
    EXPECT_FALSE (NoteEdits::requestStateSwitch (sequence, 99));
    EXPECT_FALSE (NoteEdits::applyPendingStateSwitch (sequence));

    ASSERT_TRUE (NoteEdits::requestStateSwitch (sequence, a));
    EXPECT_EQ (sequence.getNamedStates().pendingId, a);
    EXPECT_EQ (NoteEdits::noteCount (sequence), 2) << "nothing switches before the apply";

    // State b is still the current one, because the switch to a was queued and not yet applied.
    ASSERT_TRUE (NoteEdits::requestStateSwitch (sequence, b));
    EXPECT_EQ (sequence.getNamedStates().pendingId, 0) << "asking for the current state drops the queued switch";

    ASSERT_TRUE (NoteEdits::requestStateSwitch (sequence, a));
    EXPECT_TRUE (NoteEdits::applyPendingStateSwitch (sequence));
    EXPECT_EQ (sequence.getNamedStates().current, a);
    EXPECT_EQ (sequence.getNamedStates().pendingId, 0);
    EXPECT_EQ (pitchesOf (sequence), (std::vector<int> { 60 }));
}

TEST (NoteSequenceStates, KeepOnlyTheCurrentStateKeepsTheLiveNotes)
{
    NoteSequence sequence;
    sequence.addNote (makeNote (60, 0));
    NoteEdits::logState (sequence, {});
    const int b = NoteEdits::logState (sequence, {});
    sequence.addNote (makeNote (67, 1));

    // The kept state takes in the live notes, so it holds two notes although it was logged with
    // one.
    ASSERT_TRUE (NoteEdits::keepOnlyState (sequence, b));
    const auto states = sequence.getNamedStates().list;
    ASSERT_EQ (states->size(), 1u);
    EXPECT_EQ ((*states)[0].id, b);
    EXPECT_EQ ((*states)[0].notes->size(), 2u);
    // An unknown id is refused; otherwise the call would drop the one state that is left.
    EXPECT_FALSE (NoteEdits::keepOnlyState (sequence, b + 5));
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

    NoteEdits::setNamedStates (sequence, list, 7, 3);
    // The given next id of 3 lies below the id 7 in the list, so it is raised to 7 + 1 = 8. Left
    // at 3, later states would in time be given the 7 again.
    EXPECT_EQ (sequence.getNamedStates().current, 7);
    EXPECT_EQ (sequence.getNamedStates().nextId, 8);

    NoteEdits::setNamedStates (sequence, nullptr, 7, 1);
    EXPECT_EQ (sequence.getNamedStates().list, nullptr);
    // Without a list there is no state 7, so the current id falls back to 0 instead of naming a
    // state that does not exist.
    EXPECT_EQ (sequence.getNamedStates().current, 0);
}
} // namespace notesequencestatestest
