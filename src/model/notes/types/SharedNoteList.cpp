#include "model/notes/types/SharedNoteList.h"

#include <algorithm>
#include <utility>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notestore
{
namespace
{
std::shared_ptr<NoteData> makeNote (NoteData note) { return std::make_shared<NoteData> (std::move (note)); }
} // namespace

SharedNoteList::SharedNoteList (const NoteList& notes)
{
    if (notes.empty())
        return;

    auto& list = own();
    list.reserve (notes.size());

    for (auto& note : notes)
        list.push_back (makeNote (note));
}

SharedNoteList::SharedNoteList (NoteList&& notes)
{
    if (notes.empty())
        return;

    auto& list = own();
    list.reserve (notes.size());

    for (auto& note : notes)
        list.push_back (makeNote (std::move (note)));

    notes.clear();
}

SharedNoteList::SharedNoteList (std::vector<NotePtr> pointers)
{
    if (! pointers.empty())
        items = std::make_shared<std::vector<NotePtr>> (std::move (pointers));
}

std::vector<NotePtr>& SharedNoteList::own()
{
    if (items == nullptr)
        items = std::make_shared<std::vector<NotePtr>>();
    else if (items.use_count() != 1)
        items = std::make_shared<std::vector<NotePtr>> (*items);

    return *items;
}

const std::vector<NotePtr>& SharedNoteList::noPointers() noexcept
{
    static const std::vector<NotePtr> none;
    return none;
}

NoteList SharedNoteList::toNoteList() const
{
    NoteList copy;
    copy.reserve (size());

    for (auto& note : pointers())
        copy.push_back (*note);

    return copy;
}

NoteData& SharedNoteList::edit (size_type index)
{
    // A table another list shares is copied first: then each note's count tells who else holds it
    auto& item = own()[index];

    // Only this list holds the note: it was made writable (makeNote) and nobody else can see it change.
    if (item.use_count() != 1)
        item = makeNote (*item);

    return const_cast<NoteData&> (*item);
}

void SharedNoteList::set (size_type index, NoteData note) { own()[index] = makeNote (std::move (note)); }

void SharedNoteList::set (size_type index, const NoteData& note, NoteRecycler& recycler)
{
    auto& item = own()[index];
    recycler.keep (std::move (item));
    item = recycler.make (note);
}

//==============================================================================
std::shared_ptr<const NoteData> NoteRecycler::make (const NoteData& note)
{
    // The oldest kept note is the first to be let go by the snapshots and states that held it
    if (! spare.empty() && spare.front().use_count() == 1)
    {
        auto reused = std::move (spare.front());
        spare.pop_front();

        // Made writable by makeNote, and this is its only holder: nothing can see it change
        const_cast<NoteData&> (*reused) = note;
        return reused;
    }

    return std::make_shared<NoteData> (note);
}

void NoteRecycler::keep (std::shared_ptr<const NoteData> note)
{
    if (note == nullptr)
        return;

    spare.push_back (std::move (note));

    if (spare.size() > maxSpare)
        spare.pop_front();
}

void SharedNoteList::push_back (NoteData note) { own().push_back (makeNote (std::move (note))); }

void SharedNoteList::insert (size_type index, NoteData note)
{
    auto& list = own();
    list.insert (list.begin() + (std::ptrdiff_t) index, makeNote (std::move (note)));
}

void SharedNoteList::insert (size_type index, const NoteList& notes)
{
    std::vector<NotePtr> made;
    made.reserve (notes.size());

    for (auto& note : notes)
        made.push_back (makeNote (note));

    auto& list = own();
    list.insert (list.begin() + (std::ptrdiff_t) index, std::make_move_iterator (made.begin()),
                 std::make_move_iterator (made.end()));
}

//==============================================================================
namespace
{
/** New runs hold at most this many notes, and new blocks this many runs. */
constexpr std::size_t runLength = 32;

/** A run shorter than this joins its neighbour when the two together hold at most runLength + shortRun. */
constexpr std::size_t shortRun = 8;

/** Cuts items into shared runs, taking every run of like (the runs of an earlier save, or null) that comes
    round again unchanged, so their boundaries stay where they were and an edit inside one run makes one new
    run in its place. The items between such runs go into new runs of about the same size, at most runLength;
    a short run (what deletions leave, or items added one at a time) joins a neighbour as a new run, so the
    number of runs does not grow with every item added.
*/
template <typename Item>
std::vector<std::shared_ptr<const std::vector<Item>>>
    cutIntoRuns (const std::vector<Item>& items, const std::vector<std::shared_ptr<const std::vector<Item>>>* like)
{
    using RunPtr = std::shared_ptr<const std::vector<Item>>;

    // The runs of like by the address their first item points at.
    std::vector<std::pair<const void*, std::size_t>> known;

    if (like != nullptr)
    {
        known.reserve (like->size());

        for (std::size_t r = 0; r < like->size(); ++r)
            known.emplace_back ((*like)[r]->front().get(), r);

        std::sort (known.begin(), known.end());
    }

    const auto total = items.size();

    auto runOfLikeAt = [&] (std::size_t first) -> const RunPtr*
    {
        const void* key = items[first].get();
        const auto found = std::lower_bound (known.begin(), known.end(), std::make_pair (key, std::size_t { 0 }));

        if (found == known.end() || found->first != key)
            return nullptr;

        const auto& run = (*like)[found->second];

        if (run->size() > total - first
            || ! std::equal (run->begin(), run->end(), items.begin() + (std::ptrdiff_t) first))
            return nullptr;

        return &run;
    };

    struct Stretch
    {
        std::size_t first = 0, last = 0;
        const RunPtr* taken = nullptr;

        std::size_t size() const noexcept { return last - first; }
    };

    std::vector<Stretch> stretches;
    stretches.reserve (like != nullptr ? like->size() + 4 : total / runLength + 4);

    auto addNewStretch = [&] (std::size_t first, std::size_t last)
    {
        if (first >= last)
            return;

        const auto pieces = (last - first + runLength - 1) / runLength;

        for (std::size_t k = 0; k < pieces; ++k)
            stretches.push_back (
                { first + (last - first) * k / pieces, first + (last - first) * (k + 1) / pieces, nullptr });
    };

    std::size_t unmatched = 0;

    for (std::size_t index = 0; index < total;)
    {
        if (const auto* run = runOfLikeAt (index))
        {
            addNewStretch (unmatched, index);
            stretches.push_back ({ index, index + (*run)->size(), run });
            index += (*run)->size();
            unmatched = index;
        }
        else
        {
            ++index;
        }
    }

    addNewStretch (unmatched, total);

    std::vector<Stretch> joined;
    joined.reserve (stretches.size());

    for (auto& stretch : stretches)
    {
        if (! joined.empty())
        {
            auto& previous = joined.back();
            const bool eitherShort = stretch.size() < shortRun || previous.size() < shortRun;

            if (eitherShort && previous.size() + stretch.size() <= runLength + shortRun)
            {
                previous.last = stretch.last;
                previous.taken = nullptr;
                continue;
            }
        }

        joined.push_back (stretch);
    }

    std::vector<RunPtr> runs;
    runs.reserve (joined.size());

    for (auto& stretch : joined)
    {
        if (stretch.taken != nullptr)
            runs.push_back (*stretch.taken);
        else
            runs.push_back (std::make_shared<const std::vector<Item>> (items.begin() + (std::ptrdiff_t) stretch.first,
                                                                       items.begin() + (std::ptrdiff_t) stretch.last));
    }

    return runs;
}
} // namespace

SavedNoteList SavedNoteList::save (const SharedNoteList& notes, const SavedNoteList* like)
{
    std::vector<std::shared_ptr<const Run>> likeRuns;

    if (like != nullptr)
    {
        likeRuns.reserve (like->count / runLength + like->blocks.size() + 1);

        for (auto& block : like->blocks)
            likeRuns.insert (likeRuns.end(), block->begin(), block->end());
    }

    const auto runs = cutIntoRuns (notes.pointers(), like != nullptr ? &likeRuns : nullptr);

    SavedNoteList saved;
    saved.count = notes.size();
    saved.blocks = cutIntoRuns (runs, like != nullptr ? &like->blocks : nullptr);
    return saved;
}

SharedNoteList SavedNoteList::restore() const
{
    std::vector<NotePtr> pointers;
    pointers.reserve (count);

    for (auto& block : blocks)
        for (auto& run : *block)
            pointers.insert (pointers.end(), run->begin(), run->end());

    return SharedNoteList (std::move (pointers));
}
} // namespace notestore

} // namespace velmora::model
