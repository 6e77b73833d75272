/*
 * Looks up named states and puts them back when the store returns to a saved entry. The list is
 * shared and never changed in place: restore builds a copy or takes the entry's list, then settles
 * the current state against the result.
 */
#include "model/notes/sequence/NamedStateBook.h"

#include <algorithm>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notestore
{
// The pointer leads into the shared list, so it is good only while that list lives. Ids start at
// 1; 0 means no state.
const NamedState* NamedStateBook::find (int id) const noexcept
{
    if (list == nullptr || id <= 0)
        return nullptr;

    for (auto& state : *list)
        if (state.id == id)
            return &state;

    return nullptr;
}

void NamedStateBook::clearPendingSwitch() noexcept
{
    pendingId = 0;
    pendingNotes.reset();
    pendingStartOrder.reset();
}

// With nextStateId 4 in the entry, a logged state 5 is carried over, while a state 2 missing from
// the entry goes. nextId stays as it is, so a carried id is not handed out twice.
void NamedStateBook::restore (const SequenceState& entry, int maxStates)
{
    const StateList none;
    const StateList& restored = entry.namedStates != nullptr ? *entry.namedStates : none;
    std::shared_ptr<StateList> carried;

    // Logged states added after the entry was saved survive the step (up to the limit).
    if (list != nullptr)
    {
        for (auto& state : *list)
        {
            const bool newer = state.id >= entry.nextStateId && state.logged;
            const bool present =
                std::any_of (restored.begin(), restored.end(), [&] (const NamedState& s) { return s.id == state.id; });

            if (! newer || present)
                continue;

            // The copy is made only for the first survivor; without one the entry's own list is
            // shared.
            if (carried == nullptr)
                carried = std::make_shared<StateList> (restored);

            if ((int) carried->size() < maxStates)
                carried->push_back (state);
        }
    }

    if (carried != nullptr)
        list = std::move (carried);
    else if (entry.namedStates != nullptr)
        list = entry.namedStates;
    else
        list = std::make_shared<const StateList>();

    const bool currentExists =
        std::any_of (list->begin(), list->end(), [&] (const NamedState& s) { return s.id == entry.currentStateId; });
    current = currentExists ? entry.currentStateId : 0;
    clearPendingSwitch();
}
} // namespace notestore

} // namespace velmora::model
