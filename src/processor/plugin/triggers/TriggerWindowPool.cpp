/*
 * Keeps a fixed set of note copies for the audio thread and hands them out block by block, reusing
 * a copy when the same source and id come back. beginBlock turns the current order and hash table
 * into the previous ones, copyOf and retake then append copies, and recordStarts follows the last
 * of them. A stamp on each copy tells whether this block or the previous one used it. Where room
 * is short, a call declines and raises a needed size, which grow later turns into storage.
 */
#include "processor/plugin/triggers/TriggerWindowPool.h"

#include <juce_core/juce_core.h>

#include <algorithm>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void TriggerWindowPool::prepare (int capacity)
{
    const auto n = (size_t) juce::jmax (16, capacity);
    pool.resize (n);
    slots.assign (n, {});
    order.assign (n, 0);
    previousOrder.assign (n, 0);
    starts.assign (n, 0.0);
    previousCount = 0;
    pointers.assign (n, {});
    previousUsed.assign (n, 0);
    currentUsed.assign (n, 0);
    previousUsedCount = currentUsedCount = 0;

    // A power of two lets a mask replace the modulo, and at least twice the copies keeps half the
    // table empty, so a probe always meets an empty place. 100 copies give 256 places.
    size_t tableSize = 1;

    while (tableSize < n * 2)
        tableSize <<= 1;

    previousTable.assign (tableSize, 0);
    currentTable.assign (tableSize, 0);
    count = 0;
    freeCursor = freeScanned = 0;
    stealCursor = 0;
    stamp = 1;
    previousStamp = 0;
    kept = previousKept = false;

    for (auto& list : candidateLists)
        list.count = -1;

    filteredCount = 0;

    // Needed sizes are only raised, so a larger request made earlier survives this.
    for (auto& needed : neededListRoom)
        needed.store (juce::jmax (needed.load(), 4));

    grow();
}

bool TriggerWindowPool::needsMoreRoom() const noexcept
{
    // The size of filtered also stands for the candidate lists' indices, since grow resizes them
    // together.
    if (neededListCount.load() > (int) filtered.size())
        return true;

    for (int i = 0; i < numNoteLists; ++i)
        if (neededListRoom[(size_t) i].load() > reservedListRoom[(size_t) i])
            return true;

    return false;
}

void TriggerWindowPool::requestRoomFor (notestore::NoteListView notes) noexcept
{
    if ((int) notes.size() > neededListCount.load())
        neededListCount.store ((int) notes.size());

    for (const auto& note : notes)
    {
        for (int i = 0; i < numNoteLists; ++i)
        {
            int size = 0;
            forEachNoteList (note, i, [&size] (const auto& list) { size = (int) list.size(); });
            auto& needed = neededListRoom[(size_t) i];

            if (size > needed.load())
                needed.store (size);
        }
    }
}

void TriggerWindowPool::grow()
{
    constexpr int maxRoom = 2048; // a recorded curve's most points

    if (const auto listCount = (size_t) neededListCount.load(); listCount > filtered.size())
    {
        filtered.resize (listCount);

        for (auto& list : candidateLists)
        {
            list.indices.resize (listCount);
            list.plan.reserve ((int) listCount);
            // Marks the list as not made, so its indices are found again at the next request.
            list.count = -1;
        }
    }

    for (int i = 0; i < numNoteLists; ++i)
    {
        const auto room = juce::jmin (maxRoom, neededListRoom[(size_t) i].load());

        if (room <= reservedListRoom[(size_t) i])
            continue;

        // A note may land in any copy, so they all get the same room, not just the one that lacked
        // it.
        for (auto& copy : pool)
            forEachNoteList (copy, i, [room] (auto& list) { list.reserve ((size_t) room); });

        reservedListRoom[(size_t) i] = room;
    }
}

//==============================================================================
std::size_t TriggerWindowPool::hashOf (const NoteData* source, int id) const noexcept
{
    auto h = (std::uint64_t) (std::uintptr_t) source * 0x9e3779b97f4a7c15ull;
    h ^= (std::uint64_t) (std::uint32_t) id * 0xc2b2ae3d27d4eb4full;
    // The mask keeps only low bits, so the high ones are folded down first.
    h ^= h >> 29;
    // The mask fits both tables: prepare gives them one size and beginBlock merely swaps them.
    return (std::size_t) h & (currentTable.size() - 1);
}

int TriggerWindowPool::find (const std::vector<int>& table, const NoteData* source, int id) const noexcept
{
    const auto mask = table.size() - 1;

    for (auto at = hashOf (source, id);; at = (at + 1) & mask)
    {
        const auto entry = table[at] - 1;

        if (entry < 0)
            return -1;

        const auto& slot = slots[(size_t) entry];

        // An entry already stamped for this block is passed over, so asking twice for the same
        // source and id gives two separate copies. It also rules out copies that were reused for
        // another note since the previous block.
        if (slot.source == source && slot.id == id && slot.stamp != stamp)
            return entry;
    }
}

