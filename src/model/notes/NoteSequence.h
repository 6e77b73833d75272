#pragma once

#include "model/notes/CCLaneStore.h"
#include "model/notes/NamedStateBook.h"
#include "model/notes/NoteStoreTypes.h"
#include "model/notes/SnapshotExchange.h"
#include "model/notes/UndoHistory.h"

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

/** The note store of one pattern: its live notes, its CC lanes (a CCLaneStore under the same lock),
    undo and redo histories, named note states, and the immutable snapshots it publishes for the audio
    thread.

    Every edit runs on the message thread (or the host's thread during a state restore): it takes the
    store's mutex, changes the live data and publishes. The mutex is recursive, so an edit may call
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
    // The store's records (see NoteStoreTypes.h).
    using LaneOutput = notestore::LaneOutput;
    using PublishedNotes = notestore::PublishedNotes;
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

    int noteCount() const;
    int countSoloedNotes() const;

    /** Sets every note's solo flag: on exactly for the ids in the set. Publishes once. */
    void setSoloSet (const std::set<int>& ids);

    /** A copy of the live note with that id, or nothing. */
    std::optional<NoteData> findNote (int id) const;

    bool hasNote (int id) const;

    //==============================================================================
    // Adding, removing and replacing notes
    /** Adds a copy with the next id. Empty pressure becomes (0, 1) (1, 1), empty slide and pan
        (0, 0.5) (1, 0.5); numbers that are not finite are repaired. Returns the id, or -1 when no id
        is left (more than maxNoteId live notes). Publishes.
    */
    int addNote (const NoteData& note);

    /** Adds a default note (velocity 100, release 64) with that pitch, start and length; -1 when nothing was added. */
    int addNoteAt (int pitch, double start, double length);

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

    /** Removes every note and publishes. */
    void clearNotes();

    /** Replaces all notes by the list (ids kept when valid), clearing the queued link work. */
    void replaceAllNotes (NoteList newNotes);

    /** Replaces all notes, recomputes the next note id and the next link-group id; publishes once. */
    void setNotes (NoteList newNotes);

    /** setNotes for notes that repairNoteNumbers and repairNoteCurves have already been through (or that
        were copied from such notes): they are taken as they are.
    */
    void setRepairedNotes (SharedNoteList newNotes);

    /** The repair every note from outside gets: finite numbers, pitch 0..127, micro +-0.5, start >= 0,
        a positive length, velocity 1..127, release 0..127, channel 0..15.
    */
    static void repairNoteNumbers (NoteData& note);

    /** The other half of that repair: every pitch, pressure, slide and pan point finite, the points sorted by t
        (sanitiseCurve). Leaves a repaired curve as it is.
    */
    static void repairNoteCurves (NoteData& note);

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

    /** Re-renders stale expression layers through exprLayerRenderHook, positions pitch-spread group
        layers through chordPositionHook, then sets velocities from velocity layers. The caller holds
        the mutex. Does nothing without the render hook.
    */
    void refreshExprLayers();

    //==============================================================================
    // Groove, marks and counters
    GrooveValues getGroove() const;
    void setGroove (const GrooveValues& values);

    /** Swaps in the expression-tool marks (the old map is freed after the lock is released). */
    void setToolMarks (std::map<int, ExprToolMark> marks);
    /** Swaps the tool marks with the caller's (under the lock): the caller gets the marks held until now. */
    void swapToolMarks (std::map<int, ExprToolMark>& marks);

    /** Empties the expression-tool marks (the old map is freed after the lock is released). */
    void clearToolMarks() { setToolMarks ({}); }

    /** Applies the tool marks to a list of notes: each marked note gets the mark's layers and, when the
        mark's unshaped velocity is above 0 and the note's velocity equals the shaped velocity or the
        note has a velocity layer, the unshaped velocity. The caller holds the mutex.
    */
    void applyStackMap (NoteList& list) const;

    /** A note copy completed with the store's marks for its id (the store keeps its notes). */
    NoteData takeNote (const NoteData& note) const;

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

    /** The store's number, unique in the process (stores get a running serial as they are made). */
    std::uint64_t getStoreSerial() const noexcept { return storeSerial; }

    /** Raised by every pushUndoState; never lowered. */
    int undoDepth() const noexcept { return undoCounter.load(); }

    //==============================================================================
    // Note fields: each takes the lock, changes one note and publishes; a missing id does nothing
    // and gives false.
    bool setNoteVelocity (int id, int velocity); ///< clamped 1..127
    bool setReleaseVelocity (int id, int velocity); ///< clamped 0..127
    bool setNoteChannel (int id, int channel); ///< clamped 0..15 (0 automatic)
    bool setNoteMicro (int id, double micro); ///< clamped -0.5..0.5
    bool setNoteGhosted (int id, bool ghosted);

    /** Custom colours on with these two; clears the stops and the design-default flag. */
    bool setNoteColours (int id, std::uint32_t top, std::uint32_t bottom);

    /** Sorts the stops; custom colours on, top and bottom from the ends, stops kept only when there
        are 3 or more; clears the design-default flag. An empty list changes nothing.
    */
    bool setNoteColourStops (int id, std::vector<ColourStop> stops);

    bool setNoteDesignDefault (int id, bool on);

    //==============================================================================
    // Timing
    /** Pitch clamped to 0..127 and then so that every pitch point stays inside 0..127; start >= 0. */
    bool moveNote (int id, int pitch, double start);

    /** Sets the length (at least 1/64 beat), touching nothing else. */
    bool setNoteLength (int id, double length);

    /** Sets the length and re-times the curves so that they keep their beats; untouched pressure,
        slide and pan curves go back to their two default points.
    */
    bool setNoteLengthScaled (int id, double length);

    /** Sets start (>= 0) and length (>= 1/64) keeping the curves at their beats when the length
        changes; a pure move leaves the curves in note time.
    */
    bool resizeNote (int id, double start, double length);

    /** Lays the curves of a resized note out again from its copy taken before the resize: with stretch they keep
        their place in note time (they scale with the note); otherwise they keep their beats, and the untouched
        pressure, slide and pan curves go back to their two default points. Start and length stay as they are.
    */
    bool refitCurvesAfterResize (int id, const NoteData& initial, bool stretch);

    /** Scales every note and lane time about origin by factor (nothing for factor <= 0 or within 1e-12 of 1). */
    void scaleTimes (double origin, double factor);

    /** Splits a note at a beat into a left part (which keeps the id) and a right part (a new id
        placed after it). Returns {-1, -1} when it cannot split (missing note, or a part shorter than
        1/64 beat).
    */
    std::pair<int, int> splitNote (int id, double beat);

    /** Replaces a chopped note by the notes its chop produces (new ids) and returns their ids; an
        empty set, and no change, for a note without a chop.
    */
    std::set<int> expandChop (int id);

    //==============================================================================
    // Pitch curve
    /** Replaces the pitch curve (sorted by t), re-anchors the pitch LFOs when the point count
        changed and refits them.
    */
    bool setPitchPoints (int id, CurvePointList points);

    /** Inserts a point before the first point whose t is not below t (LFO and chop anchors at or
        after it shift up). Returns its index, or -1 when the note is missing.
    */
    int insertPitchPoint (int id, double t, double value);

    /** Moves one point (t clamped 0..1), re-sorting and keeping the anchors on their points. Returns
        its new index, or -1.
    */
    int movePitchPoint (int id, int index, double t, double value);

    bool setPitchPointValue (int id, int index, double value); ///< clears the auto flag
    bool setPitchPointValues (int id, const std::vector<PitchPointEdit>& edits);
    bool setPitchPointHandles (int id, int index, double inX, double inY, double outX, double outY);

    /** Sets the broken flag without publishing (it changes only how handles are dragged). */
    bool setPitchPointBroken (int id, int index, bool broken);

    bool shiftPitchCurve (int id, double delta);

    /** Gives the curve a point at t 0 when it is empty or starts after 0.01, and an auto point at t 1
        when the last real point lies before 0.99.
    */
    bool addPitchStartPoint (int id);

    /** Moves a whole-semitone offset of the curve at t 0 into the pitch. True when it did. */
    bool foldPitchOffset (int id);

    /** Like foldPitchOffset from the first point's value, the new pitch clamped to 0..127. */
    bool foldStackedPitchOffset (int id);

    /** Sets the base-note rule and moves the base note to it (rule 3 with a target moves it there).
        False for a missing note or a note of a link group.
    */
    bool setBendMode (int id, int mode, int targetPitch = -1);

    //==============================================================================
    // Pressure, slide and pan curves (lane 0, 1, 2)
    /** Replaces one lane's curve (sorted by t) and sets its edited flag. */
    bool setExpressionPoints (int id, int lane, CurvePointList points);

    /** Adds a point in t order (value clamped 0..1); returns its index or -1. */
    int addExpressionPoint (int id, int lane, double t, double value);

    /** Removes a point and the lane LFOs anchored on it (higher anchors move down). */
    bool removeExpressionPoint (int id, int lane, int index);

    //==============================================================================
    // Pitch LFOs and lane LFOs
    /** Removes the pitch LFOs overlapping the new one (strictly), appends it; end offsets are taken
        off the curve first and put back after.
    */
    bool addPitchLfo (int id, const NoteLfo& lfo);

    bool removePitchLfo (int id, int index); ///< takes its end offset off first

    /** Writes one pitch LFO's wave into the pitch points it spans (they replace the curve inside the span) and
        removes the LFO; an LFO with no wave is only removed. False when the LFO is missing.
    */
    bool bakePitchLfo (int id, int index);

    /** Replaces the note's pitch LFO list: the old list's end offsets come off the curve, the new list's go on. */
    bool setPitchLfos (int id, std::vector<NoteLfo> lfos);

    /** Sets one pitch LFO's depth (semitones) or cycles and renders its wave again; false when nothing
        changed, the LFO is missing or the value is not finite.
    */
    bool setPitchLfoDepth (int id, int index, double depth);
    bool setPitchLfoCycles (int id, int index, double cycles);

    /** Sets one pitch LFO's depth envelope ("DP") or speed envelope ("EP") and renders its wave again. */
    bool setPitchLfoPoints (int id, int index, CurvePointList points);
    bool setPitchLfoEnvelopePoints (int id, int index, CurvePointList points);
    /** Sets one pitch LFO's wave shape ("SP") and renders its wave again. */
    bool setPitchLfoShape (int id, int index, CurvePointList shape);

    /** Lays the note's pitch LFOs on its pitch curve again: following, tied LFOs get their end offsets anew,
        then every LFO its span, end values and wave (refreshPitchLfoList); publishes when anything changed.
        False when the note is missing.
    */
    bool refreshPitchLfos (int id);

    /** Lays every lane LFO on its lane again (span from the anchors, end values, rendered wave). */
    bool refreshExprLfos (int id);

    /** Replaces the note's lane LFOs; publishes when the list changed. False for a missing note. */
    bool setExprLfos (int id, std::vector<ExprLfo> lfos);

    /** Removes one lane LFO without writing its wave; false when the note or the LFO is missing. */
    bool deleteExprLfo (int id, int index);

    /** Writes one lane LFO's wave into its lane's points over its span (they replace the curve there), marks the
        lane edited and removes the LFO; an LFO with no wave is only removed. False when the LFO is missing.
    */
    bool bakeExprLfo (int id, int index);

    //==============================================================================
    // Linked (smart copy) and attached notes
    /** Copies the note's length, curves with their edited flags, LFOs, layers and chop to every other
        member of its link group. The caller holds the mutex; true when anything changed.
    */
    bool updateStackGroupLocked (int id);

    /** Locks, updates the note's group and publishes when it changed. */
    void updateStackGroup (int id);

    /** Sets stackGroup 0 on every note alone in its group. The caller holds the mutex. */
    bool dissolveSingletonGroups();

    /** Takes the note out of its group; a group left with one note is dissolved. */
    void unlinkNote (int id);

    /** Attaches the listed notes to the lead (follow pitch as given). Returns the key, or 0 when the
        lead is missing or the list is empty.
    */
    int attachNotes (int leadId, const std::vector<int>& ids, bool followPitch);

    /** Detaches the listed notes and the notes attached to any listed lead (leads keep their keys). */
    void detachNotes (const std::vector<int>& ids);

    /** The ids plus every note attached to a key that a given note carries. */
    std::set<int> withAttachedNotes (const std::set<int>& ids) const;

    /** (far id, near id) pairs of keyswitch notes and the notes they belong to. */
    std::vector<std::pair<int, int>> findKeyswitchPairs (const std::set<int>& selected, int pressedId) const;

    //==============================================================================
    // Undo and redo
    /** Saves the notes (with the tool marks), lanes, groove and named states as one undo state and
        clears the redo history.
    */
    void pushUndoState();
    void pushUndoStateLocked();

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
    // Named states
    /** The named states (may be null). */
    StateListPtr getStates() const;

    int currentStateId() const;
    int nextStateId() const;

    /** The id of the state a queued switch goes to, 0 when none. */
    int pendingStateSwitch() const;

    /** The state in which the last switch kept the user's notes, 0 when none. */
    int keptStateId() const;

    /** Queues a switch (or drops the queued one when the state is current) and publishes, so the next
        snapshot carries the state's notes as its tag. False for an unknown state or one without notes.
    */
    bool requestStateSwitch (int id);

    /** Performs a queued switch; true when it switched. */
    bool applyPendingStateSwitch();

    /** Drops a queued switch. */
    void cancelStateSwitch();

    /** Switches now. */
    bool switchToState (int id);

    /** Switches now; the caller holds the mutex. Saves one undo state; keeps orphaned live notes as a
        new state first (false, with nothing saved, when 8 states exist); stores the live notes into the
        state being left, loads the target and publishes.
    */
    bool switchStateNow (int id);

    /** Stores shared copies of the live notes and lanes into state id of list. The caller holds the mutex. */
    void storeLiveIntoState (StateList& list, int id) const;

    /** Logs the live notes as a new current state; returns its id, or 0 when 8 exist. */
    int logState (const juce::String& name);

    bool deleteState (int id);
    bool keepOnlyState (int id);
    bool renameState (int id, const juce::String& name);

    /** Replaces the named states whole (null empties them), cancelling a queued switch. */
    void setNamedStates (StateListPtr newStates, int currentId, int nextId);

    /** "A" + count for count <= 25, else "S" followed by count + 1. */
    static juce::String defaultStateName (int count);

