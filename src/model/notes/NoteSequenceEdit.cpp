/*
 * Opening locks the store, raises its batch depth and notes the publish and lane counters; closing
 * compares against them, pushes the state captured at opening if anything changed, ends the batch
 * and unlocks. Only commit leads to an undo step.
 */
#include "model/notes/NoteSequence.h"

#include "model/notes/HistorySerial.h"

// The store's edit: one lock, one batch level and at most one undo step for a group of changes.

NoteSequence::Edit NoteSequence::edit (UndoStep undoStep) { return Edit (*this, undoStep); }

NoteSequence::Edit::Edit (NoteSequence& s, UndoStep undoStep)
    : store (&s)
    , lock (s.mutex)
{
    ++store->batchDepth;
    publishRequestsAtOpen = store->publishRequests;
    laneVersionAtOpen = store->ccLanes.getLaneVersion();

    if (undoStep == UndoStep::take)
        before = store->captureStateLocked (0, store->history.newest (UndoHistory::Direction::undo));
}

// The source's open becomes false, so its destructor does not end the batch a second time.
NoteSequence::Edit::Edit (Edit&& other) noexcept
    : store (other.store)
    , lock (std::move (other.lock))
    , before (std::move (other.before))
    , publishRequestsAtOpen (other.publishRequestsAtOpen)
    , laneVersionAtOpen (other.laneVersionAtOpen)
    , open (std::exchange (other.open, false))
{
}

NoteSequence::Edit::~Edit()
{
    // An edit dropped without commit keeps its changes in the store; they just get no undo step.
    if (open)
        close (false);
}

bool NoteSequence::Edit::hasChanges() const
{
    if (store->publishRequests != publishRequestsAtOpen || store->ccLanes.getLaneVersion() != laneVersionAtOpen)
        return true;

    // Groove and named states are compared with the captured state, so without one their changes
    // go unreported here.
    if (! before.has_value())
        return false;

    const auto& groove = store->groove;
    const auto& named = store->named;

    return before->grooveSwing != groove.swing || before->grooveTighten != groove.tighten
           || before->grooveDivisions != groove.divisions || before->grooveActive != groove.active
           || before->namedStates != named.list || before->currentStateId != named.current
           || before->nextStateId != named.nextId;
}

void NoteSequence::Edit::commit()
{
    if (open)
        close (true);
}

void NoteSequence::Edit::close (bool takeUndoStep)
{
    open = false;

    if (takeUndoStep && before.has_value() && hasChanges())
    {
        // The captured state is moved away next, so hasChanges has to run before this.
        before->serial = nextHistorySerial();
        store->history.push (std::move (*before));
        ++store->undoCounter;
    }

    before.reset();
    store->endBatch();
    lock.unlock();
}
