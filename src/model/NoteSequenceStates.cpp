/*
 * Stores the live notes and lanes as named states and loads them back. A switch either runs at
 * once or is requested, which leaves the target pending until applyPendingStateSwitch; both ways
 * end in switchStateNow, which saves the live notes before it loads others. Id 0 means no state,
 * so a currentState of 0 says the live notes belong to none. The methods ending in Locked, and
 * switchStateNow, need the caller to hold the mutex.
 */
#include "NoteSequence.h"

#include "ModelHelpers.h"
#include "NotesXml.h"

#include <algorithm>

// Named note states: whole sets of notes and lanes a pattern can switch between. The list is immutable
// and replaced whole on every change, so readers holding it are never disturbed.

namespace
{
/** Takes the next state id from the counter. Once the counter has reached INT_MAX (a state read from a state
    block can have that id) it stays there, and the first id no state of the list has is taken instead.
*/
int takeStateId (int& counter, const NoteSequence::StateList* list)
{
    // INT_MAX - 1 is still handed out and leaves the counter at INT_MAX, so the increment can't
    // overflow.
    if (counter < std::numeric_limits<int>::max())
        return counter++;

    std::vector<int> used;

    if (list != nullptr)
        for (auto& state : *list)
            used.push_back (state.id);

    return nextFreeId (0, std::move (used));
}
} // namespace

// Counts 0 to 25 give "A" to "Z", and 26 gives "S27". The name follows the count, not the names in
// use, so a name can come up again after a deletion; only ids tell states apart.
juce::String NoteSequence::defaultStateName (int count)
{
    count = std::max (0, count);

    if (count <= 25)
        return juce::String::charToString ((juce::juce_wchar) ('A' + count));

    return "S" + juce::String (count + 1);
}

// The result points into the current list, so it is valid only while that list is alive. Replacing
// states can free it.
const NoteSequence::NamedState* NoteSequence::findStateLocked (int id) const
{
    if (states == nullptr || id <= 0)
        return nullptr;

    for (auto& state : *states)
        if (state.id == id)
            return &state;

    return nullptr;
}

// Doesn't publish; each caller does so once its other changes are made.
void NoteSequence::clearPendingSwitchLocked()
{
    pendingStateId = 0;
    pendingStateNotes.reset();
}

NoteSequence::StateListPtr NoteSequence::getStates() const
{
    ScopedLock lock (mutex);
    return states;
}

int NoteSequence::currentStateId() const
{
    ScopedLock lock (mutex);
    return currentState;
}

int NoteSequence::nextStateId() const
{
    ScopedLock lock (mutex);
    return nextStateIdCounter;
}

int NoteSequence::pendingStateSwitch() const
{
    ScopedLock lock (mutex);
    return pendingStateId;
}

int NoteSequence::keptStateId() const
{
    ScopedLock lock (mutex);
    return keptState;
}

// The list must be a fresh copy that isn't in place yet, since readers may hold the one in states.
// An id the list doesn't have changes nothing.
void NoteSequence::storeLiveIntoState (StateList& list, int id) const
{
    for (auto& state : list)
    {
        if (state.id == id)
        {
            state.notes = std::make_shared<const NoteList> (notes);
            state.lanes = std::make_shared<const LaneList> (lanes);
        }
    }
}

//==============================================================================
bool NoteSequence::requestStateSwitch (int id)
{
    ScopedLock lock (mutex);
    const auto* state = findStateLocked (id);

    if (state == nullptr || state->notes == nullptr)
        return false;

    // Asking for the state that is already current withdraws an earlier request.
    if (id == currentState)
    {
        clearPendingSwitchLocked();
    }
    else
    {
        pendingStateId = id;
        // Shares ownership of the notes, so they outlive a replacement of the list before the
        // switch is applied.
        pendingStateNotes = state->notes;
    }

    publish();
    return true;
}

// Gives true only when a switch took place; switchStateNow has then cleared the request itself.
bool NoteSequence::applyPendingStateSwitch()
{
    ScopedLock lock (mutex);

    if (pendingStateId == 0)
        return false;

    if (switchStateNow (pendingStateId))
        return true;

    // The target went away (or there is no room to keep the live notes): the switch is dropped.
    clearPendingSwitchLocked();
    publish();
    return false;
}

void NoteSequence::cancelStateSwitch()
{
    ScopedLock lock (mutex);

    if (pendingStateId == 0 && pendingStateNotes == nullptr)
        return;

    clearPendingSwitchLocked();
    publish();
}

bool NoteSequence::switchToState (int id)
{
    ScopedLock lock (mutex);
    return switchStateNow (id);
}

