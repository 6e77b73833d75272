#include "model/tools/NoteSortOrders.h"

#include <gtest/gtest.h>

using namespace velmora::model;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace notesortorderstest
{
namespace
{
NoteData note (int pitch, double micro = 0.0, double start = 0.0, double firstBend = 0.0, bool bent = false)
{
    NoteData n;
    n.pitch = pitch;
    n.micro = micro;
    n.start = start;
    if (bent)
        n.pitchPoints = { CurvePoint (0.0, firstBend), CurvePoint (1.0, -firstBend) };
    return n;
}

std::vector<int> pitchesOf (const std::vector<NoteData>& notes)
{
    std::vector<int> pitches;
    for (const auto& n : notes)
        pitches.push_back (n.pitch);
    return pitches;
}
} // namespace

TEST (NoteSortOrders, NoteComparisonsFollowTheirKeys)
{
    std::vector<NoteData> notes { note (60, 0.25), note (60, -0.25), note (59, 0.4) };
    std::sort (notes.begin(), notes.end(), NoteOrders::byPitchThenMicro);
    EXPECT_EQ (notes[0].pitch, 59);
    EXPECT_DOUBLE_EQ (notes[1].micro, -0.25);
    EXPECT_DOUBLE_EQ (notes[2].micro, 0.25);

    // A note at 62 without points starts at 62; a note at 60 bent up 3 starts at 63.
    std::vector<NoteData> lines { note (60, 0.0, 0.0, 3.0, true), note (62) };
    std::sort (lines.begin(), lines.end(), NoteOrders::byStartingPitch);
    EXPECT_EQ (pitchesOf (lines), (std::vector<int> { 62, 60 }));
    EXPECT_DOUBLE_EQ (NoteOrders::endingPitch (lines[1]), 57.0);
    std::sort (lines.begin(), lines.end(), NoteOrders::byEndPitch);
    EXPECT_EQ (pitchesOf (lines), (std::vector<int> { 60, 62 }));

    std::vector<NoteData> timed { note (64, 0, 1.0), note (60, 0, 1.0), note (50, 0, 0.5) };
    std::sort (timed.begin(), timed.end(), NoteOrders::byStartThenPitch);
    EXPECT_EQ (pitchesOf (timed), (std::vector<int> { 50, 60, 64 }));

    EXPECT_TRUE (NoteOrders::byRatioComplexity (3, 2, 5, 4));
    EXPECT_FALSE (NoteOrders::byRatioComplexity (5, 4, 3, 2));
}

TEST (NoteSortOrders, StrumOrderSortsEachChordByDirection)
{
    const struct
    {
        int direction;
        std::vector<int> expected;
    } cases[] = { { 0, { 60, 64, 67, 50 } }, { 1, { 67, 64, 60, 50 } }, { 7, { 64, 60, 67, 50 } } };

    for (const auto& c : cases)
    {
        std::vector<NoteData> chord { note (64), note (60), note (67), note (50, 0, 1.0) };
        NoteOrders::strumOrder (chord, c.direction);
        EXPECT_EQ (pitchesOf (chord), c.expected) << "direction " << c.direction;
    }
}

TEST (NoteSortOrders, TolerantOrdersGroupAtTheirTolerance)
{
    const struct
    {
        double a, b;
        int tieA, tieB;
        bool aFirst;
    } cases[] = {
        { 1.000, 1.008, 5, 1, false }, // within 0.01: the tie key decides
        { 1.000, 1.0099, 5, 1, false },
        { 1.000, 1.020, 5, 1, true }, // beyond: by beat
        { 1.008, 1.000, 1, 5, true },
    };

    for (const auto& c : cases)
    {
        std::vector<NoteOrders::BeatKey> items { { c.a, c.tieA }, { c.b, c.tieB } };
        NoteOrders::byBeatWithTolerance (items);
        EXPECT_EQ (items[0].beat == c.a, c.aFirst) << c.a << " vs " << c.b;
    }

    using Kind = NoteOrders::JoinEventKind;
    std::vector<NoteOrders::JoinEvent> events { { 2.0000, Kind::noteEnd, 0 },
                                                { 2.0005, Kind::noteStart, 1 },
                                                { 1.0, Kind::pitchPoint, 2 },
                                                { 2.0020, Kind::noteStart, 3 } };
    NoteOrders::joinEventOrder (events);
    EXPECT_EQ (events[0].index, 2);
    EXPECT_EQ (events[1].index, 1); // the start within 0.001 of the end comes first
    EXPECT_EQ (events[2].index, 0);
    EXPECT_EQ (events[3].index, 3);
}

TEST (NoteSortOrders, TolerantSortIsSafeOnDenseChains)
{
    // A chain of positions each within the tolerance of the next: a tolerant comparison is not a strict
    // weak order here, the grouped sort must still give one well-defined order.
    std::vector<NoteOrders::BeatKey> items;
    for (int i = 0; i < 2000; ++i)
        items.push_back ({ (i * 7919 % 2000) * 0.004, (i * 31) % 5 });
    NoteOrders::byBeatWithTolerance (items);

    for (std::size_t i = 1; i < items.size(); ++i)
    {
        const auto& a = items[i - 1];
        const auto& b = items[i];
        // Within a group the tie key may put a later position first, never by more than the tolerance.
        if (a.beat - b.beat > NoteOrders::beatTolerance + 1e-12)
            FAIL() << "positions out of order at " << i;
    }
}

TEST (NoteSortOrders, StableOrdersKeepEqualKeysInPlace)
{
    std::vector<std::pair<int, char>> records { { 2, 'a' }, { 0, 'b' }, { 2, 'c' } };
    NoteOrders::byFormerIndex (records, [] (const auto& r) { return r.first; });
    EXPECT_EQ (records[0].second, 'b');
    EXPECT_EQ (records[1].second, 'a');
    EXPECT_EQ (records[2].second, 'c');
}
} // namespace notesortorderstest
