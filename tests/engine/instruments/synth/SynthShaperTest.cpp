/*
 * These tests run tones through the synth's shaper one sample at a time and judge the output by
 * delay, level, harmonics and aliasing. prepareShaper builds the effect item by way of the effect
 * lists and buildSynthEffectConfig, and runShaper carries one channel state from sample to sample.
 * The tone tests measure late in the signal, past the start from an empty state. The parameterized
 * cases at the end use extreme settings and damaged samples, and ask for finite output that is not
 * silent.
 */
#include "engine/instruments/InstrumentTestHelpers.h"

#include "engine/instruments/synth/SynthEffectChains.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora::engine;

using namespace instrumenttests;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthshapertest
{
namespace
{
constexpr double rate = 48000.0;
constexpr float nanF = std::numeric_limits<float>::quiet_NaN();
constexpr float infF = std::numeric_limits<float>::infinity();

// Puts a single shaper in list 0 and overwrites all eight of its values. An empty curve means the
// item keeps the one addSynthEffectItem gave it, which is how the tests get the default curve.
PreparedSynthEffect prepareShaper (std::array<float, 8> p, CurvePointList curve = {})
{
    SynthEffectLists lists;
    addSynthEffectItem (lists, 0, toInt (SynthEffectType::shaper));
    lists.lists[0][0].p = p;

    if (! curve.empty())
        lists.lists[0][0].curve = std::move (curve);

    SynthEffectConfig config;
    buildSynthEffectConfig (config, lists);
    return config.item (0, 0);
}

// Each call starts from a fresh channel state, so results don't depend on earlier runs. The
// parameters are computed once and hold for the whole input.
std::vector<float> runShaper (const PreparedSynthEffect& item, const std::vector<float>& input)
{
    ShaperChannelState state;
    const auto params = computeShaperParams (item, nullptr);
    const float tone = SynthSmoothing::forRate (rate).tone;
    std::vector<float> out (input.size());

    for (size_t i = 0; i < input.size(); ++i)
        out[i] = processShaper (item, params, state, input[i], tone);

    return out;
}

/** Harmonic amplitudes of the last whole cycle of a 375 Hz tone at 48 kHz (128 samples a cycle),
    resampled to 2048 points.
*/
std::vector<double> harmonicsOfLastCycle (const std::vector<float>& signal)
{
    constexpr int period = 128;
    std::vector<float> cycle (2048);
    // The signal must hold at least 128 samples, as this unsigned subtraction would wrap around
    // below that.
    const size_t start = signal.size() - period;

    for (int i = 0; i < 2048; ++i)
    {
        // Sixteen points fall on each input sample: i = 17 gives pos 1.0625, so a sixteenth of the
        // way from sample 1 to sample 2. After sample 127 the cycle wraps to its own first sample.
        // With one cycle filling the frame, entry n of the result is the nth harmonic.
        const double pos = i * period / 2048.0;
        const int k = (int) pos;
        const double frac = pos - k;
        const float a = signal[start + (size_t) k];
        const float b = signal[start + (size_t) ((k + 1) % period)];
        cycle[(size_t) i] = (float) (a + (b - a) * frac);
    }

    return harmonicAmplitudes (cycle.data());
}
} // namespace

TEST (Shaper, MixZeroGivesTheInputThreeSamplesLater)
{
    const auto item = prepareShaper ({ 1.0f, 0.9f, 0.2f, 0.0f, 1.0f, 0, 0, 0 });
    const auto input = makeSine (1234.0, rate, 256, 0.9);
    const auto out = runShaper (item, input);

    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (out[i], 0.0f);

    // Compared for exact equality: at mix 0 neither the drive nor the off-centre bias and tilt may
    // touch a single bit.
    for (size_t i = 3; i < input.size(); ++i)
        ASSERT_EQ (out[i], input[i - 3]) << i;
}

TEST (Shaper, StraightCurvePassesTheSignalInStepWithTheDryPath)
{
    // 0 dB drive, no bias, flat tilt, output level 0 dB: the shaped path is the input at the same level,
    // delayed like the dry one (the anti-derivative adds a quarter of a sample).
    const auto item =
        prepareShaper ({ 0.0f, 0.5f, 0.5f, 1.0f, 0.8f, 0, 0, 0 }, { CurvePoint (0.0, -1.0), CurvePoint (1.0, 1.0) });
    const auto input = makeSine (1000.0, rate, 4800, 0.5);
    const auto out = runShaper (item, input);

    double worst = 0.0, inEnergy = 0.0, outEnergy = 0.0;

    for (size_t i = 2400; i < input.size(); ++i)
    {
        worst = std::max (worst, (double) std::abs (out[i] - input[i - 3]));
        inEnergy += (double) input[i - 3] * input[i - 3];
        outEnergy += (double) out[i] * out[i];
    }

    EXPECT_NEAR (std::sqrt (outEnergy / inEnergy), 1.0, 0.01);
    // The steepest change of the sine per sample, times 0.3 samples: about 0.0196. A lag of a
    // quarter sample costs about 0.0164 and fits, while a whole sample of misalignment would fail.
    EXPECT_LT (worst, 0.5 * 2.0 * juce::MathConstants<double>::pi * 1000.0 * 0.3 / rate);
}

TEST (Shaper, DefaultCurveWithTwelveDecibelsSaturatesSoftly)
{
    const auto item = prepareShaper ({ 1.0f / 3.0f, 0.5f, 0.5f, 1.0f, 0.8f, 0, 0, 0 });
    const auto input = makeSine (375.0, rate, 9600, 1.0);
    const auto out = runShaper (item, input);

    const float peak = peakOf (out.data() + 4800, 4800);
    EXPECT_GT (peak, 0.8f);
    EXPECT_LT (peak, 1.1f) << "the output stays near the curve's end values";

    const auto h = harmonicsOfLastCycle (out);
    EXPECT_GT (h[3], 0.05 * h[1]) << "odd harmonics appear";
    EXPECT_GT (h[5], 0.01 * h[1]);
    EXPECT_LT (h[2], 0.01 * h[1]) << "a symmetric curve adds no even harmonics";
}

TEST (Shaper, BiasAddsEvenHarmonics)
{
    // The second value moves from its neutral 0.5 to 0.8, so the tone meets the symmetric curve
    // off centre and its two halves are bent differently.
    const auto item = prepareShaper ({ 1.0f / 3.0f, 0.8f, 0.5f, 1.0f, 0.8f, 0, 0, 0 });
    const auto h = harmonicsOfLastCycle (runShaper (item, makeSine (375.0, rate, 9600, 0.8)));
    EXPECT_GT (h[2], 0.03 * h[1]);
}

TEST (Shaper, AntiAliasingKeepsFoldedHarmonicsLow)
{
    // A hard clipper driven hard by a 5 kHz tone. Harmonics above Nyquist fold back between the true
    // ones (multiples of 5 kHz); the twice-rate anti-derivative path keeps them far below the fundamental.
    const auto item =
        prepareShaper ({ 1.0f, 0.5f, 0.5f, 1.0f, 0.8f, 0, 0, 0 }, { CurvePoint (0.0, -1.0), CurvePoint (0.45, -1.0),
                                                                    CurvePoint (0.55, 1.0), CurvePoint (1.0, 1.0) });
    constexpr int size = 2048;
    const double hz = 5000.0;
    const auto out = runShaper (item, makeSine (hz, rate, 3 * size, 0.9));

    // Spectrum of the last 2048 samples with a Hann window.
    std::vector<float> windowed (size);

    // 5 kHz makes about 213.3 cycles in 2048 samples. Without the window, the cut at the frame's
    // ends would leak across the spectrum and pass for aliasing.
    for (int i = 0; i < size; ++i)
        windowed[(size_t) i] = out[(size_t) (2 * size + i)]
                               * (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / size));

    const auto spectrum = harmonicAmplitudes (windowed.data());
    const double binHz = rate / size;
    double fundamental = 0.0, worstAlias = 0.0;

    for (size_t k = 1; k < spectrum.size(); ++k)
    {
        const double f = k * binHz;
        // The 7th harmonic, 35 kHz, folds to 13 kHz at this rate. Its nearest multiple is 15 kHz,
        // 2 kHz away and far beyond the four bins (about 94 Hz) left around true harmonics, so it
        // counts as an alias.
        const double nearestHarmonic = std::round (f / hz) * hz;

        if (std::abs (f - hz) < 3 * binHz)
            fundamental = std::max (fundamental, spectrum[k]);
        else if (std::abs (f - nearestHarmonic) > 4 * binHz && f < 18000.0)
            worstAlias = std::max (worstAlias, spectrum[k]);
    }

    EXPECT_LT (20.0 * std::log10 (worstAlias / fundamental), -30.0);
}

