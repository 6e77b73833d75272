/*
 * Checks that changing from a source to a target tempo scales notes around the first start by
 * source / target. The result carries the factor, the anchor, the new notes and one span move per
 * note for the lane points. Tempo pairs out of range are refused by isStretchTempoPair, and
 * stretchNotesInTime then hands the notes back unchanged.
 */
#include "model/tools/TimeStretchEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::model;

namespace
{
// Gives the note a curve with a peak in the middle, so a change to its points would show.
NoteData stretchNote (double start, double length)
{
    NoteData n;
    n.start = start;
    n.length = length;
    n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) };
    return n;
}
} // namespace

// The factor is 120 / 60 = 2 and the anchor is 2.0, so a start at 5.0 goes to 2 + (5 - 2) * 2 = 8.
// These values are exact in binary, which lets the test compare with EXPECT_EQ.
TEST (TimeStretchEngine, HalfTheTempoDoublesEveryDistanceFromTheFirstStart)
{
    const auto result =
        stretchNotesInTime ({ stretchNote (2.0, 1.0), stretchNote (3.0, 0.5), stretchNote (5.0, 2.0) }, 120.0, 60.0);
    EXPECT_EQ (result.factor, 2.0);
    EXPECT_EQ (result.anchor, 2.0);
    ASSERT_EQ (result.notes.size(), 3u);
    EXPECT_EQ (result.notes[0].start, 2.0);
    EXPECT_EQ (result.notes[0].length, 2.0);
    EXPECT_EQ (result.notes[1].start, 4.0);
    EXPECT_EQ (result.notes[1].length, 1.0);
    EXPECT_EQ (result.notes[2].start, 8.0);
    EXPECT_EQ (result.notes[2].length, 4.0);

    // The curves are in note time and stretch with their notes
    EXPECT_EQ (result.notes[2].pitchPoints, stretchNote (0, 1).pitchPoints);

    // Lane points travel from each note's old span to its new one
    ASSERT_EQ (result.laneMoves.size(), 3u);
    EXPECT_EQ (result.laneMoves[1].fromStart, 3.0);
    EXPECT_EQ (result.laneMoves[1].fromEnd, 3.5);
    EXPECT_EQ (result.laneMoves[1].toStart, 4.0);
    EXPECT_EQ (result.laneMoves[1].toEnd, 5.0);
}

// The factor is 0.5, so 0.015 would become 0.0075 and is raised to 0.01. The lane move ignores
// that floor and ends at 1 + 0.0075.
TEST (TimeStretchEngine, DoubleTheTempoFloorsLengthsAtAHundredthOfABeat)
{
    const auto result = stretchNotesInTime ({ stretchNote (1.0, 0.015), stretchNote (3.0, 1.0) }, 60.0, 120.0);
    EXPECT_EQ (result.notes[0].start, 1.0);
    EXPECT_DOUBLE_EQ (result.notes[0].length, 0.01);
    EXPECT_EQ (result.notes[1].start, 2.0);
    EXPECT_EQ (result.notes[1].length, 0.5);

    // A lane point at the short note's end still lands where the tempo puts it
    EXPECT_DOUBLE_EQ (result.laneMoves[0].toEnd, 1.0075);
}

// Both limits belong to the range, as the pair 10 and 999 shows. NaN is refused on either side.
TEST (TimeStretchEngine, TempoOutsideTenTo999LeavesTheNotesAsTheyAre)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double source, target;
        bool accepted;
    } cases[] = { { 10.0, 999.0, true }, { 9.99, 120.0, false }, { 120.0, 1000.0, false },
                  { 0.0, 120.0, false }, { nan, 120.0, false },  { 120.0, nan, false } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (isStretchTempoPair (c.source, c.target), c.accepted) << c.source << " " << c.target;
        const auto result = stretchNotesInTime ({ stretchNote (2.0, 1.0), stretchNote (4.0, 1.0) }, c.source, c.target);

        if (! c.accepted)
        {
            // Looks at the second note because the first is the anchor and would stay at 2.0 under
            // any factor.
            EXPECT_EQ (result.notes[1].start, 4.0);
            EXPECT_TRUE (result.laneMoves.empty());
        }
    }
}
