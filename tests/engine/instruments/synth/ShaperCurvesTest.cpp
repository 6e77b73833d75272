/*
 * Checks the default soft clip curve, its sampling into curve points with handles, and the reset
 * that gives a new shaper item this curve. The curve function takes x from -1 to 1, while points
 * are placed at t from 0 to 1, so x = 2t - 1. The reset test compares an item with a fresh
 * sampling of the same function.
 */
#include "engine/instruments/synth/ShaperCurves.h"
#include "engine/instruments/synth/FunctionCurve.h"
#include "engine/instruments/synth/SynthEffects.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

TEST (ShaperCurves, TheDefaultSoftClipReachesTheEndsAndIsOdd)
{
    EXPECT_NEAR (defaultShaperCurve (0.5), 0.790013, 1e-6);
    EXPECT_NEAR (defaultShaperCurve (-0.5), -0.790013, 1e-6);
    EXPECT_DOUBLE_EQ (defaultShaperCurve (1.0), 1.0);
    EXPECT_DOUBLE_EQ (defaultShaperCurve (-1.0), -1.0);
    EXPECT_EQ (defaultShaperCurve (0.0), 0.0);
}

TEST (ShaperCurves, TheStartingCurveHasFivePointsWithHandlesAlongTheSlope)
{
    const auto curve = sampleFunctionToCurve (defaultShaperCurve, 5);
    ASSERT_EQ (curve.size(), 5u);

    const double ts[] = { 0.0, 0.25, 0.5, 0.75, 1.0 };
    // t = 0.25 stands for x = -0.5 and so has the value -0.790013. Because the function is odd,
    // point i mirrors point 4 - i.
    const double values[] = { -1.0, -0.790013, 0.0, 0.790013, 1.0 };

    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_DOUBLE_EQ (curve[i].t, ts[i]);
        EXPECT_NEAR (curve[i].value, values[i], 1e-6);
        EXPECT_FALSE (curve[i].isBroken() || curve[i].isAuto());
        EXPECT_NEAR (curve[i].value, -curve[4 - i].value, 1e-12);
    }

    // Handles span a third of the gap between points, 0.25 / 3 = 1/12, so a handle's height times
    // 12 is the slope per unit of t. At the centre that is 4.149259.
    EXPECT_NEAR (curve[2].outY() * 12.0, 4.149259, 1e-5);
    EXPECT_NEAR (curve[2].outX(), 1.0 / 12.0, 1e-12);
    EXPECT_NEAR (curve[2].inY(), -curve[2].outY(), 1e-12);
    // The in handle points backwards, hence the negative factor for a rising curve. The outer
    // handles of the two end points have no neighbour and stay zero.
    EXPECT_NEAR (curve[4].inY() * -12.0, 0.293205, 1e-5);
    EXPECT_EQ (curve[0].inX(), 0.0);
    EXPECT_EQ (curve[0].inY(), 0.0);
    EXPECT_EQ (curve[4].outX(), 0.0);
    EXPECT_EQ (curve[4].outY(), 0.0);
    EXPECT_NEAR (curve[0].outY(), -curve[4].inY(), 1e-12); // equal slopes at t and 1 - t
}

TEST (ShaperCurves, ANewCurveUnitStartsWithTheSoftClipAndItsParameters)
{
    SynthEffectItem item;
    // A leftover point shows that the reset replaces the curve: appending to it would give six
    // points.
    item.curve.push_back (CurvePoint (0.3, 0.3));
    resetSynthEffectItem (item, toInt (SynthEffectType::shaper));

    const auto expected = sampleFunctionToCurve (defaultShaperCurve, 5);
    ASSERT_EQ (item.curve.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (item.curve[i].t, expected[i].t) << i;
        EXPECT_EQ (item.curve[i].value, expected[i].value) << i;
        EXPECT_EQ (item.curve[i].outY(), expected[i].outY()) << i;
        EXPECT_EQ (item.curve[i].inY(), expected[i].inY()) << i;
    }

    const float params[] = { 0.33333334f, 0.5f, 0.5f, 1.0f, 0.8f, 0.0f, 0.0f, 0.0f };

    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR (item.p[i], params[i], 1e-6f) << i;

    // Changing the type to reverb must also drop the shaper's points.
    resetSynthEffectItem (item, toInt (SynthEffectType::reverb));
    EXPECT_TRUE (item.curve.empty());
}
