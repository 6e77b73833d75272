#include "model/notes/sequence/NoteSequence.h"

#include "model/notes/sequence/HistorySerial.h"
#include "model/notes/sequence/NoteSequenceThread.h"

#include <algorithm>

// Undo and redo: two histories of whole states of the store (notes, lanes, groove, named states). A saved
// state shares its unchanged notes, and the runs of them, with the live notes and the other saved states.

#include "model/ModelNamespace.h"

namespace velmora::model
{

NoteSequence::SequenceState NoteSequence::captureStateLocked (std::uint64_t stateSerial,
                                                              const SequenceState* like) const
{
    SequenceState state;
    state.serial = stateSerial;
    state.timeStamp = juce::Time::getMillisecondCounterHiRes();

    // The saved notes carry the tool marks: a marked note is saved as a marked copy.
    SharedNoteList marked;
    const SharedNoteList* toSave = &notes;

    if (! toolMarks.empty())
    {
        marked = notes;

        for (size_t i = 0; i < marked.size(); ++i)
        {
            if (toolMarks.count (marked[i].id) == 0)
                continue;

            NoteList one { marked[i] };
            applyStackMap (one);
            marked.set (i, std::move (one.front()));
        }

        toSave = &marked;
    }

    state.notes = notestore::SavedNoteList::save (*toSave, like != nullptr ? &like->notes : nullptr);
    state.lanes = ccLanes.liveLanesLocked();
    state.grooveSwing = groove.swing;
    state.grooveTighten = groove.tighten;
    state.grooveDivisions = groove.divisions;
    state.grooveActive = groove.active;
    state.namedStates = named.list;
    state.currentStateId = named.current;
    state.nextStateId = named.nextId;
    return state;
}

void NoteSequence::pushUndoState()
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    history.push (captureStateLocked (nextHistorySerial(), history.newest (UndoHistory::Direction::undo)));
    ++undoCounter;
}

void NoteSequence::stepHistoryLocked (UndoHistory::Direction direction)
{
    if (! history.canStep (direction))
        return;

    // The live state goes to the other history under the serial of the entry it is replaced by, sharing the
    // runs of notes it has in common with that entry.
    const auto* replacedBy = history.newest (direction);
    auto entry = history.step (direction, captureStateLocked (replacedBy->serial, replacedBy));

    notes = entry.notes.restore();
    ccLanes.restoreLocked (std::move (entry.lanes));
    groove.swing = entry.grooveSwing;
    groove.tighten = entry.grooveTighten;
    groove.divisions = entry.grooveDivisions;
    groove.active = entry.grooveActive;

    named.restore (entry, maxNamedStates);

    // The id counters only move up, so a restored note never shares an id with a later one.
    raiseCountersPastNotesLocked();
    stacksToRefresh.clear();
    publish();
}

void NoteSequence::undo()
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    stepHistoryLocked (UndoHistory::Direction::undo);
}

void NoteSequence::redo()
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    stepHistoryLocked (UndoHistory::Direction::redo);
}

bool NoteSequence::canUndo() const
{
    ScopedLock lock (mutex);
    return history.canStep (UndoHistory::Direction::undo);
}

bool NoteSequence::canRedo() const
{
    ScopedLock lock (mutex);
    return history.canStep (UndoHistory::Direction::redo);
}

void NoteSequence::revertToLastUndoState()
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);

    if (! history.canStep (UndoHistory::Direction::undo))
        return;

    auto entry = history.takeNewestUndo();

    notes = entry.notes.restore();
    ccLanes.restoreLocked (std::move (entry.lanes));
    groove.swing = entry.grooveSwing;
    groove.tighten = entry.grooveTighten;
    groove.divisions = entry.grooveDivisions;
    groove.active = entry.grooveActive;

    raiseCountersPastNotesLocked();
    stacksToRefresh.clear();
    publish();
}

void NoteSequence::clearUndoHistory()
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    history.clear();
}

int NoteSequence::getNumUndoStates() const
{
    ScopedLock lock (mutex);
    return history.numStates (UndoHistory::Direction::undo);
}

int NoteSequence::getNumRedoStates() const
{
    ScopedLock lock (mutex);
    return history.numStates (UndoHistory::Direction::redo);
}

std::uint64_t NoteSequence::newestUndoSerial() const
{
    ScopedLock lock (mutex);
    return history.newestSerial (UndoHistory::Direction::undo);
}

std::uint64_t NoteSequence::newestRedoSerial() const
{
    ScopedLock lock (mutex);
    return history.newestSerial (UndoHistory::Direction::redo);
}

} // namespace velmora::model
