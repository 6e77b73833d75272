/*
 * Checks the wavetables of the synth: factory tables built by index, the basic shapes, and tables
 * cut from a caller's samples. A table is examined in two forms: raw frames, compared sample by
 * sample with a naive shape, and band-limited levels, whose harmonics are measured with
 * harmonicAmplitudes() and looked up by harmonic number. Recipes are also tested one step earlier,
 * as the spectra or raw frames that a table is built from. The cases build their own tables,
 * except the one for the process-wide shared copies.
 */
#include "engine/instruments/InstrumentTestHelpers.h"

#include "engine/instruments/synth/SynthWavetables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace velmora::engine;

using namespace instrumenttests;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthwavetablestest
{
namespace
{
constexpr int frameSize = Wavetable::frameSize;

class FactoryTables : public ::testing::TestWithParam<int>
{
};

// Runs once per factory index and checks what the tables have in common, whichever recipe made
// them.
TEST_P (FactoryTables, AreNamedFiniteNormalisedAndBandLimited)
{
    const int index = GetParam();
    const auto table = makeFactoryWavetable (index);

    EXPECT_EQ (table.name, getFactoryWavetableName (index));
    ASSERT_EQ (table.getNumFrames(), 64);
    ASSERT_EQ (table.rawFrames.size(), (size_t) 64 * frameSize);

    float peak = 0.0f;

    for (int frame = 0; frame < 64; ++frame)
    {
        // One call reads all levels of a frame from its level 0 pointer, so it relies on a frame's
        // levels lying one after another in memory.
        ASSERT_TRUE (allFinite (table.getLevel (frame, 0), frameSize * Wavetable::numLevels)) << frame;
        // The peak is gathered over the whole table, because normalisation uses one gain for all
        // frames: a single frame may stay below 1.
        peak = std::max (peak, peakOf (table.getLevel (frame, 0), frameSize));
    }

    EXPECT_NEAR (peak, 1.0f, 1e-5f);

    // The top level of the middle frame has nothing above harmonic 2.
    const auto top = harmonicAmplitudes (table.getLevel (32, 7));
    // 1024 is the highest harmonic that a frame of 2048 samples can hold, so the search covers the
    // rest of the spectrum.
    EXPECT_LT (largestAmplitude (top, 3, 1024), 1e-5);
}

// The end of Range is exclusive: the indexes run from 0 to 17.
INSTANTIATE_TEST_SUITE_P (AllEighteen, FactoryTables, ::testing::Range (0, 18));

TEST (FactoryTableIndex, IsClamped)
{
    // An index outside the range takes the nearest end: -4 gives table 0 and 99 gives table 17.
    EXPECT_EQ (makeFactoryWavetable (-4).name, "Shape Morph");
    EXPECT_EQ (makeFactoryWavetable (99).name, "Rectify");
}

TEST (FactoryTableRecipes, HarmonicBuildStartsWithTheFundamentalAndEndsWithAllHarmonics)
{
    const auto table = makeFactoryWavetable (2);
    const auto first = harmonicAmplitudes (table.getLevel (0, 0));
    const auto last = harmonicAmplitudes (table.getLevel (63, 0));

    EXPECT_GT (first[1], 0.5);
    EXPECT_LT (largestAmplitude (first, 2, 1024), 1e-6);

    // Harmonic h has 1/h of the fundamental's amplitude, as in a saw: harmonic 2 is half of it,
    // harmonic 128 is 1/128. Multiplying by h brings each one back to the fundamental.
    for (int h : { 2, 17, 128, 256 })
        EXPECT_NEAR (last[(size_t) h] * h, last[1], last[1] * 1e-3) << h;

    EXPECT_LT (largestAmplitude (last, 257, 1024), 1e-6);
}

TEST (FactoryTableRecipes, PulseWidthStartsAsASquare)
{
    const auto spectra = makeFactorySpectra (1);
    ASSERT_EQ (spectra.size(), 64u);

    // A square has odd harmonics only. This looks at the recipe's spectrum itself, before a table
    // is built and normalised from it.
    for (int h = 2; h <= 256; h += 2)
        EXPECT_LT (std::abs (spectra[0][(size_t) h]), 1e-9) << "even harmonic " << h;

    const auto table = makeFactoryWavetable (1);
    const auto amplitudes = harmonicAmplitudes (table.getLevel (0, 0));
    // The odd harmonics of a square fall as 1/h, so three times the third equals the first.
    EXPECT_NEAR (amplitudes[3] * 3, amplitudes[1], amplitudes[1] * 1e-3);
    EXPECT_GT (harmonicAmplitudes (table.getLevel (63, 0))[2], 0.01) << "narrow pulses have even harmonics";
}

TEST (FactoryTableRecipes, BitStepsLastFrameQuantisesToSevenValues)
{
    const auto frames = makeFactoryRawFrames (7);
    ASSERT_EQ (frames.size(), (size_t) 64 * frameSize);

    const float steps[] = { -1.0f, -2.0f / 3.0f, -1.0f / 3.0f, 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f };
    std::set<float> seen;
    int onStep = 0;

    for (int n = 0; n < frameSize; ++n)
    {
        // Frames are stored end to end, so the last one starts at 63 * 2048 = 129024.
        const float v = frames[(size_t) (63 * frameSize + n)];
        EXPECT_LE (std::abs (v), 1.0f);

        for (float s : steps)
            if (std::abs (v - s) < 1e-6f)
            {
                // The nominal step goes into the set rather than the sample, so rounding
                // differences cannot make one step count as two.
                ++onStep;
                seen.insert (s);
            }
    }

    // Only the few samples that straddle a step average two values.
    EXPECT_GT (onStep, frameSize - 32);
    EXPECT_EQ (seen.size(), 7u);
}

TEST (FactoryTableRecipes, OnlyRawRecipesHaveRawFramesAndOnlySpectralOnesSpectra)
{
    // These indexes build from raw samples, the others from spectra. Each index fills exactly one
    // of the two results: 3 has raw frames and no spectra, 9 has spectra and no raw frames. A
    // recipe that changes sides must change here too.
    const std::set<int> raw = { 3, 4, 5, 7, 10, 13, 14, 17 };

    for (int index = 0; index < 18; ++index)
    {
        const bool isRaw = raw.count (index) > 0;
        EXPECT_EQ (makeFactoryRawFrames (index).empty(), ! isRaw) << index;
        EXPECT_EQ (makeFactorySpectra (index).empty(), isRaw) << index;
    }
}

TEST (FactoryTableRecipes, ShapeStepsShowsNaiveShapesAsFullBandFrames)
{
    const auto table = makeFactoryWavetable (9);
    const auto raw = [&] (int frame, int n) { return table.rawFrames[(size_t) (frame * frameSize + n)]; };

    // Each shape holds for 16 frames, so frames 0, 16, 32 and 63 land in four different ones. The
    // position is n / 2048: sample 256 is x = 1/8, where the triangle gives 4 / 8 = 0.5.
    EXPECT_NEAR (raw (0, 512), 1.0f, 1e-6f); // sine peak
    EXPECT_NEAR (raw (16, 256), 0.5f, 1e-6f); // triangle 4x at x = 1/8
    EXPECT_NEAR (raw (32, 1536), -0.5f, 1e-6f); // saw 2x - 2 at x = 3/4
    EXPECT_EQ (raw (63, 1500), -1.0f); // square
}

//==============================================================================
TEST (CustomTables, NeedOneWholeFrameAndUseOnlyWholeFrames)
{
    EXPECT_FALSE (makeCustomWavetable (std::vector<float> (2047, 0.5f), "short").has_value());

    // One whole frame and 952 samples left over, which must be dropped.
    std::vector<float> samples (3000);

    // Four periods fit one frame exactly, so a table cut at 2048 samples has harmonic 4 alone,
    // while the full 3000 samples hold about 5.9 periods and would spread into other harmonics.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 4.0 * (double) i / frameSize);

    const auto table = makeCustomWavetable (samples, "Mine");
    ASSERT_TRUE (table.has_value());
    EXPECT_EQ (table->name, "Mine");
    EXPECT_EQ (table->getNumFrames(), 1);

    const auto amplitudes = harmonicAmplitudes (table->getLevel (0, 0));
    EXPECT_GT (amplitudes[4], 0.9) << "built from the first 2048 samples only";
    EXPECT_LT (largestAmplitude (amplitudes, 5, 1024), 1e-5);
}

//==============================================================================
TEST (BasicSynthTables, AreNamedAndDrawTheirNaiveShape)
{
    const BasicWavetables basics;
    const char* names[] = { "Sine", "Saw", "Triangle", "Square", "Pulse" };

    for (int type = 0; type < numBasicWaveTypes; ++type)
    {
        const auto& table = basics.get (type);
        EXPECT_EQ (table.name, names[type]);
        ASSERT_NE (table.getRawFrame (0), nullptr);
        // The raw frame is the naive shape itself, so the comparison is exact; the band-limited
        // level below is held only to its peak.
        EXPECT_EQ (table.getRawFrame (0)[100], naiveBasicShape (type, 100.0 / frameSize));
        EXPECT_NEAR (peakOf (table.getLevel (0, 0), frameSize), 1.0f, 1e-5f);
    }

    // An unknown type falls back to the first table, the sine. Comparing addresses shows that it
    // is the same object, not an equal one.
    EXPECT_EQ (&basics.get (42), &basics.get (0));
    EXPECT_EQ (basicShapeName (7), "?");
    EXPECT_EQ (naiveBasicShape (toIndex (BasicWaveType::pulse), 0.5), -1.0f / 3.0f);
    EXPECT_EQ (naiveBasicShape (toIndex (BasicWaveType::triangle), 0.9), (float) (4.0 * 0.9 - 4.0));
}
TEST (BasicSynthTables, TheProcessSharesOneSetAndOneCopyOfAFactoryTableInUse)
{
    EXPECT_EQ (&BasicWavetables::shared(), &BasicWavetables::shared());

    const BasicWavetables own;

    // Two separately built sets must match byte for byte, so it makes no difference to the sound
    // which one a voice reads.
    for (int type = 0; type < numBasicWaveTypes; ++type)
        for (int level = 0; level < Wavetable::numLevels; ++level)
            EXPECT_EQ (std::memcmp (BasicWavetables::shared().get (type).getLevel (0, level),
                                    own.get (type).getLevel (0, level), sizeof (float) * frameSize),
                       0);

    // Both pointers are held while they are compared, because sharing is promised only for a table
    // in use.
    auto first = sharedFactoryWavetable (9);
    auto second = sharedFactoryWavetable (9);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first.get(), second.get()) << "one copy while it is held";
    EXPECT_EQ (sharedFactoryWavetable (99)->name, makeFactoryWavetable (17).name);
}

TEST (FactoryTableFrames, AFrameEqualToTheOneBeforeItHasTheSameLevelsAsOneBuiltAlone)
{
    // Shape Steps repeats each of its four shapes over 16 frames: every frame matches the table built from
    // that frame's spectrum alone
    const auto spectra = makeFactorySpectra (9);
    ASSERT_EQ (spectra.size(), (size_t) 64);
    const auto table = Wavetable::fromSpectra (spectra, "steps");

    // The picks cover the first frame of a shape (0, 16), repeats of it (1, 15, 17, 40) and the
    // last frame of the table (63).
    for (int frame : { 0, 1, 15, 16, 17, 40, 63 })
    {
        const auto alone = Wavetable::fromSpectra ({ spectra[(size_t) frame] }, "one");

        for (int level = 0; level < Wavetable::numLevels; ++level)
        {
            const auto* a = table.getLevel (frame, level);
            const auto* b = alone.getLevel (0, level);
            float largest = 0.0f;

            // The full table is normalised over all its frames and the single one over its own, so
            // their gains may differ. Scaling b to the peak of a leaves only the shape to compare.
            for (int n = 0; n < frameSize; ++n)
                largest = std::max (largest, std::abs (a[n] - b[n] * peakOf (a, frameSize) / peakOf (b, frameSize)));

            EXPECT_LT (largest, 1e-5f) << "frame " << frame << " level " << level;
        }
    }
}
} // namespace
} // namespace synthwavetablestest
