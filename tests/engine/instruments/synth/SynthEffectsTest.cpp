/*
 * Checks the synth effects from curve sampling through to the per-sample shaper helpers. The
 * config cases share one path: makeItem fills an item with its type's defaults, the case changes a
 * few raw parameters, and buildOf turns two item lists into a SynthEffectConfig whose prepared
 * items are compared. The last cases feed such a prepared item to the table lookup, the averaging
 * shaper and the modulation step. Raw shaper parameters run from 0 to 1, while prepared fields
 * hold gains, bias and mix ready for use. The two lists accept different types, so the list an
 * item sits in often decides the result.
 */
#include "engine/instruments/synth/SynthEffects.h"
#include "engine/instruments/synth/FunctionCurve.h"
#include "model/notes/curves/CurveEval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::engine;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace syntheffectstest
{
namespace
{
// Comparisons with NaN are false, so a range clamp alone need not catch it. The repair cases feed
// it in to reach the handling of non-finite values.
constexpr float nanF = std::numeric_limits<float>::quiet_NaN();

// Starts from the type's defaults, so a case states just the parameters it changes and otherwise
// depends on those defaults.
SynthEffectItem makeItem (int type)
{
    SynthEffectItem item;
    resetSynthEffectItem (item, type);
    return item;
}

/** A shaper whose curve is the straight line from (-1, -1) to (1, 1). */
SynthEffectItem makeLinearShaper()
{
    // Curve points use t from 0 to 1 for a shaper input x from -1 to 1, with x = 2t - 1, so these
    // two points give f (x) = x. Expected lookups and integrals can then be worked out by hand.
    auto item = makeItem (toInt (SynthEffectType::shaper));
    item.curve = { CurvePoint (0.0, -1.0), CurvePoint (1.0, 1.0) };
    return item;
}

// Items go straight into the lists without addSynthEffectItem, which lets a case place types that
// a list would refuse, or more than six items. The local lists are gone once the config is
// returned, so the cases read the config on its own.
SynthEffectConfig buildOf (std::vector<SynthEffectItem> list0, std::vector<SynthEffectItem> list1)
{
    SynthEffectLists lists;
    lists.lists[0] = std::move (list0);
    lists.lists[1] = std::move (list1);
    SynthEffectConfig config;
    buildSynthEffectConfig (config, lists);
    return config;
}
} // namespace

//==============================================================================
TEST (FunctionCurve, LinearFunctionsGivePointsAndHandlesOnTheLine)
{
    // Five samples put t at quarters, so x is -1, -0.5, 0, 0.5 and 1. A handle spans a third of
    // the spacing, 0.25 / 3 in t, and its height is that length times the slope, which keeps a
    // straight line straight.
    const auto points = sampleFunctionToCurve ([] (double x) { return 0.5 * x + 0.25; }, 5);
    ASSERT_EQ (points.size(), 5u);

    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];
        EXPECT_DOUBLE_EQ (p.t, (double) i / 4.0);
        EXPECT_NEAR (p.value, 0.5 * (2.0 * p.t - 1.0) + 0.25, 1.0e-12);

        // value per unit of t is 1 (0.5 per unit of x, two units of x per unit of t)
        if (i > 0)
        {
            EXPECT_NEAR (p.inX(), -0.25 / 3.0, 1.0e-12);
            EXPECT_NEAR (p.inY(), p.inX(), 1.0e-9);
        }

        if (i + 1 < points.size())
        {
            EXPECT_NEAR (p.outX(), 0.25 / 3.0, 1.0e-12);
            EXPECT_NEAR (p.outY(), p.outX(), 1.0e-9);
        }

        EXPECT_FALSE (p.isBroken());
        EXPECT_FALSE (p.isAuto());
    }

    // No segment lies outside the first and last point, so their outward handles stay exactly
    // zero, hence the exact comparison.
    EXPECT_EQ (points.front().inX(), 0.0);
    EXPECT_EQ (points.front().inY(), 0.0);
    EXPECT_EQ (points.back().outX(), 0.0);
    EXPECT_EQ (points.back().outY(), 0.0);

    // Evaluated as a point curve it reproduces the line between the samples too.
    EXPECT_NEAR (evaluatePointCurve (points, 0.6), 0.5 * 0.2 + 0.25, 1.0e-6);
}

