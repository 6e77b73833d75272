/*
 * Groups changes to the store from opening to close, and hands out fresh ids and keys meanwhile.
 * Opening locks the store, raises the batch depth, then records two change counters and, on
 * request, a copy of the state. Closing compares the store with that record, keeps the copy as an
 * undo step if something differs, and only then ends the batch and unlocks. The key functions scan
 * the live notes under the edit's lock, so call them before the commit.
 */
#include "model/notes/sequence/NoteSequence.h"

#include "model/notes/sequence/HistorySerial.h"
#include "model/notes/sequence/NoteSequenceThread.h"
#include "model/notes/types/ModelHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// The store's edit: one lock, one batch level and at most one undo step for a group of changes.

#include "model/ModelNamespace.h"

namespace velmora::model
{

NoteSequence::Edit NoteSequence::edit (UndoStep undoStep)
{
    notestore::assertEditThread();
    return Edit (*this, undoStep);
}

NoteSequence::Edit::Edit (NoteSequence& s, UndoStep undoStep)
    : store (&s)
    , lock (s.mutex)
{
    ++store->batchDepth;
    publishRequestsAtOpen = store->publishRequests;
    laneVersionAtOpen = store->ccLanes.getLaneVersion();

    // Serial 0 is a placeholder: close assigns the real one when the step is kept, so an edit
    // without changes uses up no history serial.
    if (undoStep == UndoStep::take)
        before = store->captureStateLocked (0, store->history.newest (UndoHistory::Direction::undo));
}

// The source is marked closed, so its destructor does nothing; otherwise the batch depth would
// drop twice and a lock no longer owned would be unlocked.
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
    // Nothing is rolled back here: the changes stay in the store and only the saved state is
    // dropped.
    if (open)
        close (false);
}

bool NoteSequence::Edit::hasChanges() const
{
    // publishRequests also counts publishes that the open batch defers, so note changes show
    // before anything is published.
    if (store->publishRequests != publishRequestsAtOpen || store->ccLanes.getLaneVersion() != laneVersionAtOpen)
        return true;

    // The groove and named states have no counter here and are compared by value, which needs the
    // saved state.
    if (! before.has_value())
        return false;

    const auto& storeGroove = store->groove;
    const auto& storeNamed = store->named;

    return before->grooveSwing != storeGroove.swing || before->grooveTighten != storeGroove.tighten
           || before->grooveDivisions != storeGroove.divisions || before->grooveActive != storeGroove.active
           || before->namedStates != storeNamed.list || before->currentStateId != storeNamed.current
           || before->nextStateId != storeNamed.nextId;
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
        before->serial = nextHistorySerial();
        store->history.push (std::move (*before));
        ++store->undoCounter;
    }

    // The undo step is in the history before endBatch, so hooks run by the publish already find
    // it. The unlock comes last because that publish needs the lock; an outer edit on the same
    // thread still holds its own level.
    before.reset();
    store->endBatch();
    lock.unlock();
}

int NoteSequence::Edit::takeNoteId() { return store->takeNoteIdLocked(); }

bool NoteSequence::Edit::reserveNoteIds (int count) { return store->reserveNoteIdsLocked (count); }

notestore::NamedStateBook& NoteSequence::Edit::namedStates() noexcept { return store->named; }

void NoteSequence::Edit::notesReplaced()
{
    store->raiseCountersPastNotesLocked();
    store->stacksToRefresh.clear();
}

notestore::NamedStateBook NoteSequence::getNamedStates() const
{
    ScopedLock lock (mutex);
    return named;
}

//==============================================================================
int NoteSequence::Edit::newAttachKey()
{
    // Starting from the counter avoids repeating a key that no note carries yet. With the counter
    // at 4 and notes holding 7 and 9, the result is 10.
    int highest = store->attachCounter;

    for (auto& note : store->notes)
        highest = std::max ({ highest, note.attachKey, note.attachedTo });

    if (highest < std::numeric_limits<int>::max())
        return store->attachCounter = highest + 1;

    // A key read from a state is INT_MAX: keys are taken from the free ones instead, still rising.
    std::vector<int> used;

    for (auto& note : store->notes)
        used.insert (used.end(), { note.attachKey, note.attachedTo });

    // The search starts from the counter, since highest is INT_MAX and has no successor.
    return store->attachCounter = nextFreeId (store->attachCounter, std::move (used));
}

int NoteSequence::Edit::nextRatioKey()
{
    int highest = store->ratioKeyCounter;

    for (auto& note : store->notes)
        highest = std::max ({ highest, note.ratioKey, note.ratioFrom });

    if (highest < std::numeric_limits<int>::max())
        return store->ratioKeyCounter = highest + 1;

    std::vector<int> used;

    for (auto& note : store->notes)
        used.insert (used.end(), { note.ratioKey, note.ratioFrom });

    return store->ratioKeyCounter = nextFreeId (store->ratioKeyCounter, std::move (used));
}

int NoteSequence::Edit::newExprLayerGroup()
{
    int highest = store->exprLayerGroupCounter;
    std::vector<int> used;

    for (auto& note : store->notes)
    {
        for (auto& layer : note.exprLayers)
        {
            // INT_MIN has no positive counterpart: it counts as the largest group
            const int magnitude = layer.group == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                                                 : std::abs (layer.group);
            // Groups count by magnitude: with the counter at 3 and layers in groups -12 and 5, the
            // new group is 13.
            highest = std::max (highest, magnitude);
            used.push_back (magnitude);
        }
    }

    if (highest < std::numeric_limits<int>::max())
        return store->exprLayerGroupCounter = highest + 1;

    // A group read from a state is INT_MAX: the next group no note uses is taken instead, still rising
    return store->exprLayerGroupCounter = nextFreeId (store->exprLayerGroupCounter, std::move (used));
}

int NoteSequence::Edit::newStackGroupId()
{
    for (auto& note : store->notes)
        store->nextStackGroupId = std::max (store->nextStackGroupId, idAfter (note.stackGroup));

    // Unlike the other counters, this one holds the next number, not the last: at 5 it returns 5
    // and becomes 6.
    if (store->nextStackGroupId < std::numeric_limits<int>::max())
        return store->nextStackGroupId++;

    // A group read from a state is INT_MAX: the next group no note uses is taken instead. The fallback keeps
    // rising, so groups handed out before any note joins them stay distinct.
    std::vector<int> used;

    for (auto& note : store->notes)
        used.push_back (note.stackGroup);

    return store->fallbackStackGroupId = nextFreeId (store->fallbackStackGroupId, std::move (used));
}

} // namespace velmora::model