void TriggerWindowPool::insert (int entry) noexcept
{
    auto& table = currentTable;
    const auto mask = table.size() - 1;
    const auto& slot = slots[(size_t) entry];
    auto at = hashOf (slot.source, slot.id);

    while (table[at] != 0)
        at = (at + 1) & mask;

    table[at] = entry + 1;
    // The place is remembered so that clearTable can empty the table without walking all of it.
    currentUsed[(size_t) currentUsedCount++] = (int) at;
}

void TriggerWindowPool::clearTable (std::vector<int>& table, std::vector<int>& used, int& usedCount) noexcept
{
    for (int i = 0; i < usedCount; ++i)
        table[(size_t) used[(size_t) i]] = 0;

    usedCount = 0;
}

void TriggerWindowPool::beginBlock (const TriggerNotesTag& tag) noexcept
{
    if (pool.empty())
        return;

    previousStamp = stamp;
    // Three things must hold: a block has run since prepare or a stamp wrap, the list has a
    // publish count, and the tag is the previous block's.
    kept = kept && tag.sequence != nullptr && tag == lastTag;
    lastTag = tag;
    ++stamp;

    if (stamp == 0) // wrapped: no stamp may match an old one
    {
        for (auto& slot : slots)
            slot.stamp = 0;

        stamp = 1;
        kept = false;
    }

    // Only the places a table was given are cleared, not the whole table.
    std::swap (previousTable, currentTable);
    std::swap (previousUsed, currentUsed);
    std::swap (previousUsedCount, currentUsedCount);
    clearTable (currentTable, currentUsed, currentUsedCount);

    // Entries are matched by source address, which may mean a different note in another list, so
    // none may be found after a change.
    if (! kept)
        clearTable (previousTable, previousUsed, previousUsedCount);

    // The copies the previous block did not use are free; the others wait to be taken again. The free ones are
    // found as copies are made, not listed here.
    previousKept = kept;
    freeScanned = 0;
    std::swap (order, previousOrder);
    previousCount = count;
    count = 0;
    kept = true;
}

// Checks all nine lists even after one fails, so a single refused note reports its whole need at
// once.
bool TriggerWindowPool::fits (const NoteData& source) noexcept
{
    bool result = true;

    for (int i = 0; i < numNoteLists; ++i)
    {
        int size = 0;
        forEachNoteList (source, i, [&size] (const auto& list) { size = (int) list.size(); });

        if (size > reservedListRoom[(size_t) i])
        {
            result = false;
            auto& needed = neededListRoom[(size_t) i];

            if (size > needed.load())
                needed.store (size);
        }
    }

    return result;
}

int TriggerWindowPool::takeFreeEntry() noexcept
{
    // A copy the previous block did not use and this block has not taken. Copies only become taken during a
    // block, so once the cursor has gone round every copy no free one is left until the next block.
    const auto n = (int) slots.size();

    while (freeScanned < n)
    {
        const auto e = freeCursor;
        freeCursor = (freeCursor + 1) % n;
        ++freeScanned;
        const auto s = slots[(size_t) e].stamp;

        // When nothing is kept, the previous block's copies count as free too; otherwise they are
        // spared for notes that may come back.
        if (s != stamp && (! previousKept || s != previousStamp))
            return e;
    }

    // Every free copy is taken: reuse one the previous block had that this block has not taken again.
    for (int i = 0; i < n; ++i)
    {
        // Starting after the last copy reused this way spreads the loss over the pool. The note
        // that owned the copy no longer finds it and needs a full copy if it returns.
        const auto e = (stealCursor + i) % n;

        if (slots[(size_t) e].stamp != stamp)
        {
            stealCursor = (e + 1) % n;
            return e;
        }
    }

    return -1;
}

NoteData* TriggerWindowPool::copyOf (const NoteData& source, int id) noexcept
{
    // Also covers a pool that was not prepared: 0 copies of 0 returns here, before the empty
    // tables are probed.
    if (count >= (int) pool.size())
        return nullptr;

    auto entry = find (previousTable, &source, id);

    if (entry >= 0)
    {
        // Taken again: only what playback rewrites goes back to the source's values.
        auto& copy = pool[(size_t) entry];
        copy.start = source.start;
        copy.originStart = source.originStart;
        copy.gateEnd = source.gateEnd;
        copy.pitch = source.pitch;
        copy.velocity = source.velocity;
        copy.length = source.length;
        copy.channel = source.channel;
    }
    else
    {
        // Asked before an entry is taken, so a refused note uses up nothing. Once it fits, the
        // assignment below can reuse the copy's storage instead of allocating.
        if (! fits (source))
            return nullptr;

        entry = takeFreeEntry();

        if (entry < 0)
            return nullptr;

        pool[(size_t) entry] = source;
        slots[(size_t) entry].source = &source;
    }

    auto& slot = slots[(size_t) entry];
    slot.id = id;
    slot.stamp = stamp;
    insert (entry);

    auto& copy = pool[(size_t) entry];
    // Set after the copying, which brings the source's own id along.
    copy.id = id;
    order[(size_t) count] = entry;
    // The pointer has an empty owner and keeps nothing alive; the storage belongs to pool.
    pointers[(size_t) count] = notestore::NotePtr (notestore::NotePtr(), &copy);
    ++count;
    return &copy;
}

