#pragma once

#include "model/notes/sequence/CCLaneStore.h"
#include "model/notes/sequence/NamedStateBook.h"
#include "model/notes/sequence/NoteSequenceTypes.h"
#include "model/notes/sequence/SnapshotExchange.h"
#include "model/notes/sequence/UndoHistory.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

class ChopPieceCache;

/** The notes of one pattern: its live notes and their ids, the lock, the immutable snapshots it publishes for
    the audio thread, the undo and redo histories, the named note states, and its CC lanes (a CCLaneStore under
    the same lock). The edits of single notes, links, splits and named states are free functions over an edit
    (NoteEdits.h).

    Every edit runs on the message thread (or the host's thread during a state restore, see
    NoteSequenceThread.h; the edit entry points assert it): it takes the mutex, changes the live data and
    publishes. The mutex is recursive, so an edit may call
    other edits and publishing may run hooks that come back into the store. Members whose names end in
    "Locked" expect the caller to hold the mutex already; the others take it themselves.

    The audio thread reads only the published snapshots, through acquirePublishedNotes and
    getCCLanes().acquirePublishedLanes, which never lock, allocate or block. Replaced snapshots are retired and
    freed later on the writing thread, never while the audio thread holds them.

    A batch (ScopedBatch, or beginBatch and endBatch) defers publishing the notes until its outermost
    level closes, so an edit of many notes publishes once. An edit (edit(), see NoteSequence::Edit) is a
    batch that holds the lock and, when it commits, saves the state from before it as one undo step.

    Note ids stay within 1..maxNoteId: playback copies use the bits above for a cue playhead index.
    When the id counter runs past maxNoteId the live notes are renumbered 1..n (in order); ids read
    from outside are renumbered when they fall outside the range.
*/
class NoteSequence
{
public:
    //==============================================================================
    using NoteList = notestore::NoteList;
    using SharedNoteList = notestore::SharedNoteList;
    using LaneList = notestore::LaneList;
    using SharedNotes = notestore::SharedNotes;
    using SharedLanes = notestore::SharedLanes;
    using Mutex = std::recursive_mutex;
    using ScopedLock = std::lock_guard<Mutex>;

    /** The highest note id: bits 20..22 of a playback copy's id carry a cue playhead index. */
    static constexpr int maxNoteId = (1 << 20) - 1;

    /** At most this many named states. */
    static constexpr int maxNamedStates = 8;

    /** The undo and the redo history each keep at most this many states. */
    static constexpr int maxHistoryStates = 100;

    //==============================================================================
    // The store's records (see NoteSequenceTypes.h).
    using LaneOutput = notestore::LaneOutput;
    using PublishedNotes = notestore::PublishedNotes;
    using NoteListFacts = notestore::NoteListFacts;
    using PublishedCCLanes = notestore::PublishedCCLanes;
    using PublishedNotesGuard = SnapshotReadGuard<PublishedNotes>;
    using PublishedLanesGuard = CCLaneStore::PublishedLanesGuard;
    using NamedState = notestore::NamedState;
    using StateList = notestore::StateList;
    using StateListPtr = notestore::StateListPtr;
    using SequenceState = notestore::SequenceState;
    using UndoHistory = notestore::UndoHistory;
    using GrooveValues = notestore::GrooveValues;
    using PitchPointEdit = notestore::PitchPointEdit;

    /** One batch level for its lifetime: the notes publish once, when the outermost level closes.
        Prefer it to beginBatch and endBatch, which a missing end would leave open.
    */
    class ScopedBatch
    {
    public:
        explicit ScopedBatch (NoteSequence& s)
            : sequence (s)
        {
            sequence.beginBatch();
        }
        ~ScopedBatch() { sequence.endBatch(); }

    private:
        NoteSequence& sequence;

        JUCE_DECLARE_NON_COPYABLE (ScopedBatch)
    };

    class Edit;

    /** Whether an edit's commit saves the state from before the edit as an undo step. */
    enum class UndoStep
    {
        take,
        none
    };