// Counts below two are raised to two, because a curve needs a start and an end. The single segment
// then has a spacing of 1 and handles of length 1/3.
TEST (FunctionCurve, CountTwoAndFewerGiveTheTwoEnds)
{
    for (int count : { 2, 1, -3 })
    {
        const auto points = sampleFunctionToCurve ([] (double x) { return x * x; }, count);
        ASSERT_EQ (points.size(), 2u) << count;
        EXPECT_DOUBLE_EQ (points[0].value, 1.0);
        EXPECT_DOUBLE_EQ (points[1].value, 1.0);

        // One-sided slopes at the ends: d(x^2)/dt = 4x, so -4 and +4 (within the 1e-4 step).
        EXPECT_NEAR (points[0].outY(), -4.0 / 3.0, 1.0e-3);
        // The incoming handle points backwards, by -1/3 in t, so the slope of +4 gives -4/3 here
        // as well.
        EXPECT_NEAR (points[1].inY(), -4.0 / 3.0, 1.0e-3);
    }
}

TEST (FunctionCurve, NonFiniteValuesCountAsZero)
{
    // Three samples put x at -1, 0 and 1. The value at 0 is finite, but the function is NaN just
    // to its right, so the handles are checked too: a slope taken across that edge must not carry
    // NaN into the curve.
    const auto points = sampleFunctionToCurve ([] (double x) { return x > 0.0 ? std::log (-1.0) : x; }, 3);

    for (const auto& p : points)
    {
        EXPECT_TRUE (std::isfinite (p.value));
        EXPECT_TRUE (std::isfinite (p.inY()));
        EXPECT_TRUE (std::isfinite (p.outY()));
    }

    EXPECT_EQ (points[2].value, 0.0);
}

//==============================================================================
struct AddCase
{
    int list, type;
    bool accepted;
};

class EffectListAdd : public ::testing::TestWithParam<AddCase>
{
};

// An accepted add returns the new item's index, and a refused one returns -1 and leaves both lists
// untouched. List numbers 2 and -1 may appear only in refused rows, since the accepted branch
// indexes the lists with c.list.
TEST_P (EffectListAdd, TakesOnlyTheTypesOfItsList)
{
    const auto c = GetParam();
    SynthEffectLists lists;
    const int index = addSynthEffectItem (lists, c.list, c.type);

    if (c.accepted)
    {
        EXPECT_EQ (index, 0);
        ASSERT_EQ (lists.lists[(size_t) c.list].size(), 1u);
        EXPECT_EQ (lists.lists[(size_t) c.list][0].type, c.type);
        EXPECT_TRUE (lists.lists[(size_t) c.list][0].enabled);
    }
    else
    {
        EXPECT_EQ (index, -1);
        EXPECT_TRUE (lists.lists[0].empty() && lists.lists[1].empty());
    }
}

// List 0 takes types 0 and 2, list 1 takes 0 to 4. Further rows probe just outside the ranges:
// types 5 and -1, lists 2 and -1.
INSTANTIATE_TEST_SUITE_P (Lists, EffectListAdd,
                          ::testing::Values (AddCase { 0, 0, true }, AddCase { 0, 1, false }, AddCase { 0, 2, true },
                                             AddCase { 0, 3, false }, AddCase { 0, 4, false }, AddCase { 1, 0, true },
                                             AddCase { 1, 1, true }, AddCase { 1, 2, true }, AddCase { 1, 3, true },
                                             AddCase { 1, 4, true }, AddCase { 1, 5, false }, AddCase { 1, -1, false },
                                             AddCase { 2, 0, false }, AddCase { -1, 0, false }));

