#pragma once

#include "model/notes/sequence/NoteSequence.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The edits of single notes of a NoteSequence: fields, timing, the pitch and expression curves, LFOs,
    link groups and splits. Each runs inside an edit of the store (NoteSequence::Edit):

        auto edit = store.edit();
        NoteEdits::setNoteVelocity (edit, id, 90);
        NoteEdits::moveNote (edit, id, 64, 2.0);
        edit.commit(); // one publish, one undo step

    or, given the store itself, inside an edit of their own that takes no undo step and publishes at the
    end of the call (NoteEdits::setNoteVelocity (store, id, 90)). A missing id changes nothing.
*/
namespace NoteEdits
{
/** The edit a note edit runs in: the caller's open edit, or one of its own for the length of the call. */
class Scope
{
public:
    Scope (NoteSequence::Edit& openEdit) noexcept
        : current (&openEdit)
    {
    }

    Scope (NoteSequence& store)
        : own (std::in_place, store.edit (NoteSequence::UndoStep::none))
        , current (&*own)
    {
    }

    /** Another scope of the same edit (the edit stays with the scope that opened it). */
    Scope (const Scope& other) noexcept
        : current (other.current)
    {
    }

    Scope& operator= (const Scope&) = delete;

    ~Scope()
    {
        if (own.has_value())
            own->commit();
    }

    NoteSequence::Edit& edit() const noexcept { return *current; }
    NoteSequence& store() const noexcept { return current->getStore(); }

    /** The live notes (the lock is held); change one through SharedNoteList::edit. */
    NoteSequence::SharedNoteList& notes() const noexcept { return store().liveNotesLocked(); }

    /** Marks the notes for publishing when the edit closes. */
    void publish() const { store().publish(); }

