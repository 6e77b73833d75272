/*
 * Checks how sample data becomes a band-limited wavetable and how that table is read back. Known
 * sines go through Wavetable::fromSamples, and the cases then measure peaks and harmonic
 * amplitudes of the full-band frame and of each mip level. The reading cases take values by phase,
 * level and morph position and compare them with the sine they came from. The FFT is first
 * compared with the framework's own.
 */
#include "engine/instruments/InstrumentTestHelpers.h"

#include "engine/dsp/Fft.h"
#include "engine/dsp/Wavetable.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <limits>

using namespace velmora::engine;

using namespace instrumenttests;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace wavetabletest
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr int frameSize = Wavetable::frameSize;

/** One cycle of sin(2 pi h x) for each frame harmonic in harmonics (one frame each). */
std::vector<float> sineFrames (const std::vector<int>& harmonics)
{
    // The frames follow one another in one flat vector, which fromSamples splits again: { 1, 2 }
    // gives frameSize samples of harmonic 1, then frameSize samples of harmonic 2.
    std::vector<float> samples;

    for (int h : harmonics)
        for (int n = 0; n < frameSize; ++n)
            samples.push_back ((float) std::sin (twoPi * h * n / frameSize));

    return samples;
}
} // namespace

TEST (OwnFft, MatchesTheFrameworkTransformAndInvertsExactly)
{
    std::vector<std::complex<double>> data (1024);
    juce::Random random (7);

    for (auto& bin : data)
        bin = { random.nextDouble() - 0.5, random.nextDouble() - 0.5 };

    const auto original = data;

    std::vector<juce::dsp::Complex<float>> in (data.size()), out (data.size());

    for (size_t i = 0; i < data.size(); ++i)
        in[i] = { (float) data[i].real(), (float) data[i].imag() };

    // Order 10 means 2^10 = 1024 points, the size of data. The framework's transform works in
    // floats, hence the loose 1e-3 below; the round trip in doubles is held to 1e-12.
    juce::dsp::FFT (10).perform (in.data(), out.data(), false);
    const Fft fft (10);
    fft.perform (data.data(), false);

    for (size_t i = 0; i < data.size(); ++i)
    {
        EXPECT_NEAR (data[i].real(), out[i].real(), 1e-3);
        EXPECT_NEAR (data[i].imag(), out[i].imag(), 1e-3);
    }

    // The inverse does not scale: forward and back multiply each bin by the 1024 points, so the
    // check divides by the size before comparing.
    fft.perform (data.data(), true);

    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_NEAR (std::abs (data[i] / (double) data.size() - original[i]), 0.0, 1e-12);
}

TEST (WavetableConstruction, NewTableIsOneSilentFrameWithoutFullBandFrames)
{
    Wavetable table;
    EXPECT_TRUE (table.name.isEmpty());
    EXPECT_EQ (table.getNumFrames(), 1);
    EXPECT_EQ (table.getRawFrame (0), nullptr);
    // The levels of a frame lie back to back, so one run from level 0 covers them all.
    EXPECT_EQ (peakOf (table.getLevel (0, 0), frameSize * Wavetable::numLevels), 0.0f);
}

struct FrameCountCase
{
    size_t numSamples;
    int frames;
};

class WavetableFrameCount : public ::testing::TestWithParam<FrameCountCase>
{
};

TEST_P (WavetableFrameCount, SplitsSamplesIntoWholeFramesWithinLimits)
{
    const auto c = GetParam();
    std::vector<float> samples (c.numSamples);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (float) std::sin (twoPi * (double) i / frameSize);

    const auto table = Wavetable::fromSamples (samples, "t");
    EXPECT_EQ (table.getNumFrames(), c.frames);
    EXPECT_EQ (table.rawFrames.size(), (size_t) c.frames * frameSize);
    EXPECT_EQ (table.name, "t");
}

// With frames of 2048 samples, an empty or short input still gives one frame. 3000 samples hold
// one whole frame and the other 952 are dropped. 600000 samples would make 292 whole frames, which
// shows the cap of 256.
INSTANTIATE_TEST_SUITE_P (Cases, WavetableFrameCount,
                          ::testing::Values (FrameCountCase { 0, 1 }, FrameCountCase { 1000, 1 },
                                             FrameCountCase { 2048, 1 }, FrameCountCase { 3000, 1 },
                                             FrameCountCase { 4096, 2 }, FrameCountCase { 600000, 256 }));