private:
    //==============================================================================
    // Core (NoteSequence.cpp)
    int takeNoteIdLocked();
    bool reserveNoteIdsLocked (int count);
    void compactNoteIdsLocked();
    void adoptNoteIdsLocked();
    void raiseCountersPastNotesLocked();
    void fillDefaultCurves (NoteData& note) const;
    int addNoteLocked (NoteData note);
    void publishNowLocked();
    void queueStackRefreshLocked (const NoteData& note);
    void followRatioLinksLocked();
    bool runLinkStepLocked();

    // Undo and states
    SequenceState captureStateLocked (std::uint64_t stateSerial, const SequenceState* like) const;
    void restoreFromEntryLocked (SequenceState& entry);

    /** Restores the newest entry of one history, keeping the live state in the other. */
    void stepHistoryLocked (UndoHistory::Direction direction);

    // Edits
    template <typename Function>
    bool editNote (int id, Function&& function);

    //==============================================================================
    mutable Mutex mutex;
    SharedNoteList notes;
    notestore::NoteRecycler replacedNotes; ///< the storage of notes replaced by id, used again
    CCLaneStore ccLanes { mutex };

    int nextNoteId = 1;
    const std::uint64_t storeSerial = nextStoreSerial();
    static std::uint64_t nextStoreSerial() noexcept;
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

    SnapshotExchange<PublishedNotes> notesExchange;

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
