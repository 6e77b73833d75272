// The most notes of a pattern that sound at once, and the count's keeping until the notes change.

#include "engine/notes/PeakNotes.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

namespace peaknotestest
{
namespace
{
// The values not given here keep NoteData's defaults; only time and pitch matter to these cases.
NoteData note (double start, double length, int pitch = 60)
{
    NoteData n;
    n.start = start;
    n.length = length;
    n.pitch = pitch;
    return n;
}
} // namespace

TEST (PeakNotes, CountsTheNotesThatOverlap)
{
    struct Case
    {
        const char* what;
        NoteSequence::NoteList notes;
        int peak;
    };

    // A note's end is not part of it: 0 to 4 and 4 to 8 never sound together, so the peak is 1. In
    // "overlapping" the neighbours meet (3.5 to 4, then 7 to 7.5) but never all three, hence 2.
    // Notes without a positive length add nothing.
    const Case cases[] = {
        { "empty", {}, 0 },
        { "touching", { note (0, 4), note (4, 4) }, 1 },
        { "stacked", { note (0, 2, 60), note (0, 2, 64), note (0, 2, 67) }, 3 },
        { "overlapping", { note (0, 4), note (3.5, 4), note (7, 1) }, 2 },
        { "zero and negative lengths", { note (0, 0), note (0, -1), note (1, 1) }, 1 },
        { "a chord inside a long note", { note (0, 16), note (4, 1), note (4, 1), note (8, 1) }, 3 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (peakSimultaneousNotes (c.notes), c.peak) << c.what;
}

TEST (PeakNotes, TheCacheCountsAgainOnlyAfterTheStorePublishes)
{
    NoteSequence store;
    PeakNotesCache cache;
    EXPECT_EQ (cache.get (store), 0);
    // Even the empty store is counted once, since a new cache has no answer to keep.
    EXPECT_EQ (cache.counts, 1);

    store.setNotes ({ note (0, 2, 60), note (0, 2, 64), note (0, 2, 67) });
    EXPECT_EQ (cache.get (store), 3);
    EXPECT_EQ (cache.counts, 2);
    EXPECT_EQ (cache.peakNotesStamp, store.getVersion());

    EXPECT_EQ (cache.get (store), 3);
    EXPECT_EQ (cache.counts, 2) << "no edit: the kept answer, no copy";

    // The peak falls from 3 to 1 here, so a cache that only ever raised its answer would fail.
    store.setNotes ({ note (0, 4), note (4, 4) });
    EXPECT_EQ (cache.get (store), 1);
    EXPECT_EQ (cache.counts, 3);
}
} // namespace peaknotestest
