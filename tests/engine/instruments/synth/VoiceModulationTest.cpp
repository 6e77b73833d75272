/*
 * Checks how one synth voice turns routes, settings and note input into the controls for a block.
 * Response curves and the velocity source are called directly; the block tests build a Fixture,
 * which installs its routes once, then change settings, macros or input and call run. The smoothed
 * cutoff, the LFO phase and the first-block flag live in the voice between runs, so the order of
 * noteOn and run matters. Sums for ordinary targets come back in the returned controls, while
 * effect targets fill arrays kept in the voice. The last test sends NaN and huge values down the
 * same path and requires finite results.
 */
#include "engine/instruments/synth/SynthModulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace velmora::engine;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace voicemodulationtest
{
namespace
{
constexpr double rate = 48000.0;
// NaN compares false with everything, itself included, so a plain min/max clamp may let it
// through; the tests feed it in separately from values that are merely out of range.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

SynthModRoute route (int source, int target, double depth, bool bipolar = false)
{
    SynthModRoute r;
    r.source = source;
    r.target = target;
    r.depth = depth;
    r.bipolar = bipolar;
    return r;
}

/** A voice's modulation with macro 1 at the given value and the routes given. */
struct Fixture
{
    SynthVoiceModulation modulation;
    SynthRandom random;
    SynthModulationInput input;

    // The vector is gone once the constructor returns, so tests that alter a route later edit the
    // voice's own copy in modulation.routes. Without routes the count is 0 and the pointer is not
    // meant to be read.
    explicit Fixture (std::vector<SynthModRoute> routes = {}, double macro1 = 1.0)
    {
        modulation.macros[0] = macro1;
        applyModRoutesToVoice (modulation, routes.data(), (int) routes.size());
    }

    // Repeated calls act as consecutive blocks of one voice, since modulation and random carry
    // over. The default 480 samples are 10 ms at this rate, a length the glide test relies on.
    SynthVoiceControls run (int numSamples = 480) { return modulation.processBlock (input, numSamples, rate, random); }
};

std::vector<float> squareTable()
{
    std::vector<float> table (synthCurveTableSize);

    for (int i = 0; i < synthCurveTableSize; ++i)
    {
        // Dividing by size - 1 puts the last entry exactly at x = 1, so the table spans 0 to 1
        // with both ends included.
        const double x = (double) i / (synthCurveTableSize - 1);
        table[(size_t) i] = (float) (x * x);
    }

    return table;
}
} // namespace

//==============================================================================
struct ResponseCase
{
    // Shown in failure messages only. GoogleTest accepts just letters, digits and underscores in
    // generated test names, so the suite is named by case index instead.
    const char* name;
    bool withTable;
    double x, power, expected;
};

class ResponseCurves : public ::testing::TestWithParam<ResponseCase>
{
};

TEST_P (ResponseCurves, UseTheTableOrThePower)
{
    const auto& c = GetParam();
    const auto table = squareTable();
    // The slot holds a bare pointer into the vector, so the table is declared first and outlives
    // it. A null pointer selects the power curve.
    SynthCurveTableSlot slot { c.withTable ? table.data() : nullptr };

    SynthVoiceModulation modulation;
    modulation.responseTables[toIndex (SynthResponseIndex::pressure)] = &slot;
    EXPECT_NEAR (modulation.responseCurve (toIndex (SynthResponseIndex::pressure), c.x, c.power), c.expected, 1.0e-5)
        << c.name;
}

INSTANTIATE_TEST_SUITE_P (Table, ResponseCurves,
                          ::testing::Values (ResponseCase { "linear", false, 0.3, 1.0, 0.3 },
                                             ResponseCase { "power 2", false, 0.5, 2.0, 0.25 },
                                             ResponseCase { "power 0.5", false, 0.25, 0.5, 0.5 },
                                             ResponseCase { "x clamped high", false, 3.0, 2.0, 1.0 },
                                             ResponseCase { "x clamped low", false, -1.0, 0.5, 0.0 },
                                             ResponseCase { "x not a number", false, notANumber, 2.0, 0.0 },
                                             ResponseCase { "power not a number", false, 0.4, notANumber, 0.4 },
                                             ResponseCase { "table wins over power", true, 0.5, 3.0, 0.25 },
                                             ResponseCase { "table between entries", true, 0.3, 1.0, 0.09 }),
                          [] (const auto& info) { return "case" + std::to_string (info.index); });

TEST (ResponseCurve, WithoutASlotOrOutsideTheIndexesIsThePowerCurve)
{
    SynthVoiceModulation modulation;
    // With no slot set, the power applies: 0.5 squared is 0.25. The index 9 below gives back x
    // itself, 0.5, without applying the power.
    EXPECT_NEAR (modulation.responseCurve (toIndex (SynthResponseIndex::slide), 0.5, 2.0), 0.25, 1.0e-12);
    EXPECT_NEAR (modulation.responseCurve (9, 0.5, 2.0), 0.5, 1.0e-12);
}

TEST (VelocitySource, FollowsTheVelocityAmount)
{
    SynthVoiceModulation modulation;
    modulation.settings.velocityCurvePower = 2.0;
    modulation.settings.velocityAmount = 1.0;
    EXPECT_NEAR (modulation.velocitySource (0.5), 0.25, 1.0e-12);

    modulation.settings.velocityAmount = 0.5;
    // The amount blends between a constant 1 and the curved velocity: 1 - (1 - curved) * amount.
    // Velocity 0.5 with power 2 curves to 0.25, so half the amount gives 1 - 0.75 * 0.5 = 0.625.
    EXPECT_NEAR (modulation.velocitySource (0.5), 1.0 - 0.75 * 0.5, 1.0e-12);

    modulation.settings.velocityAmount = 0.0;
    EXPECT_EQ (modulation.velocitySource (0.0), 1.0) << "amount 0 makes the source a constant 1";
    EXPECT_EQ (modulation.velocitySource (1.0), 1.0);
}

//==============================================================================
struct TargetCase
{
    int target;
    double expectedSum;
};

class RouteScaling : public ::testing::TestWithParam<TargetCase>
{
};

TEST_P (RouteScaling, ScalesDepthTimesValueByItsTarget)
{
    const auto c = GetParam();
    Fixture f ({ route (toIndex (ModSource::macro1), c.target, 0.5) }, 0.5); // 0.25 before scaling
    const auto controls = f.run();
    EXPECT_NEAR (controls.sum (c.target), c.expectedSum, 1.0e-12) << "target " << c.target;
}

// Sums are in the target's own unit, so the same 0.25 is multiplied by 10 for cutoff (octaves),
// 100 for detune, 48 for pitch, 2 for level (octaves) and 1 for the others listed. Changing a
// factor changes how far every stored depth reaches.
INSTANTIATE_TEST_SUITE_P (Targets, RouteScaling,
                          ::testing::Values (TargetCase { toIndex (ModTarget::cutoff), 2.5 },
                                             TargetCase { toIndex (ModTarget::resonance), 0.25 },
                                             TargetCase { toIndex (ModTarget::oscADetune), 25.0 },
                                             TargetCase { toIndex (ModTarget::level), 0.5 },
                                             TargetCase { toIndex (ModTarget::oscBDetune), 25.0 },
                                             TargetCase { toIndex (ModTarget::oscAPitch), 12.0 },
                                             TargetCase { toIndex (ModTarget::oscBPitch), 12.0 },
                                             TargetCase { toIndex (ModTarget::noisePan), 0.25 },
                                             TargetCase { toIndex (ModTarget::oscBCross), 0.25 }));

// Macro 1 is 1 and gives 0.25, macro 2 at 0.5 gives 0.5 * 0.5 = 0.25, and the envelope at 0.1 with
// depth -1 takes 0.1 away, leaving 0.4. The disabled route would add a full 1.0 if it were
// counted.
TEST (Routes, SumEveryEnabledRouteToATarget)
{
    auto disabled = route (toIndex (ModSource::macro1), toIndex (ModTarget::drive), 1.0);
    disabled.enabled = false;
    Fixture f ({ route (toIndex (ModSource::macro1), toIndex (ModTarget::drive), 0.25),
                 route (toIndex (ModSource::macro2), toIndex (ModTarget::drive), 0.5), disabled,
                 route (toIndex (ModSource::ampEnv), toIndex (ModTarget::drive), -1.0) });
    f.modulation.macros[1] = 0.5;
    f.input.ampEnvLevel = 0.1;

    EXPECT_NEAR (f.run().sum (toIndex (ModTarget::drive)), 0.25 + 0.25 - 0.1, 1.0e-12);
}

TEST (Routes, BipolarSourceAtHalfContributesNothing)
{
    Fixture f ({ route (toIndex (ModSource::macro1), toIndex (ModTarget::filterMix), 1.0, true) }, 0.5);
    EXPECT_EQ (f.run().sum (toIndex (ModTarget::filterMix)), 0.0);

    f.modulation.macros[0] = 0.0;
    EXPECT_EQ (f.run().sum (toIndex (ModTarget::filterMix)), -1.0);
}

TEST (Routes, ResponseCurveReshapesTheSource)
{
    auto shaped = route (toIndex (ModSource::macro1), toIndex (ModTarget::oscALevel), 1.0);
    shaped.hasCurve = true;

    // The curve's 33 points split 0..1 into 32 steps. Macro value 0.25 falls exactly on point 8,
    // which holds 1 - 8/32 = 0.75; this is why point 8 alone is damaged below.
    for (int k = 0; k <= 32; ++k)
        shaped.curve[(size_t) k] = 1.0f - (float) k / 32.0f; // inverted

    Fixture f ({ shaped }, 0.25);
    EXPECT_NEAR (f.run().sum (toIndex (ModTarget::oscALevel)), 0.75, 1.0e-6);

    f.modulation.routes[0].curve[8] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (f.run().sum (toIndex (ModTarget::oscALevel)), 0.0) << "a damaged curve point counts as 0";
}

// The limit applies to the multiplier and not to the sum: depth 1.5 doubles to 3 octaves and is
// reported as 3.0, yet the gain stops at 2^2 = 4. Depth -10 asks for -20 octaves and is held at
// 2^-10, about 0.001. With no routes the gain is exactly 1.
TEST (Routes, LevelSumIsLimitedToTwoOctavesUpAndTenDown)
{
    Fixture up ({ route (toIndex (ModSource::macro1), toIndex (ModTarget::level), 1.5) });
    EXPECT_EQ (up.run().sum (toIndex (ModTarget::level)), 3.0);
    EXPECT_EQ (up.run().levelMultiplier, 4.0);

    Fixture down ({ route (toIndex (ModSource::macro1), toIndex (ModTarget::level), -10.0) });
    EXPECT_EQ (down.run().levelMultiplier, std::pow (2.0, -10.0));

    Fixture none;
    EXPECT_EQ (none.run().levelMultiplier, 1.0);
}

// Each sum is added to its setting and the result is then limited: 0.5 + 0.8 stops at 1 for
// resonance, 0.5 - 0.9 at 0 for drive, 0.5 + 3.0 at 1 for the filter mix. Pan has its upper bound
// at 1 too.
TEST (Routes, ClampFilterSettingsAndPan)
{
    Fixture f ({ route (toIndex (ModSource::macro1), toIndex (ModTarget::resonance), 0.8),
                 route (toIndex (ModSource::macro1), toIndex (ModTarget::drive), -0.9),
                 route (toIndex (ModSource::macro1), toIndex (ModTarget::filterMix), 3.0),
                 route (toIndex (ModSource::macro1), toIndex (ModTarget::voicePan), 5.0) });
    f.modulation.settings.resonanceSetting = 0.5;
    f.modulation.settings.driveSetting = 0.5;
    f.modulation.settings.filterMix = 0.5;

    const auto controls = f.run();
    EXPECT_EQ (controls.resonance, 1.0);
    EXPECT_EQ (controls.drive, 0.0);
    EXPECT_EQ (controls.filterMix, 1.0);
    EXPECT_EQ (controls.pan, 1.0);
}

TEST (Routes, UnisonOffsetsComeFromTheirTargets)
{
    Fixture f ({ route (toIndex (ModSource::macro1), toIndex (ModTarget::oscADetune), 0.1),
                 route (toIndex (ModSource::macro1), toIndex (ModTarget::oscBBlend), 0.2),
                 route (toIndex (ModSource::macro1), toIndex (ModTarget::oscBWidth), -0.3) });
    const auto controls = f.run();
    // Index 0 is oscillator A and 1 is B. Detune carries its factor of 100, so depth 0.1 becomes
    // 10, while blend and width stay unscaled.
    EXPECT_NEAR (controls.detuneOffset[0], 10.0, 1.0e-12);
    EXPECT_EQ (controls.blendOffset[0], 0.0);
    EXPECT_NEAR (controls.blendOffset[1], 0.2, 1.0e-12);
    EXPECT_NEAR (controls.widthOffset[1], -0.3, 1.0e-12);

    // unisonMoved takes an oscillator index and earlier detune, blend and width values, and
    // ignores tiny differences. A detune change of 0.0005 is ignored and 0.002 counts; for blend,
    // 0.00011 counts, while 0.00005 in both blend and width does not.
    EXPECT_FALSE (controls.unisonMoved (0, 10.0005, 0.0, 0.0));
    EXPECT_TRUE (controls.unisonMoved (0, 10.002, 0.0, 0.0));
    EXPECT_TRUE (controls.unisonMoved (1, 0.0, 0.20011, -0.3));
    EXPECT_FALSE (controls.unisonMoved (1, 0.0, 0.20005, -0.30005));
}

// Without such a route the voice pan is base plus note pan: -0.25 + 1.0 = 0.75. Once the pan
// source feeds a pan target, even just the sub's, the note pan leaves the voice pan, which falls
// back to -0.25, and acts through the route instead: 1.0 * 0.5.
TEST (Routes, PanSourceOnAPanTargetReplacesTheNotePan)
{
    Fixture plain;
    plain.input.pan = 1.0;
    plain.modulation.settings.basePan = -0.25;
    EXPECT_NEAR (plain.run().pan, 0.75, 1.0e-12);
    EXPECT_FALSE (plain.modulation.panRouted);

    Fixture routed ({ route (toIndex (ModSource::pan), toIndex (ModTarget::subPan), 0.5) });
    routed.input.pan = 1.0;
    routed.modulation.settings.basePan = -0.25;
    const auto controls = routed.run();
    EXPECT_TRUE (routed.modulation.panRouted);
    EXPECT_NEAR (controls.pan, -0.25, 1.0e-12);
    EXPECT_NEAR (controls.sum (toIndex (ModTarget::subPan)), 0.5, 1.0e-12);
}

TEST (Routes, TargetsOutsideTheTableDoNothing)
{
    // 28, 40 and 63 lie below the first effect target, 64, and 160 is one past the last, 159. None
    // of them may write a sum or mark effects as modulated, and without that mark
    // getEffectModulation returns null.
    for (int target : { 28, 40, 63, 160, 1000, -1 })
    {
        Fixture f ({ route (toIndex (ModSource::macro1), target, 1.0) });
        const auto controls = f.run();

        for (double sum : controls.sums)
            ASSERT_EQ (sum, 0.0) << target;

        EXPECT_FALSE (f.modulation.effectModulated) << target;
        EXPECT_EQ (f.modulation.getEffectModulation (0), nullptr);
    }
}

TEST (Routes, OnlyTheFirstSixteenAreCopied)
{
    std::vector<SynthModRoute> routes (20, route (toIndex (ModSource::macro1), toIndex (ModTarget::subLevel), 0.1));
    // Placed past the sixteenth route, this one must not even set the filter envelope flag. The
    // sixteen kept routes add up to 16 * 0.1 = 1.6.
    routes[17] = route (toIndex (ModSource::filterEnv), toIndex (ModTarget::cutoff), 1.0);
    Fixture f (routes);
    EXPECT_EQ (f.modulation.routeCount, 16);
    EXPECT_FALSE (f.modulation.usesFilterEnvSource);
    EXPECT_NEAR (f.run().sum (toIndex (ModTarget::subLevel)), 1.6, 1.0e-12);

    // A null pointer clears the routes whatever count comes with it.
    applyModRoutesToVoice (f.modulation, nullptr, 5);
    EXPECT_EQ (f.modulation.routeCount, 0);
}

TEST (Routes, EvenADisabledFilterEnvelopeRouteKeepsTheEnvelopeRunning)
{
    auto r = route (toIndex (ModSource::filterEnv), toIndex (ModTarget::cutoff), 1.0);
    r.enabled = false;
    Fixture f ({ r });
    EXPECT_TRUE (f.modulation.usesFilterEnvSource);

    // Source 42 matches no known source and falls back to the filter envelope, so the flag has to
    // be set for it as well: 0.3 * depth 1 * 10 octaves = 3.0.
    Fixture unknownSource ({ route (42, toIndex (ModTarget::cutoff), 1.0) });
    EXPECT_TRUE (unknownSource.modulation.usesFilterEnvSource) << "unknown sources read the filter envelope";
    unknownSource.input.filterEnvLevel = 0.3;
    EXPECT_NEAR (unknownSource.run().sum (toIndex (ModTarget::cutoff)), 3.0, 1.0e-12);
}

TEST (Routes, ReadTheLfosOfThisBlock)
{
    Fixture f ({ route (toIndex (ModSource::lfo2), toIndex (ModTarget::noiseLevel), 1.0) });
    auto& lfo = f.modulation.lfos[1];
    lfo.shape = toInt (SynthLfoShape::rampUp);
    lfo.retrigger = true;
    lfo.startPhase = 0.4;
    // noteOn comes after the LFO setup because retriggering loads the start phase. A rising ramp's
    // value equals its phase, so the first block reads 0.4, the phase at its start and not one
    // advanced by 480 samples.
    f.modulation.noteOn (true, f.random);

    EXPECT_NEAR (f.run().sum (toIndex (ModTarget::noiseLevel)), 0.4, 1.0e-12);
}

//==============================================================================
struct EffectTargetCase
{
    int list, item, parameter, target;
};

class EffectTargets : public ::testing::TestWithParam<EffectTargetCase>
{
};

// Parameters 0 to 3 encode as 64 + 24 * list + 4 * item + parameter. Parameters 4 to 7 sit in a
// second range, 112 + 24 * list + 4 * item + (parameter - 4), so list 1, item 3, parameter 6 gives
// 112 + 24 + 12 + 2 = 150. Two lists of six items fill 64 to 159 without gaps.
TEST_P (EffectTargets, EncodeAndDecode)
{
    const auto c = GetParam();
    EXPECT_EQ (synthEffectModTarget (c.list, c.item, c.parameter), c.target);

    int list = -1, item = -1, parameter = -1;
    ASSERT_TRUE (decodeSynthEffectModTarget (c.target, list, item, parameter));
    EXPECT_EQ (list, c.list);
    EXPECT_EQ (item, c.item);
    EXPECT_EQ (parameter, c.parameter);
}

INSTANTIATE_TEST_SUITE_P (Table, EffectTargets,
                          ::testing::Values (EffectTargetCase { 0, 0, 0, 64 }, EffectTargetCase { 0, 0, 3, 67 },
                                             EffectTargetCase { 0, 1, 0, 68 }, EffectTargetCase { 1, 0, 0, 88 },
                                             EffectTargetCase { 1, 5, 3, 111 }, EffectTargetCase { 0, 0, 4, 112 },
                                             EffectTargetCase { 1, 3, 6, 112 + 24 + 12 + 2 },
                                             EffectTargetCase { 1, 5, 7, 159 }));

TEST (EffectTargetsRange, RejectsOtherTargets)
{
    int l, k, p;
    EXPECT_FALSE (decodeSynthEffectModTarget (63, l, k, p));
    EXPECT_FALSE (decodeSynthEffectModTarget (160, l, k, p));
}

TEST (Routes, EffectTargetsFillTheVoicesEffectModulation)
{
    Fixture f ({ route (toIndex (ModSource::macro1), synthEffectModTarget (1, 2, 6), 0.5),
                 route (toIndex (ModSource::macro1), synthEffectModTarget (1, 2, 6), 0.25),
                 route (toIndex (ModSource::macro1), synthEffectModTarget (0, 0, 1), -0.5) });
    f.run();

    ASSERT_TRUE (f.modulation.effectModulated);
    const auto* list1 = f.modulation.getEffectModulation (1);
    ASSERT_NE (list1, nullptr);
    // Values lie item by item, numSynthEffectParams apart, so item 2, parameter 6 is at 2 *
    // numSynthEffectParams + 6. Both routes to it add up, 0.5 + 0.25, with no scaling by target.
    EXPECT_FLOAT_EQ ((*list1)[2 * numSynthEffectParams + 6], 0.75f);
    EXPECT_FLOAT_EQ ((*f.modulation.getEffectModulation (0))[1], -0.5f);

    // Only the count is cleared; the old sums are still in the array, so the next block has to
    // zero them. The array is then read directly, because the getter gives null when nothing is
    // modulated.
    f.modulation.routeCount = 0;
    f.run();
    EXPECT_FALSE (f.modulation.effectModulated) << "the values are worked out again every block";
    EXPECT_EQ (f.modulation.effectModulation[1][2 * numSynthEffectParams + 6], 0.0f);
}

//==============================================================================
TEST (Cutoff, FollowsKeyExpressionAndEnvelope)
{
    Fixture f;
    auto& s = f.modulation.settings;
    s.baseCutoff = 500.0;
    s.keyTrack = 1.0;
    s.pressureToCutoff = 0.5;
    s.velocityToCutoff = 1.0;
    s.velocityAmount = 0.0; // the velocity term then adds the whole velocityToCutoff
    f.input.filterEnabled = true;
    f.input.pitch = 72.0;
    f.input.pressure = 1.0;
    f.input.velocity = 0.1;
    f.input.filterEnvAmount = -2.0;
    f.input.filterEnvLevel = 0.5;
    f.modulation.noteOn (true, f.random);

    // octaves: 1 (key) + 1 (pressure) + 1 (velocity) - 1 (envelope) = 2
    const auto controls = f.run();
    ASSERT_TRUE (controls.hasCutoff);
    EXPECT_NEAR (controls.cutoff, 2000.0, 1.0e-9);

    f.input.filterEnabled = false;
    EXPECT_FALSE (f.run().hasCutoff);
}

TEST (Cutoff, JumpsOnTheFirstBlockAndGlidesAfterwards)
{
    Fixture f ({ route (toIndex (ModSource::macro1), toIndex (ModTarget::cutoff), 0.1) }); // +1 octave
    f.modulation.settings.baseCutoff = 1000.0;
    f.input.filterEnabled = true;
    f.modulation.noteOn (true, f.random);

    EXPECT_NEAR (f.run().cutoff, 2000.0, 1.0e-9);

    f.modulation.macros[0] = 0.0; // target back to 1000 Hz
    // Smoothing is a one-pole glide with a 15 ms time constant, applied once per block. For 10 ms,
    // k = 1 - e^(-2/3), about 0.487, so the cutoff falls from 2000 to about 1513 Hz instead of
    // jumping to 1000.
    const double k = 1.0 - std::exp (-480.0 / (0.015 * rate));
    EXPECT_NEAR (f.run().cutoff, 2000.0 + (1000.0 - 2000.0) * k, 1.0e-9);

    f.modulation.noteOn (false, f.random);
    EXPECT_EQ (f.modulation.cutoffSmoothed, 1000.0) << "a soft retrigger restarts from the base cutoff";
    EXPECT_FALSE (f.modulation.firstBlock);
}

// Depth 100 asks for 1000 octaves either way. The bounds are reached exactly in the first block
// without a noteOn, so a new voice also starts by jumping, not gliding.
TEST (Cutoff, StaysWithinTheAudibleRange)
{
    Fixture up ({ route (toIndex (ModSource::macro1), toIndex (ModTarget::cutoff), 100.0) });
    up.input.filterEnabled = true;
    EXPECT_EQ (up.run().cutoff, 20000.0);

    Fixture down ({ route (toIndex (ModSource::macro1), toIndex (ModTarget::cutoff), -100.0) });
    down.input.filterEnabled = true;
    EXPECT_EQ (down.run().cutoff, 20.0);
}

//==============================================================================
TEST (DamagedModulation, NeverGivesNonFiniteControls)
{
    // The largest double overflows to infinity once scaled for pitch, and there are two such
    // routes. The effect depth of 1e300 fits a double but not the float it is stored in.
    auto infiniteDepth =
        route (toIndex (ModSource::macro1), toIndex (ModTarget::oscAPitch), std::numeric_limits<double>::max());
    auto nanDepth = route (toIndex (ModSource::macro1), toIndex (ModTarget::cutoff), notANumber);
    auto effect = route (toIndex (ModSource::macro1), synthEffectModTarget (0, 0, 0), 1.0e300);

    Fixture f ({ infiniteDepth, infiniteDepth, nanDepth, effect, route (-7, toIndex (ModTarget::level), 1.0),
                 route (toIndex (ModSource::macro2), toIndex (ModTarget::drive), 1.0) });
    f.modulation.macros[1] = notANumber;
    auto& s = f.modulation.settings;
    s.baseCutoff = notANumber;
    s.keyTrack = notANumber;
    s.resonanceSetting = notANumber;
    s.driveSetting = std::numeric_limits<double>::infinity();
    s.filterMix = notANumber;
    s.basePan = notANumber;
    s.velocityAmount = notANumber;
    f.modulation.cutoffSmoothed = notANumber;
    // The first block would jump and overwrite the smoothed cutoff. Clearing the flag forces the
    // glide to start from the NaN set above.
    f.modulation.firstBlock = false;
    f.input.filterEnabled = true;
    f.input.pitch = notANumber;
    f.input.velocity = notANumber;
    f.input.pan = notANumber;
    f.input.filterEnvAmount = notANumber;
    f.input.filterEnvLevel = notANumber;

    // Several blocks are run because the smoothed cutoff feeds the next block; a NaN stored once
    // would otherwise stay in the glide for good.
    for (int block = 0; block < 3; ++block)
    {
        const auto c = f.run();

        for (double sum : c.sums)
            ASSERT_TRUE (std::isfinite (sum));

        for (double v : { c.resonance, c.drive, c.filterMix, c.levelMultiplier, c.pan, c.cutoff })
            ASSERT_TRUE (std::isfinite (v));

        EXPECT_GE (c.cutoff, 20.0);
        EXPECT_LE (c.cutoff, 20000.0);

        for (float v : f.modulation.effectModulation[0])
            ASSERT_TRUE (std::isfinite (v));
    }
}
} // namespace voicemodulationtest