//==============================================================================
struct ShaperExtremeCase
{
    // Shown in failure messages only. The test names are built from the index, because GoogleTest
    // allows no spaces in them.
    const char* name;
    std::array<float, 8> p;
    float amplitude;
};

class ShaperExtremes : public ::testing::TestWithParam<ShaperExtremeCase>
{
};

TEST_P (ShaperExtremes, StayFinite)
{
    const auto& c = GetParam();
    const auto item = prepareShaper (c.p);
    auto input = makeSine (3000.0, rate, 4800, c.amplitude);
    // The bad samples lie 100 apart, so each meets a shaper that has run on after the last one.
    // The 3.0e38 is finite but close to the float limit, where even doubling it overflows.
    input[100] = nanF;
    input[200] = infF;
    input[300] = -infF;
    input[400] = 3.0e38f;

    const auto out = runShaper (item, input);
    EXPECT_TRUE (allFinite (out.data(), (int) out.size())) << c.name;

    // After the damaged samples have passed, the shaper works again.
    EXPECT_GT (peakOf (out.data() + 2400, 2400), 0.0f) << c.name;
}

INSTANTIATE_TEST_SUITE_P (
    Settings, ShaperExtremes,
    ::testing::Values (ShaperExtremeCase { "everything up", { 1, 1, 1, 1, 1, 1, 1, 1 }, 1.0f },
                       ShaperExtremeCase { "everything down", { 0, 0, 0, 0, 0, 0, 0, 0 }, 1.0f },
                       ShaperExtremeCase { "hot input", { 1, 0.5f, 0.5f, 1, 1, 0, 0, 0 }, 1.0e6f },
                       ShaperExtremeCase { "tiny input", { 0, 0.5f, 0.5f, 1, 0.8f, 0, 0, 0 }, 1.0e-30f },
                       ShaperExtremeCase { "not numbers", { nanF, nanF, nanF, nanF, nanF, 0, 0, 0 }, 0.5f },
                       ShaperExtremeCase { "out of range", { 50, -50, 50, -50, 50, 0, 0, 0 }, 0.5f }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });
} // namespace synthshapertest