TEST (EffectLists, HoldSixItemsAndClearTogether)
{
    SynthEffectLists lists;

    // The remainder keeps i within the types list 1 accepts. Six items give 0, 1, 2, 3, 4, 0, so a
    // repeated type is allowed.
    for (int i = 0; i < maxSynthEffectItems; ++i)
        EXPECT_EQ (addSynthEffectItem (lists, 1, i % 5), i);

    // A full list refuses even a valid type. The limit counts per list, so list 0 still takes its
    // first item afterwards.
    EXPECT_EQ (addSynthEffectItem (lists, 1, 0), -1);
    EXPECT_EQ (addSynthEffectItem (lists, 0, 0), 0);

    clearSynthEffectLists (lists);
    EXPECT_TRUE (lists.lists[0].empty());
    EXPECT_TRUE (lists.lists[1].empty());
}

// Dividing tanh (2x) by tanh (2) puts the ends of the curve on -1 and 1. Drive spans 36 dB, so the
// default p[0] of 1/3 stands for 12 dB.
TEST (EffectItemDefaults, ShaperHasTheSoftTanhCurve)
{
    const auto item = makeItem (toInt (SynthEffectType::shaper));
    EXPECT_NEAR (item.p[0], 1.0f / 3.0f, 1.0e-7f);
    EXPECT_EQ (item.p[1], 0.5f);
    EXPECT_EQ (item.p[3], 1.0f);
    EXPECT_EQ (item.p[4], 0.8f);
    EXPECT_EQ (item.p[5], 0.0f);
    EXPECT_EQ (item.mode, 0);
    ASSERT_EQ (item.curve.size(), 5u);

    for (const auto& p : item.curve)
        EXPECT_NEAR (p.value, std::tanh (2.0 * (2.0 * p.t - 1.0)) / std::tanh (2.0), 1.0e-12);
}

// The defaults are checked in real units: p[1] maps exponentially to seconds, where 0.1 *
// 300^0.5643 is about 2.5, and p[3] maps by its square to milliseconds, where 500 * 0.1414^2 is
// about 10.
TEST (EffectItemDefaults, ReverbLastsAboutTwoAndAHalfSecondsAfterTenMilliseconds)
{
    const auto item = makeItem (toInt (SynthEffectType::reverb));
    EXPECT_EQ (item.mode, 1);
    EXPECT_TRUE (item.curve.empty());
    EXPECT_NEAR (0.1 * std::pow (300.0, (double) item.p[1]), 2.5, 0.01);
    EXPECT_NEAR (500.0 * item.p[3] * item.p[3], 10.0, 0.01);
    EXPECT_EQ (item.p[6], 1.0f);

    // The loop's range reference binds to a member of the temporary item, which keeps the whole
    // item alive until the loop ends.
    for (float p : makeItem (toInt (SynthEffectType::type3)).p)
        EXPECT_EQ (p, 0.5f);
}

//==============================================================================
TEST (EffectConfig, StartsEmptyWithNeutralItems)
{
    // Neutral means unity gains, no bias and end values at the limits of the -1 to 1 range. The
    // empty send index is -1 because 0 is a valid slot.
    const SynthEffectConfig config;
    EXPECT_EQ (config.count0, 0);
    EXPECT_EQ (config.count1, 0);
    EXPECT_EQ (config.sendIndex, -1);
    EXPECT_TRUE (config.isEmpty());

    for (const auto& item : config.items)
    {
        EXPECT_EQ (item.type, toInt (SynthEffectType::none));
        EXPECT_EQ (item.driveGain, 1.0f);
        EXPECT_EQ (item.bias, 0.0f);
        EXPECT_EQ (item.lowGain, 1.0f);
        EXPECT_EQ (item.highGain, 1.0f);
        EXPECT_EQ (item.mix, 1.0f);
        EXPECT_EQ (item.outputGain, 1.0f);
        EXPECT_EQ (item.mode, 0);
        EXPECT_EQ (item.endHigh, 1.0f);
        EXPECT_EQ (item.endLow, -1.0f);
        EXPECT_EQ (item.integralHigh, 0.0f);
    }
}

