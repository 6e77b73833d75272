/*
 * Checks the arithmetic and storage of time signatures: which pairs are valid, how long a bar and
 * a beat are in quarter notes, and how a pair is packed into one int. Packing keeps invalid pairs
 * as they are; only readStoredTimeSignature replaces them, with 4/4.
 */
#include "model/notes/types/TimeSignature.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace
{
TEST (TimeSignatures, ValidityBarAndBeatLengths)
{
    // A bar is num * 4 / den quarters, so 7/16 gives 1.75. Lengths are worked out for invalid
    // pairs too, and a denominator of 0 gives 0 rather than a division by zero.
    struct Case
    {
        int num, den;
        bool valid;
        double bar, beat;
    };

    const Case cases[] = {
        { 4, 4, true, 4.0, 1.0 },       { 3, 4, true, 3.0, 1.0 },
        { 6, 8, true, 3.0, 0.5 },       { 7, 16, true, 1.75, 0.25 },
        { 32, 32, true, 4.0, 0.125 },   { 1, 1, true, 4.0, 4.0 },
        { 5, 2, true, 10.0, 2.0 },      { 0, 4, false, 0.0, 1.0 },
        { 33, 4, false, 33.0, 1.0 },    { 4, 3, false, 16.0 / 3.0, 4.0 / 3.0 },
        { 4, 64, false, 0.25, 0.0625 }, { 4, 0, false, 0.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (isValidTimeSignature (c.num, c.den), c.valid) << c.num << "/" << c.den;
        EXPECT_DOUBLE_EQ (barLengthQuarters (c.num, c.den), c.bar) << c.num << "/" << c.den;
        EXPECT_DOUBLE_EQ (beatUnitQuarters (c.den), c.beat) << c.num << "/" << c.den;
    }
}

TEST (TimeSignatures, PackAndUnpackRoundTrip)
{
    // 5/3 and 3/64 aren't valid signatures but must survive the round trip unchanged.
    for (const auto& ts : { TimeSignature { 4, 4 }, TimeSignature { 7, 8 }, TimeSignature { 5, 3 },
                            TimeSignature { 3, 64 }, TimeSignature { 32, 32 } })
    {
        const int packed = packTimeSignature (ts);
        // The numerator sits above the low 16 bits: 7/8 packs to 7 * 65536 + 8 = 458760.
        EXPECT_EQ (packed, ts.numerator * 65536 + ts.denominator);
        EXPECT_EQ (unpackTimeSignature (packed), ts);
    }
}

TEST (TimeSignatures, StoredValuesAreValidatedOnRead)
{
    // A bare 3 has nothing in its upper half, so it's read as a numerator over 4.
    struct Case
    {
        int stored;
        TimeSignature expected;
    };

    const Case cases[] = {
        { packTimeSignature (6, 8), { 6, 8 } },
        { 3, { 3, 4 } }, // an old, unpacked numerator
        { 0, { 4, 4 } },
        { -5, { 4, 4 } },
        { packTimeSignature (5, 3), { 4, 4 } }, // a packed but invalid pair
        { packTimeSignature (40, 4), { 4, 4 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readStoredTimeSignature (c.stored), c.expected) << c.stored;
}
} // namespace
