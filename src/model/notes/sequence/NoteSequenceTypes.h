#pragma once

#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/NoteData.h"
#include "model/notes/types/SharedNoteList.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The records of NoteSequence, which names each of them as its own member type:
    NoteSequence::PublishedNotes, NoteSequence::NamedState, NoteSequence::SequenceState and so on.
*/
namespace notestore
{
using LaneList = std::vector<CCAutomationLane>;
using SharedNotes = std::shared_ptr<const NoteList>;
using SharedLanes = std::shared_ptr<const LaneList>;

/** The value a lane last sent to the output, written by the audio thread. Kept outside the published
    lanes (which are immutable) and keyed by lane id; -1 means "send again".
*/
struct LaneOutput
{
    std::atomic<double> lastSent { -1.0 };
};

/** The immutable notes snapshot the audio thread reads. */
struct PublishedNotes
{
    /** The publish count this snapshot was made at. */
    std::uint64_t version = 0;

    /** The live notes at that moment, in store order (shared with the live store and the saved states). */
    SharedNoteList notes;

    /** Indices into notes of every note with a finite start, ordered by start (ties in store order):
        lets playback find the notes that start in a window without reading them all.
    */
    std::vector<int> startOrder;

    /** The notes of the named state a queued switch goes to (kept alive by the snapshot), or null. */
    SharedNotes stateNotes;

    /** The start order of stateNotes, as startOrder is of notes (null with them). */
    std::shared_ptr<const std::vector<int>> stateStartOrder;

    /** The identity of the queued state's notes, or null: the state tag playback compares. */
    const NoteList* stateTag() const noexcept { return stateNotes.get(); }
};

/** Indices into notes of every note with a finite start, ordered by start (ties in list order). */
std::vector<int> startOrderOf (NoteListView notes);

/** What a caller that built a whole list of repaired notes already knows of it, handed in with the list so that
    taking it in and publishing it read none of its notes (which lie far apart in memory).
*/
struct NoteListFacts
{
    /** The list's start order, as startOrderOf gives it. */
    std::vector<int> startOrder;

    /** The highest id (0 for no notes). Every id is unique in the list and within 1..NoteSequence::maxNoteId. */
    int highestId = 0;

    /** One past the highest link group of any note (idAfter of it), at least 1. */
    int stackGroupAfter = 1;

    /** Whether some note may follow a ratio root, keep an expression layer or keep a chop: false only when none
        does.
    */
    bool ratioFollowers = true, exprLayers = true, chops = true;
};

/** The immutable CC-lane snapshot the audio thread reads. */
struct PublishedCCLanes
{
    std::uint64_t version = 0;
    LaneList lanes;

    /** One per lane, in the same order: where the audio thread keeps the lane's last-sent value. */
    std::vector<LaneOutput*> outputs;
};

/** One named note state of a pattern. */
struct NamedState
{
    int id = 0;
    juce::String name;
    SharedNotes notes;
    SharedLanes lanes;

    /** True when logged by the user; false when a switch kept the user's notes in it. An undo carries
        logged states that are newer than the state it restores.
    */
    bool logged = false;
};

/** The named states: an immutable list, replaced whole on every change, so holders keep a consistent
    copy.
*/
using StateList = std::vector<NamedState>;
using StateListPtr = std::shared_ptr<const StateList>;

/** One entry of the undo or redo history. */
struct SequenceState
{
    /** Position in the process-wide order of saved states (an entry pushed by undo or redo takes the
        serial of the state it replaced).
    */
    std::uint64_t serial = 0;

    /** Milliseconds (high resolution counter) when the entry was made. */
    double timeStamp = 0.0;

    SavedNoteList notes;
    LaneList lanes;
    float grooveSwing = 0.0f;
    float grooveTighten = 0.0f;
    int grooveDivisions = 4;
    bool grooveActive = false;
    StateListPtr namedStates;
    int currentStateId = 0;
    int nextStateId = 1;
};

/** The store's copy of the pattern's groove, saved with every undo state. */
struct GrooveValues
{
    float swing = 0.0f;
    float tighten = 0.0f;
    int divisions = 4;
    bool active = false;

    bool operator== (const GrooveValues& o) const noexcept
    {
        return swing == o.swing && tighten == o.tighten && divisions == o.divisions && active == o.active;
    }
};

/** An (index, t, value) edit of one pitch point. */
struct PitchPointEdit
{
    int index = 0;
    double t = 0.0;
    double value = 0.0;
};
} // namespace notestore

} // namespace velmora::model
