// The effect chain's slots with outside effects in them: a reorder while blocks render (the side build with
// ThreadSanitizer runs it, scripts/tsan-stress.sh) and the latency the host is told as slots are bypassed and removed.

#include "support/SynthHostTestSupport.h"

#include "processor/hosting/FxChain.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace velmora::processor;

namespace fxchainslotshostingtest
{
namespace
{
constexpr int blockSize = 64;
constexpr int gainLatency = 32, delayLatency = 64;

bool near (float value, float expected) { return std::abs (value - expected) < 1.0e-5f; }
} // namespace

/** Blocks run on their own thread while the message thread swaps the delay (slot gain 0.5) and the bypassed gain
    effect (slot gain 2, it adds 0.25 to what it processes) 1,000 times. A block either ran the chain or found it
    busy and passed: its input of 0.1 comes out at 0.05 or at 0.1, never with the gain effect's mark or with one
    slot's level on the other's plug-in. */
TEST (FxChainThreads, SwapsWhileBlocksRenderKeepEachSlotsBypassAndLevelsWithItsPlugin)
{
    SynthHost host;
    FxChain chain;
    chain.prepareToPlay (48000.0, blockSize);
    ASSERT_TRUE (testsupport::loadEffectAndWait (chain, 0, host, "Velmora Test Delay 64"));
    ASSERT_TRUE (testsupport::loadEffectAndWait (chain, 1, host, "Velmora Test Gain"));
    chain.getSlot (0).gain = 0.5f;
    chain.getSlot (1).gain = 2.0f;
    chain.getSlot (1).bypass = true;

    // The delay's first block brings out its silence: run before the audio thread starts.
    {
        juce::AudioBuffer<float> first (2, blockSize);

        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (first.getWritePointer (c), 0.1f, blockSize);

        chain.processBlock (first, nullptr, nullptr);
    }

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, ran { 0 }, passed { 0 }, wrong { 0 };
    std::atomic<float> wrongValue { 0.0f };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);

            while (! stop.load())
            {
                for (int c = 0; c < 2; ++c)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.1f, blockSize);

                chain.processBlock (buffer, nullptr, nullptr);

                const auto first = buffer.getSample (0, 0);
                auto uniform = true;

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < blockSize; ++i)
                        uniform = uniform && near (buffer.getSample (c, i), first);

                if (uniform && near (first, 0.05f))
                    ran.fetch_add (1);
                else if (uniform && near (first, 0.1f))
                    passed.fetch_add (1);
                else
                {
                    wrong.fetch_add (1);
                    wrongValue.store (first);
                }

                blocks.fetch_add (1);
            }
        });

    // Every other swap waits for a block to run between it and the next; the others follow at once.
    for (int i = 0; i < 1000; ++i)
    {
        chain.swapSlots (0, 1);

        if (i % 2 == 0)
            for (const auto seen = blocks.load(), start = (int) juce::Time::getMillisecondCounter();
                 blocks.load() == seen && (int) juce::Time::getMillisecondCounter() - start < 1000;)
                std::this_thread::yield();
    }

    const auto before = blocks.load();

    while (blocks.load() < before + 4)
        std::this_thread::yield();

    stop = true;
    audio.join();

    EXPECT_EQ (wrong.load(), 0) << "a block came out at " << wrongValue.load();
    EXPECT_GT (ran.load(), 100);
    EXPECT_EQ (ran.load() + passed.load(), blocks.load());

    // An even number of swaps: each plug-in back in its slot with its own settings.
    EXPECT_EQ (chain.getSlot (0).name, "Velmora Test Delay 64");
    EXPECT_EQ (chain.getSlot (1).name, "Velmora Test Gain");
    EXPECT_FLOAT_EQ (chain.getSlot (0).gain.load(), 0.5f);
    EXPECT_TRUE (chain.getSlot (1).bypass.load());
    EXPECT_FALSE (chain.getSlot (0).bypass.load());
}

