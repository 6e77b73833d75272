/*
 * Finds the note that another note is tuned from, and gives copied notes new link keys.
 * justRatioOf scans the whole list for matching keys and hands their indices to justRatioAmong,
 * which makes the choice in one pass. Copying goes through remapNoteLinkIds with one
 * NoteRemapContext for the whole set, because its tables are what keep notes copied together
 * linked to each other.
 */
#include "model/notes/types/NoteLinks.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

int justRatioOf (const std::vector<NoteData>& notes, const NoteData& note)
{
    if (note.ratioFrom <= 0)
        return -1;

    std::vector<int> candidates;

    for (int i = 0; i < (int) notes.size(); ++i)
        if (notes[(size_t) i].ratioKey == note.ratioFrom)
            candidates.push_back (i);

    return justRatioAmong (notes, note, candidates);
}

int justRatioAmong (notestore::NoteListView notes, const NoteData& note, const std::vector<int>& candidates)
{
    if (note.ratioFrom <= 0)
        return -1;

    constexpr double eps = 1.0e-9;
    const double noteStart = note.start;
    const double noteEnd = note.start + note.length;

    // Prefers a over the current best b when its score is higher by more than eps, or equal with a lower id.
    auto better = [&] (double scoreA, int idA, double scoreB, int idB)
    {
        if (scoreA > scoreB + eps)
            return true;

        return std::abs (scoreA - scoreB) <= eps && idA < idB;
    };

    // An index of -1 means nothing found yet, and the matching score below has no meaning until
    // its index is set.
    int sounding = -1, overlapping = -1, earlier = -1;
    double soundingStart = 0.0, bestOverlap = 0.0, earlierEnd = 0.0;

    for (int i : candidates)
    {
        const auto& c = notes[(size_t) i];

        // The key is tested again here, so a candidate list may hold extra indices or the note
        // itself, but each index must lie inside notes.
        if (c.id == note.id || c.ratioKey != note.ratioFrom)
            continue;

        const double cEnd = c.start + c.length;

        // The end is exclusive: a candidate from 0 to 1 does not sound for a note starting at 1,
        // but it does count as earlier.
        if (c.start - eps <= noteStart && noteStart < cEnd - eps)
        {
            if (sounding < 0 || better (c.start, c.id, soundingStart, notes[(size_t) sounding].id))
            {
                sounding = i;
                soundingStart = c.start;
            }
        }

        // Negative when the two are apart; a note from 1 to 3 and a candidate from 2 to 5 give 3 -
        // 2 = 1.
        const double overlap = std::min (noteEnd, cEnd) - std::max (noteStart, c.start);

        if (overlap > eps && (overlapping < 0 || better (overlap, c.id, bestOverlap, notes[(size_t) overlapping].id)))
        {
            overlapping = i;
            bestOverlap = overlap;
        }

        if (cEnd <= noteStart + eps && (earlier < 0 || better (cEnd, c.id, earlierEnd, notes[(size_t) earlier].id)))
        {
            earlier = i;
            earlierEnd = cEnd;
        }
    }

    if (sounding >= 0)
        return sounding;

    // Neither choice falls back to the other, so the result can be -1 although candidates exist.
    return note.ratioFromEarlier ? earlier : overlapping;
}

void remapNoteLinkIds (NoteRemapContext& context, NoteData& note)
{
    if (context.store == nullptr)
        return;

    auto& store = *context.store;

    // Looks up the old key and makes a new one only on its first appearance. If old key 7 becomes
    // 20, each later 7 passed with the same table also becomes 20, whichever note comes first.
    auto mapped = [] (std::map<int, int>& table, int oldKey, auto makeKey)
    {
        auto found = table.find (oldKey);

        if (found != table.end())
            return found->second;

        const int fresh = makeKey();
        table[oldKey] = fresh;
        return fresh;
    };

    if (note.attachKey > 0)
        note.attachKey = mapped (context.attachKeys, note.attachKey, [&] { return NoteEdits::newAttachKey (store); });

    // Shares the table with attachKey, so both ends of a link get the same new key.
    if (note.attachedTo > 0)
        note.attachedTo = mapped (context.attachKeys, note.attachedTo, [&] { return NoteEdits::newAttachKey (store); });

    // Within one store the ratio keys stay as they are, so a copy still matches the same sources
    // as its original.
    if (context.fromOtherStore)
    {
        if (note.ratioKey > 0)
            note.ratioKey = mapped (context.ratioKeys, note.ratioKey, [&] { return NoteEdits::nextRatioKey (store); });

        if (note.ratioFrom > 0)
            note.ratioFrom =
                mapped (context.ratioKeys, note.ratioFrom, [&] { return NoteEdits::nextRatioKey (store); });
    }
}

std::map<int, int> addInPlaceCopies (NoteSequence& store, const std::set<int>& ids)
{
    NoteRemapContext context;
    context.store = &store;
    context.inPlace = true;

    std::map<int, int> copies;
    const NoteSequence::ScopedBatch batch (store);

    for (const int id : ids)
    {
        auto copy = NoteEdits::findNote (store, id);

        if (! copy.has_value())
            continue;

        copy->stackGroup = 0;
        remapNoteLinkIds (context, *copy);

        // A negative id means the note was not added, so it gets no entry.
        if (const int newId = store.addNote (*copy); newId >= 0)
            copies[id] = newId;
    }

    return copies;
}

} // namespace velmora::model
