#include "model/tuning/ScaleTypeChords.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace
{
struct ChordCase
{
    std::set<int> classes;
    const char* name;
    int root;
};
} // namespace

TEST (ChordNaming, NamesTheBestChordOfTheTableWithItsRoot)
{
    const PublishedKeySpelling sharps;
    const std::vector<ChordCase> cases {
        { {}, "", -1 },
        { { 9 }, "A", -1 },
        { { 0, 4, 7 }, "Cmaj", 0 },
        { { 0, 2, 4, 7 }, "Cadd9", 0 }, // weight 13 beats the major triad's 10
        { { 0, 2, 7 }, "Csus2", 0 }, // the sus4 over G ties and does not replace it
        { { 0, 4, 7, 9 }, "Amin7", 9 }, // the min7 over A outweighs C6
        { { 0, 7 }, "C5", 0 },
        { { 0, 1 }, "C C#", -1 }, // no chord matches: the names joined
        { { 4, 7, 11 }, "Emin", 4 },
        { { 0, 3, 6, 9 }, "Cdim7", 0 }, // every root matches alike: the lowest wins
        { { 0, 4, 8 }, "Caug", 0 },
        { { 2, 5, 9, 0 }, "Dmin7", 2 },
        { { 7, 11, 2, 5, 9 }, "G9", 7 },
    };

    for (const auto& c : cases)
    {
        int root = 99;
        EXPECT_EQ (nameChord (c.classes, sharps, &root), juce::String (c.name)) << c.name;
        EXPECT_EQ (root, c.root) << c.name;
    }

    EXPECT_EQ (nameChord ({ 0, 4, 7 }, sharps), "Cmaj");
}

TEST (ChordNaming, FollowsThePublishedSpelling)
{
    PublishedKeySpelling flats;
    flats.publish (KeySpelling::build (5, false, 0xAB5, true)); // F major
    EXPECT_EQ (nameChord ({ 10, 2, 5 }, flats), flats.pitchClassName (10) + "maj");
    EXPECT_EQ (flats.pitchClassName (10), "Bb");
}