    //==============================================================================
    /** An empty store: no notes, no lanes, no named states, ids from 1. */
    NoteSequence();

    /** Frees everything; no reader guard may outlive the store. */
    ~NoteSequence();

    //==============================================================================
    // Lock and live data
    /** The store's mutex (recursive). */
    Mutex& getMutex() const noexcept { return mutex; }

    /** The live notes in store order; change one through SharedNoteList::edit. The caller holds the mutex and
        publishes after a change.
    */
    SharedNoteList& liveNotesLocked() noexcept { return notes; }
    const SharedNoteList& liveNotesLocked() const noexcept { return notes; }

    /** The live note with that id, or null. The caller holds the mutex; the pointer dies with the
        next change of the note list or the next publish. The non-const one is for a change: it copies the note
        first when a snapshot or saved state shares it.
    */
    NoteData* findNoteLocked (int id) noexcept;
    const NoteData* findNoteLocked (int id) const noexcept;

    //==============================================================================
    // Reading (each takes the mutex)
    NoteList copyNotes() const;
    void copyNotes (NoteList& out) const;

    /** The pattern's CC lanes, under this store's mutex. */
    CCLaneStore& getCCLanes() noexcept { return ccLanes; }
    const CCLaneStore& getCCLanes() const noexcept { return ccLanes; }

    //==============================================================================
    // Adding, removing and replacing notes
    /** Adds a copy with the next id. Empty pressure becomes (0, 1) (1, 1), empty slide and pan
        (0, 0.5) (1, 0.5); numbers that are not finite are repaired. Returns the id, or -1 when no id
        is left (more than maxNoteId live notes). Publishes.
    */
    int addNote (const NoteData& note);

    /** Erases the note with that id, keeping the order of the rest; false when absent. */
    bool removeNoteById (int id);

    /** Overwrites the live note with that id by note, keeping the id; a note of a link group is
        queued for the link step. False when absent.
    */
    bool replaceNoteById (int id, const NoteData& note);

    /** The same with the id taken from the note. */
    bool replaceNoteById (const NoteData& note) { return replaceNoteById (note.id, note); }

    /** replaceNoteById for each note of the list, under one lock and with one publish (none when no id is live).
        Returns how many notes were replaced.
    */
    int replaceNotesById (const NoteList& replacements);

    /** Removes every note whose id is in ids (keeping the order of the rest), then adds the notes
        as addNote does, publishing once. Returns the new ids.
    */
    std::set<int> removeAndAddNotes (const std::set<int>& ids, const NoteList& notesToAdd);

    /** Replaces all notes by the list (ids kept when valid), clearing the queued link work. */
    void replaceAllNotes (NoteList newNotes);

    /** Replaces all notes, recomputes the next note id and the next link-group id; publishes once. */
    void setNotes (NoteList newNotes);

    /** setNotes for notes that repairNoteNumbers and repairNoteCurves have already been through (or that
        were copied from such notes): they are taken as they are.
    */
    void setRepairedNotes (SharedNoteList newNotes);

    /** setRepairedNotes for a list whose facts the caller knows: the ids and link groups are taken from them
        rather than read from the notes, and so are the start order and what the publish passes look for when
        nothing edits the notes before they publish. Debug builds check the facts against the notes.
    */
    void setRepairedNotes (SharedNoteList newNotes, NoteListFacts facts);

    //==============================================================================
    // Edits, batches and publishing
    /** Opens an edit: the lock and a batch level until it commits. With UndoStep::take its commit saves
        the state from before the edit as one undo step, when anything changed. Message thread (or the
        host's thread during a state restore).
    */
    [[nodiscard]] Edit edit (UndoStep undoStep = UndoStep::take);

    void beginBatch();

    /** Closes one level; the outermost level publishes once when a publish is pending. At depth 0 it does nothing. */
    void endBatch();

    int getBatchDepth() const;

