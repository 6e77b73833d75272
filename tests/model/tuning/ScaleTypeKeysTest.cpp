#include "model/tuning/ScaleTypeKeys.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora::model;

namespace
{
std::array<int, 12> countOf (std::initializer_list<int> pitches)
{
    std::array<int, 12> bins {};

    for (const int pitch : pitches)
        ++bins[(size_t) (((pitch % 12) + 12) % 12)];

    return bins;
}
} // namespace

TEST (KeyDetection, RelativeKeysAreTornByTheRootThenMajorWins)
{
    const auto white = detectKeys (countOf ({ 60, 62, 64, 65, 67, 69, 71 }), 1);
    ASSERT_EQ (white.size(), 1u);
    EXPECT_EQ (white[0].root, 0);
    EXPECT_FALSE (white[0].minor);
    EXPECT_FLOAT_EQ (white[0].confidence, 100.0f);

    const auto moreA = detectKeys (countOf ({ 60, 62, 64, 65, 67, 69, 69, 71 }), 1);
    ASSERT_EQ (moreA.size(), 1u);
    EXPECT_EQ (moreA[0].root, 9);
    EXPECT_TRUE (moreA[0].minor);
    EXPECT_FLOAT_EQ (moreA[0].confidence, 100.0f);

    EXPECT_TRUE (detectKeys ({}, 1).empty());
    EXPECT_EQ (detectKeys (countOf ({ 62, 66, 69 }), 30).size(), 24u);
}

TEST (KeyDetection, CandidatesComeBestFirst)
{
    const auto keys = detectKeys (countOf ({ 62, 64, 66, 67, 69, 71, 73, 62 }), 24);

    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_GE (keys[i - 1].confidence + 0.01f, keys[i].confidence);

    EXPECT_EQ (keys[0].root, 2);
    EXPECT_FALSE (keys[0].minor);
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
        EXPECT_EQ (key->minor, c.minor) << c.name;
        EXPECT_GT (key->confidence, 0.0f) << c.name;
        EXPECT_LE (key->confidence, 100.0f) << c.name;
    }
}

TEST (KeyGuess, NotesThatDoNotCountGiveNoKey)
{
    EXPECT_FALSE (guessKeyFromNotes ({}).has_value());

    auto ghosts = notesOf ({ { 60, 1.0 }, { 64, 1.0 } });

    for (auto& note : ghosts)
        note.ghosted = true;

    EXPECT_FALSE (guessKeyFromNotes (ghosts).has_value());
    EXPECT_FALSE (guessKeyFromNotes (notesOf ({ { 60, 0.0 }, { 64, -1.0 } })).has_value());

    // A ghost does not move the guess: C E G plus a ghosted long A stays C major
    auto withGhost = notesOf ({ { 60, 1.0 }, { 64, 1.0 }, { 67, 1.0 }, { 69, 8.0 } });
    withGhost.back().ghosted = true;
    const auto key = guessKeyFromNotes (withGhost);
    ASSERT_TRUE (key.has_value());
    EXPECT_EQ (key->root, 0);
    EXPECT_FALSE (key->minor);

    std::array<double, 12> flat {};
    flat.fill (1.0);
    const auto even = guessKeyFromLengths (flat);
    ASSERT_TRUE (even.has_value()) << "no spread scores every key 0: the first, C major, stays";
    EXPECT_EQ (even->root, 0);
    EXPECT_FALSE (even->minor);

    std::array<double, 12> bad {};
    bad[0] = std::numeric_limits<double>::quiet_NaN();
    bad[4] = 1.0;
    EXPECT_FALSE (guessKeyFromLengths (bad).has_value());
}