bool TriggerWindowPool::retake (int from, int to) noexcept
{
    if (! previousKept || from < 0 || to > previousCount || count + (to - from) > (int) pool.size())
        return false;

    // Checks the whole range before changing anything, so a failure leaves the block's list as it
    // was. One copy taken by copyOf in the meantime is enough to refuse the range.
    for (int i = from; i < to; ++i)
        if (slots[(size_t) previousOrder[(size_t) i]].stamp != previousStamp)
            return false;

    for (int i = from; i < to; ++i)
    {
        const auto entry = previousOrder[(size_t) i];
        slots[(size_t) entry].stamp = stamp;
        // Without this the next block's copyOf would not find the copy. With 2 copies made so far,
        // places 4 to 6 of the previous block become places 2 to 4 of this one.
        insert (entry);
        order[(size_t) count] = entry;
        pointers[(size_t) count] = notestore::NotePtr (notestore::NotePtr(), &pool[(size_t) entry]);
        ++count;
    }

    return true;
}

// Must run after the block's last copyOf or retake: startsFor checks the count but cannot tell
// that a later copy has no recorded start.
void TriggerWindowPool::recordStarts() noexcept
{
    for (int i = 0; i < count; ++i)
        starts[(size_t) i] = pool[(size_t) order[(size_t) i]].start;
}

const double* TriggerWindowPool::startsFor (notestore::NoteListView view) const noexcept
{
    // The view is recognised by its length and the address of its first note, without comparing
    // the rest.
    if (count == 0 || (int) view.size() != count || &view[0] != pointers[0].get())
        return nullptr;

    return starts.data();
}

//==============================================================================
TriggerWindowPool::Candidates TriggerWindowPool::windowCandidates (int slot, const TriggerNotesTag& tag,
                                                                   notestore::NoteListView notes, double sourceBeat,
                                                                   double length) noexcept
{
    // Eight lists are kept, so slots 0 and 8 share one and would remake it in turn if their
    // windows differ.
    auto& list = candidateLists[(size_t) (slot & 7)];
    const auto n = notes.size();

    if (n > list.indices.size())
    {
        if ((int) n > neededListCount.load())
            neededListCount.store ((int) n);

        return {};
    }

    // Beats are compared exactly, so the slightest change of window remakes the list. Without a
    // publish count it is remade on every call, as an edit could not be noticed.
    const auto same = list.count >= 0 && tag.sequence != nullptr && list.tag == tag && list.listSize == n
                      && list.sourceBeat == sourceBeat && list.length == length;

    if (! same)
    {
        constexpr double startTolerance = 0.001;
        int found = 0;

        for (size_t i = 0; i < n; ++i)
        {
            const auto& note = notes[i];

            // For a window from beat 4 of length 4, a note from 3 to 4 is left out, one from 3 to
            // 4.5 is kept, and one starting at 8 fails the next test. A length of 0 or less has no
            // end.
            if (note.start + note.length <= sourceBeat + startTolerance)
                continue;

            if (length > 0.0 && note.start >= sourceBeat + length)
                continue;

            list.indices[(size_t) found++] = (int) i;
        }

        list.count = found;
        // Tells a caller that anything it derived from the former indices is out of date.
        ++list.generation;
        list.tag = tag;
        list.listSize = n;
        list.sourceBeat = sourceBeat;
        list.length = length;
    }

    return { list.indices.data(), list.count, list.generation, &list.plan };
}

bool TriggerWindowPool::filterNotes (notestore::NoteListView notes, double from, double to) noexcept
{
    // Reset first, so after a refusal filteredNotes is empty and does not show the previous
    // result.
    filteredCount = 0;

    if (notes.size() > filtered.size())
    {
        if ((int) notes.size() > neededListCount.load())
            neededListCount.store ((int) notes.size());

        return false;
    }

    for (const auto& note : notes)
        if (note.endBeat() > from && note.start < to)
            filtered[(size_t) filteredCount++] = notestore::NotePtr (notestore::NotePtr(), &note);

    return true;
}

} // namespace velmora::processor
