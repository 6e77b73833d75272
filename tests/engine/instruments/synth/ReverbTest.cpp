/*
 * Drives FdnReverb and its DelayLine sample by sample and checks silence, decay, damping, stereo
 * width and stability. The usual order is prepare with a rate, then setParameters, then
 * processSample for every sample; before prepare the output is zero. paramsFor fills a parameter
 * set and impulseResponse records a run, while rmsOf and decibels turn recordings into levels. Two
 * parameterised suites repeat one check over several algorithms and over extreme settings. No
 * reverb is shared between tests, so a tail cannot leak from one into the next.
 */
#include "engine/instruments/InstrumentTestHelpers.h"

#include "engine/instruments/synth/FdnReverb.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora::engine;

using namespace instrumenttests;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace reverbtest
{
namespace
{
constexpr double rate = 48000.0;

// Decay is in seconds and predelay in milliseconds. The defaults give moderate damping, no
// predelay and full width, so a test names only what it depends on.
FdnReverbParams paramsFor (int algorithm, float size, float decay, float damping = 0.4f, float predelay = 0.0f,
                           float width = 1.0f)
{
    FdnReverbParams p;
    p.algorithm = algorithm;
    p.size = size;
    p.decay = decay;
    p.damping = damping;
    p.predelay = predelay;
    p.width = width;
    return p;
}

/** The wet output of an impulse at sample 0, left then right interleaved per channel. */
struct StereoSignal
{
    std::vector<float> left, right;
};

// Runs the reverb from whatever state it is in, without a reset, so an earlier tail would be mixed
// into the result. The caller must have called prepare and setParameters, otherwise both channels
// stay zero.
StereoSignal impulseResponse (FdnReverb& reverb, int numSamples, float impulseLeft = 1.0f, float impulseRight = 1.0f)
{
    StereoSignal out { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };

    for (int i = 0; i < numSamples; ++i)
        reverb.processSample (i == 0 ? impulseLeft : 0.0f, i == 0 ? impulseRight : 0.0f, out.left[(size_t) i],
                              out.right[(size_t) i]);

    return out;
}

// The range from .. from + count must lie inside x and count must be above 0. The sum is kept in
// double so that the squares of a faint tail are not lost to rounding.
double rmsOf (const std::vector<float>& x, int from, int count)
{
    double sum = 0.0;

    for (int i = from; i < from + count; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];

    return std::sqrt (sum / count);
}

// Takes an amplitude ratio, not a power ratio: 0.001 gives -60 dB.
double decibels (double ratio) { return 20.0 * std::log10 (ratio); }
} // namespace

//==============================================================================
TEST (FdnReverbDelayLine, ReadsBehindTheWritePositionWithInterpolation)
{
    FdnReverb::DelayLine line;
    EXPECT_EQ (line.readFractional (3.0), 0.0f) << "an empty line reads silence";

    // The length is rounded up to a power of two, so a request for 5 samples gives 8.
    line.resize (5);
    EXPECT_EQ (line.getLength(), 8);

    for (int i = 1; i <= 4; ++i)
        line.write ((float) i); // newest is 4

    EXPECT_FLOAT_EQ (line.readFractional (0.0), 4.0f);
    EXPECT_FLOAT_EQ (line.readFractional (1.0), 3.0f);
    // A delay of 1.25 lies between the values 3 and 2, one and two samples behind the newest: 0.75
    // * 3 + 0.25 * 2 = 2.75.
    EXPECT_FLOAT_EQ (line.readFractional (1.25), 2.75f);
    EXPECT_FLOAT_EQ (line.read (2), 2.0f);
    EXPECT_FLOAT_EQ (line.readFractional (-3.0), 4.0f) << "negative delays clamp to 0";
    // A NaN delay reads the newest sample, as a delay of 0 does, so it never becomes a buffer
    // index.
    EXPECT_FLOAT_EQ (line.readFractional (std::numeric_limits<double>::quiet_NaN()), 4.0f);
    EXPECT_TRUE (std::isfinite (line.readFractional (1.0e9))) << "delays clamp to length - 2";
}

TEST (FdnReverb, IsSilentUntilPreparedAndForSilentInput)
{
    FdnReverb reverb;
    EXPECT_FALSE (reverb.isPrepared());
    EXPECT_EQ (reverb.getSampleRate(), 48000.0);
    EXPECT_EQ (reverb.getAlgorithm(), -1);
    EXPECT_EQ (reverb.getNumLines(), 8);

    // Both start at 1 so that the zeros below prove processSample writes its outputs even while
    // unprepared.
    float l = 1.0f, r = 1.0f;
    reverb.processSample (1.0f, 1.0f, l, r);
    EXPECT_EQ (l, 0.0f);
    EXPECT_EQ (r, 0.0f);

    reverb.prepare (rate);
    // The longest tail settings of the valid range are used here, yet with no input the network
    // must produce exact zeros and no noise of its own.
    reverb.setParameters (paramsFor (3, 1.0f, 10.0f));

    for (int i = 0; i < 4800; ++i)
    {
        reverb.processSample (0.0f, 0.0f, l, r);
        ASSERT_EQ (l, 0.0f);
        ASSERT_EQ (r, 0.0f);
    }
}

TEST (FdnReverb, LowRatesArePreparedAsEightKilohertz)
{
    FdnReverb low, eight;
    low.prepare (4000.0);
    eight.prepare (8000.0);
    EXPECT_EQ (low.getSampleRate(), 8000.0);

    low.setParameters (paramsFor (2, 0.6f, 1.0f));
    eight.setParameters (paramsFor (2, 0.6f, 1.0f));

    // The two runs are compared bit for bit, so the raised rate has to reach the delay lengths and
    // gains and not just the getter.
    const auto a = impulseResponse (low, 4000);
    const auto b = impulseResponse (eight, 4000);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST (FdnReverb, LineCountFollowsTheAlgorithm)
{
    FdnReverb reverb;
    reverb.prepare (rate);

    // Algorithms outside 0 to 3 act as the nearest valid one: -4 gives the 8 lines of algorithm 0,
    // and 9 the 16 lines of algorithm 3.
    for (const auto& [algorithm, lines] : { std::pair { 0, 8 }, { 1, 8 }, { 2, 8 }, { 3, 16 }, { -4, 8 }, { 9, 16 } })
    {
        reverb.setParameters (paramsFor (algorithm, 0.5f, 2.0f));
        EXPECT_EQ (reverb.getNumLines(), lines) << "algorithm " << algorithm;
    }
}

TEST (FdnReverb, DampingSetsTheHighFrequencyDecay)
{
    FdnReverb reverb;
    reverb.prepare (rate);

    reverb.setParameters (paramsFor (1, 0.5f, 2.0f, 0.0f));
    EXPECT_NEAR (reverb.getDampingCoefficient (0), 0.0f, 1.0e-6f) << "damping 0 leaves the highs decaying as the rest";

    reverb.setParameters (paramsFor (1, 0.5f, 2.0f, 1.0f));
    const float b = reverb.getDampingCoefficient (0);
    EXPECT_GT (b, 0.1f);
    EXPECT_LE (b, 0.995f);

    // At 5 kHz the damped line loses what the shorter decay time asks for.
    const double delay = reverb.getTargetDelay (0);
    // Gain of one pass through the line such that the signal falls by 60 dB, a factor of 10^-3, in
    // the decay time of 2 s (rate * 2 samples).
    const double g = std::pow (10.0, -3.0 * delay / (rate * 2.0));
    // At full damping the highs decay in 0.08 of that time. Since 1 / 0.08 = 12.5, they lose 12.5
    // times as many decibels in a pass as the lows.
    const double h = std::pow (10.0, -3.0 * delay / (rate * 2.0 * 0.08));
    const double omega = 2.0 * juce::MathConstants<double>::pi * 5000.0 / rate;
    // Magnitude of a one-pole low-pass with coefficient b at the angular frequency omega. It has
    // to supply only h / g, because the line gain g already applies to all frequencies.
    const double response = (1.0 - b) / std::sqrt (1.0 - 2.0 * b * std::cos (omega) + (double) b * b);
    EXPECT_NEAR (response, h / g, 1.0e-4);
    EXPECT_NEAR (reverb.getLineGain (0), g, 1.0e-6);
}

TEST (FdnReverb, AlgorithmChangesJumpAndSizeChangesGlide)
{
    FdnReverb reverb;
    reverb.prepare (rate);
    reverb.setParameters (paramsFor (1, 0.0f, 2.0f));
    EXPECT_DOUBLE_EQ (reverb.getCurrentDelay (0), reverb.getTargetDelay (0)) << "the first settings jump";

    reverb.setParameters (paramsFor (1, 1.0f, 2.0f));
    const double before = reverb.getCurrentDelay (0);
    EXPECT_LT (before, reverb.getTargetDelay (0)) << "a new size glides";

    float l, r;

    // About 2880 samples, one time constant of the glide. The delays move only while samples are
    // processed, so silence has to be run through the reverb.
    for (int i = 0; i < (int) (0.06 * rate); ++i)
        reverb.processSample (0.0f, 0.0f, l, r);

    const double covered = (reverb.getCurrentDelay (0) - before) / (reverb.getTargetDelay (0) - before);
    EXPECT_NEAR (covered, 1.0 - std::exp (-1.0), 0.01) << "one 60 ms time constant";

    // The predelay changes together with the algorithm and must jump as well: 200 ms at 48 kHz is
    // 9600 samples.
    reverb.setParameters (paramsFor (2, 0.3f, 2.0f, 0.4f, 200.0f));
    EXPECT_DOUBLE_EQ (reverb.getCurrentDelay (0), reverb.getTargetDelay (0)) << "a new algorithm jumps";
    EXPECT_DOUBLE_EQ (reverb.getCurrentPredelay(), 200.0 * 0.001 * rate);
}

TEST (FdnReverb, WidthZeroGivesIdenticalChannels)
{
    FdnReverb reverb;
    reverb.prepare (rate);
    reverb.setParameters (paramsFor (1, 0.7f, 1.5f, 0.3f, 20.0f, 0.0f));

    // The channels get different impulses, so equal outputs come from the width setting and not
    // from equal input. The peak check rules out two silent channels passing as identical.
    const auto out = impulseResponse (reverb, 24000, 1.0f, -0.3f);
    EXPECT_EQ (out.left, out.right);
    EXPECT_GT (peakOf (out.left.data(), (int) out.left.size()), 0.001f);
}

TEST (FdnReverb, FullWidthDecorrelatesTheChannels)
{
    FdnReverb reverb;
    reverb.prepare (rate);
    reverb.setParameters (paramsFor (1, 0.7f, 1.5f));

    const auto out = impulseResponse (reverb, 24000);
    double cross = 0.0, ll = 0.0, rr = 0.0;

    for (size_t i = 0; i < out.left.size(); ++i)
    {
        cross += (double) out.left[i] * out.right[i];
        ll += (double) out.left[i] * out.left[i];
        rr += (double) out.right[i] * out.right[i];
    }

    // Normalised correlation: 1 means the channels are equal up to a gain, 0 means unrelated. If a
    // channel were silent, the quotient would be NaN and the comparison would fail.
    EXPECT_LT (std::abs (cross) / std::sqrt (ll * rr), 0.7);
}

TEST (FdnReverb, PredelayHoldsBackTheFirstSound)
{
    FdnReverb reverb;
    reverb.prepare (rate);
    reverb.setParameters (paramsFor (0, 0.0f, 0.5f, 0.0f, 100.0f));

    const auto out = impulseResponse (reverb, 12000);
    // 100 ms is 4800 samples. The smallest size and a short decay are chosen so that the first
    // sound follows soon after it, within the next 6000 samples.
    const int predelay = (int) (0.1 * rate);
    EXPECT_LT (peakOf (out.left.data(), predelay), 1.0e-6f);
    EXPECT_GT (peakOf (out.left.data() + predelay, 6000), 1.0e-3f);
}

//==============================================================================
struct DecayCase
{
    int algorithm;
    float decay;
};

class ReverbTail : public ::testing::TestWithParam<DecayCase>
{
};

// Compares the level of two 50 ms windows that lie one decay time apart. With a decay of 1 s they
// start at samples 19200 and 67200. The ideal drop is -60 dB; the limits of -45 and -80 leave room
// for the uneven density of a real tail. Damping is 0 so that the highs do not shorten the
// measured decay.
TEST_P (ReverbTail, FallsBySixtyDecibelsInTheDecayTime)
{
    const auto c = GetParam();
    FdnReverb reverb;
    reverb.prepare (rate);
    reverb.setParameters (paramsFor (c.algorithm, 0.5f, c.decay, 0.0f));

    const int window = (int) (0.05 * rate);
    const int start = (int) (0.4 * rate); // past the early reflections
    const int end = start + (int) (c.decay * rate);
    const auto out = impulseResponse (reverb, end + window);

    const double drop = decibels (rmsOf (out.left, end, window) / rmsOf (out.left, start, window));
    EXPECT_LT (drop, -45.0) << "algorithm " << c.algorithm;
    EXPECT_GT (drop, -80.0) << "algorithm " << c.algorithm;
}

INSTANTIATE_TEST_SUITE_P (Algorithms, ReverbTail,
                          ::testing::Values (DecayCase { 0, 1.0f }, DecayCase { 1, 1.0f }, DecayCase { 2, 1.5f },
                                             DecayCase { 3, 2.0f }));

TEST (FdnReverb, TailDiesAwayAndThePeakFollowsWithItsReleaseTime)
{
    FdnReverb reverb;
    reverb.prepare (rate);
    reverb.setParameters (paramsFor (1, 0.5f, 0.1f));

    float l, r;
    reverb.processSample (1.0f, 1.0f, l, r);

    float lastOut = 0.0f;
    float peakAt2s = 0.0f;
    // With a decay of 0.1 s, two seconds span twenty decay times. The tail is then far below the
    // peak reading, which from there on falls by its own release alone.
    const int twoSeconds = (int) (2.0 * rate);
    const int oneTimeConstant = (int) (0.15 * rate);

    for (int i = 1; i <= twoSeconds + oneTimeConstant; ++i)
    {
        reverb.processSample (0.0f, 0.0f, l, r);
        lastOut = std::max (std::abs (l), std::abs (r));

        if (i == twoSeconds)
            peakAt2s = reverb.peak();
    }

    EXPECT_LT (lastOut, 1.0e-9f) << "the tail is gone";
    ASSERT_GT (peakAt2s, 0.0f);
    // After one more time constant of 0.15 s, or 7200 samples, the reading must have dropped to 1
    // / e, about 0.368 of its earlier value.
    EXPECT_NEAR (reverb.peak() / peakAt2s, std::exp (-1.0), 0.01);
}

//==============================================================================
struct ExtremeReverbCase
{
    const char* name;
    FdnReverbParams params;
};

class ReverbExtremes : public ::testing::TestWithParam<ExtremeReverbCase>
{
};

// One second of noise charges the network, then one second of silence lets a growing feedback loop
// show itself. The channels have opposite signs, and the fixed seed makes each run repeatable.
TEST_P (ReverbExtremes, StaysFiniteAndBounded)
{
    const auto& c = GetParam();
    FdnReverb reverb;
    reverb.prepare (rate);
    reverb.setParameters (c.params);

    juce::Random random (7);
    float peak = 0.0f;

    for (int i = 0; i < (int) (2.0 * rate); ++i)
    {
        // Setting the same parameters again ten times a second must not disturb a running tail or
        // make it unstable.
        if (i % 4800 == 0)
            reverb.setParameters (c.params);

        const float in = i < (int) rate ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
        float l, r;
        reverb.processSample (in, -in, l, r);
        // The assertion stops at the first bad sample. It also has to come before the peak update,
        // since std::max can let a NaN pass unnoticed.
        ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << c.name << " at sample " << i;
        peak = std::max ({ peak, std::abs (l), std::abs (r) });
    }

    EXPECT_LT (peak, 100.0f) << c.name;
}

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinite = std::numeric_limits<float>::infinity();
} // namespace

// The test names use the index because GoogleTest accepts only letters, digits and underscores
// there; the readable name appears in the failure messages instead.
INSTANTIATE_TEST_SUITE_P (
    Settings, ReverbExtremes,
    ::testing::Values (
        ExtremeReverbCase { "smallest room", paramsFor (0, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f) },
        ExtremeReverbCase { "largest hall, longest decay", paramsFor (3, 1.0f, 30.0f, 0.0f, 500.0f, 1.0f) },
        ExtremeReverbCase { "absurd decay", paramsFor (3, 1.0f, 1.0e9f, 0.0f, 0.0f, 1.0f) },
        ExtremeReverbCase { "infinite decay", paramsFor (1, 0.5f, infinite, 0.5f, 10.0f, 1.0f) },
        ExtremeReverbCase { "full damping", paramsFor (2, 1.0f, 30.0f, 1.0f, 0.0f, 1.0f) },
        ExtremeReverbCase { "out of range", paramsFor (77, 9.0f, -4.0f, 5.0f, 1.0e6f, 3.0f) },
        ExtremeReverbCase { "negative", paramsFor (-3, -1.0f, -1.0f, -1.0f, -500.0f, -1.0f) },
        ExtremeReverbCase { "not numbers", paramsFor (1, notANumber, notANumber, notANumber, notANumber, notANumber) }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

// A NaN that entered the feedback lines would circulate for good, so the second run checks that
// the state stayed finite and that the reverb still sounds.
TEST (FdnReverb, NonFiniteInputCountsAsSilence)
{
    FdnReverb reverb;
    reverb.prepare (rate);
    reverb.setParameters (paramsFor (1, 0.5f, 2.0f));

    float l, r;
    reverb.processSample (std::numeric_limits<float>::quiet_NaN(), infinite, l, r);
    EXPECT_EQ (l, 0.0f);
    EXPECT_EQ (r, 0.0f);

    // The reverb still works afterwards.
    const auto out = impulseResponse (reverb, 24000);
    EXPECT_TRUE (allFinite (out.left.data(), (int) out.left.size()));
    EXPECT_GT (peakOf (out.left.data(), (int) out.left.size()), 0.001f);
}
} // namespace reverbtest
