// The effect chain's learn with the test gain effect in slot 3 (index 2): its "Gain" binds by a gesture or a move,
// its "Drift" moves by itself and never binds.

#include "support/SynthHostTestSupport.h"

#include "processor/hosting/FxChain.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace fxchainlearnhostingtest
{
namespace
{
constexpr int gainIndex = 0, driftIndex = 1;

struct FxChainLearn : ::testing::Test
{
    void SetUp() override
    {
        chain.prepareToPlay (48000.0, 256);
        ASSERT_TRUE (testsupport::loadEffectAndWait (chain, 2, host, "Velmora Test Gain"));
    }

    void TearDown() override { chain.endParamLearn(); }

    juce::AudioProcessorParameter& parameter (int slot, int index)
    {
        return *chain.getSlot (slot).instance->getParameters()[index];
    }

    /** One tick of the strip's timer: 33 ms after the last, one look. */
    int tick (juce::String& name)
    {
        juce::Thread::sleep (33);
        return chain.pollParamLearn (name);
    }

    /** The looks that only mark the noisy parameters. */
    void warmUp()
    {
        juce::String name;

        for (int i = 0; i < FxChain::learnWarmUpPolls; ++i)
            ASSERT_EQ (tick (name), -1) << i;
    }

    /** What the VST3 host does on the plug-in's begin, perform and end of an edit (its editor's slider). */
    static void touch (juce::AudioProcessorParameter& p, float value)
    {
        p.beginChangeGesture();
        p.setValueNotifyingHost (value);
        p.endChangeGesture();
    }

    SynthHost host;
    FxChain chain;
};
} // namespace

TEST_F (FxChainLearn, GainBindsAsFx3ByAGestureAtOnceOrByAMoveAfterTheWarmUp)
{
    struct Row
    {
        const char* name;
        bool gesture, afterWarmUp;
    };

    const Row rows[] = {
        { "a gesture in the first look", true, false },
        { "a gesture after the warm-up", true, true },
        { "a move without a gesture after the warm-up", false, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        parameter (2, gainIndex).setValueNotifyingHost (1.0f);
        chain.startParamLearn();
        ASSERT_TRUE (chain.learning);
        ASSERT_EQ (chain.learnListenedPlugins[2], chain.getSlot (2).instance.get());

        if (row.afterWarmUp)
            warmUp();

        if (row.gesture)
            touch (parameter (2, gainIndex), 0.3f);
        else
            parameter (2, gainIndex).setValueNotifyingHost (0.3f);

        juce::String name;
        EXPECT_EQ (tick (name), 2 * FxChain::learnCodeBase + gainIndex);
        EXPECT_EQ (name, "FX3: Gain");

        // Found ends the learn: nothing listened to any more.
        EXPECT_FALSE (chain.learning);
        EXPECT_EQ (chain.learnListenedPlugins[2], nullptr);
        EXPECT_EQ (chain.learnedCode.load(), -1);
    }
}

TEST_F (FxChainLearn, TheDriftingParameterIsNoisyAndNeverBinds)
{
    auto& drift = parameter (2, driftIndex);
    const auto start = drift.getValue();
    chain.startParamLearn();
    float furthest = 0.0f;
    juce::String name;

    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ (tick (name), -1) << i;
        furthest = juce::jmax (furthest, std::abs (drift.getValue() - start));
    }

    EXPECT_GT (furthest, 0.02f); // it moved further than a move that binds
    EXPECT_TRUE (chain.learning);
    ASSERT_EQ (chain.learnNoisyMask[2].size(), 1u);
    EXPECT_NE (chain.learnNoisyMask[2][0] & (1u << driftIndex), 0u);
    EXPECT_EQ (chain.learnNoisyMask[2][0] & (1u << gainIndex), 0u);

    // Ending it binds nothing and lets go of the plug-in.
    EXPECT_EQ (chain.endParamLearn(), -1);
    EXPECT_FALSE (chain.learning);
    EXPECT_EQ (chain.learnListenedPlugins[2], nullptr);
    EXPECT_EQ (tick (name), -1);
}

// A reorder while learning: the chain watches the plug-in in its new slot and names it by that slot
TEST_F (FxChainLearn, ASwapWhileLearningKeepsWatchingThePluginWhereItWent)
{
    chain.startParamLearn();
    warmUp();
    chain.swapSlots (2, 0);
    EXPECT_EQ (chain.learnListenedPlugins[2], nullptr);
    EXPECT_EQ (chain.learnListenedPlugins[0], chain.getSlot (0).instance.get());

    // Its drift stays noisy in its new place.
    juce::String name;

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (tick (name), -1);

    touch (parameter (0, gainIndex), 0.6f);
    EXPECT_EQ (tick (name), gainIndex);
    EXPECT_EQ (name, "FX1: Gain");
}
} // namespace fxchainlearnhostingtest
