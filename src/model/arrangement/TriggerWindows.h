#pragma once

#include "model/notes/types/NoteData.h"
#include "model/notes/types/SharedNoteList.h"

#include <array>
#include <cstdint>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One fired trigger cue in a voice slot: a window of a pattern that plays from the moment of the hit,
    repeats while the cue loops, and cuts each played note at the end of its pass.
*/
struct TriggerWindow
{
    double start = 0.0; ///< timeline beat at which the cue fired
    double appearFloor = 0.0; ///< no note starts sounding before this beat
    double sourceBeat = 0.0; ///< pattern beat where the window begins
    double length = -1.0; ///< window length in beats; <= 0 = open: the pattern plays on from the source beat
    double loopBack = 0.0; ///< offset inside the window where repeats restart; 0 = the whole window repeats
    bool looping = true; ///< repeats while the cue is held
    int key = -1; ///< the key that fired
    int velocity = 100;

    static constexpr int slots = 8;
};

/** The id of a note that a window plays: bits 0..19 the note's own id, bits 20..22 the voice slot, bits
    23..30 the pass. The pass counts modulo 256, so that the id stays a positive int however long a window
    loops; copies 256 passes apart never sound at once, since every copy is cut by the end of the pass
    after its own.
*/
constexpr int triggerNoteId (int slot, std::int64_t pass, int ownId) noexcept
{
    const auto passBits = (std::uint32_t) (pass & 0xff);
    const auto high = ((std::uint32_t) slot & 7u) | (passBits << 3);
    return (int) ((high << 20) | ((std::uint32_t) ownId & 0xfffffu));
}

/** One note that a window plays in a block, as handed to the emitter: the pattern note it comes from and
    where it plays. Making the NoteData copy is left to the emitter (the audio thread's emitter need not).
*/
struct TriggerEmittedNote
{
    const NoteData& source;
    double start; ///< the beat at which it starts sounding
    double sourceStart; ///< the beat at which its own start lies (its curves are read from there)
    double gateEnd; ///< the beat at which playback cuts it
    double effectiveEnd; ///< the earlier of the gate and its own end
    std::int64_t pass; ///< 0 the first pass, then the repeats
    int id; ///< triggerNoteId

    /** The note as a playback copy: start, id, origin (sourceStart) and gate end set. */
    NoteData toNote() const;
};

/** Receives the notes of scheduleTriggerWindow. */
class TriggerNoteEmitter
{
public:
    virtual ~TriggerNoteEmitter() = default;
    virtual void emit (const TriggerEmittedNote& note) = 0;
};

/** Where the scheduler writes its trace lines (the engine's trace log), or null for none. Lines are
    formatted into a fixed buffer: no allocation.
*/
class TriggerTrace
{
public:
    virtual ~TriggerTrace() = default;
    virtual void write (const char* line) noexcept = 0;
};

/** Emits every note of the pattern notes that the window in the slot plays in the block [from, to).
    Nothing happens when from is before the window's start. A pure function of its inputs; allocates
    nothing itself (the emitter may).

    With tieAtLoop (and a looping window of positive length), a note that runs over the window's end keeps
    sounding across the seam when its key also crosses the loop-back point, instead of being re-triggered.
    A call looks at most at five repeat passes (six when tied).
*/
void scheduleTriggerWindow (int slot, const TriggerWindow& window, notestore::NoteListView notes, double from,
                            double to, bool tieAtLoop, TriggerNoteEmitter& emitter, TriggerTrace* trace = nullptr);

/** The same, reading only the notes at the indices (ascending; the others would play nothing in the window). */
void scheduleTriggerWindow (int slot, const TriggerWindow& window, notestore::NoteListView notes, const int* indices,
                            int numIndices, double from, double to, bool tieAtLoop, TriggerNoteEmitter& emitter,
                            TriggerTrace* trace = nullptr);

/** What a window's schedule keeps from block to block while the same notes play the same window: for each
    note and each kind of pass (the first, the repeats), the span in which it can sound, measured from its pass's
    start and ordered by its start, so that a block reads only the notes near it. Sized beforehand; a block never
    allocates it.
*/
class TriggerWindowPlan
{
public:
    /** Message thread: room for plans of up to that many notes. */
    void reserve (int numNotes);

