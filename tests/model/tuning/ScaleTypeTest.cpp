/*
 * Pins the scale table and the pitch-class helpers: one test walks the table by index against a
 * literal copy, the other checks wrapping and degree counts, partly on masks taken from that
 * table.
 */
#include <gtest/gtest.h>

#include "model/tuning/ScaleType.h"

using namespace velmora::model;

TEST (ScaleType, TheTableKeepsItsStoredOrderNamesAndMasks)
{
    struct Row
    {
        const char* name;
        const char* shortName;
        std::uint16_t mask;
    };

    // Bit n of a mask stands for the pitch class n semitones above the root: 0xab5 has bits 0, 2,
    // 4, 5, 7, 9 and 11 set, which is the major scale.
    const Row rows[ScaleType::numScales] = {
        { "Major (Ionian)", "Maj", 0xab5 }, { "Natural Minor", "Min", 0x5ad },  { "Dorian", "Dor", 0x6ad },
        { "Phrygian", "Phr", 0x5ab },       { "Lydian", "Lyd", 0xad5 },         { "Mixolydian", "Mix", 0x6b5 },
        { "Locrian", "Loc", 0x56b },        { "Harmonic Minor", "HMi", 0x9ad }, { "Melodic Minor", "MMi", 0xaad },
        { "Pentatonic Maj", "PMj", 0x295 }, { "Pentatonic Min", "PMn", 0x4a9 }, { "Blues", "Blu", 0x4e9 },
    };

    for (int i = 0; i < ScaleType::numScales; ++i)
    {
        const auto& scale = ScaleType::get (i);
        EXPECT_STREQ (scale.name, rows[i].name) << i;
        EXPECT_STREQ (scale.shortName, rows[i].shortName) << i;
        EXPECT_EQ (scale.getPitchClassMask(), rows[i].mask) << i;
        // Twelve pitch classes fill bits 0 to 11, so the top four must stay clear.
        EXPECT_EQ (scale.getPitchClassMask() & 0xf000, 0) << i;
    }

    // An index outside the table is clamped to its first or last row.
    EXPECT_STREQ (ScaleType::get (-3).name, "Major (Ionian)");
    EXPECT_STREQ (ScaleType::get (40).name, "Blues");
    EXPECT_EQ (ScaleType::majorMask, ScaleType::get (0).getPitchClassMask());
    EXPECT_EQ (ScaleType::naturalMinorMask, ScaleType::get (1).getPitchClassMask());
}

TEST (ScaleType, PitchClassesAndDegreeCounts)
{
    EXPECT_EQ (reducePitchClass (-1), 11);
    // -13 + 24 = 11, where a plain % would leave -1.
    EXPECT_EQ (reducePitchClass (-13), 11);
    EXPECT_EQ (reducePitchClass (61), 1);
    EXPECT_EQ (countScaleDegrees (ScaleType::majorMask), 7);
    EXPECT_EQ (countScaleDegrees (ScaleType::get (9).getPitchClassMask()), 5);
    EXPECT_EQ (countScaleDegrees (ScaleType::get (11).getPitchClassMask()), 6);
    EXPECT_EQ (countScaleDegrees (0), 0);
}
