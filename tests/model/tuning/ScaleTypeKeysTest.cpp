/*
 * Checks two ways of finding a key. keyCandidates ranks keys by how well they hold a count of
 * notes per pitch class, and guessKeyFromNotes picks one key from how long each pitch class
 * sounds. The helpers countOf and notesOf turn short lists of pitches into the input each needs.
 * The tests fix the order among equal matches, the limits on the number of results, and which
 * notes are left out.
 */
#include "model/tuning/ScaleTypeKeys.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora::model;

namespace
{
std::array<int, 12> countOf (std::initializer_list<int> pitches)
{
    // The braces set all twelve bins to zero; without them the increments would start from
    // indeterminate values.
    std::array<int, 12> bins {};

    // Adding 12 before the second remainder keeps the index in 0..11 for negative pitches too,
    // since % keeps the sign in C++: -1 gives 11.
    for (const int pitch : pitches)
        ++bins[(size_t) (((pitch % 12) + 12) % 12)];

    return bins;
}
} // namespace

TEST (KeyDetection, RelativeKeysAreTornByTheRootThenMajorWins)
{
    // C major and A minor share these seven notes and both reach 100 percent. Each root occurs
    // once, so the root count ties as well and the major key is taken.
    const auto white = keyCandidates (countOf ({ 60, 62, 64, 65, 67, 69, 71 }), 1, PublishedKeySpelling());
    ASSERT_EQ (white.size(), 1u);
    EXPECT_EQ (white[0].root, 0);
    EXPECT_FALSE (white[0].isMinor());
    EXPECT_FLOAT_EQ (white[0].percent, 100.0f);

    // A second A gives A minor a root count of 2 against 1 for C major. The root count is compared
    // before the mode, so the minor key wins.
    const auto moreA = keyCandidates (countOf ({ 60, 62, 64, 65, 67, 69, 69, 71 }), 1, PublishedKeySpelling());
    ASSERT_EQ (moreA.size(), 1u);
    EXPECT_EQ (moreA[0].root, 9);
    EXPECT_TRUE (moreA[0].isMinor());
    EXPECT_FLOAT_EQ (moreA[0].percent, 100.0f);

    // With no notes there is nothing to rank, and the list stays empty whatever the limit.
    EXPECT_TRUE (keyCandidates ({}, 1, PublishedKeySpelling()).empty());
    EXPECT_EQ (keyCandidates ({}, 0, PublishedKeySpelling()).size(), 0u);
    // Twelve roots in two modes make 24 keys, so a limit of 30 cannot give more.
    EXPECT_EQ (keyCandidates (countOf ({ 62, 66, 69 }), 30, PublishedKeySpelling()).size(), 24u);
}

TEST (KeyDetection, CandidatesComeBestFirst)
{
    const auto keys = keyCandidates (countOf ({ 62, 64, 66, 67, 69, 71, 73, 62 }), 24, PublishedKeySpelling());

    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_GE (keys[i - 1].percent + 0.01f, keys[i].percent);

    // B minor has the same seven notes, but D occurs twice and B once.
    EXPECT_EQ (keys[0].root, 2);
    EXPECT_FALSE (keys[0].isMinor());
}

TEST (KeyDetection, CountsOfCTwiceEAndGRankTheKeysAndNeverGiveFewerThanOne)
{
    std::array<int, 12> counts {};
    counts[0] = 2;
    counts[4] = 1;
    counts[7] = 1;
    const auto keys = keyCandidates (counts, 24, PublishedKeySpelling());
    ASSERT_EQ (keys.size(), 24u);

    // C has the highest root count; G maj and E min tie on theirs and the major one goes first. F maj, A min and
    // D min follow (root count 0; the two minor keys are equal in all three and come in either order)
    const char* const firstThree[] = { "C maj", "G maj", "E min" };

    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (keys[i].name, firstThree[i]) << i;

    EXPECT_EQ (keys[3].name, "F maj");
    EXPECT_TRUE ((keys[4].name == "A min" && keys[5].name == "D min")
                 || (keys[4].name == "D min" && keys[5].name == "A min"));

    // These six keys contain C, E and G, so all the counted notes fit. The seventh lacks at least
    // one of them.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ (keys[i].percent, 100.0f) << i;

    EXPECT_LT (keys[6].percent, 100.0f);
    // Mode 1 is minor.
    EXPECT_EQ (keys[2].mode, 1);
    EXPECT_EQ (keys[2].root, 4);

    // Once there are notes, a limit of 0 or below still yields the best key.
    const auto one = keyCandidates (counts, 0, PublishedKeySpelling());
    ASSERT_EQ (one.size(), 1u);
    EXPECT_EQ (one[0].name, "C maj");
    EXPECT_EQ (keyCandidates (counts, -4, PublishedKeySpelling()).size(), 1u);
}

