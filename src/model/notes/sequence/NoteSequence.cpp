#include "model/notes/sequence/NoteSequence.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/ChopPieceCache.h"
#include "model/notes/sequence/NoteEditHelpers.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequenceHooks.h"
#include "model/notes/sequence/NoteSequenceThread.h"
#include "model/notes/sequence/NoteStartOrder.h"
#include "model/notes/types/Maths.h"
#include "model/notes/types/ModelHelpers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "model/ModelNamespace.h"

namespace velmora::model
{

std::vector<int> notestore::StartOrderBuilder::build()
{
    // Sorted by (key, index), which orders ties in list order: a stable radix sort, a byte at a time from the
    // lowest, skipping the bytes that every key shares. Keys that came in order already are left as they are.
    entries.resize (used);

    if (! inOrder)
    {
        std::vector<Entry> sorted (entries.size());

        for (int shift = 0; shift < 64; shift += 8)
        {
            if (((varying >> shift) & 0xff) == 0)
                continue;

            std::array<std::uint32_t, 256> count {};

            for (auto& entry : entries)
                ++count[(entry.key >> shift) & 0xff];

            std::uint32_t next = 0;

            for (auto& c : count)
                next += std::exchange (c, next);

            for (auto& entry : entries)
                sorted[count[(entry.key >> shift) & 0xff]++] = entry;

            entries.swap (sorted);
        }

        inOrder = true;
    }

    std::vector<int> order;
    order.reserve (entries.size());

    for (auto& entry : entries)
        order.push_back (entry.index);

    return order;
}

std::vector<int> notestore::startOrderOf (NoteListView notes)
{
    // The starts are read once (a snapshot's notes lie far apart in memory).
    StartOrderBuilder builder (notes.size());

    for (int i = 0; i < (int) notes.size(); ++i)
        builder.add (notes[(size_t) i].start, i);

    return builder.build();
}

namespace
{
/** True when the facts are those of the notes (every read the facts spare, done here). */
[[maybe_unused]] bool factsHold (const notestore::SharedNoteList& notes, const notestore::NoteListFacts& facts)
{
    std::vector<bool> seen;
    int highest = 0, groupAfter = 1;
    bool ratioFollowers = false, exprLayers = false, chops = false;

    for (auto& note : notes)
    {
        if (note.id < 1 || note.id > NoteSequence::maxNoteId)
            return false;

        if ((size_t) note.id >= seen.size())
            seen.resize ((size_t) note.id + 1, false);

        if (seen[(size_t) note.id])
            return false;

        seen[(size_t) note.id] = true;
        highest = std::max (highest, note.id);
        groupAfter = std::max (groupAfter, idAfter (note.stackGroup));
        ratioFollowers = ratioFollowers || note.ratioFrom > 0;
        exprLayers = exprLayers || ! note.exprLayers.empty();
        chops = chops || note.hasChop;
    }

    return highest == facts.highestId && groupAfter == std::max (1, facts.stackGroupAfter)
           && (facts.ratioFollowers || ! ratioFollowers) && (facts.exprLayers || ! exprLayers)
           && (facts.chops || ! chops) && facts.startOrder == notestore::startOrderOf (notes);
}

void repairNote (NoteData& note)
{
    NoteEdits::repairNoteNumbers (note);
    NoteEdits::repairNoteCurves (note);
}

/** Queues the note's link group for the link step of the next publish. */
void queueLinkRefresh (std::vector<int>& queue, const NoteData& note)
{
    if (note.stackGroup > 0)
        queue.push_back (note.id);
}

std::uint64_t nextStoreSerial() noexcept
{
    static std::atomic<std::uint64_t> counter { 0 };
    return counter.fetch_add (1, std::memory_order_relaxed) + 1;
}
} // namespace

//==============================================================================
NoteSequence::NoteSequence()
    : storeSerial (nextStoreSerial())
    , chopPieces (std::make_unique<ChopPieceCache>())
{
}

NoteSequence::~NoteSequence() = default;

//==============================================================================
NoteData* NoteSequence::findNoteLocked (int id) noexcept
{
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].id == id)
            return &notes.edit (i);

    return nullptr;
}

const NoteData* NoteSequence::findNoteLocked (int id) const noexcept
{
    for (auto& note : notes)
        if (note.id == id)
            return &note;

    return nullptr;
}

NoteSequence::NoteList NoteSequence::copyNotes() const
{
    ScopedLock lock (mutex);
    return notes.toNoteList();
}

void NoteSequence::copyNotes (NoteList& out) const
{
    ScopedLock lock (mutex);
    out.assign (notes.begin(), notes.end());
}

//==============================================================================
int NoteSequence::takeNoteIdLocked()
{
    if (nextNoteId > maxNoteId || nextNoteId < 1)
        compactNoteIdsLocked();

    if (nextNoteId > maxNoteId)
        return -1;

    return nextNoteId++;
}

