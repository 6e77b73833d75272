/*
 * Checks what SampleData derives from its buffer, how it builds the loop crossfade, and which
 * band-limited levels rebuildSamplePlaybackData makes. Most cases start from makeSample, whose
 * ramp gives each position a predictable value. The order matters: setBuffer comes first, then the
 * loop fields, and only then rebuildLoopCrossfade, which works from both. The half-band kernel is
 * tested by itself before the levels are tested for count, length and content.
 */
#include "engine/instruments/InstrumentTestHelpers.h"

#include "engine/instruments/sampler/SampleData.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace instrumenttests;

namespace
{
// Without a fill function each channel is a ramp that restarts every 997 samples, scaled by
// channel number: channel 1 at index 1000 holds 2 * 0.001 * 3 = 0.006. As 997 does not divide the
// round distances used by the loop tests, positions such as 999 and 2999 hold different values
// (0.002 and 0.008), and reading from the wrong place shows.
SampleData::BufferPtr makeBuffer (int channels, int length, float (*fill) (int channel, int index) = nullptr)
{
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (channels, length);
    buffer->clear();

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer->setSample (c, i, fill != nullptr ? fill (c, i) : (float) (c + 1) * 0.001f * (float) (i % 997));

    return buffer;
}

SampleData makeSample (int channels, int length)
{
    SampleData sample;
    sample.setBuffer (makeBuffer (channels, length));
    return sample;
}

TEST (SampleDataBuffer, SetsLengthChannelsAndChannelPointers)
{
    auto mono = makeSample (1, 100);
    EXPECT_EQ (mono.length, 100);
    EXPECT_EQ (mono.numChannels, 1);
    EXPECT_NE (mono.channel0, nullptr);
    EXPECT_EQ (mono.channel1, mono.channel0) << "a mono sound reads the same samples on both sides";

    auto stereo = makeSample (2, 50);
    EXPECT_EQ (stereo.numChannels, 2);
    EXPECT_EQ (stereo.channel1, stereo.buffer->getReadPointer (1));

    // A buffer without channels still counts as one channel but leaves channel0 null, so
    // numChannels alone does not tell whether there is audio to read.
    SampleData none;
    none.setBuffer (makeBuffer (0, 0));
    EXPECT_EQ (none.numChannels, 1);
    EXPECT_EQ (none.channel0, nullptr);

    // Taking the buffer away must also reset the length and both pointers, which would otherwise
    // still describe the stereo audio set above.
    stereo.setBuffer (nullptr);
    EXPECT_EQ (stereo.length, 0);
    EXPECT_EQ (stereo.channel0, nullptr);
    EXPECT_EQ (stereo.channel1, nullptr);
}

//==============================================================================
struct CrossfadeCase
{
    const char* name;
    // The loop mode is a plain int that the test casts to the enum; the cases use 0 for no loop, 1
    // for a loop that may get a crossfade and 2 for ping-pong.
    int channels, length, loopMode, loopStart, loopEnd, crossfade;
    int expectedSamples, expectedChannels;
};

class LoopCrossfadeLength : public ::testing::TestWithParam<CrossfadeCase>
{
};

// For a forward loop the expected length is the smallest of the requested length, half the loop
// and the audio before the loop start. The buffer stays empty, with no channels either, when fewer
// than two samples would result.
TEST_P (LoopCrossfadeLength, FollowsTheLoopAndTheAudioBeforeIt)
{
    const auto& c = GetParam();
    auto sample = makeSample (c.channels, c.length);
    sample.loopMode = static_cast<SampleData::LoopMode> (c.loopMode);
    sample.loopStart = c.loopStart;
    sample.loopEnd = c.loopEnd;
    sample.crossfadeLength = c.crossfade;
    sample.rebuildLoopCrossfade();

    EXPECT_EQ (sample.loopCrossfade.getNumSamples(), c.expectedSamples) << c.name;
    EXPECT_EQ (sample.loopCrossfade.getNumChannels(), c.expectedChannels) << c.name;
}

// A loop from 1000 to 1100 with 512 requested gives min (512, 50, 1000) = 50; one from 300 to 4000
// gives min (512, 1850, 300) = 300. In the last case the distance between the two points does not
// fit in an int, so the points cannot simply be subtracted as they are.
INSTANTIATE_TEST_SUITE_P (
    Cases, LoopCrossfadeLength,
    ::testing::Values (CrossfadeCase { "loop from 0 gets none", 1, 5000, 1, 0, 5000, 512, 0, 0 },
                       CrossfadeCase { "half a short loop", 1, 5000, 1, 1000, 1100, 512, 50, 1 },
                       CrossfadeCase { "limited by the audio before the loop", 1, 5000, 1, 300, 4000, 512, 300, 1 },
                       CrossfadeCase { "requested length", 2, 5000, 1, 1000, 4000, 512, 512, 2 },
                       CrossfadeCase { "one sample is none", 1, 5000, 1, 1000, 4000, 1, 0, 0 },
                       CrossfadeCase { "ping-pong gets none", 1, 5000, 2, 1000, 4000, 512, 0, 0 },
                       CrossfadeCase { "no loop gets none", 1, 5000, 0, 1000, 4000, 512, 0, 0 },
                       CrossfadeCase { "empty loop gets none", 1, 5000, 1, 4000, 4000, 512, 0, 0 },
                       CrossfadeCase { "four channels give two", 4, 5000, 1, 1000, 4000, 64, 64, 2 },
                       CrossfadeCase { "extreme saved points", 1, 5000, 1, -2147483647, 2147483647, 512, 0, 0 }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

TEST (LoopCrossfade, FadesFromBeforeTheLoopEndIntoBeforeTheLoopStart)
{
    auto sample = makeSample (1, 4000);
    sample.loopMode = SampleData::LoopMode::forward;
    sample.loopStart = 1000;
    sample.loopEnd = 3000;
    sample.crossfadeLength = 100;
    sample.rebuildLoopCrossfade();

    // Index i of the fade mixes audio[2900 + i], the sound leading up to the loop end, with
    // audio[900 + i], the sound leading up to the loop start. It ends on audio[999], so playback
    // that goes on at 1000 continues without a gap.
    const float* fade = sample.loopCrossfade.getReadPointer (0);
    const float* audio = sample.channel0;

    EXPECT_FLOAT_EQ (fade[0], audio[3000 - 100]) << "starts as the sound before the loop end";
    EXPECT_NEAR (fade[99], audio[1000 - 1], 1e-6f) << "ends as the sound just before the loop start";

    // The angle goes from 0 at index 0 to a quarter turn at index 99, hence the division by 99 and
    // not by 100. Sine and cosine of one angle have squares that sum to one, which keeps the power
    // level through the fade.
    const float a = 50.0f / 99.0f * juce::MathConstants<float>::halfPi;
    EXPECT_NEAR (fade[50], audio[950] * std::sin (a) + audio[2950] * std::cos (a), 1e-6f) << "equal-power gains";
}

TEST (LoopCrossfade, CopiesShareTheAudioButOwnTheirCrossfade)
{
    auto sample = makeSample (2, 4000);
    sample.loopMode = SampleData::LoopMode::forward;
    sample.loopStart = 1000;
    sample.loopEnd = 3000;
    sample.rebuildLoopCrossfade();
    rebuildSamplePlaybackData (sample);

    // Copying duplicates neither the audio nor the levels. The copied channel pointers stay valid
    // because the copy holds the same shared buffer.
    auto copy = sample;
    EXPECT_EQ (copy.buffer, sample.buffer);
    EXPECT_EQ (copy.channel1, sample.channel1);
    ASSERT_EQ (copy.levels.size(), sample.levels.size());
    EXPECT_EQ (copy.levels[0], sample.levels[0]);
    EXPECT_NE (copy.loopCrossfade.getReadPointer (0), sample.loopCrossfade.getReadPointer (0));

    // Moving the copy's loop end changes the stretch its fade starts from. The first fade samples
    // must then differ, which shows that the rebuild did not write into the original's crossfade.
    copy.loopEnd = 2000;
    copy.rebuildLoopCrossfade();
    EXPECT_NE (copy.loopCrossfade.getSample (0, 0), sample.loopCrossfade.getSample (0, 0));
}

//==============================================================================
TEST (BandLimitedLevels, KernelIsAHalfBandLowPassSummingToOne)
{
    // The kernel is symmetric about index 15, so indices 14 and 16 must match.
    const float* kernel = getHalfBandKernel();
    double sum = 0.0;

    for (int i = 0; i < halfBandKernelSize; ++i)
        sum += kernel[i];

    // A sum of one means that a constant signal keeps its level through the filter.
    EXPECT_NEAR (sum, 1.0, 1e-6);
    EXPECT_NEAR (kernel[0], 0.0f, 1e-9f);
    EXPECT_NEAR (kernel[30], 0.0f, 1e-9f);
    EXPECT_NEAR (kernel[15], 0.5000046f, 1e-6f);
    EXPECT_NEAR (kernel[14], 0.3126333f, 1e-6f);
    EXPECT_NEAR (kernel[16], 0.3126333f, 1e-6f);

    // In a half-band filter the taps at even distances from the centre are zero, apart from the
    // centre itself.
    for (int d = 2; d <= 14; d += 2)
        EXPECT_NEAR (kernel[15 + d], 0.0f, 1e-7f) << d;
}

struct LevelCase
{
    int length;
    // Expected length of each level, the longest first; an empty list means the sound is too short
    // for any.
    std::vector<int> levelLengths;
};

class BandLimitedLevelCount : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P (BandLimitedLevelCount, HalvesWhileMoreThan63SamplesRemainAtMostFourTimes)
{
    const auto& c = GetParam();
    auto sample = makeSample (1, c.length);
    rebuildSamplePlaybackData (sample);

    ASSERT_EQ (sample.levels.size(), c.levelLengths.size());

    for (size_t i = 0; i < c.levelLengths.size(); ++i)
        EXPECT_EQ (sample.levels[i]->getNumSamples(), c.levelLengths[i]) << i;
}

// Lengths halve rounding down, and a level is only made from more than 63 samples: 127 gives 63
// and stops there, while 128 gives 64, which is still enough for one more level of 32. The
// million-sample case stops at 62500 because of the limit of four levels, not because of its
// length.
INSTANTIATE_TEST_SUITE_P (Cases, BandLimitedLevelCount,
                          ::testing::Values (LevelCase { 63, {} }, LevelCase { 64, { 32 } }, LevelCase { 127, { 63 } },
                                             LevelCase { 128, { 64, 32 } },
                                             LevelCase { 1000000, { 500000, 250000, 125000, 62500 } }));

TEST (BandLimitedLevels, KeepAllChannelsAndRemoveWhatWouldAlias)
{
    constexpr int length = 8192;
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (4, length);

    // Channel 0: a tone at 0.0625 of the rate (kept); channel 1: at 0.4 of the rate (above a quarter: removed).
    for (int i = 0; i < length; ++i)
    {
        buffer->setSample (0, i, (float) std::sin (2.0 * juce::MathConstants<double>::pi * 0.0625 * i));
        // Left in, this tone would sit at 0.8 of the halved rate and fold down to 0.2 of it, well
        // within the audible part of the level.
        buffer->setSample (1, i, (float) std::sin (2.0 * juce::MathConstants<double>::pi * 0.4 * i));
        buffer->setSample (2, i, 0.0f);
        buffer->setSample (3, i, 0.25f);
    }

    SampleData sample;
    sample.setBuffer (buffer);
    rebuildSamplePlaybackData (sample);

    // 8192 samples halve to 4096, 2048, 1024 and 512, so the limit of four is reached.
    ASSERT_EQ (sample.levels.size(), 4u);
    const auto& first = *sample.levels[0];
    EXPECT_EQ (first.getNumChannels(), 4);

    // Away from the edges, where the kernel reads zeros beyond the sound.
    const int from = 100, count = first.getNumSamples() - 200;
    EXPECT_NEAR (peakOf (first.getReadPointer (0) + from, count), 1.0f, 0.01f);
    EXPECT_LT (peakOf (first.getReadPointer (1) + from, count), 0.001f);
    EXPECT_NEAR (first.getSample (3, 1000), 0.25f, 1e-5f) << "DC passes";

    SampleData empty;
    // A sample without a buffer has to be accepted and left without levels.
    rebuildSamplePlaybackData (empty);
    EXPECT_TRUE (empty.levels.empty());
}
} // namespace