// The counts keep the full list length, and an item with nothing to prepare leaves its slot at
// none, so slot k still matches item k of the source list. That covers a disabled item, a shaper
// with a single curve point, type1, type2 and a reverb in list 0.
TEST (EffectConfig, PreparesOnlyItemsThatDoSomething)
{
    auto disabled = makeItem (toInt (SynthEffectType::shaper));
    disabled.enabled = false;
    auto onePoint = makeItem (toInt (SynthEffectType::shaper));
    onePoint.curve.resize (1);

    const auto config = buildOf (
        { makeItem (toInt (SynthEffectType::shaper)), makeItem (toInt (SynthEffectType::reverb)),
          makeItem (toInt (SynthEffectType::type2)) },
        { disabled, onePoint, makeItem (toInt (SynthEffectType::type1)), makeItem (toInt (SynthEffectType::reverb)),
          makeItem (toInt (SynthEffectType::shaper)), makeItem (toInt (SynthEffectType::reverb)) });

    EXPECT_EQ (config.count0, 3);
    EXPECT_EQ (config.count1, 6);

    const int expected0[] = { toInt (SynthEffectType::shaper), toInt (SynthEffectType::none),
                              toInt (SynthEffectType::none) };
    const int expected1[] = { toInt (SynthEffectType::none),   toInt (SynthEffectType::none),
                              toInt (SynthEffectType::none),   toInt (SynthEffectType::reverb),
                              toInt (SynthEffectType::shaper), toInt (SynthEffectType::reverb) };

    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (config.item (0, k).type, expected0[k]) << "list 0 item " << k;

    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (config.item (1, k).type, expected1[k]) << "list 1 item " << k;

    // The index counts slots of list 1, including the three unprepared ones before it. The later
    // reverb in slot 5 is prepared but does not take the send over.
    EXPECT_EQ (config.sendIndex, 3) << "the first reverb takes the send";
}

// Nine items per list are cut to the first six, and mode 12 comes down to 3. The reverb at the
// head of list 0 becomes none, so a send index of 0 refers to list 1.
TEST (EffectConfig, CountsStopAtSixAndReverbModesClamp)
{
    std::vector<SynthEffectItem> many (9, makeItem (toInt (SynthEffectType::shaper)));
    auto reverb = makeItem (toInt (SynthEffectType::reverb));
    reverb.mode = 12;
    many[0] = reverb;

    const auto config = buildOf (many, many);
    EXPECT_EQ (config.count0, 6);
    EXPECT_EQ (config.count1, 6);
    EXPECT_EQ (config.item (1, 0).mode, 3);
    EXPECT_EQ (config.sendIndex, 0);
    EXPECT_EQ (config.item (0, 0).type, toInt (SynthEffectType::none));
}

TEST (EffectConfig, ShaperGainsFollowTheRawParameters)
{
    auto item = makeLinearShaper();
    item.p = { 0.5f, 0.75f, 1.0f, 0.4f, 1.0f, 0, 0, 0 };
    // Declared by value, so the prepared item outlives the temporary config it is taken from.
    const auto prepared = buildOf ({ item }, {}).item (0, 0);

    EXPECT_NEAR (prepared.driveGain, std::pow (10.0, 18.0 / 20.0), 1.0e-5);
    EXPECT_FLOAT_EQ (prepared.bias, 0.25f);
    EXPECT_NEAR (prepared.lowGain, std::pow (10.0, -9.0 / 20.0), 1.0e-6);
    EXPECT_NEAR (prepared.highGain, std::pow (10.0, 9.0 / 20.0), 1.0e-6);
    EXPECT_FLOAT_EQ (prepared.mix, 0.4f);
    EXPECT_NEAR (prepared.outputGain, std::pow (10.0, 6.0 / 20.0), 1.0e-6);
}

