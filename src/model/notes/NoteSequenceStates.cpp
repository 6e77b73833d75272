/*
 * Keeps the live notes and lanes apart from the stored states and moves them between the two. A
 * switch either runs at once or is requested, which parks the target's notes as pending until
 * applyPendingStateSwitch; both ways end in switchStateNow. That method saves the live notes into
 * the current state, or into a new one when there is none, before it loads the target. The public
 * methods take the lock, and the helpers switchStateNow and storeLiveIntoState rely on it being
 * held. An id of 0 stands for no state.
 */
#include "model/notes/NoteSequence.h"

#include "model/notes/ModelHelpers.h"
#include "model/notes/NotesXml.h"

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
    if (counter < std::numeric_limits<int>::max())
        return counter++;

    std::vector<int> used;

    if (list != nullptr)
        for (auto& state : *list)
            used.push_back (state.id);

    return nextFreeId (0, std::move (used));
}
} // namespace

// Counts 0 to 25 give "A" to "Z"; 26 gives "S27", as the number is one above the count.
juce::String NoteSequence::defaultStateName (int count)
{
    count = std::max (0, count);

    if (count <= 25)
        return juce::String::charToString ((juce::juce_wchar) ('A' + count));

    return "S" + juce::String (count + 1);
}

NoteSequence::StateListPtr NoteSequence::getStates() const
{
    ScopedLock lock (mutex);
    return named.list;
}

int NoteSequence::currentStateId() const
{
    ScopedLock lock (mutex);
    return named.current;
}

int NoteSequence::nextStateId() const
{
    ScopedLock lock (mutex);
    return named.nextId;
}

int NoteSequence::pendingStateSwitch() const
{
    ScopedLock lock (mutex);
    return named.pendingId;
}

int NoteSequence::keptStateId() const
{
    ScopedLock lock (mutex);
    return named.kept;
}

// Writes into the list it is given, which must be a fresh copy not yet in named.list. Nothing
// happens when no state has the id.
void NoteSequence::storeLiveIntoState (StateList& list, int id) const
{
    for (auto& state : list)
    {
        if (state.id == id)
        {
            state.notes = std::make_shared<const NoteList> (notes.toNoteList());
            state.lanes = std::make_shared<const LaneList> (ccLanes.liveLanesLocked());
        }
    }
}

//==============================================================================
bool NoteSequence::requestStateSwitch (int id)
{
    ScopedLock lock (mutex);
    const auto* state = named.find (id);

    if (state == nullptr || state->notes == nullptr)
        return false;

    // Asking for the state that is already current withdraws a waiting switch instead of queueing
    // one.
    if (id == named.current)
    {
        named.clearPendingSwitch();
    }
    else
    {
        named.pendingId = id;
        named.pendingNotes = state->notes;
        // The order is built from the very list that is pending, so its indices fit pendingNotes.
        named.pendingStartOrder = std::make_shared<const std::vector<int>> (notestore::startOrderOf (*state->notes));
    }

    publish();
    return true;
}

bool NoteSequence::applyPendingStateSwitch()
{
    ScopedLock lock (mutex);

    if (named.pendingId == 0)
        return false;

    // On success switchStateNow has already cleared the pending switch and published.
    if (switchStateNow (named.pendingId))
        return true;

    // The target went away (or there is no room to keep the live notes): the switch is dropped.
    named.clearPendingSwitch();
    publish();
    return false;
}

void NoteSequence::cancelStateSwitch()
{
    ScopedLock lock (mutex);

    if (named.pendingId == 0 && named.pendingNotes == nullptr)
        return;

    named.clearPendingSwitch();
    publish();
}

bool NoteSequence::switchToState (int id)
{
    ScopedLock lock (mutex);
    return switchStateNow (id);
}