    /** Runs function on the live note with that id; publishes when it returns true. False when the note is
        missing.
    */
    template <typename Function>
    bool editNote (int id, Function&& function) const
    {
        auto* note = store().findNoteLocked (id);

        if (note == nullptr)
            return false;

        if (function (*note))
            publish();

        return true;
    }

private:
    std::optional<NoteSequence::Edit> own;
    NoteSequence::Edit* current;
};

//==============================================================================
// Note fields: each changes one note; a missing id does nothing and gives false.
bool setNoteVelocity (Scope scope, int id, int velocity); ///< clamped 1..127
bool setReleaseVelocity (Scope scope, int id, int velocity); ///< clamped 0..127
bool setNoteChannel (Scope scope, int id, int channel); ///< clamped 0..15 (0 automatic)
bool setNoteMicro (Scope scope, int id, double micro); ///< clamped -0.5..0.5
bool setNoteGhosted (Scope scope, int id, bool ghosted);

/** Custom colours on with these two; clears the stops and the design-default flag. */
bool setNoteColours (Scope scope, int id, std::uint32_t top, std::uint32_t bottom);

/** Sorts the stops; custom colours on, top and bottom from the ends, stops kept only when there
    are 3 or more; clears the design-default flag. An empty list changes nothing.
*/
bool setNoteColourStops (Scope scope, int id, std::vector<ColourStop> stops);

bool setNoteDesignDefault (Scope scope, int id, bool on);

//==============================================================================
// Timing
/** Pitch clamped to 0..127 and then so that every pitch point stays inside 0..127; start >= 0. */
bool moveNote (Scope scope, int id, int pitch, double start);

/** Sets the length (at least 1/64 beat), touching nothing else. */
bool setNoteLength (Scope scope, int id, double length);

/** Sets the length and re-times the curves so that they keep their beats; untouched pressure,
    slide and pan curves go back to their two default points.
*/
bool setNoteLengthScaled (Scope scope, int id, double length);

/** Sets start (>= 0) and length (>= 1/64) keeping the curves at their beats when the length
    changes; a pure move leaves the curves in note time.
*/
bool resizeNote (Scope scope, int id, double start, double length);

/** Lays the curves of a resized note out again from its copy taken before the resize: with stretch they keep
    their place in note time (they scale with the note); otherwise they keep their beats, and the untouched
    pressure, slide and pan curves go back to their two default points. Start and length stay as they are.
*/
bool refitCurvesAfterResize (Scope scope, int id, const NoteData& initial, bool stretch);

/** Scales every note and lane time about origin by factor (nothing for factor <= 0 or within 1e-12 of 1). */
void scaleTimes (Scope scope, double origin, double factor);

/** Splits a note at a beat into a left part (which keeps the id) and a right part (a new id
    placed after it). Returns {-1, -1} when it cannot split (missing note, or a part shorter than
    1/64 beat).
*/
std::pair<int, int> splitNote (Scope scope, int id, double beat);

/** Replaces a chopped note by the notes its chop produces (new ids) and returns their ids; an
    empty set, and no change, for a note without a chop.
*/
std::set<int> expandChop (Scope scope, int id);

/** Switches the note's chop off and gives it the default chop record (slices mode, 4 slices, gap 0.1,
    rhythm length 4 at rate 1, the whole note, no anchors). False when the note is missing or already
    holds exactly that.
*/
bool resetNoteChop (Scope scope, int id);

//==============================================================================
// Pitch curve
/** Replaces the pitch curve (sorted by t), re-anchors the pitch LFOs when the point count
    changed and refits them.
*/
bool setPitchPoints (Scope scope, int id, CurvePointList points);

/** Inserts a point before the first point whose t is not below t (LFO and chop anchors at or
    after it shift up). Returns its index, or -1 when the note is missing.
*/
int insertPitchPoint (Scope scope, int id, double t, double value);

/** Moves one point (t clamped 0..1), re-sorting and keeping the anchors on their points. Returns
    its new index, or -1.
*/
int movePitchPoint (Scope scope, int id, int index, double t, double value);

bool setPitchPointValue (Scope scope, int id, int index, double value); ///< clears the auto flag
bool setPitchPointValues (Scope scope, int id, const std::vector<NoteSequence::PitchPointEdit>& edits);
bool setPitchPointHandles (Scope scope, int id, int index, double inX, double inY, double outX, double outY);

/** Sets the broken flag without publishing (it changes only how handles are dragged). */
bool setPitchPointBroken (Scope scope, int id, int index, bool broken);

bool shiftPitchCurve (Scope scope, int id, double delta);

/** Gives the curve a point at t 0 when it is empty or starts after 0.01, and an auto point at t 1
    when the last real point lies before 0.99.
*/
bool addPitchStartPoint (Scope scope, int id);

/** Moves a whole-semitone offset of the curve at t 0 into the pitch. True when it did. */
bool foldPitchOffset (Scope scope, int id);

/** Like foldPitchOffset from the first point's value, the new pitch clamped to 0..127. */
bool foldStackedPitchOffset (Scope scope, int id);

/** Sets the base-note rule and moves the base note to it (rule 3 with a target moves it there).
    False for a missing note or a note of a link group.
*/
bool setBendMode (Scope scope, int id, int mode, int targetPitch = -1);

//==============================================================================
// Pressure, slide and pan curves (lane 0, 1, 2)
/** Replaces one lane's curve (sorted by t) and sets its edited flag. */
bool setExpressionPoints (Scope scope, int id, int lane, CurvePointList points);

/** Adds a point in t order (value clamped 0..1); returns its index or -1. */
int addExpressionPoint (Scope scope, int id, int lane, double t, double value);

/** Removes a point and the lane LFOs anchored on it (higher anchors move down). */
bool removeExpressionPoint (Scope scope, int id, int lane, int index);

//==============================================================================
// Pitch LFOs and lane LFOs
/** Removes the pitch LFOs overlapping the new one (strictly), appends it; end offsets are taken
    off the curve first and put back after.
*/
bool addPitchLfo (Scope scope, int id, const NoteLfo& lfo);

bool removePitchLfo (Scope scope, int id, int index); ///< takes its end offset off first

/** Writes one pitch LFO's wave into the pitch points it spans (they replace the curve inside the span) and
    removes the LFO; an LFO with no wave is only removed. False when the LFO is missing.
*/
bool bakePitchLfo (Scope scope, int id, int index);

/** Replaces the note's pitch LFO list: the old list's end offsets come off the curve, the new list's go on. */
bool setPitchLfos (Scope scope, int id, std::vector<NoteLfo> lfos);

/** Sets one pitch LFO's depth (semitones) or cycles and renders its wave again; false when nothing
    changed, the LFO is missing or the value is not finite.
*/
bool setPitchLfoDepth (Scope scope, int id, int index, double depth);
bool setPitchLfoCycles (Scope scope, int id, int index, double cycles);

/** Sets one pitch LFO's depth envelope ("DP") or speed envelope ("EP") and renders its wave again. */
bool setPitchLfoPoints (Scope scope, int id, int index, CurvePointList points);
bool setPitchLfoEnvelopePoints (Scope scope, int id, int index, CurvePointList points);
/** Sets one pitch LFO's wave shape ("SP") and renders its wave again. */
bool setPitchLfoShape (Scope scope, int id, int index, CurvePointList shape);

/** Lays the note's pitch LFOs on its pitch curve again: following, tied LFOs get their end offsets anew,
    then every LFO its span, end values and wave (refreshPitchLfoList); publishes when anything changed.
    False when the note is missing.
*/
bool refreshPitchLfos (Scope scope, int id);

/** Lays every lane LFO on its lane again (span from the anchors, end values, rendered wave). */
bool refreshExprLfos (Scope scope, int id);

/** Replaces the note's lane LFOs; publishes when the list changed. False for a missing note. */
bool setExprLfos (Scope scope, int id, std::vector<ExprLfo> lfos);

/** Removes one lane LFO without writing its wave; false when the note or the LFO is missing. */
bool deleteExprLfo (Scope scope, int id, int index);

/** Writes one lane LFO's wave into its lane's points over its span (they replace the curve there), marks the
    lane edited and removes the LFO; an LFO with no wave is only removed. False when the LFO is missing.
*/
bool removeExprLfo (Scope scope, int id, int index);

//==============================================================================
// Linked and attached notes
/** Locks, updates the note's group and publishes when it changed. */
void updateStackGroup (Scope scope, int id);

/** Takes the note out of its group; a group left with one note is dissolved. */
void unlinkNote (Scope scope, int id);

/** Attaches the listed notes to the lead (follow pitch as given). Returns the key, or 0 when the
    lead is missing or the list is empty.
*/
int attachNotes (Scope scope, int leadId, const std::vector<int>& ids, bool followPitch);

/** Detaches the listed notes and the notes attached to any listed lead (leads keep their keys). */
void detachNotes (Scope scope, const std::vector<int>& ids);
//==============================================================================
// Named states (the store reads them through getNamedStates)
/** Queues a switch (or drops the queued one when the state is current) and publishes, so the next
    snapshot carries the state's notes as its tag. False for an unknown state or one without notes.
*/
bool requestStateSwitch (Scope scope, int id);

/** Performs a queued switch; true when it switched. */
bool applyPendingStateSwitch (Scope scope);

/** Drops a queued switch. */
void cancelStateSwitch (Scope scope);

/** Switches now. */
bool switchToState (Scope scope, int id);

/** Switches now. Saves one undo state; keeps orphaned live notes as a
    new state first (false, with nothing saved, when 8 states exist); stores the live notes into the
    state being left, loads the target and publishes.
*/
bool switchStateNow (Scope scope, int id);

/** Stores shared copies of the live notes and lanes into state id of list. */
void storeLiveIntoState (Scope scope, NoteSequence::StateList& list, int id);

/** Logs the live notes as a new current state; returns its id, or 0 when 8 exist. */
int logState (Scope scope, const juce::String& name);

bool deleteState (Scope scope, int id);
bool keepOnlyState (Scope scope, int id);
bool renameState (Scope scope, int id, const juce::String& name);

/** Replaces the named states whole (null empties them), cancelling a queued switch. */
void setNamedStates (Scope scope, NoteSequence::StateListPtr newStates, int currentId, int nextId);

/** "A" + count for count <= 25, else "S" followed by count + 1. */
juce::String defaultStateName (int count);
//==============================================================================
// The store as a whole
/** The repair every note from outside gets: finite numbers, pitch 0..127, micro +-0.5, start >= 0,
    a positive length, velocity 1..127, release 0..127, channel 0..15.
*/
void repairNoteNumbers (NoteData& note);

/** The other half of that repair: every pitch, pressure, slide and pan point finite, the points sorted by t
    (sanitiseCurve). Leaves a repaired curve as it is.
*/
void repairNoteCurves (NoteData& note);

int noteCount (const NoteSequence& store);
bool hasNote (const NoteSequence& store, int id);

/** A copy of the live note with that id, or nothing. */
std::optional<NoteData> findNote (const NoteSequence& store, int id);

/** Removes every note and publishes (replaceAllNotes with no notes). */
void clearNotes (NoteSequence& store);

/** Adds a default note (velocity 100, release 64) with that pitch, start and length; -1 when nothing was added. */
int addNoteAt (NoteSequence& store, int pitch, double start, double length);

/** Fresh keys and groups from the store's counters (see NoteSequence::Edit). */
int newAttachKey (Scope scope);
int nextRatioKey (Scope scope);
int newStackGroupId (Scope scope);
int newExprLayerGroup (Scope scope);

int countSoloedNotes (const NoteSequence& store);

/** Sets every note's solo flag: on exactly for the ids in the set. Publishes once. */
void setSoloSet (Scope scope, const std::set<int>& ids);

/** Swaps in the expression-tool marks (the old map is freed after the lock is released). */
void setToolMarks (NoteSequence& store, std::map<int, ExprToolMark> marks);

/** Empties the expression-tool marks (the old map is freed after the lock is released). */
inline void clearToolMarks (NoteSequence& store) { setToolMarks (store, {}); }

/** A note copy completed with the store's marks for its id (the store keeps its notes). */
NoteData takeNote (const NoteSequence& store, const NoteData& note);

/** Copies the note's length, curves with their edited flags, LFOs, layers and chop to every other
    member of its link group. The caller holds the store's mutex; true when anything changed.
*/
bool updateStackGroupLocked (NoteSequence& store, int id);

/** Sets stackGroup 0 on every note alone in its group. The caller holds the store's mutex. */
bool dissolveSingletonGroups (NoteSequence& store);

/** The ids plus every note attached to a key that a given note carries. */
std::set<int> withAttachedNotes (const NoteSequence& store, const std::set<int>& ids);

/** (far id, near id) pairs of keyswitch notes and the notes they belong to. */
std::vector<std::pair<int, int>> findKeyswitchPairs (const NoteSequence& store, const std::set<int>& selected,
                                                     int pressedId);
} // namespace NoteEdits

} // namespace velmora::model
