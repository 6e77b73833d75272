#include "processor/plugin/voice/FeedbackHistory.h"

#include <gtest/gtest.h>

#include <vector>

using velmora::processor::FeedbackHistory;

namespace
{
/** The entry written `age` entries before the newest. */
float entryOf (const std::array<float, FeedbackHistory::ringSize>& ring, std::uint32_t count, std::uint32_t age)
{
    return ring[(size_t) ((count - 1 - age) % (std::uint32_t) FeedbackHistory::ringSize)];
}
} // namespace

TEST (FeedbackHistory, AnEntryIsTheMeanOfSixteenOutputSamplesAndTheInputThatCameWithThem)
{
    FeedbackHistory history;
    history.prepare (64);

    std::vector<float> out (64), in (40);

    for (int i = 0; i < 64; ++i)
        out[(size_t) i] = (float) (i / 16 + 1); // 1, 2, 3, 4 per sixteen

    for (int i = 0; i < 40; ++i)
        in[(size_t) i] = i < 16 ? 0.5f : -0.25f;

    history.addInput (in.data(), (int) in.size());
    history.addOutput (out.data(), (int) out.size());

    ASSERT_EQ (history.getCount(), 4u);
    const auto& inRing = history.getInputRing();
    const auto& outRing = history.getOutputRing();

    struct Case
    {
        std::uint32_t age;
        float output, input;
    };

    // Input samples 0..39 came with the first 40 output samples: entries 0, 1 and half of 2 have input
    for (const auto& c :
         { Case { 3, 1.0f, 0.5f }, Case { 2, 2.0f, -0.25f }, Case { 1, 3.0f, -0.25f }, Case { 0, 4.0f, 0.0f } })
    {
        EXPECT_FLOAT_EQ (entryOf (outRing, 4, c.age), c.output) << c.age;
        EXPECT_FLOAT_EQ (entryOf (inRing, 4, c.age), c.input) << c.age;
    }
}

TEST (FeedbackHistory, BlocksThatAreNoMultipleOfSixteenCarryTheirPartialEntry)
{
    FeedbackHistory history;
    history.prepare (512);
    std::vector<float> ones (10, 1.0f);

    // 8 blocks of 10 samples: 80 samples, 5 entries, every one the mean of ones
    for (int block = 0; block < 8; ++block)
    {
        history.addInput (ones.data(), 10);
        history.addOutput (ones.data(), 10);
    }

    ASSERT_EQ (history.getCount(), 5u);

    for (std::uint32_t age = 0; age < 5; ++age)
    {
        EXPECT_FLOAT_EQ (entryOf (history.getOutputRing(), 5, age), 1.0f);
        EXPECT_FLOAT_EQ (entryOf (history.getInputRing(), 5, age), 1.0f);
    }
}

TEST (FeedbackHistory, TheRingWrapsAndInputBeyondTheBlockStoreIsLeftOut)
{
    FeedbackHistory history;
    history.prepare (16); // room for 4096 input samples
    std::vector<float> out (16 * 5000, 0.25f), in (16 * 5000, 1.0f);

    history.addInput (in.data(), (int) in.size());
    history.addOutput (out.data(), (int) out.size());

    ASSERT_EQ (history.getCount(), 5000u);
    // The newest entries came after the 4096 stored input samples: no input
    EXPECT_FLOAT_EQ (entryOf (history.getInputRing(), 5000, 0), 0.0f);
    EXPECT_FLOAT_EQ (entryOf (history.getOutputRing(), 5000, 0), 0.25f);
    // A later block starts its input afresh
    history.addInput (in.data(), 16);
    history.addOutput (out.data(), 16);
    EXPECT_FLOAT_EQ (entryOf (history.getInputRing(), 5001, 0), 1.0f);
}