TEST (WavetableFromSamples, ShortInputIsPaddedWithZeros)
{
    // 1000 samples of a constant: the frame is a 1000-sample pulse, whose spectrum has no zeros where
    // a full-length constant would have only DC (which is dropped).
    const std::vector<float> samples (1000, 1.0f);
    // A pulse of 1000 ones in 2048 samples has a first harmonic of 2/pi * sin(pi * 1000 / 2048),
    // about 0.64, well above the 0.1 asked for. Input stretched or repeated to fill the frame
    // would be constant and have none.
    const auto table = Wavetable::fromSamples (samples, {});
    const auto amplitudes = harmonicAmplitudes (table.getRawFrame (0));
    EXPECT_GT (amplitudes[1], 0.1);
    EXPECT_NEAR (amplitudes[0], 0.0, 1e-6) << "DC is always dropped";
}

TEST (WavetableLevels, HarmonicAboveALevelLimitIsOnlyInTheFullBandFrame)
{
    // Level 0 keeps harmonics up to 256, so harmonic 300 is missing from all levels and only the
    // full-band frame can hold it.
    const auto table = Wavetable::fromSamples (sineFrames ({ 300 }), {});
    const auto raw = harmonicAmplitudes (table.getRawFrame (0));
    EXPECT_NEAR (raw[300], 1.0, 1e-3) << "level 0 holds only rounding noise: it must not be normalised up";

    for (int level = 0; level < Wavetable::numLevels; ++level)
        EXPECT_LT (peakOf (table.getLevel (0, level), frameSize), 1e-5f) << "level " << level;
}

TEST (WavetableLevels, EachLevelKeepsExactlyTheHarmonicsBelowItsLimit)
{
    // A saw-like sum of harmonics 1..1023; level l must keep 1 .. 256 >> l and nothing above.
    std::vector<float> samples ((size_t) frameSize);

    for (int n = 0; n < frameSize; ++n)
        for (int h = 1; h < 1024; ++h)
            samples[(size_t) n] += (float) (std::sin (twoPi * h * n / frameSize) / h);

    const auto table = Wavetable::fromSamples (samples, {});

    for (int level = 0; level < Wavetable::numLevels; ++level)
    {
        const int limit = 256 >> level;
        const auto amplitudes = harmonicAmplitudes (table.getLevel (0, level));
        // Normalisation scales the whole table, so the amplitudes are compared with the
        // fundamental and not with fixed values. Harmonic h went in at 1/h, so its amplitude times
        // h must give the fundamental again: at level 3 the limit is 32 and amplitudes[32] * 32 is
        // checked.
        const double fundamental = amplitudes[1];

        EXPECT_GT (fundamental, 0.1) << "level " << level;
        EXPECT_NEAR (amplitudes[(size_t) limit] * limit, fundamental, fundamental * 1e-3) << "level " << level;
        EXPECT_LT (largestAmplitude (amplitudes, limit + 1, 1024), fundamental * 1e-5) << "level " << level;
    }
}

TEST (WavetableNormalisation, LevelZeroPeaksAtOneAcrossTheWholeTable)
{
    auto samples = sineFrames ({ 1, 2 });

    for (size_t i = 0; i < (size_t) frameSize; ++i)
        samples[i] *= 0.25f; // the quiet first frame stays quieter than the second

    // One gain serves the whole table. A gain for each frame would lift the first frame from 0.25
    // to 1 and lose the loudness steps between frames.
    const auto table = Wavetable::fromSamples (samples, {});
    EXPECT_NEAR (peakOf (table.getLevel (1, 0), frameSize), 1.0f, 1e-5f);
    EXPECT_NEAR (peakOf (table.getLevel (0, 0), frameSize), 0.25f, 1e-5f);
}

