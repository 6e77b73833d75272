/*
 * Tests the pool that gives playback its own editable copies of notes, block by block. A block
 * opens with beginBlock() and a tag naming the note list and its version; copyOf() then hands out
 * copies, which may be kept from the block before. Room for curves is asked for ahead and made by
 * prepare() or grow(), and a note that does not fit is refused. The last test covers how notes are
 * picked for a window.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"

#include "processor/TriggerWindowPool.h"

#include <vector>

namespace
{
using proctest::noteAt;

// The id equals the pitch and the eight points run evenly from 0 to 1, the last at 7 / 7.0. Eight
// is also the curve length PoolRig makes room for, so these notes fit.
NoteData curvedNote (int pitch, double value)
{
    auto note = noteAt (pitch, 1.0, 2.0);
    note.id = pitch;

    for (int k = 0; k < 8; ++k)
        note.pitchPoints.emplace_back (k / 7.0, value);

    return note;
}

struct PoolRig
{
    TriggerWindowPool pool;
    int sequence = 0;

    explicit PoolRig (int capacity = 16)
    {
        std::vector<NoteData> big { curvedNote (1, 0.0) };
        // The sample note serves only to say how long the curves are. The request comes before
        // prepare(), so that the copies prepared there have that room.
        pool.requestRoomFor (notestore::NoteListView (big));
        pool.prepare (capacity);
    }

    // The list is identified by the address of a member, so two tags of one rig differ only in
    // their version.
    TriggerNotesTag tag (std::uint64_t version) const { return { &sequence, version, nullptr }; }
};
} // namespace

TEST (TriggerWindowPool, ACopyKeptForTheNextBlockGivesWhatAFreshCopyWould)
{
    PoolRig rig;
    auto a = curvedNote (60, 0.25);
    auto b = curvedNote (62, 0.5);

    rig.pool.beginBlock (rig.tag (1));
    auto* first = rig.pool.copyOf (a, 7);
    ASSERT_NE (first, nullptr);
    first->start = 9.0; // what playback rewrites on its copy
    first->pitch = 30;
    first->velocity = 5;
    first->channel = 3;
    first->length = 0.1;
    first->gateEnd = 4.0;
    first->originStart = 2.0;

    struct Case
    {
        const char* name;
        std::uint64_t version;
        bool changeSource;
    };

    // The order of the cases matters: the second edits the source note, and the edit stays.
    for (const auto& c : { Case { "the same list", 1, false }, Case { "a newer list with an edited note", 2, true } })
    {
        if (c.changeSource)
            a.pitchPoints[3].value = 0.75; // the same note object, rewritten in a newer list

        rig.pool.beginBlock (rig.tag (c.version));
        // The other note is copied first this time, so the kept copy of the first note must be
        // found by its source and not by its place in the last block.
        rig.pool.copyOf (b, 9);
        const auto* copy = rig.pool.copyOf (a, 7);
        ASSERT_NE (copy, nullptr) << c.name;

        // A fresh copy is the source with the id asked for. The fields overwritten in the first
        // block must all be back, and in the second case point 3 must read 0.75, not the kept
        // 0.25.
        auto expected = a;
        expected.id = 7;
        EXPECT_EQ (copy->start, expected.start) << c.name;
        EXPECT_EQ (copy->pitch, expected.pitch) << c.name;
        EXPECT_EQ (copy->velocity, expected.velocity) << c.name;
        EXPECT_EQ (copy->channel, expected.channel) << c.name;
        EXPECT_EQ (copy->length, expected.length) << c.name;
        EXPECT_EQ (copy->gateEnd, expected.gateEnd) << c.name;
        EXPECT_EQ (copy->originStart, expected.originStart) << c.name;
        EXPECT_EQ (copy->id, 7) << c.name;
        EXPECT_EQ (copy->pitchPoints, expected.pitchPoints) << c.name;

        // The list holds the copies in the order they were made.
        const auto notes = rig.pool.notes();
        ASSERT_EQ (notes.size(), 2u) << c.name;
        EXPECT_EQ (notes[0].pitch, 62) << c.name;
        EXPECT_EQ (&notes[1], copy) << c.name;
    }
}

TEST (TriggerWindowPool, OnePlayedTwiceInABlockGetsTwoCopiesAndAFullPoolRefuses)
{
    PoolRig rig (16);
    const auto a = curvedNote (60, 0.25);
    std::vector<NoteData> others;

    for (int i = 0; i < 20; ++i)
        others.push_back (curvedNote (40 + i, 0.1));

    rig.pool.beginBlock (rig.tag (1));
    auto* one = rig.pool.copyOf (a, 1);
    // Same note and same id, yet the pointers must differ: playback rewrites its copies, and a
    // shared one would be changed twice.
    auto* two = rig.pool.copyOf (a, 1);
    ASSERT_NE (one, nullptr);
    ASSERT_NE (two, nullptr);
    EXPECT_NE (one, two);

    int made = 2;

    for (auto& note : others)
        made += rig.pool.copyOf (note, note.id) != nullptr ? 1 : 0;

    // The two copies above leave 14 places, so the last 6 of the 20 notes get null.
    EXPECT_EQ (made, 16);

    // The next block makes room for new notes from the copies the last one had.
    rig.pool.beginBlock (rig.tag (1));

    for (int i = 0; i < 16; ++i)
    {
        // This asks for notes 4 to 19. The last block held notes 0 to 13 and two copies of the
        // first note, so 4 to 13 may be kept, while 14 to 19 need exactly the six places no longer
        // wanted.
        auto* copy = rig.pool.copyOf (others[(size_t) (i + 4) % others.size()], 100 + i);
        ASSERT_NE (copy, nullptr) << i;
        EXPECT_EQ (copy->pitch, others[(size_t) (i + 4) % others.size()].pitch);
        EXPECT_EQ (copy->id, 100 + i);
    }
}

TEST (TriggerWindowPool, ANoteWithLongerCurvesThanTheRoomIsLeftOutAndAsksForIt)
{
    PoolRig rig;
    auto note = noteAt (60, 0.0, 1.0);

    // Fifty points, against the eight the rig asked room for.
    for (int k = 0; k < 50; ++k)
        note.pressurePoints.emplace_back (k / 49.0, 0.5);

    rig.pool.beginBlock (rig.tag (1));
    EXPECT_EQ (rig.pool.copyOf (note, 1), nullptr);
    EXPECT_TRUE (rig.pool.needsMoreRoom());

    // The refusal only raises the flag. Room comes from this separate call, and the note is then
    // copied in a newly begun block.
    rig.pool.grow();
    rig.pool.beginBlock (rig.tag (1));
    EXPECT_NE (rig.pool.copyOf (note, 1), nullptr);
}

TEST (TriggerWindowPool, WindowCandidatesAndTheFilterPickTheNotesThatCanPlay)
{
    PoolRig rig;
    std::vector<NoteData> notes { noteAt (60, 0.0, 1.0), noteAt (61, 0.5, 2.0), noteAt (62, 2.0, 1.0),
                                  noteAt (63, 4.0, 1.0), noteAt (64, 1.0005, 0.0) };
    notestore::NoteListView view (notes);
    rig.pool.requestRoomFor (view);
    rig.pool.grow();

    const auto pick = [&] (double beat, double length)
    {
        // All three picks use slot 0 with an empty tag, so a result kept for the slot must not
        // answer for a different beat or length.
        const auto c = rig.pool.windowCandidates (0, {}, view, beat, length);
        std::vector<int> pitches;

        for (int i = 0; i < c.count; ++i)
            pitches.push_back (notes[(size_t) c.indices[i]].pitch);

        return pitches;
    };

    // The window is 1.0 to 4.0 and its edges do not count: note 60 ends at 1.0 and note 63 starts
    // at 4.0, so both are out. The zero-length note 64 is out too, although the filter below keeps
    // it.
    EXPECT_EQ (pick (1.0, 3.0), (std::vector<int> { 61, 62 }));
    EXPECT_EQ (pick (1.0, -1.0), (std::vector<int> { 61, 62, 63 })); // an open window plays on
    EXPECT_EQ (pick (0.0, 0.5), (std::vector<int> { 60 }));

    // The second number is an end beat here, not a length as in windowCandidates().
    ASSERT_TRUE (rig.pool.filterNotes (view, 1.0, 4.0));
    const auto filtered = rig.pool.filteredNotes();
    ASSERT_EQ (filtered.size(), 3u);
    EXPECT_EQ (filtered[0].pitch, 61);
    EXPECT_EQ (filtered[1].pitch, 62);
    EXPECT_EQ (&filtered[2], &notes[4]); // the notes themselves, not copies
}