    /** Publishes the notes (only marks a publish as pending while a batch is open). Before building
        the snapshot it lets ratio-tuned notes follow their roots, re-renders stale expression layers
        and carries link-group edits to the other members.
    */
    void publish();

    /** The publish count: +1 with every notes snapshot. Read without the lock. */
    std::uint64_t getVersion() const noexcept { return notesVersion.load(); }

    /** Raised whenever the note list is cleared or replaced whole. Never lowered. */
    int getReloadCount() const noexcept { return reloadCount.load(); }

    /** The current notes snapshot, for identity comparisons only (null before the first publish). */
    const PublishedNotes* getPublishedNotes() const noexcept { return notesExchange.getCurrent(); }

    /** Audio thread: holds the current notes snapshot until the guard goes. Lock-free, no allocation. */
    static PublishedNotesGuard acquirePublishedNotes (NoteSequence& sequence) noexcept;

    /** Frees retired note snapshots that are neither current nor held by a reader. */
    void freeRetiredNotes();

    //==============================================================================
    // Groove, tool marks and the serial
    GrooveValues getGroove() const;
    void setGroove (const GrooveValues& values);

    /** Swaps the tool marks with the caller's (under the lock): the caller gets the marks held until now. */
    void swapToolMarks (std::map<int, ExprToolMark>& marks);

    /** Applies the tool marks to a list of notes: each marked note gets the mark's layers and, when the
        mark's unshaped velocity is above 0 and the note's velocity equals the shaped velocity or the
        note has a velocity layer, the unshaped velocity. The caller holds the mutex.
    */
    void applyStackMap (NoteList& list) const;

    /** The store's number, unique in the process (stores get a running serial as they are made). */
    std::uint64_t getStoreSerial() const noexcept { return storeSerial; }

    /** Raised by every pushUndoState; never lowered. */
    int undoDepth() const noexcept { return undoCounter.load(); }

    //==============================================================================
    // Undo and redo
    /** Saves the notes (with the tool marks), lanes, groove and named states as one undo state and
        clears the redo history. Takes the (recursive) lock, so a caller may hold it already.
    */
    void pushUndoState();

    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;

    /** Restores the last undo state's notes, lanes and groove and drops it, feeding no redo entry. */
    void revertToLastUndoState();

    /** Empties both histories. */
    void clearUndoHistory();

    int getNumUndoStates() const;
    int getNumRedoStates() const;

    /** The serial of the newest undo (or redo) state, 0 when empty. Serials of every history share one order
        (nextHistorySerial), and a step keeps its serial whichever history holds it.
    */
    std::uint64_t newestUndoSerial() const;
    std::uint64_t newestRedoSerial() const;

    //==============================================================================
    // Named states (their edits are in NoteEdits.h)
    /** A copy of the named-state book: the list, the current state, the next id, a queued switch and the
        state in which the last switch kept the user's notes.
    */
    notestore::NamedStateBook getNamedStates() const;

private:
    //==============================================================================
    // Core (NoteSequence.cpp)
    int takeNoteIdLocked();
    bool reserveNoteIdsLocked (int count);
    void compactNoteIdsLocked();
    void adoptNoteIdsLocked();
    void raiseCountersPastNotesLocked();
    int addNoteLocked (NoteData note);
    void publishNowLocked();
    bool runLinkStepLocked();

    // Undo and states
    SequenceState captureStateLocked (std::uint64_t stateSerial, const SequenceState* like) const;

    /** Restores the newest entry of one history, keeping the live state in the other. */
    void stepHistoryLocked (UndoHistory::Direction direction);

    //==============================================================================
    mutable Mutex mutex;
    SharedNoteList notes;
    notestore::NoteRecycler replacedNotes; ///< the storage of notes replaced by id, used again
    CCLaneStore ccLanes { mutex };

    int nextNoteId = 1;
    const std::uint64_t storeSerial;
    int nextStackGroupId = 1;
    int fallbackStackGroupId = 0; // the last group handed out once nextStackGroupId reached INT_MAX
    int attachCounter = 0;
    int exprLayerGroupCounter = 0;
    int ratioKeyCounter = 0;

