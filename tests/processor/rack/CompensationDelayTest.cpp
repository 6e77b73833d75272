/*
 * Runs ramps through CompensationDelay and reads the delay off the sample values that come out.
 * prepare fixes the buffer length from the largest delay and block, and process then delays a
 * block in place, carrying its tail into the next call.
 */
#include "processor/rack/runtime/CompensationDelay.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
// Each sample tells its channel and position: with start 1, sample 10 of channel 1 is 1 + 10 +
// 1000 = 1011.
juce::AudioBuffer<float> ramp (int channels, int n, float start)
{
    juce::AudioBuffer<float> b (channels, n);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, start + (float) i + 1000.0f * (float) c);

    return b;
}
} // namespace

TEST (CompensationDelay, LengthIsDelayPlusBlockPlusOne)
{
    const struct
    {
        // 10 + 512 + 1 gives 523; a negative delay counts as 0, so -5 with an empty block still
        // leaves length 1.
        int delay, block, length;
    } cases[] = { { 10, 512, 523 }, { 0, 0, 1 }, { -5, 0, 1 }, { 0, 64, 65 } };

    for (const auto& c : cases)
    {
        CompensationDelay d;
        d.prepare (c.delay, c.block);
        EXPECT_EQ (d.getLength(), c.length);
    }
}

TEST (CompensationDelay, DelaysAcrossBlocksAndSkipsWhatDoesNotFit)
{
    CompensationDelay d;
    d.prepare (10, 512);

    auto first = ramp (2, 64, 1.0f);
    d.process (first, 2, 64, 10);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (first.getSample (0, i), 0.0f);

    EXPECT_EQ (first.getSample (0, 10), 1.0f);
    EXPECT_EQ (first.getSample (1, 10), 1001.0f);

    // Starts at 65 because the first block ended at 64, so both blocks form one unbroken ramp.
    auto second = ramp (2, 64, 65.0f);
    d.process (second, 2, 64, 10);
    EXPECT_EQ (second.getSample (0, 0), 55.0f); // input sample 54 of the first block

    // A delay of 600 exceeds the 523 samples held, so the block passes through unchanged.
    auto tooLong = ramp (2, 64, 1.0f);
    d.process (tooLong, 2, 64, 600);
    EXPECT_EQ (tooLong.getSample (0, 0), 1.0f);

    auto zero = ramp (2, 64, 1.0f);
    d.process (zero, 2, 64, 0);
    EXPECT_EQ (zero.getSample (0, 5), 6.0f);
}

TEST (CompensationDelay, OnlyTheAskedChannelsAreDelayed)
{
    CompensationDelay d;
    d.prepare (4, 32);
    auto b = ramp (3, 16, 1.0f);
    // Only channel 0 is asked for; the others keep their input, such as 1 + 4 + 1000 = 1005.
    d.process (b, 1, 16, 4);
    EXPECT_EQ (b.getSample (0, 4), 1.0f);
    EXPECT_EQ (b.getSample (1, 4), 1005.0f);
    EXPECT_EQ (b.getSample (2, 4), 2005.0f);
}
