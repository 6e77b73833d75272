#include "SharedNoteList.h"

#include <algorithm>
#include <utility>

namespace notestore
{
namespace
{
std::shared_ptr<NoteData> makeNote (NoteData note) { return std::make_shared<NoteData> (std::move (note)); }
} // namespace

SharedNoteList::SharedNoteList (const NoteList& notes)
{
    items.reserve (notes.size());

    for (auto& note : notes)
        items.push_back (makeNote (note));
}

SharedNoteList::SharedNoteList (NoteList&& notes)
{
    items.reserve (notes.size());

    for (auto& note : notes)
        items.push_back (makeNote (std::move (note)));

    notes.clear();
}

NoteList SharedNoteList::toNoteList() const
{
    NoteList copy;
    copy.reserve (items.size());

    for (auto& note : items)
        copy.push_back (*note);

    return copy;
}

NoteData& SharedNoteList::edit (size_type index)
{
    auto& item = items[index];

    // Only this list holds the note: it was made writable (makeNote) and nobody else can see it change.
    if (item.use_count() != 1)
        item = makeNote (*item);

    return const_cast<NoteData&> (*item);
}

void SharedNoteList::set (size_type index, NoteData note) { items[index] = makeNote (std::move (note)); }

void SharedNoteList::push_back (NoteData note) { items.push_back (makeNote (std::move (note))); }

void SharedNoteList::insert (size_type index, NoteData note)
{
    items.insert (items.begin() + (std::ptrdiff_t) index, makeNote (std::move (note)));
}

void SharedNoteList::insert (size_type index, const NoteList& notes)
{
    std::vector<NotePtr> made;
    made.reserve (notes.size());

    for (auto& note : notes)
        made.push_back (makeNote (note));

    items.insert (items.begin() + (std::ptrdiff_t) index, std::make_move_iterator (made.begin()),
                  std::make_move_iterator (made.end()));
}

//==============================================================================
namespace
{
/** New runs hold at most this many notes. */
constexpr std::size_t runLength = 128;

/** A run shorter than this joins its neighbour when the two together hold at most runLength + shortRun. */
constexpr std::size_t shortRun = 32;

/** A stretch of the notes being saved, and the run of the earlier state that holds exactly them, if any. */
template <typename RunPtr>
struct Stretch
{
    std::size_t first = 0, last = 0;
    const RunPtr* taken = nullptr;

    std::size_t size() const noexcept { return last - first; }
};
} // namespace

SavedNoteList SavedNoteList::save (const SharedNoteList& notes, const SavedNoteList* like)
{
    using RunPtr = std::shared_ptr<const Run>;

    // The runs of like by their first note, to find the ones that come round again.
    std::vector<std::pair<const NoteData*, std::size_t>> known;

    if (like != nullptr)
    {
        known.reserve (like->runs.size());

        for (std::size_t r = 0; r < like->runs.size(); ++r)
            known.emplace_back (like->runs[r]->front().get(), r);

        std::sort (known.begin(), known.end());
    }

    const auto& pointers = notes.pointers();
    const auto total = pointers.size();

    // A run of like that holds exactly the notes from index first on, or null.
    auto runOfLikeAt = [&] (std::size_t first) -> const RunPtr*
    {
        const auto* note = pointers[first].get();
        const auto found = std::lower_bound (known.begin(), known.end(), std::make_pair (note, std::size_t { 0 }));

        if (found == known.end() || found->first != note)
            return nullptr;

        const auto& run = like->runs[found->second];

        if (run->size() > total - first
            || ! std::equal (run->begin(), run->end(), pointers.begin() + (std::ptrdiff_t) first))
            return nullptr;

        return &run;
    };

    std::vector<Stretch<RunPtr>> stretches;
    stretches.reserve (like != nullptr ? like->runs.size() + 4 : total / runLength + 4);

    // A stretch no run of like holds, cut into new runs of about the same size, each at most runLength.
    auto addNewStretch = [&] (std::size_t first, std::size_t last)
    {
        if (first >= last)
            return;

        const auto pieces = (last - first + runLength - 1) / runLength;

        for (std::size_t k = 0; k < pieces; ++k)
            stretches.push_back ({ first + (last - first) * k / pieces, first + (last - first) * (k + 1) / pieces });
    };

    // The runs of like are taken wherever they come round again, so their boundaries stay where they were
    // and an edit inside one run makes one new run in its place.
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

    // Short runs (what deletions leave, or notes added one at a time) join a neighbour as a new run, so the
    // table of runs does not grow with every note added.
    std::vector<Stretch<RunPtr>> joined;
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

    SavedNoteList saved;
    saved.count = total;
    saved.runs.reserve (joined.size());

    for (auto& stretch : joined)
    {
        if (stretch.taken != nullptr)
            saved.runs.push_back (*stretch.taken);
        else
            saved.runs.push_back (std::make_shared<const Run> (pointers.begin() + (std::ptrdiff_t) stretch.first,
                                                               pointers.begin() + (std::ptrdiff_t) stretch.last));
    }

    return saved;
}

SharedNoteList SavedNoteList::restore() const
{
    std::vector<NotePtr> pointers;
    pointers.reserve (count);

    for (auto& run : runs)
        pointers.insert (pointers.end(), run->begin(), run->end());

    return SharedNoteList (std::move (pointers));
}
} // namespace notestore