// A plug-in's MIDI flag, bypass and levels move with it; an index outside the slots or the same slot twice swaps nothing
TEST (FxChainSlots, ASwapMovesEverySettingWithItsPlugin)
{
    SynthHost host;
    FxChain chain;
    chain.prepareToPlay (48000.0, blockSize);
    ASSERT_TRUE (testsupport::loadEffectAndWait (chain, 0, host, "Velmora Test Gain"));
    ASSERT_TRUE (testsupport::loadEffectAndWait (chain, 3, host, "Velmora Test Delay 64"));
    auto* gainEffect = chain.getSlot (0).instance.get();
    chain.getSlot (0).recvMidi = true;
    chain.getSlot (0).mix = 0.25f;
    chain.getSlot (3).bypass = true;
    const auto revision = chain.version.load();

    for (const auto [a, b] : { std::pair { 0, 0 }, std::pair { -1, 0 }, std::pair { 0, 4 } })
        chain.swapSlots (a, b);

    EXPECT_EQ (chain.version.load(), revision);

    chain.swapSlots (0, 3);
    EXPECT_EQ (chain.getSlot (3).instance.get(), gainEffect);
    EXPECT_EQ (chain.getSlot (3).name, "Velmora Test Gain");
    EXPECT_TRUE (chain.getSlot (3).recvMidi.load());
    EXPECT_FLOAT_EQ (chain.getSlot (3).mix.load(), 0.25f);
    EXPECT_FALSE (chain.getSlot (3).bypass.load());
    EXPECT_EQ (chain.getSlot (0).name, "Velmora Test Delay 64");
    EXPECT_FALSE (chain.getSlot (0).recvMidi.load());
    EXPECT_FLOAT_EQ (chain.getSlot (0).mix.load(), 1.0f);
    EXPECT_TRUE (chain.getSlot (0).bypass.load());
    EXPECT_EQ (chain.version.load(), revision + 1);
}

// What the mixer does on a bypass or a removal (the processor's updateLatency): the host's latency moves by the effect's
TEST (FxChainSlots, BypassingAndRemovingASlotChangeTheHostsLatencyByItsEffects)
{
    VelmoraAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    auto& sources = processor.getSoundSources();
    auto& chain = sources.getFxChain();
    auto& side = processor.getEditorSide();
    side.updateLatency();
    const auto base = processor.getLatencySamples();
    ASSERT_TRUE (testsupport::loadEffectAndWait (chain, 1, sources.getSynthHost(), "Velmora Test Gain"));
    ASSERT_TRUE (testsupport::loadEffectAndWait (chain, 2, sources.getSynthHost(), "Velmora Test Delay 64"));
    side.updateLatency();
    EXPECT_EQ (processor.getLatencySamples(), base + gainLatency + delayLatency);

    struct Row
    {
        const char* step;
        std::function<void()> change;
        int latency;
    };

    const Row rows[] = {
        { "bypass the gain effect", [&] { chain.getSlot (1).bypass = true; }, delayLatency },
        { "enable it again", [&] { chain.getSlot (1).bypass = false; }, gainLatency + delayLatency },
        { "swap the two", [&] { chain.swapSlots (1, 2); }, gainLatency + delayLatency },
        { "bypass the delay", [&] { chain.getSlot (1).bypass = true; }, gainLatency },
        { "remove the gain effect", [&] { chain.clearSlot (2); }, 0 },
        { "enable the delay", [&] { chain.getSlot (1).bypass = false; }, delayLatency },
        { "remove the delay", [&] { chain.clearSlot (1); }, 0 },
    };

    for (const auto& row : rows)
    {
        row.change();
        side.updateLatency();
        EXPECT_EQ (processor.getLatencySamples(), base + row.latency) << row.step;
    }

    processor.releaseResources();
}
} // namespace fxchainslotshostingtest