//==============================================================================
namespace
{
/** Notes of the given pitches and lengths, a beat apart. */
std::vector<NoteData> notesOf (std::initializer_list<std::pair<int, double>> pitchesAndLengths)
{
    std::vector<NoteData> notes;
    int id = 1;

    for (const auto& [pitch, length] : pitchesAndLengths)
    {
        NoteData note;
        note.id = id++;
        note.pitch = pitch;
        // The size before the note is added serves as its start, giving 0, 1, 2 and so on.
        note.start = (double) notes.size();
        note.length = length;
        notes.push_back (note);
    }

    return notes;
}
} // namespace

TEST (KeyGuess, LengthsByPitchClassPickTheKey)
{
    struct Case
    {
        const char* name;
        std::vector<NoteData> notes;
        int root;
        bool minor;
    };

    // Length acts as weight. C, E and G alone give C major, but an A three times as long turns the
    // same notes to A minor. Octaves fold together, so the second row matches the first.
    const Case cases[] = {
        { "C E G of equal length", notesOf ({ { 60, 1.0 }, { 64, 1.0 }, { 67, 1.0 } }), 0, false },
        { "the same an octave down", notesOf ({ { 48, 2.0 }, { 52, 2.0 }, { 55, 2.0 } }), 0, false },
        { "C E G with a long A", notesOf ({ { 60, 1.0 }, { 64, 1.0 }, { 67, 1.0 }, { 69, 3.0 } }), 9, true },
        { "A C E with A longest", notesOf ({ { 57, 2.0 }, { 60, 1.0 }, { 64, 1.0 } }), 9, true },
        { "G B D", notesOf ({ { 67, 1.0 }, { 71, 1.0 }, { 74, 1.0 } }), 7, false },
        { "F Ab C with F longest", notesOf ({ { 65, 2.0 }, { 68, 1.0 }, { 72, 1.0 } }), 5, true },
        { "D F A", notesOf ({ { 62, 1.0 }, { 65, 1.0 }, { 69, 1.0 } }), 2, true },
    };

    for (const auto& c : cases)
    {
        const auto key = guessKeyFromNotes (c.notes);
        ASSERT_TRUE (key.has_value()) << c.name;
        EXPECT_EQ (key->root, c.root) << c.name;
        EXPECT_EQ (key->isMinor(), c.minor) << c.name;
        // Only the range is fixed, so the scoring can change its scale without breaking this test,
        // as long as the same key wins.
        EXPECT_GT (key->percent, 0.0f) << c.name;
        EXPECT_LE (key->percent, 100.0f) << c.name;
    }
}

TEST (KeyGuess, NotesThatDoNotCountGiveNoKey)
{
    EXPECT_FALSE (guessKeyFromNotes ({}).has_value());

    auto ghosts = notesOf ({ { 60, 1.0 }, { 64, 1.0 } });

    for (auto& note : ghosts)
        note.ghosted = true;

    EXPECT_FALSE (guessKeyFromNotes (ghosts).has_value());
    // Notes of zero or negative length add nothing, so no key can be drawn from them.
    EXPECT_FALSE (guessKeyFromNotes (notesOf ({ { 60, 0.0 }, { 64, -1.0 } })).has_value());

    // A ghost does not move the guess: C E G plus a ghosted long A stays C major
    auto withGhost = notesOf ({ { 60, 1.0 }, { 64, 1.0 }, { 67, 1.0 }, { 69, 8.0 } });
    // In the table above an unghosted A of length 3 was enough to move the key to A minor; this
    // one lasts 8 and must not count.
    withGhost.back().ghosted = true;
    const auto key = guessKeyFromNotes (withGhost);
    ASSERT_TRUE (key.has_value());
    EXPECT_EQ (key->root, 0);
    EXPECT_FALSE (key->isMinor());

    std::array<double, 12> flat {};
    // Equal lengths favour no key, yet there is sound to judge, so a key is still returned, unlike
    // for an empty list.
    flat.fill (1.0);
    const auto even = guessKeyFromLengths (flat);
    ASSERT_TRUE (even.has_value()) << "no spread scores every key 0: the first, C major, stays";
    EXPECT_EQ (even->root, 0);
    EXPECT_FALSE (even->isMinor());

    std::array<double, 12> bad {};
    // One NaN is enough to refuse the whole set, although class 4 has a usable length. Comparisons
    // with NaN are false, so scores built on it could not be ranked.
    bad[0] = std::numeric_limits<double>::quiet_NaN();
    bad[4] = 1.0;
    EXPECT_FALSE (guessKeyFromLengths (bad).has_value());
}
