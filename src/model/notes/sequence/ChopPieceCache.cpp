#include "model/notes/sequence/ChopPieceCache.h"

#include "model/notes/sequence/ChopExpansion.h"

#include <algorithm>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** The blocks a note keeps beside the one it plays: the last snapshot holds that one and the snapshot it
    replaced the one before, so the third is the first a publish can usually write again.
*/
constexpr size_t maxSparePieceBlocks = 2;
} // namespace

ChopPieceCache::PieceBlock ChopPieceCache::takeFreeBlock (Entry& entry)
{
    // A block only this cache holds: no snapshot reads it, and none can start to (they are made here).
    auto found = std::find_if (entry.spares.begin(), entry.spares.end(),
                               [] (const PieceBlock& block) { return block.use_count() == 1; });
    PieceBlock block;

    if (found != entry.spares.end())
    {
        block = std::move (*found);
        entry.spares.erase (found);
    }
    else
    {
        block = std::make_shared<notestore::NoteList>();

        // Every spare is still held (a reader kept an old snapshot): the oldest goes, to the snapshots alone.
        if (entry.spares.size() >= maxSparePieceBlocks)
            entry.spares.erase (entry.spares.begin());
    }

    if (entry.pieces != nullptr)
        entry.spares.push_back (std::move (entry.pieces));

    return block;
}

notestore::SharedNoteList ChopPieceCache::piecesForPlayback (const notestore::SharedNoteList& notes)
{
    ++publishCount;
    numCutLastTime = 0;

    std::vector<notestore::NotePtr> played;
    played.reserve (notes.size());

    for (notestore::SharedNoteList::size_type i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];

        if (! note.hasChop)
        {
            played.push_back (notes.pointerAt (i));
            continue;
        }

        auto& entry = entries[note.id];
        const auto& pointer = notes.pointerAt (i);
        const bool unchanged = entry.pieces != nullptr && entry.seen != publishCount && entry.source != nullptr
                               && (entry.source == pointer || *entry.source == note);

        if (unchanged)
        {
            // The note has settled: the blocks kept for the next change go (to the snapshots that still hold them).
            entry.spares.clear();
        }
        else
        {
            auto block = takeFreeBlock (entry);
            chopNoteIntoPieces (note, *block);
            entry.pieces = std::move (block);
            ++numCutLastTime;
        }

        entry.source = pointer;
        entry.seen = publishCount;

        // Each piece's pointer shares its block.
        for (const auto& piece : *entry.pieces)
            played.push_back (notestore::NotePtr (entry.pieces, &piece));
    }

    for (auto it = entries.begin(); it != entries.end();)
        it = it->second.seen == publishCount ? std::next (it) : entries.erase (it);

    return notestore::SharedNoteList (std::move (played));
}

} // namespace velmora::model