TEST (WavetableNormalisation, SilentOrNonFiniteInputGivesASilentTable)
{
    std::vector<float> samples ((size_t) frameSize, 0.0f);
    // One NaN or infinity that reached the transform would spread to all bins, so bad samples have
    // to be dealt with before it. The rest of the input is zero, so any sound in the result would
    // come from these two.
    samples[10] = std::numeric_limits<float>::quiet_NaN();
    samples[20] = std::numeric_limits<float>::infinity();

    const auto table = Wavetable::fromSamples (samples, {});
    EXPECT_TRUE (allFinite (table.getLevel (0, 0), frameSize * Wavetable::numLevels));
    EXPECT_EQ (peakOf (table.getLevel (0, 0), frameSize * Wavetable::numLevels), 0.0f);
    EXPECT_EQ (peakOf (table.getRawFrame (0), frameSize), 0.0f);
}

// The increment is in cycles per sample, so 0.5 / h is the increment at which harmonic h reaches
// Nyquist.
struct MipCase
{
    double increment;
    int level;
};

class MipLevelChoice : public ::testing::TestWithParam<MipCase>
{
};

TEST_P (MipLevelChoice, KeepsEveryHarmonicBelowNyquist)
{
    EXPECT_EQ (mipLevelFor (GetParam().increment), GetParam().level);
}

// Level l holds harmonics up to 256 >> l. At 0.5 / 200 only 200 harmonics fit, so level 0 with 256
// is too rich and level 1 with 128 is chosen; 0.01 leaves room for 50, hence level 3 with 32.
// Exactly 0.5 / 256 still gets level 0. Zero, negative and NaN increments give level 0, and
// infinity the last level.
INSTANTIATE_TEST_SUITE_P (Cases, MipLevelChoice,
                          ::testing::Values (MipCase { 0.0, 0 }, MipCase { -1.0, 0 }, MipCase { 0.5 / 300.0, 0 },
                                             MipCase { 0.5 / 256.0, 0 }, MipCase { 0.5 / 200.0, 1 },
                                             MipCase { 0.5 / 100.0, 2 }, MipCase { 0.01, 3 }, MipCase { 0.5 / 3.0, 7 },
                                             MipCase { std::numeric_limits<double>::quiet_NaN(), 0 },
                                             MipCase { std::numeric_limits<double>::infinity(), 7 }));

TEST (WavetableRead, InterpolatesCubicallyAndMorphsBetweenFrames)
{
    auto samples = sineFrames ({ 1, 1, 1 });

    // The integer division makes the gain a step: it is constant within a frame and rises by 1 at
    // each frame boundary.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] *= (float) (1 + i / frameSize); // frames of amplitude 1, 2, 3

    const auto table = Wavetable::fromSamples (samples, {});

    // A quarter cycle is the peak; frame amplitudes are 1/3, 2/3 and 1 after normalisation.
    EXPECT_NEAR (table.read (0.25, 0, 0.0), 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR (table.read (0.25, 0, 0.5), 2.0f / 3.0f, 1e-4f) << "position 0.5 of three frames is frame 1";
    // Position 0.75 of three frames is 0.75 * 2 = 1.5, halfway between 2/3 and 1, which is 5/6.
    EXPECT_NEAR (table.read (0.25, 0, 0.75), 5.0f / 6.0f, 1e-4f);
    EXPECT_NEAR (table.read (0.25, 0, 7.0), 1.0f, 1e-4f) << "positions above 1 count as 1";
    EXPECT_NEAR (table.read (0.1234, 0, 0.0), (float) std::sin (twoPi * 0.1234) / 3.0f, 1e-4f) << "between samples";
    EXPECT_NEAR (table.readFrame0 (3.25, 2), 1.0f / 3.0f, 1e-4f) << "whole cycles are dropped";
}

TEST (WavetableRead, NonFinitePhaseOrPositionReadsSafely)
{
    const auto table = Wavetable::fromSamples (sineFrames ({ 1, 2 }), {});
    // 1e300 is finite, so a plain finite check lets it through, yet it does not fit an integer
    // type and converting it to one is undefined.
    const double bad[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 1e300 };

    for (double v : bad)
    {
        EXPECT_TRUE (std::isfinite (table.read (v, 0, 0.5)));
        EXPECT_TRUE (std::isfinite (table.read (0.3, 0, v)));
        // Levels 99 and -3 lie outside the table at either end; an index used as given would read
        // other memory.
        EXPECT_TRUE (std::isfinite (table.read (0.3, 99, 0.5)));
        EXPECT_TRUE (std::isfinite (table.readFrame0 (v, -3)));
    }
}
} // namespace wavetabletest
