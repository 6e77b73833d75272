/*
 * Checks the LFO at two levels: the shape function and the curve table lookup with fixed inputs,
 * then a whole SynthLfo driven block by block. A retriggering LFO takes its phase from noteOn,
 * while a free-running one follows the syncPhase set before a block. processBlock reads the value
 * at the current phase and then advances, drawing random values from the generator passed in. The
 * tests read and set the LFO's fields between blocks, so the order of the calls decides what they
 * see.
 */
#include "engine/instruments/synth/SynthLfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace velmora::engine;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthlfotest
{
namespace
{
constexpr double rate = 48000.0;

// Entry i holds i / (size - 1), so a lookup at x gives back x itself. Expected values can then be
// written down without knowing the table's contents.
std::vector<float> rampTable()
{
    std::vector<float> table (synthCurveTableSize);

    for (int i = 0; i < synthCurveTableSize; ++i)
        table[(size_t) i] = (float) i / (synthCurveTableSize - 1);

    return table;
}

SynthLfo makeLfo (int shape, double hz, bool retrigger, int mode = 0)
{
    SynthLfo lfo;
    lfo.shape = shape;
    lfo.rate = hz;
    lfo.retrigger = retrigger;
    lfo.mode = mode;
    return lfo;
}
} // namespace

//==============================================================================
struct ShapeCase
{
    int shape;
    double x, expected;
};

class LfoShapes : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P (LfoShapes, GiveTheirValueAtAPhase)
{
    const auto c = GetParam();
    const auto table = rampTable();
    // 0.2 and 0.8 stand in for the two random values: shape 5 holds the first, and shape 6 runs
    // from the first to the second, which gives 0.2 + 0.5 * 0.6 = 0.5 at half a cycle.
    EXPECT_NEAR (synthLfoShapeValue (c.shape, c.x, 0.2, 0.8, table.data(), c.x), c.expected, 1.0e-9)
        << "shape " << c.shape << " at " << c.x;
}

// The last two rows are indices outside the shapes. Shape 12 expects 1.0 at 0.5, where the last
// shape, 7, gives 0.5, so a high index is not clamped to the last shape; both rows agree with
// shape 0.
INSTANTIATE_TEST_SUITE_P (
    Table, LfoShapes,
    ::testing::Values (ShapeCase { 0, 0.0, 0.0 }, ShapeCase { 0, 0.25, 0.5 }, ShapeCase { 0, 0.5, 1.0 },
                       ShapeCase { 1, 0.25, 0.5 }, ShapeCase { 1, 0.5, 1.0 }, ShapeCase { 1, 0.75, 0.5 },
                       ShapeCase { 2, 0.3, 0.3 }, ShapeCase { 3, 0.3, 0.7 }, ShapeCase { 4, 0.49, 1.0 },
                       ShapeCase { 4, 0.5, 0.0 }, ShapeCase { 5, 0.9, 0.2 }, ShapeCase { 6, 0.0, 0.2 },
                       ShapeCase { 6, 0.5, 0.5 }, ShapeCase { 6, 1.0, 0.8 }, ShapeCase { 7, 0.5, 0.5 },
                       ShapeCase { 7, 0.1, 0.1 }, ShapeCase { 12, 0.5, 1.0 }, ShapeCase { -3, 0.25, 0.5 }));

TEST (LfoTable, InterpolatesClampsAndSurvivesBadInput)
{
    const auto table = rampTable();
    EXPECT_NEAR (lookupCurveTable (table.data(), 0.123), 0.123, 1.0e-6);
    EXPECT_EQ (lookupCurveTable (table.data(), 7.0), 1.0);
    EXPECT_EQ (lookupCurveTable (table.data(), -7.0), 0.0);
    EXPECT_EQ (lookupCurveTable (table.data(), std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ (lookupCurveTable (nullptr, 0.5), 0.0);
    EXPECT_EQ (synthLfoShapeValue (7, 0.5, 0, 0, nullptr, 0.5), 0.0) << "a drawn shape without a table is 0";

    auto broken = table;
    // The position 256 / 511 falls on this entry, so the lookup meets the NaN itself and has to
    // turn it into 0 instead of passing it on.
    broken[256] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (lookupCurveTable (broken.data(), 256.0 / 511.0), 0.0);
}

//==============================================================================
TEST (Lfo, RetriggeredPhaseRunsAtItsRateFromTheStartPhase)
{
    SynthRandom random;
    auto lfo = makeLfo (toInt (SynthLfoShape::rampUp), 2.0, true);
    lfo.startPhase = 0.25;
    lfo.noteOn (random);
    EXPECT_EQ (lfo.phase, 0.25);

    // 2 Hz, blocks of 480 samples: each block moves 0.02 of a cycle.
    lfo.processBlock (480, rate, random);
    EXPECT_NEAR (lfo.output, 0.25, 1.0e-12) << "the value of a block is read before its advance";
    EXPECT_NEAR (lfo.displayPhase, 0.25, 1.0e-12);
    EXPECT_NEAR (lfo.phase, 0.27, 1.0e-12);

    // With the block above this makes 41 blocks of 0.02: 0.25 + 0.82 = 1.07, which wraps to 0.07.
    for (int i = 0; i < 40; ++i)
        lfo.processBlock (480, rate, random);

    EXPECT_NEAR (lfo.phase, 0.07, 1.0e-9) << "wraps after a cycle";
}

TEST (Lfo, FreeRunningFollowsTheSharedPhaseAndDrawsARandomValueEachCycle)
{
    SynthRandom random;
    auto lfo = makeLfo (toInt (SynthLfoShape::sampleHold), 1.0, false);
    lfo.noteOn (random);
    EXPECT_EQ (lfo.randomA, 0.0) << "only a retriggering LFO draws at note-on";

    // The whole part of the shared phase is the cycle number and the fraction is the position in
    // it: 3.4 is cycle 3 at 0.4.
    lfo.syncPhase = 3.4;
    lfo.processBlock (64, rate, random);
    const double drawn = lfo.randomB;
    EXPECT_EQ (lfo.lastCycle, 3);

    lfo.syncPhase = 3.9;
    lfo.processBlock (64, rate, random);
    EXPECT_EQ (lfo.randomB, drawn) << "same cycle, same values";
    EXPECT_NEAR (lfo.displayPhase, 0.9, 1.0e-12);

    // Entering cycle 4 moves the old second value into the first place and draws a new second one.
    // A shape that blends the two therefore starts a cycle at the value where the last one ended.
    lfo.syncPhase = 4.1;
    lfo.processBlock (64, rate, random);
    EXPECT_EQ (lfo.randomA, drawn);
    EXPECT_NE (lfo.randomB, drawn);

    auto sine = makeLfo (toInt (SynthLfoShape::sine), 1.0, false);
    sine.syncPhase = 12.5;
    sine.processBlock (64, rate, random);
    EXPECT_NEAR (sine.output, 1.0, 1.0e-12);
}

TEST (Lfo, OneShotTriangleEndsAtItsLastValueAndStays)
{
    SynthRandom random;
    auto lfo = makeLfo (toInt (SynthLfoShape::triangle), 10.0, true, 1);
    lfo.noteOn (random);

    double peak = 0.0;

    // Twenty blocks would be two cycles, twice what a one-shot needs, so the later blocks show
    // that the phase stays at 1 and does not wrap.
    for (int i = 0; i < 20; ++i)
    {
        lfo.processBlock (480, rate, random); // 0.1 of a cycle per block
        peak = std::max (peak, lfo.output);
    }

    EXPECT_NEAR (peak, 1.0, 1.0e-9);
    EXPECT_TRUE (lfo.finished);
    EXPECT_EQ (lfo.phase, 1.0);
    EXPECT_NEAR (lfo.output, 0.0, 1.0e-4);
    EXPECT_EQ (lfo.displayPhase, 1.0);

    // A new note-on is what releases a finished one-shot: it clears the flag and returns the phase
    // to the start.
    lfo.noteOn (random);
    EXPECT_FALSE (lfo.finished);
    EXPECT_EQ (lfo.phase, 0.0);
}

TEST (Lfo, OneShotDrawnShapeEndsOnTheTablesLastEntry)
{
    SynthRandom random;
    const auto table = rampTable();
    SynthCurveTableSlot slot { table.data() };
    auto lfo = makeLfo (toInt (SynthLfoShape::custom), 50.0, true, 1);
    lfo.table = &slot;
    lfo.noteOn (random);

    // At 50 Hz a block covers half a cycle, so the end is reached early and the remaining blocks
    // run on a finished LFO.
    for (int i = 0; i < 10; ++i)
        lfo.processBlock (480, rate, random);

    EXPECT_TRUE (lfo.finished);
    lfo.processBlock (480, rate, random);
    EXPECT_EQ (lfo.output, 1.0);

    // Even a finished LFO looks at its table again: with the slot emptied the held 1.0 drops to 0,
    // so the end value is not a stored copy.
    slot.store (nullptr);
    lfo.processBlock (480, rate, random);
    EXPECT_EQ (lfo.output, 0.0) << "the slot is read every block";
}

TEST (Lfo, SmoothingLagsBehindTheRawValue)
{
    SynthRandom random;
    auto lfo = makeLfo (toInt (SynthLfoShape::square), 1.0, true);
    lfo.smoothing = 1.0;
    lfo.noteOn (random);

    lfo.processBlock (480, rate, random);
    EXPECT_EQ (lfo.output, 1.0) << "the first block after a note-on takes the raw value";

    lfo.phase = 0.5; // the square now reads 0
    // The output starts at 1 and heads for 0, so what is left after one block is e^(-0.01 / 0.15),
    // about 0.936.
    lfo.processBlock (480, rate, random);

    // t = min (2, 0.15 / 1) s: one block of 10 ms moves 1 - e^(-0.01 / 0.15) of the way.
    EXPECT_NEAR (lfo.output, std::exp (-0.01 / 0.15), 1.0e-9);
}

TEST (Lfo, DamagedSettingsGiveValuesInRange)
{
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinite = std::numeric_limits<double>::infinity();
    SynthRandom random;

    // Shapes -1 and 8 lie just outside the valid indices. The first block meets the NaN rate and
    // shared phase, the later ones the huge finite values set at the end of the loop body, which
    // pass a finiteness check but still overflow a careless conversion to an integer cycle.
    for (bool retrigger : { true, false })
        for (int shape = -1; shape <= 8; ++shape)
        {
            auto lfo = makeLfo (shape, notANumber, retrigger);
            lfo.smoothing = notANumber;
            lfo.startPhase = infinite;
            lfo.noteOn (random);
            lfo.syncPhase = notANumber;

            for (int i = 0; i < 5; ++i)
            {
                lfo.processBlock (256, rate, random);
                ASSERT_TRUE (std::isfinite (lfo.output)) << shape;
                ASSERT_GE (lfo.output, 0.0);
                ASSERT_LE (lfo.output, 1.0);
                lfo.rate = 1.0e300;
                lfo.syncPhase = 1.0e300;
            }
        }
}

TEST (SynthRandomValues, AreInTheUnitRangeAndRepeatable)
{
    SynthRandom a, b;
    a.seed = b.seed = 12345;

    for (int i = 0; i < 1000; ++i)
    {
        const double x = a.next();
        ASSERT_GE (x, 0.0);
        ASSERT_LT (x, 1.0);
        ASSERT_EQ (x, b.next());
    }

    SynthRandom c;
    c.seed = 0;
    // A zero seed still gives a usable first value, about 0.236. Dropping 8 of 32 bits leaves 24,
    // so the largest quotient is (2^24 - 1) / 2^24, which keeps results below 1.
    EXPECT_DOUBLE_EQ (c.next(), (double) (1013904223u >> 8) / 16777216.0);
}
} // namespace synthlfotest
