/*
 * Checks wavetable generators by their harmonics more than by their samples. The basic shapes are
 * built as finished tables and measured at every level, each level holding half the harmonics of
 * the one before. The factory generators are checked closer to their source, as spectra or raw
 * sampled frames, with 64 frames running from one end of a sound to the other. Expected values
 * come from the closed-form series of each shape, so the tests do not depend on stored reference
 * data.
 */
#include "engine/instruments/InstrumentTestHelpers.h"

#include "engine/dsp/WavetableGenerators.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::engine;

using namespace instrumenttests;

namespace
{
constexpr int frameSize = Wavetable::frameSize;

struct BasicCase
{
    const char* name;
    std::function<Wavetable()> make;
    // The test takes the absolute value, so a series may leave out signs and phase; the
    // fundamental itself is never asked for.
    std::function<double (int)> expectedRelativeAmplitude; ///< harmonic h relative to the fundamental
};

class BasicTables : public ::testing::TestWithParam<BasicCase>
{
};

// Only level 0 must peak at 1. Amplitudes are compared as ratios to the level's own fundamental,
// so the gain of the other levels does not matter.
TEST_P (BasicTables, HaveTheirHarmonicSeriesBandLimitedPerLevelAndPeakAtOne)
{
    const auto& c = GetParam();
    const auto table = c.make();

    ASSERT_EQ (table.getNumFrames(), 1);
    EXPECT_NEAR (peakOf (table.getLevel (0, 0), frameSize), 1.0f, 1e-5f);

    for (int level = 0; level < Wavetable::numLevels; ++level)
    {
        // Level 0 keeps harmonics up to 256, level 1 up to 128, level 6 up to 4. Anything above
        // the limit would alias when that level plays higher notes, hence the check on the rest of
        // the spectrum below.
        const int limit = 256 >> level;
        const auto amplitudes = harmonicAmplitudes (table.getLevel (0, level));
        const double fundamental = amplitudes[1];
        // Stops the test here, since the ratios below divide by this value.
        ASSERT_GT (fundamental, 0.1) << c.name << " level " << level;

        for (int h = 2; h <= std::min (limit, 9); ++h)
            EXPECT_NEAR (amplitudes[(size_t) h] / fundamental, std::abs (c.expectedRelativeAmplitude (h)), 1e-4)
                << c.name << " level " << level << " harmonic " << h;

        EXPECT_LT (largestAmplitude (amplitudes, limit + 1, 1024), fundamental * 1e-5) << c.name << " level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Shapes, BasicTables,
    ::testing::Values (BasicCase { "sine", makeSineWavetable, [] (int) { return 0.0; } },
                       BasicCase { "saw", makeSawWavetable, [] (int h) { return 1.0 / h; } },
                       BasicCase { "triangle", makeTriangleWavetable,
                                   [] (int h) { return (h & 1) != 0 ? 1.0 / (h * h) : 0.0; } },
                       BasicCase { "square", makeSquareWavetable, [] (int h) { return (h & 1) != 0 ? 1.0 / h : 0.0; } },
                       BasicCase { "pulse 0.25", [] { return makePulseWavetable (0.25); },
                                   [] (int h)
                                   {
                                       const double pi = juce::MathConstants<double>::pi;
                                       // Pulse harmonics follow sin(h * pi * width) / h. For width
                                       // 0.25 the second is 0.5 / 0.707 = 0.707 of the
                                       // fundamental, and every fourth is zero.
                                       return std::sin (h * pi / 4.0) / h / std::sin (pi / 4.0);
                                   } },
                       BasicCase { "pulse 0.5 has no even harmonics", [] { return makePulseWavetable (0.5); },
                                   [] (int h) { return (h & 1) != 0 ? 1.0 / h : 0.0; } }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

// Level 7 has a limit of 256 >> 7 = 2, and a square has no second harmonic, so a plain sine
// remains.
TEST (BasicTables, SquareTopLevelHoldsOnlyTheFundamental)
{
    const auto amplitudes = harmonicAmplitudes (makeSquareWavetable().getLevel (0, 7));
    EXPECT_GT (amplitudes[1], 0.1);
    EXPECT_LT (largestAmplitude (amplitudes, 2, 1024), 1e-6);
}

//==============================================================================
TEST (FactoryGenerators, ShapeStepsHoldsFourShapesOfSixteenFrames)
{
    // Shapes change every 16 frames: 0 to 15, 16 to 31, 32 to 47 and 48 to 63. Probing 15, 16, 47
    // and 48 catches a boundary that is off by one, and the third harmonic tells the shapes apart
    // by size and sign.
    const auto spectra = buildShapeStepsSpectra();
    ASSERT_EQ (spectra.size(), 64u);

    // Bin 3 is sine-phase: -a * 1024 in the imaginary part.
    const auto third = [&] (int frame) { return -spectra[(size_t) frame][3].imag() / 1024.0; };
    const double pi = juce::MathConstants<double>::pi;

    EXPECT_DOUBLE_EQ (third (15), 0.0); // sine
    EXPECT_NEAR (third (16), -8.0 / (pi * pi) / 9.0, 1e-12); // triangle
    EXPECT_NEAR (third (47), 2.0 / pi / 3.0, 1e-12); // saw
    EXPECT_NEAR (third (48), 4.0 / (pi * 3.0), 1e-12); // square
}

TEST (FactoryGenerators, TiltGoesFromInverseSquareToInverseRootFalloff)
{
    // Dividing by the first harmonic cancels any scaling done when the table is built. At harmonic
    // 100 the ends differ widely: 0.0001 in frame 0 against 0.1 in frame 63.
    const auto table = Wavetable::fromSpectra (buildTiltTable(), "Tilt");
    const auto first = harmonicAmplitudes (table.getRawFrame (0));
    const auto last = harmonicAmplitudes (table.getRawFrame (63));

    for (int h : { 2, 5, 16, 100 })
    {
        EXPECT_NEAR (first[(size_t) h] / first[1], 1.0 / (h * h), 1e-6) << h;
        EXPECT_NEAR (last[(size_t) h] / last[1], 1.0 / std::sqrt ((double) h), 1e-6) << h;
    }

    EXPECT_LT (largestAmplitude (last, 257, 1024), 1e-6) << "factory spectra stop at harmonic 256";
}

TEST (FactoryGenerators, ScatterIsIdenticalOnEveryBuildAndInRange)
{
    const auto a = buildScatterTable();
    const auto b = buildScatterTable();
    // The comparison is exact, so values must depend on the harmonic and column alone, with no
    // generator state left over from the first build.
    EXPECT_TRUE (a == b);

    for (uint32_t h = 1; h < 300; ++h)
        for (uint32_t c = 0; c < 4; ++c)
        {
            const double v = scatterHarmonicValue (h, c);
            EXPECT_GE (v, 0.0);
            EXPECT_LE (v, 1.0);
        }

    // A constant would pass both checks above, so two neighbouring harmonics must differ.
    EXPECT_NE (scatterHarmonicValue (2, 0), scatterHarmonicValue (3, 0));
}

TEST (FactoryGenerators, DrawbarsUseOnlyTheirSixHarmonics)
{
    const auto spectra = buildDrawbarsTable();
    const auto amplitude = [&] (int frame, int h) { return -spectra[(size_t) frame][(size_t) h].imag() / 1024.0; };

    EXPECT_DOUBLE_EQ (amplitude (0, 1), 0.5);
    EXPECT_DOUBLE_EQ (amplitude (0, 2), 0.0);
    EXPECT_DOUBLE_EQ (amplitude (63, 8), 0.5);

    // Compared with exact zero and not a tolerance: these bins must hold nothing at all in any
    // frame.
    for (int frame = 0; frame < 64; ++frame)
        for (int h : { 5, 7, 9, 10, 16 })
            EXPECT_EQ (spectra[(size_t) frame][(size_t) h], std::complex<double>()) << frame << " " << h;
}

TEST (FactoryGenerators, RectifyMovesFromSineToFullWaveRectifiedSine)
{
    const auto frames = makeRectifyFrames();
    ASSERT_EQ (frames.size(), (size_t) 64 * frameSize);

    const double pi = juce::MathConstants<double>::pi;

    for (int n = 0; n < frameSize; n += 97)
    {
        double sine = 0.0, rectified = 0.0;

        // Each stored sample is the mean of eight points spaced 1/8 sample apart, which softens
        // the corners of the rectified wave. Sample 0 is therefore slightly above zero, even for
        // the sine.
        for (int k = 0; k < 8; ++k)
        {
            const double s = std::sin (2.0 * pi * (n + k / 8.0) / frameSize);
            sine += s / 8.0;
            // The mean of |sin| is 2/pi, so subtracting it removes the constant offset. Doubling
            // then gives a range from about -1.27 to 0.73.
            rectified += 2.0 * (std::abs (s) - 2.0 / pi) / 8.0;
        }

        EXPECT_NEAR (frames[(size_t) n], sine, 1e-6);
        EXPECT_NEAR (frames[(size_t) (63 * frameSize + n)], rectified, 1e-6);
    }
}

TEST (FactoryGenerators, SampledFramesAreFinite)
{
    for (const auto& frames : { makeSoftClipFrames(), makeRingModFrames(), makeRectifyFrames() })
    {
        ASSERT_EQ (frames.size(), (size_t) 64 * frameSize);
        EXPECT_TRUE (allFinite (frames.data(), (int) frames.size()));
        // Raw frames are not normalised to 1; the rectified one alone reaches about 1.27 in size,
        // so the bound leaves room above that.
        EXPECT_LE (peakOf (frames.data(), (int) frames.size()), 2.5f);
    }
}

// Valid indexes run from 0 to 17. One step outside at either end gives an empty name.
TEST (FactoryGenerators, NamesFollowTheFactoryOrder)
{
    EXPECT_EQ (getFactoryWavetableName (0), "Shape Morph");
    EXPECT_EQ (getFactoryWavetableName (9), "Shape Steps");
    EXPECT_EQ (getFactoryWavetableName (17), "Rectify");
    EXPECT_TRUE (getFactoryWavetableName (18).isEmpty());
    EXPECT_TRUE (getFactoryWavetableName (-1).isEmpty());
}
} // namespace