    std::uint64_t publishRequests = 0; ///< +1 with every publish call, pending or not: what an edit counts as a change
    std::atomic<std::uint64_t> notesVersion { 0 };
    std::atomic<int> reloadCount { 0 };
    std::atomic<int> undoCounter { 0 };

    GrooveValues groove;
    std::map<int, ExprToolMark> toolMarks;
    std::vector<int> stacksToRefresh;
    int batchDepth = 0;
    bool publishPending = false;

    /** The facts of the notes the last setRepairedNotes took, for the publish that follows it: good while
        publishRequests is still knownFactsRequest (no change of the notes has asked for a publish since).
    */
    std::optional<NoteListFacts> knownFacts;
    std::uint64_t knownFactsRequest = 0;

    SnapshotExchange<PublishedNotes> notesExchange;
    std::unique_ptr<ChopPieceCache> chopPieces; ///< the pieces the last publish played chopped notes as

    notestore::NamedStateBook named;

    UndoHistory history { maxHistoryStates };

    JUCE_DECLARE_NON_COPYABLE (NoteSequence)
};

//==============================================================================
/** One edit of a NoteSequence, from NoteSequence::edit():

        auto edit = store.edit();
        ... changes through the store or the free functions of NoteEdits.h ...
        edit.commit();

    It holds the store's lock and one batch level for its lifetime, so the notes publish once, when the
    outermost level closes. With UndoStep::take the state from before the edit is saved when the edit opens
    and kept as one undo step (clearing the redo history) when it commits, but only when the edit changed
    the notes, the lanes, the groove or the named states; an edit that changed nothing leaves no undo step.
    An edit that goes without a commit closes as commit does but takes no undo step.
*/
class NoteSequence::Edit
{
public:
    Edit (Edit&& other) noexcept;
    Edit& operator= (Edit&&) = delete;
    ~Edit();

    /** The store being edited (its lock is held). */
    NoteSequence& getStore() const noexcept { return *store; }

    /** True when the edit has changed the notes, the lanes, the groove or the named states so far. */
    bool hasChanges() const;

    /** Takes the undo step (when asked for and something changed) and closes the batch level, publishing
        the notes when this was the outermost level. A second call does nothing.
    */
    void commit();

    /** True until commit. */
    bool isOpen() const noexcept { return open; }

    //==============================================================================
    // What the note edits (NoteEdits.h) need of the store beyond its public members
    /** The next note id (renumbering the notes when the counter runs past maxNoteId), or -1 when none is left. */
    int takeNoteId();

    /** True when count more ids can be taken (renumbering first when needed). */
    bool reserveNoteIds (int count);

    /** A fresh attach key: 1 + the largest of the counter and every note's attachKey and attachedTo. */
    int newAttachKey();

    /** A fresh ratio key: 1 + the largest of the counter and every note's ratioKey and ratioFrom. */
    int nextRatioKey();

    /** A fresh link-group number from the store's counter. */
    int newStackGroupId();

    /** A fresh expression-layer group: one more than the larger of the last one handed out and the largest
        absolute layer group of any live note. No live note uses it and no earlier call returned it.
    */
    int newExprLayerGroup();

    /** The named-state book, for the named-state edits. */
    notestore::NamedStateBook& namedStates() noexcept;

    /** After the notes were replaced whole: the id counters move past them and the queued link work goes. */
    void notesReplaced();

private:
    friend class NoteSequence;
    Edit (NoteSequence& store, UndoStep undoStep);
    void close (bool takeUndoStep);

    NoteSequence* store;
    std::unique_lock<Mutex> lock;
    std::optional<SequenceState> before;
    std::uint64_t publishRequestsAtOpen = 0;
    std::uint64_t laneVersionAtOpen = 0;
    bool open = true;

    JUCE_DECLARE_NON_COPYABLE (Edit)
};

} // namespace velmora::model
