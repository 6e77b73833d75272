/*
 * Checks the built-in chord table and the lookup of a family by number: family sizes, a few known
 * entries, and intervals that start at 0 and rise strictly, which rules out doubled notes.
 */
#include "model/notes/types/ChordTypes.h"

#include <gtest/gtest.h>

#include <string>

using namespace velmora::model;

TEST (ChordTypes, FamiliesHaveTheirSizesAndEveryChordRisesFromTheRoot)
{
    // Indexed by family number, so a family added to the table needs its size added here.
    const size_t sizes[] = { 1, 2, 6, 9, 10, 4 };
    int widest = 0;

    for (size_t f = 0; f < builtInChordFamilies.size(); ++f)
    {
        EXPECT_EQ (builtInChordFamilies[f].size(), sizes[f]) << f;

        for (const auto& chord : builtInChordFamilies[f])
        {
            ASSERT_FALSE (chord.intervals.empty()) << chord.name;
            EXPECT_EQ (chord.intervals.front(), 0) << chord.name;

            for (size_t i = 1; i < chord.intervals.size(); ++i)
                EXPECT_LT (chord.intervals[i - 1], chord.intervals[i]) << chord.name;

            widest = std::max (widest, chord.intervals.back());
        }
    }

    // In semitones from the root: an octave and a major sixth, the thirteenth.
    EXPECT_EQ (widest, 21);
    EXPECT_EQ (std::string (builtInChordFamilies[5][3].name), "So What");
    EXPECT_EQ (std::string (builtInChordFamilies[4][4].name), "7#9");
    EXPECT_EQ (builtInChordFamilies[3][3].intervals, (std::vector<int> { 0, 3, 6, 10 })); // m7b5
}

TEST (ChordTypes, FamilyNumbersOutsideTheBuiltInOnesGiveTheSingleNote)
{
    // Comparing addresses shows that the lookup returns the table's own entry, not an equal copy.
    // Number 6 is the first past the end.
    for (const int n : { 0, 6, 7, -1, 1000 })
        EXPECT_EQ (&builtInChordFamily (n), &builtInChordFamilies[0]) << n;

    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ (&builtInChordFamily (n), &builtInChordFamilies[(size_t) n]);
}
