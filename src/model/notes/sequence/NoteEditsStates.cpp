/*
 * Keeps the live notes and CC lanes in step with a book of stored states. book.current names the
 * state the live notes belong to, and live edits reach that state when a switch or keepOnlyState
 * writes them back. A switch is made at once or parked by requestStateSwitch until
 * applyPendingStateSwitch carries it out, both through switchStateNow. Storing has to come before
 * loading, since loading overwrites the live notes. An id of 0 stands for no state in current,
 * pendingId and kept.
 */
#include "model/notes/sequence/NoteEdits.h"

#include "model/notes/text/NotesXml.h"
#include "model/notes/types/ModelHelpers.h"

#include <algorithm>

// Named note states: whole sets of notes and lanes a pattern can switch between. The list is immutable
// and replaced whole on every change, so readers holding it are never disturbed.

#include "model/ModelNamespace.h"

namespace velmora::model
{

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

// Counts 0 to 25 give A to Z, and 26 gives S27.
juce::String NoteEdits::defaultStateName (int count)
{
    count = std::max (0, count);

    if (count <= 25)
        return juce::String::charToString ((juce::juce_wchar) ('A' + count));

    return "S" + juce::String (count + 1);
}

// Writes into the list in place, so callers pass a fresh copy and not the list in the book, which
// readers may hold. An id that is not in the list changes nothing.
void NoteEdits::storeLiveIntoState (Scope scope, NoteSequence::StateList& list, int id)
{
    for (auto& state : list)
    {
        if (state.id == id)
        {
            state.notes = std::make_shared<const NoteSequence::NoteList> (scope.notes().toNoteList());
            state.lanes = std::make_shared<const NoteSequence::LaneList> (scope.store().getCCLanes().liveLanesLocked());
        }
    }
}

//==============================================================================
bool NoteEdits::requestStateSwitch (Scope scope, int id)
{
    auto& book = scope.edit().namedStates();
    const auto* state = book.find (id);

    if (state == nullptr || state->notes == nullptr)
        return false;

    // Asking for the current state means staying in it, so a switch that was waiting is withdrawn.
    if (id == book.current)
    {
        book.clearPendingSwitch();
    }
    else
    {
        book.pendingId = id;
        book.pendingNotes = state->notes;
        // The start order is worked out now and kept with the notes. It holds list indices sorted
        // by start: starts of 2, 0 and 1 give 1, 2, 0.
        book.pendingStartOrder = std::make_shared<const std::vector<int>> (notestore::startOrderOf (*state->notes));
    }

    scope.publish();
    return true;
}

bool NoteEdits::applyPendingStateSwitch (Scope scope)
{
    auto& book = scope.edit().namedStates();

    if (book.pendingId == 0)
        return false;

    if (switchStateNow (scope, book.pendingId))
        return true;

    // The target went away (or there is no room to keep the live scope.notes()): the switch is dropped.
    book.clearPendingSwitch();
    scope.publish();
    return false;
}

void NoteEdits::cancelStateSwitch (Scope scope)
{
    auto& book = scope.edit().namedStates();

    if (book.pendingId == 0 && book.pendingNotes == nullptr)
        return;

    book.clearPendingSwitch();
    scope.publish();
}

bool NoteEdits::switchToState (Scope scope, int id) { return switchStateNow (scope, id); }

bool NoteEdits::switchStateNow (Scope scope, int id)
{
    auto& book = scope.edit().namedStates();
    const auto held = book.list; // keeps the target alive while the list is replaced
    const auto* targetEntry = book.find (id);

    if (targetEntry == nullptr || targetEntry->notes == nullptr)
        return false;

    const NoteSequence::NamedState target = *targetEntry;
    // kept holds the id of a state that the switch itself creates, so the value from an earlier
    // switch is wiped first.
    book.kept = 0;

    auto list = std::make_shared<NoteSequence::StateList> (held != nullptr ? *held : NoteSequence::StateList());

    // Live notes that belong to no state would vanish under the loaded ones, so they are first
    // saved as a new state with logged off. A full list refuses the switch before an undo step is
    // pushed.
    if (book.current == 0 && ! scope.notes().empty())
    {
        if ((int) list->size() >= NoteSequence::maxNamedStates)
            return false;

        scope.store().pushUndoState();

        NoteSequence::NamedState kept;
        kept.id = takeStateId (book.nextId, list.get());
        kept.name = NoteEdits::defaultStateName ((int) list->size());
        kept.notes = std::make_shared<const NoteSequence::NoteList> (scope.notes().toNoteList());
        kept.lanes = std::make_shared<const NoteSequence::LaneList> (scope.store().getCCLanes().liveLanesLocked());
        kept.logged = false;
        list->push_back (kept);
        book.kept = kept.id;
    }
    else
    {
        scope.store().pushUndoState();
    }

    // Storing into the current state also when it is the target keeps live edits from being lost.
    NoteSequence::SharedNotes loadNotes = target.notes;
    NoteSequence::SharedLanes loadLanes = target.lanes;

    if (book.current != 0)
    {
        storeLiveIntoState (scope, *list, book.current);

        // The target was copied before this store, so its pointers still lead to the older notes.
        // When the current state is loaded again, they are fetched anew from the updated list.
        if (book.current == id)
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

    book.list = std::move (list);
    scope.notes() = NoteSequence::SharedNoteList (*loadNotes);
    scope.store().getCCLanes().restoreLocked (loadLanes != nullptr ? *loadLanes : NoteSequence::LaneList());

    scope.edit().notesReplaced();

    book.current = id;
    book.clearPendingSwitch();
    scope.publish();
    return true;
}

//==============================================================================
int NoteEdits::logState (Scope scope, const juce::String& name)
{
    // The live notes stay in place and become a new current state. The state that was current
    // before keeps what it last stored, without the edits made since. A full list returns 0.
    auto& book = scope.edit().namedStates();
    const int count = book.list != nullptr ? (int) book.list->size() : 0;

    if (count >= NoteSequence::maxNamedStates)
        return 0;

    NoteSequence::NamedState state;
    state.id = takeStateId (book.nextId, book.list.get());
    state.name = name.isEmpty() ? NoteEdits::defaultStateName (count) : name;
    state.notes = std::make_shared<const NoteSequence::NoteList> (scope.notes().toNoteList());
    state.lanes = std::make_shared<const NoteSequence::LaneList> (scope.store().getCCLanes().liveLanesLocked());
    state.logged = true;

    auto list =
        std::make_shared<NoteSequence::StateList> (book.list != nullptr ? *book.list : NoteSequence::StateList());
    list->push_back (state);
    book.list = std::move (list);

    book.current = state.id;
    book.clearPendingSwitch();
    scope.publish();
    return state.id;
}

bool NoteEdits::deleteState (Scope scope, int id)
{
    auto& book = scope.edit().namedStates();

    if (book.find (id) == nullptr)
        return false;

    scope.store().pushUndoState();

    auto list = std::make_shared<NoteSequence::StateList>();

    for (auto& state : *book.list)
        if (state.id != id)
            list->push_back (state);

    book.list = std::move (list);

    // The live notes stay although their state is gone. With current at 0 the next switch saves
    // them as a new state, if there are any.
    if (book.current == id)
        book.current = 0;

    if (book.pendingId == id)
        book.clearPendingSwitch();

    if (book.kept == id)
        book.kept = 0;

    scope.publish();
    return true;
}

bool NoteEdits::keepOnlyState (Scope scope, int id)
{
    auto& book = scope.edit().namedStates();

    if (book.find (id) == nullptr)
        return false;

    // Both branches make the live notes and the stored state agree and push an undo step: the
    // first stores the live notes into the state, the second loads the state. A refused switch
    // leaves the other states in place.
    if (id == book.current)
    {
        scope.store().pushUndoState();
        auto list = std::make_shared<NoteSequence::StateList> (*book.list);
        storeLiveIntoState (scope, *list, id);
        book.list = std::move (list);
    }
    else if (! switchStateNow (scope, id))
    {
        return false;
    }

    auto only = std::make_shared<NoteSequence::StateList>();

    // This also drops a state that the switch above may just have made from live notes without
    // one.
    for (auto& state : *book.list)
        if (state.id == id)
            only->push_back (state);

    book.list = std::move (only);

    if (book.kept != id)
        book.kept = 0;

    scope.publish();
    return true;
}

bool NoteEdits::renameState (Scope scope, int id, const juce::String& name)
{
    auto& book = scope.edit().namedStates();

    if (book.find (id) == nullptr)
        return false;

    // The copied entries share their notes and lanes by pointer, so no note is copied for a
    // rename.
    auto list = std::make_shared<NoteSequence::StateList> (*book.list);

    for (auto& state : *list)
        if (state.id == id)
            state.name = name;

    book.list = std::move (list);
    return true;
}

void NoteEdits::setNamedStates (Scope scope, NoteSequence::StateListPtr newStates, int currentId, int nextId)
{
    auto& book = scope.edit().namedStates();

    if (newStates != nullptr && (int) newStates->size() > NoteSequence::maxNamedStates)
        newStates = std::make_shared<const NoteSequence::StateList> (newStates->begin(),
                                                                     newStates->begin() + NoteSequence::maxNamedStates);

    book.list = std::move (newStates);

    int highest = 0;

    if (book.list != nullptr)
        for (auto& state : *book.list)
            highest = std::max (highest, state.id);

    // The counter has to pass the highest id in the list even when the given nextId is too low:
    // ids 3 and 7 with nextId 5 continue at 8.
    book.nextId = std::max ({ nextId, idAfter (highest), 1 });
    // An unknown currentId, or one cut off with the states beyond the limit, becomes 0.
    book.current = book.find (currentId) != nullptr ? currentId : 0;
    book.kept = 0;
    book.clearPendingSwitch();
    scope.publish();
}

} // namespace velmora::model