// Saves the live notes and lanes, then loads those of the target. They go into the current state
// or, when there is none, into a new state. On false, the live notes, the list and the undo
// history are as before.
bool NoteSequence::switchStateNow (int id)
{
    const auto held = states; // keeps the target alive while the list is replaced
    const auto* targetEntry = findStateLocked (id);

    if (targetEntry == nullptr || targetEntry->notes == nullptr)
        return false;

    const NamedState target = *targetEntry;
    keptState = 0;

    auto list = std::make_shared<StateList> (held != nullptr ? *held : StateList());

    // These notes belong to no state and would be overwritten below, so they become a state of
    // their own, whose id is left in keptState.
    if (currentState == 0 && ! notes.empty())
    {
        // Tested before the undo push, so a refused switch adds no undo entry.
        if ((int) list->size() >= maxNamedStates)
            return false;

        // Must come before takeStateId: the entry has to hold the counter from before the new id
        // was taken.
        pushUndoStateLocked();

        NamedState kept;
        kept.id = takeStateId (nextStateIdCounter, list.get());
        kept.name = defaultStateName ((int) list->size());
        kept.notes = std::make_shared<const NoteList> (notes);
        kept.lanes = std::make_shared<const LaneList> (lanes);
        // An undo carries over only logged states newer than its entry, so undoing this switch
        // removes the kept state again.
        kept.logged = false;
        list->push_back (kept);
        keptState = kept.id;
    }
    else
    {
        pushUndoStateLocked();
    }

    // Storing into the current state also when it is the target keeps live edits from being lost.
    SharedNotes loadNotes = target.notes;
    SharedLanes loadLanes = target.lanes;

    if (currentState != 0)
    {
        storeLiveIntoState (*list, currentState);

        // The target was copied before the live notes were stored, so its notes are out of date
        // here. The list has the new ones.
        if (currentState == id)
        {
            for (auto& state : *list)
            {
                if (state.id == id)
                {
                    loadNotes = state.notes;
                    loadLanes = state.lanes;
                }
            }
        }
    }

    states = std::move (list);
    notes = *loadNotes;
    lanes = loadLanes != nullptr ? *loadLanes : LaneList();

    // The loaded notes can have ids the counters haven't passed yet; new notes must not repeat
    // them.
    raiseCountersPastNotesLocked();
    raiseNextLaneIdLocked();
    stacksToRefresh.clear();

    currentState = id;
    clearPendingSwitchLocked();

    laneVersion.fetch_add (1);
    publishLanesLocked();
    publish();
    return true;
}

//==============================================================================
int NoteSequence::logState (const juce::String& name)
{
    ScopedLock lock (mutex);
    const int count = states != nullptr ? (int) states->size() : 0;

    // 0 is never the id of a state, so it can report that the list is full.
    if (count >= maxNamedStates)
        return 0;

    NamedState state;
    state.id = takeStateId (nextStateIdCounter, states.get());
    state.name = name.isEmpty() ? defaultStateName (count) : name;
    state.notes = std::make_shared<const NoteList> (notes);
    state.lanes = std::make_shared<const LaneList> (lanes);
    // No undo entry is pushed for logging. This flag lets restoreNamedStatesLocked carry the state
    // through an undo to an earlier entry.
    state.logged = true;

    auto list = std::make_shared<StateList> (states != nullptr ? *states : StateList());
    list->push_back (state);
    states = std::move (list);

    currentState = state.id;
    clearPendingSwitchLocked();
    publish();
    return state.id;
}

bool NoteSequence::deleteState (int id)
{
    ScopedLock lock (mutex);

    if (findStateLocked (id) == nullptr)
        return false;

    pushUndoStateLocked();

    auto list = std::make_shared<StateList>();

    for (auto& state : *states)
        if (state.id != id)
            list->push_back (state);

    states = std::move (list);

    // The live notes stay as they are but now belong to no state, so the next switch keeps them as
    // a new one.
    if (currentState == id)
        currentState = 0;

    if (pendingStateId == id)
        clearPendingSwitchLocked();

    if (keptState == id)
        keptState = 0;

    publish();
    return true;
}

// Either branch pushes one undo entry before the list changes, so a single undo brings the removed
// states back.
bool NoteSequence::keepOnlyState (int id)
{
    ScopedLock lock (mutex);

    if (findStateLocked (id) == nullptr)
        return false;

    if (id == currentState)
    {
        pushUndoStateLocked();
        auto list = std::make_shared<StateList> (*states);
        storeLiveIntoState (*list, id);
        states = std::move (list);
    }
    else if (! switchStateNow (id))
    {
        // The target has no notes, or the list is full and the live notes couldn't be kept.
        return false;
    }

    // This also drops a state that switchStateNow has just added for the live notes; the undo
    // entry still has those notes.
    auto only = std::make_shared<StateList>();

    for (auto& state : *states)
        if (state.id == id)
            only->push_back (state);

    states = std::move (only);

    if (keptState != id)
        keptState = 0;

    publish();
    return true;
}

// Pushes no undo entry of its own, so an undo to an entry saved before the renaming brings back
// the old name.
bool NoteSequence::renameState (int id, const juce::String& name)
{
    ScopedLock lock (mutex);

    if (findStateLocked (id) == nullptr)
        return false;

    auto list = std::make_shared<StateList> (*states);

    for (auto& state : *list)
        if (state.id == id)
            state.name = name;

    states = std::move (list);
    return true;
}

void NoteSequence::setNamedStates (StateListPtr newStates, int currentId, int nextId)
{
    ScopedLock lock (mutex);

    if (newStates != nullptr && (int) newStates->size() > maxNamedStates)
        newStates = std::make_shared<const StateList> (newStates->begin(), newStates->begin() + maxNamedStates);

    states = std::move (newStates);

    int highest = 0;

    if (states != nullptr)
        for (auto& state : *states)
            highest = std::max (highest, state.id);

    // nextId is only a lower bound, raised when the list has higher ids. The floor of 1 keeps 0
    // free to mean no state.
    nextStateIdCounter = std::max ({ nextId, idAfter (highest), 1 });
    // Looked up after the list was cut to its limit, so the id of a state that was cut away gives
    // 0.
    currentState = findStateLocked (currentId) != nullptr ? currentId : 0;
    keptState = 0;
    clearPendingSwitchLocked();
    publish();
}
