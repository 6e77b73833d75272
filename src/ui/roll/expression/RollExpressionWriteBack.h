#pragma once

#include "ui/roll/expression/RollExpressionGroups.h"

#include "model/notes/sequence/NoteSequence.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The positions of a list's notes by id, found by binary search in one sorted array (a phrase's worth of
    lookups allocates once). With a repeated id the first note holding it is found, as with a map's emplace.
*/
class NoteIdIndex
{
public:
    static constexpr size_t npos = static_cast<size_t> (-1);

    template <typename Notes>
    explicit NoteIdIndex (const Notes& notes)
    {
        entries.reserve (notes.size());

        for (size_t i = 0; i < notes.size(); ++i)
            entries.emplace_back (notes[i].id, i);

        std::stable_sort (entries.begin(), entries.end(),
                          [] (const Entry& a, const Entry& b) { return a.first < b.first; });
    }

    /** The position of the first note with the id, or npos. */
    size_t find (int id) const noexcept
    {
        const auto it = std::lower_bound (entries.begin(), entries.end(), id,
                                          [] (const Entry& e, int key) { return e.first < key; });
        return it != entries.end() && it->first == id ? it->second : npos;
    }

private:
    using Entry = std::pair<int, size_t>;
    std::vector<Entry> entries;
};

/** Writes the Expression tool's base copies back into the store, merged with what was changed on the roll since:
    a group's phrase moved or stretched, a transposed key pitch and a pitch-spread part carry over into the copies'
    layers (when the group baselines are given), a velocity set by hand wins over a velocity shape, and everything
    but the layers (and a shaped velocity) comes from the live note. The merged notes replace the copies; copies
    whose notes are gone from the store are dropped. One batch: the store publishes once.
*/
void applyShapedNotesToSequence (NoteSequence& store, std::vector<NoteData>& baseNotes,
                                 const std::map<int, int>& velocityBaselines,
                                 const std::map<int, ExprGroupBaseline>* groupBaselines);

/** The merge of applyShapedNotesToSequence without the write: the base copies are merged (and the copies of
    deleted notes dropped) as it does, and the merged notes put into merged (emptied first; a list kept from
    pass to pass keeps its storage) for the caller to write.
*/
void mergeShapedNotes (NoteSequence& store, std::vector<NoteData>& baseNotes,
                       const std::map<int, int>& velocityBaselines,
                       const std::map<int, ExprGroupBaseline>* groupBaselines, NoteSequence::NoteList& merged);

/** replaceNotesById for notes the caller gives up: each replaces the store's first note with its id, moved in
    rather than copied (notes of link groups go through replaceNotesById, which refreshes their groups). The
    store publishes once when a note was replaced (at the end of the caller's batch inside one). The number replaced.
*/
int moveNotesIntoSequence (NoteSequence& store, NoteSequence::NoteList&& notes);

} // namespace velmora::ui
