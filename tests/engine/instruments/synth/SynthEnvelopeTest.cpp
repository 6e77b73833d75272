/*
 * Steps the amplitude and filter envelopes sample by sample and checks stage lengths, the levels
 * reached and how damaged settings are absorbed. The cases set the stage times, call
 * updateCoefficients to turn them into per-sample values, and then start the envelope, in that
 * order. The amplitude envelope runs through attack, hold, decay and sustain until noteOff or
 * stopFast releases it, and its step tells whether it is still sounding. The filter envelope has
 * no hold stage and releases along a different shape.
 */
#include "engine/instruments/synth/SynthEnvelopes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::engine;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthenvelopetest
{
namespace
{
constexpr double rate = 1000.0; // one sample per millisecond keeps the counts readable

/** Steps until the state changes away from the given one; -1 when it never does within the limit. */
int samplesInState (SynthAmpEnvelope& env, SynthEnvelopeState state, int limit = 100000)
{
    // Steps before it looks, so the step that leaves the stage is counted: an 8 ms attack gives 8,
    // and a stage of zero length still gives 1. Counting begins at the current position, so stages
    // must be measured in the order they run.
    for (int n = 1; n <= limit; ++n)
    {
        env.step();

        if (env.state != state)
            return n;
    }

    return -1;
}

// Times are in seconds, so 0.1 means 100 steps at this rate. Negative and non-finite values are
// passed on as they are, because coping with them is the envelope's task.
SynthAmpEnvelope makeEnvelope (double attack, double hold, double decay, double sustain, double release,
                               double curve = 5.0)
{
    SynthAmpEnvelope env;
    env.attack = attack;
    env.hold = hold;
    env.decay = decay;
    env.sustain = sustain;
    env.release = release;
    env.releaseCurve = curve;
    env.updateCoefficients (rate);
    return env;
}
} // namespace

//==============================================================================
struct StageCase
{
    const char* name;
    double attack, hold, decay, sustain;
    int attackSamples, holdSamples, decaySamplesMin, decaySamplesMax;
};

class AmpEnvelopeStages : public ::testing::TestWithParam<StageCase>
{
};

// Decay approaches sustain exponentially and, once close enough, lands on it exactly, so the level
// can be compared without a wide tolerance. The decay length is a range because rounding can move
// that crossing by a sample.
TEST_P (AmpEnvelopeStages, LastAsLongAsTheirSettings)
{
    const auto& c = GetParam();
    auto env = makeEnvelope (c.attack, c.hold, c.decay, c.sustain, 0.05);
    env.start (true);

    EXPECT_EQ (samplesInState (env, SynthEnvelopeState::attack), c.attackSamples) << c.name;
    EXPECT_EQ (env.level, 1.0);
    EXPECT_EQ (samplesInState (env, SynthEnvelopeState::hold), c.holdSamples) << c.name;

    const int decay = samplesInState (env, SynthEnvelopeState::decay);
    EXPECT_GE (decay, c.decaySamplesMin) << c.name;
    EXPECT_LE (decay, c.decaySamplesMax) << c.name;
    EXPECT_EQ (env.state, SynthEnvelopeState::sustain);
    EXPECT_DOUBLE_EQ (env.level, std::clamp (c.sustain, 0.0, 1.0));

    env.step();
    EXPECT_DOUBLE_EQ (env.level, std::clamp (c.sustain, 0.0, 1.0)) << "sustain holds";
}

// For a decay to 0 the gap starts at 1, not 0.5, and ln (2000) / ln (1000) is about 1.1, so a
// setting of 100 samples takes about 110. At full sustain there is no gap and decay ends on its
// first step.
INSTANTIATE_TEST_SUITE_P (Settings, AmpEnvelopeStages,
                          ::testing::Values (
                              // sustain 0.5: the remaining 0.5 falls below 0.0005 (-60 dB) at the decay time
                              StageCase { "8 ms attack, 5 ms hold, 100 ms decay", 0.008, 0.005, 0.1, 0.5, 8, 5, 99,
                                          101 },
                              StageCase { "instant attack and hold", 0.0, 0.0, 0.05, 0.5, 1, 1, 49, 51 },
                              StageCase { "negative times act as zero", -1.0, -2.0, -3.0, 0.5, 1, 1, 1, 2 },
                              // sustain 0: the level must reach 0.0005 from 1, a little beyond -60 dB of 0.5
                              StageCase { "decay to silence", 0.002, 0.0, 0.1, 0.0, 2, 1, 109, 111 },
                              StageCase { "sustain above 1 is full", 0.002, 0.0, 0.1, 3.0, 2, 1, 1, 1 }),
                          [] (const auto& info) { return "case" + std::to_string (info.index); });

struct ReleaseCase
{
    double curve;
    double levelAtHalfway;
};

class AmpEnvelopeRelease : public ::testing::TestWithParam<ReleaseCase>
{
};

// The level is the start level times (1 - elapsed / release)^curve. After 50 of 100 samples that
// factor is 0.5^curve: 0.5 for curve 1, 0.03125 for 5, and about 0.0039 when 50 is clamped to 8.
// NaN takes the default of 5.
TEST_P (AmpEnvelopeRelease, FollowsItsCurve)
{
    const auto c = GetParam();
    auto env = makeEnvelope (0.0, 0.0, 0.001, 0.8, 0.1, c.curve);
    env.start (true);

    // The release must begin from a settled 0.8, since the expected levels are fractions of it.
    while (env.state != SynthEnvelopeState::sustain)
        env.step();

    env.noteOff();
    EXPECT_EQ (env.releaseStartLevel, 0.8);

    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE (env.step());

    EXPECT_NEAR (env.level, 0.8 * c.levelAtHalfway, 1.0e-9);

    // The step that reaches idle returns false and is not counted.
    int remaining = 0;

    while (env.step())
        ++remaining;

    EXPECT_LE (remaining, 50);
    EXPECT_EQ (env.level, 0.0);
    EXPECT_TRUE (env.isIdle());
}

INSTANTIATE_TEST_SUITE_P (Curves, AmpEnvelopeRelease,
                          ::testing::Values (ReleaseCase { 1.0, 0.5 }, // linear
                                             ReleaseCase { 5.0, 0.03125 }, // the default falls quickly at first
                                             ReleaseCase { 0.5, std::sqrt (0.5) },
                                             ReleaseCase { 50.0, std::pow (0.5, 8.0) }, // clamped to 8
                                             ReleaseCase { std::numeric_limits<double>::quiet_NaN(), 0.03125 }));

// A 10 second release is 480000 samples at this rate, so ending in under 240 shows that the fast
// stop does not use it.
TEST (AmpEnvelope, FastStopEndsWithinAFewMilliseconds)
{
    constexpr double fastRate = 48000.0;
    SynthAmpEnvelope env;
    env.release = 10.0;
    env.updateCoefficients (fastRate);
    env.start (true);

    for (int i = 0; i < 4800; ++i)
        env.step();

    env.stopFast (true);
    EXPECT_TRUE (env.fastRelease);
    int samples = 0;

    while (env.step())
        ++samples;

    EXPECT_LT (samples, (int) (0.005 * fastRate));
    EXPECT_FALSE (env.fastRelease);
    EXPECT_TRUE (env.isIdle());

    // Stopping an envelope that is already idle leaves it idle and silent.
    env.stopFast (false);
    EXPECT_TRUE (env.isIdle());
    EXPECT_EQ (env.level, 0.0);
}

// The attack climbs 0.01 per sample, so 50 steps reach 0.5 and ten release steps bring it to about
// 0.475. A soft start goes on from there, which avoids a jump in level, while start (true) resets
// to zero.
TEST (AmpEnvelope, SoftRetriggerAttacksFromTheCurrentLevel)
{
    auto env = makeEnvelope (0.1, 0.0, 0.1, 0.5, 1.0);
    env.start (true);

    for (int i = 0; i < 50; ++i)
        env.step();

    env.noteOff();

    for (int i = 0; i < 10; ++i)
        env.step();

    const double level = env.level;
    ASSERT_GT (level, 0.0);
    env.start (false);
    env.step();
    EXPECT_NEAR (env.level, level + 0.01, 1.0e-12);

    env.start (true);
    EXPECT_EQ (env.level, 0.0);
}

TEST (AmpEnvelope, DamagedSettingsKeepTheLevelFiniteAndInRange)
{
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinite = std::numeric_limits<double>::infinity();

    for (double bad : { notANumber, infinite, -infinite })
    {
        auto env = makeEnvelope (bad, bad, bad, bad, bad, bad);
        env.start (true);

        for (int i = 0; i < 2000; ++i)
        {
            env.step();
            // The assertions leave the test at the first bad level, so one fault is not reported
            // again for later samples.
            ASSERT_TRUE (std::isfinite (env.level));
            ASSERT_GE (env.level, 0.0);
            ASSERT_LE (env.level, 1.0);

            // Releasing halfway makes the damaged release time and curve take part as well.
            if (i == 1000)
                env.noteOff();
        }
    }

    // Here the stage times are the defaults and just the sample rate is damaged.
    SynthAmpEnvelope env;
    env.updateCoefficients (notANumber);
    env.start (true);
    env.step();
    EXPECT_TRUE (std::isfinite (env.level));
}

// The coefficient is exp (-6.907755 / samples), where 6.907755 is ln (1000). Multiplying by it
// 24000 times, half a second at 48 kHz, leaves 0.001, which is -60 dB. A time of zero counts as
// one sample and so avoids a division by zero.
TEST (AmpEnvelope, CoefficientFallsSixtyDecibelsInItsTime)
{
    EXPECT_NEAR (std::pow (synthEnvelopeCoefficient (48000.0, 0.5), 24000.0), 0.001, 1.0e-6);
    EXPECT_EQ (synthEnvelopeCoefficient (48000.0, 0.0), std::exp (-6.907755));
}

//==============================================================================
TEST (FilterEnvelope, AttacksIntoDecayAndReleasesExponentially)
{
    // At this rate the attack takes 4 steps, decay is set to 50 and release to 20.
    SynthFilterEnvelope env;
    env.attack = 0.004;
    env.decay = 0.05;
    env.sustain = 0.25;
    env.release = 0.02;
    env.updateCoefficients (rate);
    env.start();

    for (int i = 0; i < 4; ++i)
        env.step();

    EXPECT_EQ (env.level, 1.0);
    EXPECT_EQ (env.state, SynthEnvelopeState::decay) << "no hold stage";

    // The gap to sustain starts at 0.75 and is still 0.00075 after 50 steps. Ten more bring it to
    // about 0.0002, close enough to settle on 0.25.
    for (int i = 0; i < 60; ++i)
        env.step();

    EXPECT_EQ (env.state, SynthEnvelopeState::sustain);
    EXPECT_EQ (env.level, 0.25);

    // Each release step multiplies the level by the same factor, about 0.708 here, so the first
    // gives about 0.177.
    env.noteOff();
    env.step();
    EXPECT_NEAR (env.level, 0.25 * std::exp (-6.907755 / 20.0), 1.0e-12);

    // Starts at 1 for the release step already taken above. The cap of 1000 ends the loop if idle
    // is never reached.
    int samples = 1;

    while (env.state != SynthEnvelopeState::idle && samples < 1000)
    {
        env.step();
        ++samples;
    }

    EXPECT_EQ (env.level, 0.0);
    EXPECT_LT (samples, 40);

    // Stopping during the attack goes straight to idle at level zero, without a release.
    env.start();
    env.step();
    env.stop();
    EXPECT_EQ (env.state, SynthEnvelopeState::idle);
    EXPECT_EQ (env.level, 0.0);
}
} // namespace synthenvelopetest