// NaN falls back to the type's default, 1 in the case of the mix, while finite values are clamped:
// 7 becomes 1 and -3 becomes 0.
TEST (EffectConfig, DamagedParametersAreRepaired)
{
    auto shaper = makeLinearShaper();
    shaper.p = { nanF, 7.0f, -3.0f, nanF, std::numeric_limits<float>::infinity(), 0, 0, 0 };
    auto reverb = makeItem (toInt (SynthEffectType::reverb));
    reverb.p[1] = nanF;

    const auto config = buildOf ({ shaper }, { reverb });
    const auto& s = config.item (0, 0);
    EXPECT_NEAR (s.p[0], 1.0f / 3.0f, 1.0e-7f) << "a non-finite value takes the type's default";
    EXPECT_EQ (s.p[1], 1.0f);
    EXPECT_EQ (s.p[2], 0.0f);
    EXPECT_EQ (s.mix, 1.0f);
    EXPECT_TRUE (std::isfinite (s.outputGain));
    // This is the reverb's default p[1], the setting for about 2.5 seconds.
    EXPECT_NEAR (config.item (1, 0).p[1], 0.5643f, 1.0e-6f);
}

// Index i stands for x = 2i / 2047 - 1, so entry 1023 lies just below zero, at about -0.0005. The
// integral is 0 at x = -1, about -0.5 at that entry and 0 again at x = 1, where the negative and
// positive halves cancel.
TEST (EffectConfig, ShaperTablesHoldTheCurveAndItsIntegral)
{
    auto item = makeLinearShaper();
    item.curve.push_back (CurvePoint (1.0, 5.0)); // duplicate end beyond range: clamped
    const auto prepared = buildOf ({ item }, {}).item (0, 0);

    EXPECT_FLOAT_EQ (prepared.table[0], -1.0f);
    EXPECT_NEAR (prepared.table[1023], 2.0 * 1023 / 2047 - 1.0, 1.0e-6);
    EXPECT_FLOAT_EQ (prepared.endLow, -1.0f);
    // With two points at t = 1 the check just bounds the end value: the 5 must not lift it above
    // 1.
    EXPECT_LE (prepared.endHigh, 1.0f);

    // F (x) = (x^2 - 1) / 2 for the line f (x) = x
    EXPECT_NEAR (prepared.integral[1023], ((2.0 * 1023 / 2047 - 1.0) * (2.0 * 1023 / 2047 - 1.0) - 1.0) / 2.0, 1.0e-4);
    EXPECT_NEAR (prepared.integralHigh, 0.0, 1.0e-4);
}

//==============================================================================
TEST (ShaperTable, LooksUpBetweenEntriesAndHoldsTheEnds)
{
    // Inner inputs are interpolated, so they get a tolerance. At the upper end and beyond either
    // end the stored end value comes back unchanged. NaN has no place in the table and gives 0.
    const auto item = buildOf ({ makeLinearShaper() }, {}).item (0, 0);

    EXPECT_NEAR (shaperTableLookup (item, 0.3), 0.3, 1.0e-6);
    EXPECT_NEAR (shaperTableLookup (item, -0.77), -0.77, 1.0e-6);
    EXPECT_EQ (shaperTableLookup (item, 1.0), item.endHigh);
    EXPECT_EQ (shaperTableLookup (item, 4.0), item.endHigh);
    EXPECT_EQ (shaperTableLookup (item, -4.0), item.endLow);
    EXPECT_EQ (shaperTableLookup (item, std::numeric_limits<double>::quiet_NaN()), 0.0);
}