bool NoteSequence::reserveNoteIdsLocked (int count)
{
    if (count <= 0)
        return true;

    if (nextNoteId < 1 || (long long) nextNoteId + count - 1 > maxNoteId)
        compactNoteIdsLocked();

    return (long long) nextNoteId + count - 1 <= maxNoteId;
}

void NoteSequence::compactNoteIdsLocked()
{
    // Renumbers the live notes 1..n in store order; the marks and queued link work follow.
    std::map<int, int> renumbered;
    int next = 1;

    for (size_t i = 0; i < notes.size(); ++i)
    {
        renumbered.emplace (notes[i].id, next);

        if (notes[i].id != next)
            notes.edit (i).id = next;

        ++next;
    }

    std::map<int, ExprToolMark> marks;

    for (auto& [oldId, mark] : toolMarks)
    {
        auto found = renumbered.find (oldId);

        if (found != renumbered.end())
            marks.emplace (found->second, std::move (mark));
    }

    toolMarks = std::move (marks);

    for (auto& id : stacksToRefresh)
    {
        auto found = renumbered.find (id);
        id = found != renumbered.end() ? found->second : 0;
    }

    nextNoteId = next;
}

void NoteSequence::adoptNoteIdsLocked()
{
    // Ids that playback could not carry (<= 0, or using the reserved bits) get fresh ones, and so does every
    // repeat of an id an earlier note already has: ids must stay unique within the store. The ids are read
    // once into a list (the notes lie far apart in memory), and the ones seen are marked in a bit set.
    // The same read raises the link-group counter past every note's group (adoption changes no group).
    std::vector<int> ids;
    ids.reserve (notes.size());
    int highest = 0;
    int groupAfter = nextStackGroupId;

    for (auto& note : notes)
    {
        ids.push_back (note.id);
        groupAfter = std::max (groupAfter, idAfter (note.stackGroup));

        if (note.id >= 1 && note.id <= maxNoteId)
            highest = std::max (highest, note.id);
    }

    nextStackGroupId = groupAfter;

    nextNoteId = std::max (nextNoteId, highest + 1);
    std::vector<bool> seen ((size_t) highest + 1, false);

    // Marks an id seen; false when it was already.
    auto markSeen = [&seen] (int id)
    {
        if ((size_t) id >= seen.size())
            seen.resize ((size_t) id + 1, false);

        const bool wasSeen = seen[(size_t) id];
        seen[(size_t) id] = true;
        return ! wasSeen;
    };

    // Taking a fresh id may renumber the notes: from the first one on, the ids are read from the notes.
    bool tookFresh = false;

    for (size_t i = 0; i < ids.size(); ++i)
    {
        const int id = tookFresh ? notes[i].id : ids[i];

        if (id < 1 || id > maxNoteId || ! markSeen (id))
        {
            const int fresh = takeNoteIdLocked();
            tookFresh = true;

            if (fresh < 0)
            {
                compactNoteIdsLocked();
                return;
            }

            notes.edit (i).id = fresh;
            markSeen (fresh);
        }
    }
}

void NoteSequence::raiseCountersPastNotesLocked() { adoptNoteIdsLocked(); }

int NoteSequence::addNoteLocked (NoteData note)
{
    const int id = takeNoteIdLocked();

    if (id < 0)
        return -1;

    repairNote (note);
    noteedit::fillDefaultCurves (note);
    note.id = id;
    nextStackGroupId = std::max (nextStackGroupId, idAfter (note.stackGroup));
    notes.push_back (std::move (note));
    return id;
}

int NoteSequence::addNote (const NoteData& note)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    const int id = addNoteLocked (note);

    if (id > 0)
        publish();

    return id;
}

bool NoteSequence::removeNoteById (int id)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    auto found = std::find_if (notes.begin(), notes.end(), [id] (const NoteData& n) { return n.id == id; });

    if (found == notes.end())
        return false;

    notes.erase ((size_t) (found - notes.begin()));
    publish();
    return true;
}

bool NoteSequence::replaceNoteById (int id, const NoteData& note)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    auto* live = findNoteLocked (id);

    if (live == nullptr)
        return false;

    *live = note;
    live->id = id;
    nextStackGroupId = std::max (nextStackGroupId, idAfter (live->stackGroup));
    queueLinkRefresh (stacksToRefresh, *live);
    publish();
    return true;
}

