#pragma once

#include "model/notes/types/SharedNoteList.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The pieces a store's published notes play their live chops as, kept from one publish to the next.

    Each chopped note is played as its pieces (chopNoteIntoPieces). A note unchanged since the last publish (the
    same shared note, or one equal to it) plays the very pieces it played then; a changed one is cut again, into
    a block of pieces that no snapshot holds any more when there is one, so the pieces' curves keep their memory;
    a note found unchanged lets its spare blocks go.
    A block is written only while this cache is its one owner: the snapshots the audio thread reads never see a
    piece change. Blocks of notes gone from the list go with the next publish; every block is freed on the
    writing thread, by this cache or by the last snapshot that held it. Used by the writer only, under the
    store's lock.
*/
class ChopPieceCache
{
public:
    ChopPieceCache() = default;

    /** The notes playback reads for the list: each chopped note replaced, in its place, by its pieces; the other
        notes shared with the list. The pieces keep the note's id.
    */
    notestore::SharedNoteList piecesForPlayback (const notestore::SharedNoteList& notes);

    /** Lets every block go (a list without live chops). */
    void clear() noexcept { entries.clear(); }

    /** How many chopped notes the last piecesForPlayback cut again (the others played their kept pieces). */
    int getNumCutLastTime() const noexcept { return numCutLastTime; }

private:
    using PieceBlock = std::shared_ptr<notestore::NoteList>;

    struct Entry
    {
        notestore::NotePtr source; ///< the note the pieces were cut from, held so that it cannot change in place
        PieceBlock pieces;
        std::vector<PieceBlock> spares; ///< earlier blocks, written again once no snapshot holds them
        std::uint64_t seen = 0; ///< the publish that last found the note
    };

    PieceBlock takeFreeBlock (Entry& entry);

    std::unordered_map<int, Entry> entries; ///< by note id
    std::uint64_t publishCount = 0;
    int numCutLastTime = 0;

    JUCE_DECLARE_NON_COPYABLE (ChopPieceCache)
};

} // namespace velmora::model