// The result is the mean of f between the previous and the current input, (F (b) - F (a)) / (b -
// a), which reduces aliasing. The state carries the previous input, so the order of these calls
// matters. The curved default shape is needed: on a straight line the mean equals the midpoint
// value, and the two methods could not be told apart.
TEST (ShaperAntiderivative, AveragesTheShapeBetweenInputs)
{
    const auto item = buildOf ({ makeItem (toInt (SynthEffectType::shaper)) }, {}).item (0, 0);
    ShaperChannelState state;

    // Without a previous input there is nothing to average over, so the first call is a plain
    // lookup.
    EXPECT_DOUBLE_EQ (shaperAntiderivative (item, state, 0.2), shaperTableLookup (item, 0.2)) << "first call";
    EXPECT_FALSE (state.first);

    // A wide step: the mean of f over 0.2 .. 0.8.
    double mean = 0.0;

    // Sums 1000 slices at their centres, from 0.2003 to 0.7997, which gives the mean without using
    // the integral table.
    for (int i = 0; i < 1000; ++i)
        mean += shaperTableLookup (item, 0.2 + 0.6 * (i + 0.5) / 1000.0) / 1000.0;

    EXPECT_NEAR (shaperAntiderivative (item, state, 0.8), mean, 1.0e-4);

    // Nearly equal inputs use the midpoint instead of dividing by a tiny difference.
    EXPECT_DOUBLE_EQ (shaperAntiderivative (item, state, 0.8005), shaperTableLookup (item, 0.80025));

    // Beyond +-1 the shape continues flat.
    shaperAntiderivative (item, state, 2.0);
    // The call at 2.0 serves to move the stored input out of range. The step from 2 to 3 then lies
    // wholly on the flat part.
    EXPECT_NEAR (shaperAntiderivative (item, state, 3.0), item.endHigh, 1.0e-9);
}

TEST (ShaperParamsModulation, ReplacesOnlyTheModulatedValues)
{
    auto item = makeLinearShaper();
    item.p = { 0.5f, 0.5f, 0.5f, 0.5f, 0.8f, 0, 0, 0 };
    const auto prepared = buildOf ({ item }, {}).item (0, 0);

    // Without modulation the prepared values come back exactly, and offsets of zero must do the
    // same.
    const auto plain = computeShaperParams (prepared, nullptr);
    EXPECT_EQ (plain.driveGain, prepared.driveGain);
    EXPECT_EQ (plain.mix, prepared.mix);

    const float zeros[8] = {};
    EXPECT_EQ (computeShaperParams (prepared, zeros).driveGain, prepared.driveGain);

    // Offsets are added to the raw parameter before conversion: 0.5 + 0.25 = 0.75, which is 27 dB
    // of drive.
    const float driveUp[8] = { 0.25f, 0, 0, 0, 0, 0, 0, 0 };
    const auto driven = computeShaperParams (prepared, driveUp);
    EXPECT_NEAR (driven.driveGain, std::pow (10.0, 36.0 * 0.75 / 20.0), 1.0e-4);
    EXPECT_EQ (driven.bias, prepared.bias);
    EXPECT_EQ (driven.mix, prepared.mix);

    // Sums are clamped to 0 to 1 before conversion. 0.5 + 2 becomes 1, a bias of 0.5. 0.5 - 3
    // becomes 0, which tilts to +9 dB low and -9 dB high. 0.5 - 0.7 becomes a mix of 0.
    const float beyond[8] = { 0, 2.0f, -3.0f, -0.7f, 0, 0, 0, 0 };
    const auto clamped = computeShaperParams (prepared, beyond);
    EXPECT_FLOAT_EQ (clamped.bias, 0.5f);
    EXPECT_NEAR (clamped.lowGain, std::pow (10.0, 9.0 / 20.0), 1.0e-5);
    EXPECT_NEAR (clamped.highGain, std::pow (10.0, -9.0 / 20.0), 1.0e-5);
    EXPECT_EQ (clamped.mix, 0.0f);

    // A NaN offset leaves the item's own setting in place, so drive stays at 18 dB and does not
    // drop to the type's default of 12 dB.
    const float broken[8] = { nanF, nanF, nanF, nanF, 0, 0, 0, 0 };
    const auto repaired = computeShaperParams (prepared, broken);
    EXPECT_EQ (repaired.driveGain, prepared.driveGain);
    EXPECT_EQ (repaired.mix, prepared.mix);
}
} // namespace syntheffectstest