// Returns false when the target is unknown or has no notes list, or when unsaved live notes need a
// new state and the list is full. Otherwise it takes one undo step, whichever branch runs.
bool NoteSequence::switchStateNow (int id)
{
    const auto held = named.list; // keeps the target alive while the list is replaced
    const auto* targetEntry = named.find (id);

    if (targetEntry == nullptr || targetEntry->notes == nullptr)
        return false;

    const NamedState target = *targetEntry;
    named.kept = 0;

    auto list = std::make_shared<StateList> (held != nullptr ? *held : StateList());

    // Live notes that belong to no state would be lost by loading the target, so they are kept as
    // a new state that is not marked as logged.
    if (named.current == 0 && ! notes.empty())
    {
        // Checked before the undo step is pushed, so a refused switch leaves none behind.
        if ((int) list->size() >= maxNamedStates)
            return false;

        // Has to come before takeStateId and the list change, so that the step holds the counter
        // and list from before the switch.
        pushUndoStateLocked();

        NamedState kept;
        kept.id = takeStateId (named.nextId, list.get());
        // With two states in the list, the kept notes are named "C".
        kept.name = defaultStateName ((int) list->size());
        kept.notes = std::make_shared<const NoteList> (notes.toNoteList());
        kept.lanes = std::make_shared<const LaneList> (ccLanes.liveLanesLocked());
        kept.logged = false;
        list->push_back (kept);
        named.kept = kept.id;
    }
    else
    {
        pushUndoStateLocked();
    }

    // Storing into the current state also when it is the target keeps live edits from being lost.
    SharedNotes loadNotes = target.notes;
    SharedLanes loadLanes = target.lanes;

    if (named.current != 0)
    {
        storeLiveIntoState (*list, named.current);

        // The target entry copied above still holds the older stored notes; reloading from the
        // updated list means the live edits are what gets loaded.
        if (named.current == id)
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

    named.list = std::move (list);
    notes = SharedNoteList (*loadNotes);
    // A state without lanes loads as an empty lane list, so the former lanes do not linger.
    ccLanes.restoreLocked (loadLanes != nullptr ? *loadLanes : LaneList());

    raiseCountersPastNotesLocked();
    stacksToRefresh.clear();

    named.current = id;
    named.clearPendingSwitch();
    publish();
    return true;
}

//==============================================================================
int NoteSequence::logState (const juce::String& name)
{
    ScopedLock lock (mutex);
    const int count = named.list != nullptr ? (int) named.list->size() : 0;

    if (count >= maxNamedStates)
        return 0;

    NamedState state;
    state.id = takeStateId (named.nextId, named.list.get());
    state.name = name.isEmpty() ? defaultStateName (count) : name;
    state.notes = std::make_shared<const NoteList> (notes.toNoteList());
    state.lanes = std::make_shared<const LaneList> (ccLanes.liveLanesLocked());
    state.logged = true;

    auto list = std::make_shared<StateList> (named.list != nullptr ? *named.list : StateList());
    list->push_back (state);
    named.list = std::move (list);

    named.current = state.id;
    named.clearPendingSwitch();
    publish();
    return state.id;
}

bool NoteSequence::deleteState (int id)
{
    ScopedLock lock (mutex);

    if (named.find (id) == nullptr)
        return false;

    pushUndoStateLocked();

    auto list = std::make_shared<StateList>();

    for (auto& state : *named.list)
        if (state.id != id)
            list->push_back (state);

    named.list = std::move (list);

    // The live notes stay as they are but now belong to no state, so a later switch keeps them as
    // a new state if there are any.
    if (named.current == id)
        named.current = 0;

    if (named.pendingId == id)
        named.clearPendingSwitch();

    if (named.kept == id)
        named.kept = 0;

    publish();
    return true;
}

bool NoteSequence::keepOnlyState (int id)
{
    ScopedLock lock (mutex);

    if (named.find (id) == nullptr)
        return false;

    // The live notes are already this state's, so they are only stored into it. The other branch
    // gets its undo step from switchStateNow, which is why just this one pushes its own.
    if (id == named.current)
    {
        pushUndoStateLocked();
        auto list = std::make_shared<StateList> (*named.list);
        storeLiveIntoState (*list, id);
        named.list = std::move (list);
    }
    else if (! switchStateNow (id))
    {
        return false;
    }

    // After a switch the list can also hold the state made from the former live notes. It is
    // dropped here too, so those notes remain only in the undo step.
    auto only = std::make_shared<StateList>();

    for (auto& state : *named.list)
        if (state.id == id)
            only->push_back (state);

    named.list = std::move (only);

    if (named.kept != id)
        named.kept = 0;

    publish();
    return true;
}

bool NoteSequence::renameState (int id, const juce::String& name)
{
    ScopedLock lock (mutex);

    if (named.find (id) == nullptr)
        return false;

    // Readers that hold the former list go on seeing the old name.
    auto list = std::make_shared<StateList> (*named.list);

    for (auto& state : *list)
        if (state.id == id)
            state.name = name;

    named.list = std::move (list);
    return true;
}

void NoteSequence::setNamedStates (StateListPtr newStates, int currentId, int nextId)
{
    ScopedLock lock (mutex);

    // A list that is too long keeps its first maxNamedStates entries.
    if (newStates != nullptr && (int) newStates->size() > maxNamedStates)
        newStates = std::make_shared<const StateList> (newStates->begin(), newStates->begin() + maxNamedStates);

    named.list = std::move (newStates);

    int highest = 0;

    if (named.list != nullptr)
        for (auto& state : *named.list)
            highest = std::max (highest, state.id);

    // The passed counter is raised where it lags behind the highest id in the list, so that new
    // states do not take an id in use.
    named.nextId = std::max ({ nextId, idAfter (highest), 1 });
    // Looked up in the shortened list, so a current state that was cut off becomes 0.
    named.current = named.find (currentId) != nullptr ? currentId : 0;
    named.kept = 0;
    named.clearPendingSwitch();
    publish();
}
