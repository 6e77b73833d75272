#pragma once

#include "model/arrangement/TriggerWindows.h"
#include "model/notes/types/NoteData.h"
#include "model/notes/types/SharedNoteList.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Calls fn with list number index (0..8) of a note: its four curves, pitch and lane LFOs, expression layers and
    the two colour-stop lists.
*/
template <typename Note, typename Fn>
void forEachNoteList (Note& note, int index, Fn&& fn)
{
    switch (index)
    {
        case 0:
            fn (note.pitchPoints);
            break;
        case 1:
            fn (note.pressurePoints);
            break;
        case 2:
            fn (note.slidePoints);
            break;
        case 3:
            fn (note.panPoints);
            break;
        case 4:
            fn (note.lfos);
            break;
        case 5:
            fn (note.exprLfos);
            break;
        case 6:
            fn (note.exprLayers);
            break;
        case 7:
            fn (note.colourStops);
            break;
        default:
            fn (note.exprGradientStops);
            break;
    }
}

/** Which published note list the windows read: the sequence, its publish count and the list's identity. Copies
    made from one list stay valid while the next block reads the same one.
*/
struct TriggerNotesTag
{
    const void* sequence = nullptr; ///< null: the list has no publish count, nothing is kept between blocks
    std::uint64_t version = 0;
    const void* list = nullptr;

    bool operator== (const TriggerNotesTag& o) const noexcept
    {
        return sequence == o.sequence && version == o.version && list == o.list;
    }
};

/**
    The copies of the notes the trigger windows play in a block. A copy keeps its storage between blocks, and a
    note that a slot plays again in the next block (the same source note under the same playback id, from the
    same published list) keeps its copy: only its re-timing is rewritten, its curves are not copied again.

    A note whose lists need more room than the copies have is left out of the block (the audio thread never
    allocates) and asks the message thread for the room. Audio thread only, except prepare, requestRoomFor and
    grow (message thread; grow under the render lock).
*/
class TriggerWindowPool
{
public:
    static constexpr int numNoteLists = 9; // the curve, LFO, layer and colour-stop lists of a note

    /** Message thread, before playback: room for that many copies. Forgets every kept copy. */
    void prepare (int capacity);

    bool needsMoreRoom() const noexcept;
    void requestRoomFor (notestore::NoteListView notes) noexcept;

    /** Message thread, holding the render lock: gives every copy the room the blocks asked for. */
    void grow();

    /** Audio thread: starts a block's list of copies of notes from the tagged list. */
    void beginBlock (const TriggerNotesTag& tag) noexcept;

    /** Audio thread: a copy of the source for this block, under the playback id; its start, origin, gate end,
        pitch, velocity, length and channel are the source's. Null when the pool is full or the copy lacks room.
    */
    NoteData* copyOf (const NoteData& source, int id) noexcept;

    /** Audio thread, after beginBlock: takes again, as they are, the copies at places [from, to) of the previous
        block's list (their notes and re-timing unchanged). False, taking none, when any of them is not to be had.
    */
    bool retake (int from, int to) noexcept;

    /** Audio thread, once a block's copies are made: notes their starts for startsFor. */
    void recordStarts() noexcept;

    /** This block's copies' starts by place, when the view is notes(); else null. */
    const double* startsFor (notestore::NoteListView view) const noexcept;

    int size() const noexcept { return count; }
    NoteData& operator[] (int index) noexcept { return pool[(size_t) order[(size_t) index]]; }

    /** This block's copies in the order they were made. */
    notestore::NoteListView notes() const noexcept { return { pointers.data(), count }; }

    /** The notes (by index, in list order) that can play in a slot's window: those that end more than 0.001
        beat after its source beat and, for a window of positive length, start before its end. Kept while the
        tagged list and the window stay the same. Null data when the room is short (read every note then).
    */
    struct Candidates
    {
        const int* indices = nullptr;
        int count = 0;
        std::uint64_t generation = 0; ///< changes whenever the indices are made again
        TriggerWindowPlan* plan = nullptr; ///< the slot's schedule plan
    };

    Candidates windowCandidates (int slot, const TriggerNotesTag& tag, notestore::NoteListView notes, double sourceBeat,
                                 double length) noexcept;

    /** Audio thread: the notes that end after from and start before to, as a list without copies; false when
        the room is short (the message thread's grow gives it).
    */
    bool filterNotes (notestore::NoteListView notes, double from, double to) noexcept;
    notestore::NoteListView filteredNotes() const noexcept { return { filtered.data(), filteredCount }; }

private:
    struct Slot
    {
        const NoteData* source = nullptr;
        int id = 0;
        std::uint32_t stamp = 0; ///< the block that last used the copy
    };

    bool fits (const NoteData& source) noexcept;
    int takeFreeEntry() noexcept;
    std::size_t hashOf (const NoteData* source, int id) const noexcept;
    int find (const std::vector<int>& table, const NoteData* source, int id) const noexcept;
    void insert (int entry) noexcept; ///< into this block's table
    static void clearTable (std::vector<int>& table, std::vector<int>& used, int& usedCount) noexcept;

    std::vector<NoteData> pool;
    std::vector<Slot> slots;
    std::vector<int> order, previousOrder;
    std::vector<double> starts; ///< this block's copies' starts, by place
    std::vector<notestore::NotePtr> pointers; ///< non-owning, into pool
    std::vector<int> previousTable, currentTable; ///< entry + 1 by (source, id); 0 empty
    std::vector<int> previousUsed, currentUsed; ///< the places each table was given
    int previousUsedCount = 0, currentUsedCount = 0;
    int count = 0, previousCount = 0, freeCursor = 0, freeScanned = 0, stealCursor = 0;
    std::uint32_t stamp = 1, previousStamp = 0;
    TriggerNotesTag lastTag;
    bool kept = false; ///< the previous block's copies may be taken again
    bool previousKept = false; ///< this block may take the previous block's copies again

    struct CandidateList
    {
        std::vector<int> indices;
        int count = -1; ///< -1: not made
        std::uint64_t generation = 0;
        TriggerWindowPlan plan;
        TriggerNotesTag tag;
        std::size_t listSize = 0;
        double sourceBeat = 0.0, length = 0.0;
    };

    std::array<CandidateList, 8> candidateLists;
    std::vector<notestore::NotePtr> filtered; ///< non-owning, into the list filterNotes read
    int filteredCount = 0;
    std::atomic<int> neededListCount { 0 }; ///< room asked for in candidateLists and filtered

    std::array<int, numNoteLists> reservedListRoom {}; ///< each list's room in every copy (set under the render lock)
    std::array<std::atomic<int>, numNoteLists> neededListRoom {};
};

} // namespace velmora::processor
