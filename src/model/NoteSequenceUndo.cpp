/*
 * Saves the live state before an edit and steps back and forth through what was saved. A push adds
 * to the undo history and empties the redo history; undo and redo then move one entry at a time,
 * swapping it with the live state. Serials come from one counter for the whole process, so they
 * also order entries of different sequences. The methods ending in Locked need the caller to hold
 * the mutex.
 */
#include "NoteSequence.h"

#include <algorithm>

// Undo and redo: two histories of whole states of the store (notes, lanes, groove, named states).

namespace
{
/** The process-wide order of saved states; the first serial handed out is 1. */
std::atomic<std::uint64_t> undoSerialCounter { 0 };
} // namespace

NoteSequence::SequenceState NoteSequence::captureStateLocked (std::uint64_t stateSerial) const
{
    SequenceState state;
    state.serial = stateSerial;
    state.timeStamp = juce::Time::getMillisecondCounterHiRes();
    state.notes = notes;
    // Works on the copy; the live notes are left alone.
    applyStackMap (state.notes);
    state.lanes = lanes;
    state.grooveSwing = groove.swing;
    state.grooveTighten = groove.tighten;
    state.grooveDivisions = groove.divisions;
    state.grooveActive = groove.active;
    // Shares the list instead of copying it, which relies on a list never being changed once it is
    // in place.
    state.namedStates = states;
    state.currentStateId = currentState;
    state.nextStateId = nextStateIdCounter;
    return state;
}

// Drops the oldest entries, which are at the front.
void NoteSequence::trimHistory (std::deque<SequenceState>& history)
{
    while ((int) history.size() > maxHistoryStates)
        history.pop_front();
}

void NoteSequence::pushUndoState()
{
    ScopedLock lock (mutex);
    pushUndoStateLocked();
}

// Call it before changing anything, since it captures the live state as it is at that moment.
void NoteSequence::pushUndoStateLocked()
{
    undoHistory.push_back (captureStateLocked (++undoSerialCounter));
    trimHistory (undoHistory);
    redoHistory.clear();
    ++undoCounter;
}

// Moves the notes and lanes out of the entry, so the entry must not be used again.
void NoteSequence::restoreFromEntryLocked (SequenceState& entry)
{
    notes = std::move (entry.notes);
    lanes = std::move (entry.lanes);
    groove.swing = entry.grooveSwing;
    groove.tighten = entry.grooveTighten;
    groove.divisions = entry.grooveDivisions;
    groove.active = entry.grooveActive;

    restoreNamedStatesLocked (entry);

    // The id counters only move up, so a restored note never shares an id with a later one.
    raiseCountersPastNotesLocked();
    raiseNextLaneIdLocked();
    stacksToRefresh.clear();

    laneVersion.fetch_add (1);
    publishLanesLocked();
    publish();
}

void NoteSequence::restoreNamedStatesLocked (const SequenceState& entry)
{
    const StateList none;
    const StateList& restored = entry.namedStates != nullptr ? *entry.namedStates : none;
    std::shared_ptr<StateList> carried;

    // Logged states added after the entry was saved survive the step (up to the limit).
    if (states != nullptr)
    {
        for (auto& state : *states)
        {
            // Ids at or past the entry's counter were given out after it was saved. With
            // nextStateId 5, a logged state 6 is carried over, while a state 4 survives only if
            // the entry's own list has it.
            const bool newer = state.id >= entry.nextStateId && state.logged;
            const bool present =
                std::any_of (restored.begin(), restored.end(), [&] (const NamedState& s) { return s.id == state.id; });

            if (! newer || present)
                continue;

            // Copied only once there is a state to add; otherwise the entry's list is shared as it
            // is.
            if (carried == nullptr)
                carried = std::make_shared<StateList> (restored);

            if ((int) carried->size() < maxNamedStates)
                carried->push_back (state);
        }
    }

    if (carried != nullptr)
        states = std::move (carried);
    else if (entry.namedStates != nullptr)
        states = entry.namedStates;
    else
        states = std::make_shared<const StateList>();

    const bool currentExists = std::any_of (states->begin(), states->end(),
                                            [&] (const NamedState& s) { return s.id == entry.currentStateId; });
    currentState = currentExists ? entry.currentStateId : 0;
    clearPendingSwitchLocked();
}

// Undo and redo differ only in which history is which. Because the serial travels along, undoing
// entry 7 and redoing it puts 7 back on top of the undo history.
void NoteSequence::stepHistoryLocked (std::deque<SequenceState>& from, std::deque<SequenceState>& to)
{
    if (from.empty())
        return;

    // The live state goes to the other history under the serial of the entry it is replaced by.
    to.push_back (captureStateLocked (from.back().serial));
    trimHistory (to);

    // The live state is already captured above; from here on it is overwritten.
    auto entry = std::move (from.back());
    from.pop_back();
    restoreFromEntryLocked (entry);
}

void NoteSequence::undo()
{
    ScopedLock lock (mutex);
    stepHistoryLocked (undoHistory, redoHistory);
}

void NoteSequence::redo()
{
    ScopedLock lock (mutex);
    stepHistoryLocked (redoHistory, undoHistory);
}

bool NoteSequence::canUndo() const
{
    ScopedLock lock (mutex);
    return ! undoHistory.empty();
}

bool NoteSequence::canRedo() const
{
    ScopedLock lock (mutex);
    return ! redoHistory.empty();
}

// Takes back the newest entry without a way to redo it: the live state isn't saved to the redo
// history. Unlike undo, it leaves the named states and the current state id alone.
void NoteSequence::revertToLastUndoState()
{
    ScopedLock lock (mutex);

    if (undoHistory.empty())
        return;

    auto entry = std::move (undoHistory.back());
    undoHistory.pop_back();

    notes = std::move (entry.notes);
    lanes = std::move (entry.lanes);
    groove.swing = entry.grooveSwing;
    groove.tighten = entry.grooveTighten;
    groove.divisions = entry.grooveDivisions;
    groove.active = entry.grooveActive;

    raiseCountersPastNotesLocked();
    raiseNextLaneIdLocked();
    stacksToRefresh.clear();

    laneVersion.fetch_add (1);
    publishLanesLocked();
    publish();
}

void NoteSequence::clearUndoHistory()
{
    ScopedLock lock (mutex);
    undoHistory.clear();
    redoHistory.clear();
}

int NoteSequence::getNumUndoStates() const
{
    ScopedLock lock (mutex);
    return (int) undoHistory.size();
}

int NoteSequence::getNumRedoStates() const
{
    ScopedLock lock (mutex);
    return (int) redoHistory.size();
}

// 0 means there is nothing to undo, as serials start at 1.
std::uint64_t NoteSequence::newestUndoSerial() const
{
    ScopedLock lock (mutex);
    return undoHistory.empty() ? 0 : undoHistory.back().serial;
}