int NoteSequence::replaceNotesById (const NoteList& replacements)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    std::unordered_map<int, size_t> indexOf;
    indexOf.reserve (notes.size());

    for (size_t i = 0; i < notes.size(); ++i)
        indexOf.emplace (notes[i].id, i);

    int replaced = 0;

    for (const auto& note : replacements)
    {
        const auto found = indexOf.find (note.id);

        if (found == indexOf.end())
            continue;

        // A fresh copy in place of the old note (editing it would first copy a note a snapshot still shares), in
        // the storage of a note replaced before once no snapshot shows it any more
        notes.set (found->second, note, replacedNotes);
        const auto& live = notes[found->second];
        nextStackGroupId = std::max (nextStackGroupId, idAfter (live.stackGroup));
        queueLinkRefresh (stacksToRefresh, live);
        ++replaced;
    }

    if (replaced > 0)
        publish();

    return replaced;
}

std::set<int> NoteSequence::removeAndAddNotes (const std::set<int>& ids, const NoteList& notesToAdd)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    std::set<int> added;

    notes.eraseIf ([&] (const NoteData& n) { return ids.count (n.id) > 0; });

    // Ids are reserved first, so a renumbering cannot happen between two of the new notes.
    if (! reserveNoteIdsLocked ((int) notesToAdd.size()))
    {
        publish();
        return added;
    }

    for (auto& note : notesToAdd)
    {
        const int id = addNoteLocked (note);

        if (id > 0)
            added.insert (id);
    }

    publish();
    return added;
}

void NoteSequence::replaceAllNotes (NoteList newNotes)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);

    for (auto& note : newNotes)
        repairNote (note);

    notes = SharedNoteList (std::move (newNotes));
    raiseCountersPastNotesLocked();
    stacksToRefresh.clear();
    ++reloadCount;
    publish();
}

void NoteSequence::setNotes (NoteList newNotes)
{
    notestore::assertEditThread();
    for (auto& note : newNotes)
        repairNote (note);

    setRepairedNotes (SharedNoteList (std::move (newNotes)));
}

void NoteSequence::setRepairedNotes (SharedNoteList newNotes)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    notes = std::move (newNotes);
    nextNoteId = 1;
    nextStackGroupId = 1;
    fallbackStackGroupId = 0;
    raiseCountersPastNotesLocked();
    stacksToRefresh.clear();
    ++reloadCount;
    publish();
}

void NoteSequence::setRepairedNotes (SharedNoteList newNotes, NoteListFacts facts)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    jassert (factsHold (newNotes, facts));
    notes = std::move (newNotes);
    // As raiseCountersPastNotesLocked sets them from unique ids in range: nothing to renumber.
    nextNoteId = facts.highestId + 1;
    nextStackGroupId = std::max (1, facts.stackGroupAfter);
    fallbackStackGroupId = 0;
    stacksToRefresh.clear();
    ++reloadCount;
    knownFacts = std::move (facts);
    knownFactsRequest = publishRequests + 1;
    publish();
}

//==============================================================================
void NoteSequence::beginBatch()
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    ++batchDepth;
}

void NoteSequence::endBatch()
{
    ScopedLock lock (mutex);

    if (batchDepth <= 0)
        return;

    if (--batchDepth == 0 && publishPending)
        publishNowLocked();
}

int NoteSequence::getBatchDepth() const
{
    ScopedLock lock (mutex);
    return batchDepth;
}

void NoteSequence::publish()
{
    ScopedLock lock (mutex);
    ++publishRequests;

    if (batchDepth > 0)
    {
        publishPending = true;
        return;
    }

    publishNowLocked();
}

NoteSequence::PublishedNotesGuard NoteSequence::acquirePublishedNotes (NoteSequence& sequence) noexcept
{
    return PublishedNotesGuard (sequence.notesExchange);
}

void NoteSequence::freeRetiredNotes()
{
    ScopedLock lock (mutex);
    notesExchange.freeRetired();
}

//==============================================================================
NoteSequence::GrooveValues NoteSequence::getGroove() const
{
    ScopedLock lock (mutex);
    return groove;
}

void NoteSequence::setGroove (const GrooveValues& values)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    groove = values;
}

void NoteSequence::swapToolMarks (std::map<int, ExprToolMark>& marks)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    std::swap (toolMarks, marks);
}

void NoteSequence::applyStackMap (NoteList& list) const
{
    if (toolMarks.empty())
        return;

    for (auto& note : list)
    {
        auto found = toolMarks.find (note.id);

        if (found == toolMarks.end())
            continue;

        const auto& mark = found->second;
        note.exprLayers = mark.layers;

        const bool hasVelocityLayer =
            std::any_of (note.exprLayers.begin(), note.exprLayers.end(),
                         [] (const ExprLayer& l) { return l.target == toIndex (ExprLane::velocity); });

        if (mark.unshapedVelocity > 0 && (note.velocity == mark.shapedVelocity || hasVelocityLayer))
            note.velocity = mark.unshapedVelocity;
    }
}

} // namespace velmora::model