    int room() const noexcept { return capacity; }

private:
    struct Span
    {
        double from, to; ///< where the note can start and end sounding, from its pass's start
        int ordinal; ///< its place among the notes read
    };

    struct Kind
    {
        std::vector<Span> spans; ///< by from
        std::vector<Span> unbounded; ///< those that may sound on for good, in note order
        int numSpans = 0, numUnbounded = 0;
        double widest = 0.0;
    };

    std::array<Kind, 2> kinds;
    std::vector<std::uint32_t> picks; ///< this block's (note, pass) pairs
    std::array<bool, 128> held {};
    std::array<double, 128> latest {};
    double latestOfAll = -1.0;
    int capacity = 0;
    bool valid = false;
    std::uint64_t generation = 0;
    double sourceBeat = 0.0, length = 0.0, loopBack = 0.0;
    bool looping = false, tied = false;

    friend struct TriggerWindowPlanAccess;
};

/** How far a block's schedule of a window holds: a later block of the same window over the same notes, that
    starts and ends no earlier than this one, starts before untilFrom, ends by untilTo and meets the same passes,
    emits the very same notes at the same places (no note starts or ends sounding in between).
*/
struct TriggerScheduleStanding
{
    bool valid = false;
    TriggerWindow window;
    bool tieAtLoop = false;
    double from = 0.0, to = 0.0; ///< the block it was made for
    double untilFrom = 0.0, untilTo = 0.0;
    double latestOfAll = -1.0; ///< the tie tables' latest end, which decides the passes
    bool beforeStart = false; ///< the block was before the window's start: nothing played
    int numPasses = 0;
    std::array<std::int64_t, 8> passes {};
};

/** True when the block [from, to) of the window emits what the standing's block emitted (same notes). */
bool triggerScheduleStands (const TriggerScheduleStanding& standing, const TriggerWindow& window, double from,
                            double to, bool tieAtLoop) noexcept;

/** The same, keeping its plan for the next block: the plan stands while generation (which names the notes and
    the indices) and the window's beat, length, loop-back and looping stay the same. Without room in the plan it
    reads every indexed note. With standing, it says how far this block's notes hold.
*/
void scheduleTriggerWindow (int slot, const TriggerWindow& window, notestore::NoteListView notes, const int* indices,
                            int numIndices, std::uint64_t generation, TriggerWindowPlan& plan, double from, double to,
                            bool tieAtLoop, TriggerNoteEmitter& emitter, TriggerTrace* trace = nullptr,
                            TriggerScheduleStanding* standing = nullptr);

/** The same for a list of notes (the bakes' copies). */
inline void scheduleTriggerWindow (int slot, const TriggerWindow& window, const std::vector<NoteData>& notes,
                                   double from, double to, bool tieAtLoop, TriggerNoteEmitter& emitter,
                                   TriggerTrace* trace = nullptr)
{
    scheduleTriggerWindow (slot, window, notestore::NoteListView (notes), from, to, tieAtLoop, emitter, trace);
}

/** The window length of a cue that names no end: whole bars from its beat that cover its notes (those that end
    after the beat and start before beat + 64), at least one bar and at most the bars up to beat + 64.
*/
double triggerAutoLength (notestore::NoteListView notes, double beat, double barLength) noexcept;

/** A fired cue's window: its length (to its end beat, else its loop duration, else the auto length) and its
    loop-back offset from its beat (0 without a loop-back point after the beat).
*/
struct TriggerWindowSpan
{
    double length, loopBackOffset;
};

TriggerWindowSpan triggerWindowSpan (notestore::NoteListView notes, double beat, double endBeat, double loopDuration,
                                     double loopBack, double barLength) noexcept;

/** The note a gesture cue plays: the first note with the gesture's id that is not ghosted, else the first that
    is not ghosted with the root pitch and a start within 1e-4 beat of at; null for none.
*/
const NoteData* findGestureNote (notestore::NoteListView notes, int gestureId, int root, double at) noexcept;

/** True when any of the slot records has its active flag set. */
template <typename SlotRange>
bool anyTriggerSlotActive (const SlotRange& slots) noexcept
{
    for (auto& slot : slots)
        if (slot.active)
            return true;

    return false;
}

} // namespace velmora::model
