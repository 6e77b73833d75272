#pragma once

#include "model/notes/sequence/NoteSequenceTypes.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notestore
{
/** A NoteSequence's named states: the list (shared, replaced whole on every change), the current state, the
    next id, a queued switch with the notes it goes to, and the state in which the last switch kept the
    user's notes. The store's mutex guards it.
*/
struct NamedStateBook
{
    StateListPtr list;
    int current = 0;
    int nextId = 1;
    int pendingId = 0;
    SharedNotes pendingNotes;
    std::shared_ptr<const std::vector<int>> pendingStartOrder; ///< the start order of pendingNotes
    int kept = 0;

    /** The state with that id, or null. */
    const NamedState* find (int id) const noexcept;

    /** Drops a queued switch. */
    void clearPendingSwitch() noexcept;

    /** Takes the named states of a saved entry back, keeping the logged states added after the entry was
        saved (up to maxStates); the current state is the entry's when it still exists, and a queued switch
        is dropped.
    */
    void restore (const SequenceState& entry, int maxStates);
};
} // namespace notestore

} // namespace velmora::model
