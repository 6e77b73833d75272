/*
 * Tests the effect chains of a synth: list 0 holds the inserts, which run sample by sample with a
 * voice's modulation, and list 1 the master chain, which runs in blocks. Lists are built into a
 * SynthEffectConfig, and the master chain needs createReverbsFor for that configuration before its
 * reverbs can sound. The first reverb in the master chain can take a separate send signal. The
 * last tests cover the exchange that hands configurations to the audio thread: publishing swaps in
 * a new one, and a ScopedSynthEffectConfig keeps the one being read alive.
 */
#include "engine/instruments/InstrumentTestHelpers.h"

#include "engine/instruments/synth/SynthEffectChains.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

using namespace velmora::engine;

using namespace instrumenttests;

namespace
{
constexpr double rate = 48000.0;
constexpr float nanF = std::numeric_limits<float>::quiet_NaN();

SynthEffectItem makeItem (int type)
{
    SynthEffectItem item;
    resetSynthEffectItem (item, type);
    return item;
}

/** A reverb that outputs only its wet signal (dry/wet at 1). */
SynthEffectItem wetReverb()
{
    auto item = makeItem (toInt (SynthEffectType::reverb));
    item.p[5] = 1.0f;
    return item;
}

/** A shaper that only delays by its three samples (mix 0). */
SynthEffectItem delayingShaper()
{
    auto item = makeItem (toInt (SynthEffectType::shaper));
    item.p[3] = 0.0f;
    return item;
}

// Builds the configuration as the synth would, with list0 for the inserts and list1 for the master
// chain. The caller owns the result and must keep it alive while a chain processes with it.
std::unique_ptr<SynthEffectConfig> configOf (std::vector<SynthEffectItem> list0, std::vector<SynthEffectItem> list1)
{
    SynthEffectLists lists;
    lists.lists[0] = std::move (list0);
    lists.lists[1] = std::move (list1);
    auto config = std::make_unique<SynthEffectConfig>();
    buildSynthEffectConfig (*config, lists);
    return config;
}

struct Block
{
    std::vector<float> left, right;

    // Without impulseAt the block is silent; otherwise both channels get the same single sample.
    explicit Block (int n, int impulseAt = -1, float value = 1.0f)
        : left ((size_t) n)
        , right ((size_t) n)
    {
        if (impulseAt >= 0)
            left[(size_t) impulseAt] = right[(size_t) impulseAt] = value;
    }
};

/** Runs the master chain over one block; the send buffers are used when given. */
Block runMaster (SynthMasterEffects& master, const SynthEffectConfig& config, Block main, const Block* send = nullptr)
{
    master.process (config, main.left.data(), main.right.data(), send != nullptr ? send->left.data() : nullptr,
                    send != nullptr ? send->right.data() : nullptr, (int) main.left.size());
    return main;
}
} // namespace

//==============================================================================
TEST (SynthSend, IsOffWithoutAReverbInTheMasterChain)
{
    // -1 means that the send is off, which differs from a send level of 0.
    EXPECT_EQ (synthSendTarget (nullptr, nullptr), -1.0f);

    const auto noReverb =
        configOf ({ makeItem (toInt (SynthEffectType::shaper)) }, { makeItem (toInt (SynthEffectType::shaper)) });
    EXPECT_EQ (synthSendTarget (noReverb.get(), nullptr), -1.0f);

    auto reverb = makeItem (toInt (SynthEffectType::reverb));
    reverb.p[6] = 0.7f;
    const auto withReverb = configOf ({}, { makeItem (toInt (SynthEffectType::shaper)), reverb });
    EXPECT_FLOAT_EQ (synthSendTarget (withReverb.get(), nullptr), 0.7f);

    SynthEffectListModulation modulation {};
    // Modulation is a flat array indexed by item * numSynthEffectParams + parameter. The reverb is
    // item 1 of its list and its send level is parameter 6. The offset is added to the stored
    // value: 0.7 + 0.2 = 0.9.
    modulation[1 * numSynthEffectParams + 6] = 0.2f;
    EXPECT_FLOAT_EQ (synthSendTarget (withReverb.get(), &modulation), 0.9f);

    // The sum is limited to 1, and a NaN offset below counts as no modulation, which leaves the
    // stored 0.7.
    modulation[1 * numSynthEffectParams + 6] = 5.0f;
    EXPECT_EQ (synthSendTarget (withReverb.get(), &modulation), 1.0f);

    modulation[1 * numSynthEffectParams + 6] = nanF;
    EXPECT_FLOAT_EQ (synthSendTarget (withReverb.get(), &modulation), 0.7f);
}

// Feeds the main input and the send one at a time, so that any output can be traced to its source.
// Both reverbs are fully wet, hence no dry signal can hide a wrong route.
TEST (SynthMasterChain, FirstReverbTakesTheSendAndASecondOneIsAnInsert)
{
    SynthMasterEffects master;
    master.prepare (rate);
    const auto config = configOf ({}, { wetReverb(), wetReverb() });
    master.createReverbsFor (*config, rate);
    ASSERT_NE (master.getReverb (0), nullptr);
    ASSERT_NE (master.getReverb (1), nullptr);
    EXPECT_EQ (master.getReverb (2), nullptr);

    // Main signal only, send active but silent: the send reverb hears nothing and passes no dry signal.
    const Block silentSend (9600);
    const auto mainOnly = runMaster (master, *config, Block (9600, 0), &silentSend);
    EXPECT_LT (peakOf (mainOnly.left.data(), 9600), 1.0e-12f);

    // Send only: the first reverb's tail runs through the second.
    const Block send (9600, 0);
    const auto sendOnly = runMaster (master, *config, Block (9600), &send);
    EXPECT_GT (peakOf (sendOnly.left.data(), 9600), 1.0e-4f);
}

TEST (SynthMasterChain, WithoutSendBuffersTheReverbProcessesTheMainSignal)
{
    SynthMasterEffects master;
    master.prepare (rate);
    const auto config = configOf ({}, { wetReverb() });
    master.createReverbsFor (*config, rate);

    const auto out = runMaster (master, *config, Block (9600, 0));
    EXPECT_GT (peakOf (out.left.data(), 9600), 1.0e-4f);
    EXPECT_NEAR (out.left[0], 0.0f, 1.0e-12f) << "wet only: the impulse itself is gone";
}

TEST (SynthMasterChain, ShapersBeforeTheSendReverbAlsoShapeTheSend)
{
    // A shaper whose curve is flat at 0 silences whatever it shapes.
    auto silencer = makeItem (toInt (SynthEffectType::shaper));
    // Both end points have the value 0, so every input level maps to 0.
    silencer.curve = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) };

    const Block send (4800, 0, 0.5f);
    float peaks[2] = {};

    // The run without the silencer is the control: it proves that the send is audible, so silence
    // in the second run must come from the shaper. Main is silent in both, and each run has its
    // own master chain so that no tail carries over.
    for (int withSilencer = 0; withSilencer < 2; ++withSilencer)
    {
        SynthMasterEffects master;
        master.prepare (rate);
        auto items = withSilencer == 1 ? std::vector<SynthEffectItem> { silencer, wetReverb() }
                                       : std::vector<SynthEffectItem> { wetReverb() };
        const auto config = configOf ({}, items);
        master.createReverbsFor (*config, rate);
        const auto out = runMaster (master, *config, Block (4800), &send);
        peaks[withSilencer] = peakOf (out.left.data(), 4800);
    }

    EXPECT_GT (peaks[0], 1.0e-4f);
    EXPECT_LT (peaks[1], 1.0e-12f) << "the send went through the shaper before the reverb";
}

TEST (SynthMasterChain, ReverbAtDryWetZeroPassesTheInputUntouched)
{
    SynthMasterEffects master;
    master.prepare (rate);
    auto reverb = makeItem (toInt (SynthEffectType::reverb));
    reverb.p[5] = 0.0f;
    const auto dryOnly = configOf ({}, { reverb });
    master.createReverbsFor (*dryOnly, rate);

    const auto input = makeSine (440.0, rate, 960, 0.5);
    Block block (960);
    block.left = block.right = input;
    const auto out = runMaster (master, *dryOnly, block);
    // Compared exactly, so at dry/wet 0 the reverb may add neither delay nor rounding.
    EXPECT_EQ (out.left, input) << "dry/wet 0 passes the input untouched";
}

// Runs the same sine twice through one master chain, first with the shaper's mix modulated to 0
// and then with the stored modulation cleared.
TEST (SynthMasterChain, StoredModulationDrivesTheChainUntilCleared)
{
    SynthMasterEffects master;
    master.prepare (rate);
    const auto config = configOf ({}, { makeItem (toInt (SynthEffectType::shaper)) });
    const auto input = makeSine (440.0, rate, 960, 0.9);

    SynthEffectListModulation mixDown {};
    // Index 3 is parameter 3 of item 0. A new shaper has a mix of 1, so an offset of -1 brings it
    // to 0.
    mixDown[3] = -1.0f; // mix of item 0 down to 0
    master.storeModulation (&mixDown);
    EXPECT_TRUE (master.hasModulation());

    Block block (960);
    block.left = block.right = input;
    const auto dry = runMaster (master, *config, block);

    // At mix 0 the shaper still delays by three samples. Exact equality from the first delayed
    // sample on holds only if the first block starts at the modulated mix and does not glide down
    // to it.
    for (size_t i = 3; i < 960; ++i)
        ASSERT_EQ (dry.left[i], input[i - 3]);

    master.clearStoredModulation();
    const auto shaped = runMaster (master, *config, block);
    double difference = 0.0;

    // Skips the first 10 ms to give the mix time to return. With the 240-sample time constant of
    // SynthSmoothing's parameter coefficient, 480 samples cover about 86 % of the way.
    for (size_t i = 480; i < 960; ++i)
        difference = std::max (difference, (double) std::abs (shaped.left[i] - input[i - 3]));

    EXPECT_GT (difference, 0.05) << "unmodulated, the shaper is back at full mix";
}

TEST (SynthInsertChain, RunsListZeroShapersWithTheVoiceModulation)
{
    // The two shapers reach mix 0 by different routes, the first through modulation and the second
    // through its own parameter. Exact equality at the end therefore shows that both values
    // arrive.
    const auto config = configOf ({ makeItem (toInt (SynthEffectType::shaper)), delayingShaper() }, {});
    const auto smoothing = SynthSmoothing::forRate (rate);
    SynthInsertEffects inserts;
    inserts.reset();

    SynthEffectListModulation modulation {};
    modulation[0 * numSynthEffectParams + 3] = -1.0f; // first shaper's mix to 0
    // Hands over the block's configuration and modulation before its samples are processed;
    // process is then given the same configuration for each sample.
    inserts.beginBlock (config.get(), &modulation);

    const auto input = makeSine (440.0, rate, 960, 0.9);

    for (size_t i = 0; i < input.size(); ++i)
    {
        // The right channel is the negated left, so channels that are swapped or mixed would fail
        // the comparison.
        float l = input[i], r = -input[i];
        inserts.process (config.get(), l, r, smoothing);

        if (i >= 6)
        {
            ASSERT_EQ (l, input[i - 6]) << "two shapers at mix 0 delay by six samples";
            ASSERT_EQ (r, -input[i - 6]);
        }
    }

    EXPECT_EQ (inserts.getRunner (0).smoothed.mix, 0.0f)
        << "after a reset the first block takes its parameters directly";
}

// A null configuration is a valid state, the one published for empty lists, and must leave the
// samples as they are.
TEST (SynthInsertChain, DoesNothingWithoutAConfiguration)
{
    SynthInsertEffects inserts;
    inserts.beginBlock (nullptr, nullptr);
    float l = 0.25f, r = -0.5f;
    inserts.process (nullptr, l, r, SynthSmoothing());
    EXPECT_EQ (l, 0.25f);
    EXPECT_EQ (r, -0.5f);
}

TEST (SynthSmoothingCoefficients, FollowTheRate)
{
    const auto s = SynthSmoothing::forRate (48000.0);
    // A one-pole coefficient for 800 Hz, the share of the remaining distance covered in each
    // sample.
    EXPECT_NEAR (s.tone, 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * 800.0 / 48000.0), 1.0e-7);
    // 240 samples at 48 kHz make a time constant of 5 ms.
    EXPECT_NEAR (s.parameter, 1.0 - std::exp (-1.0 / 240.0), 1.0e-7);

    const auto low = SynthSmoothing::forRate (100.0);
    // Rates below 8000 Hz are treated as 8000 Hz, so 100 Hz gives the same coefficient.
    EXPECT_EQ (low.parameter, SynthSmoothing::forRate (8000.0).parameter);
}

//==============================================================================
struct ChainExtremeCase
{
    const char* name;
    float value;
    int mode;
};

class EffectChainExtremes : public ::testing::TestWithParam<ChainExtremeCase>
{
};

// Puts the same extreme value into the parameters and the modulation, so that their sums are
// stressed too, and adds a mode that may be out of range. The signal passes the inserts first and
// then enters the master chain as both main and send. Forty blocks of 480 samples make 0.4 s,
// enough for feedback to build up.
TEST_P (EffectChainExtremes, EveryItemStaysFinite)
{
    const auto& c = GetParam();
    auto shaper = makeItem (toInt (SynthEffectType::shaper));
    auto reverb = makeItem (toInt (SynthEffectType::reverb));
    shaper.p.fill (c.value);
    reverb.p.fill (c.value);
    reverb.mode = c.mode;

    const auto config = configOf ({ shaper, shaper }, { shaper, reverb, shaper, reverb });
    SynthMasterEffects master;
    master.prepare (rate);
    master.createReverbsFor (*config, rate);

    SynthEffectListModulation modulation;
    modulation.fill (c.value);
    master.storeModulation (&modulation);

    SynthInsertEffects inserts;
    const auto smoothing = SynthSmoothing::forRate (rate);
    juce::Random random (3);

    for (int blockIndex = 0; blockIndex < 40; ++blockIndex)
    {
        Block main (480), send (480);
        inserts.beginBlock (config.get(), &modulation);

        for (int i = 0; i < 480; ++i)
        {
            float l = random.nextFloat() * 2.0f - 1.0f, r = random.nextFloat() * 2.0f - 1.0f;

            // One NaN in every block must not stay in the state of a shaper or reach the reverbs,
            // where it would spoil all later output.
            if (i == 17)
                l = nanF;

            inserts.process (config.get(), l, r, smoothing);
            main.left[(size_t) i] = send.left[(size_t) i] = l;
            main.right[(size_t) i] = send.right[(size_t) i] = r;
        }

        const auto out = runMaster (master, *config, main, &send);
        ASSERT_TRUE (allFinite (out.left.data(), 480) && allFinite (out.right.data(), 480)) << c.name;
        ASSERT_LT (peakOf (out.left.data(), 480), 1000.0f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, EffectChainExtremes,
                          ::testing::Values (ChainExtremeCase { "all zero", 0.0f, 0 },
                                             ChainExtremeCase { "all one", 1.0f, 3 },
                                             ChainExtremeCase { "huge", 1.0e30f, 99 },
                                             ChainExtremeCase { "negative", -5.0f, -7 },
                                             ChainExtremeCase { "not numbers", nanF, 2 }),
                          [] (const auto& info) { return "case" + std::to_string (info.index); });

//==============================================================================
TEST (EffectConfigHandshake, PublishesNothingForEmptyLists)
{
    // Empty lists publish null and not an empty configuration, so a reader has to test the pointer
    // before using it.
    SynthEffectConfigExchange exchange;
    SynthEffectLists lists;
    EXPECT_EQ (publishSynthEffectConfig (exchange, lists), nullptr);

    ScopedSynthEffectConfig read (exchange);
    EXPECT_EQ (read.get(), nullptr);
}

// Plays both threads in one: the inner scope stands for an audio block that is still reading while
// the lists are published again.
TEST (EffectConfigHandshake, KeepsAConfigurationWhileTheAudioThreadHoldsIt)
{
    SynthEffectConfigExchange exchange;
    SynthEffectLists lists;
    addSynthEffectItem (lists, 1, toInt (SynthEffectType::reverb));
    const auto* first = publishSynthEffectConfig (exchange, lists);
    ASSERT_NE (first, nullptr);
    // The reverb is the first item of the master list, so the send enters at position 0.
    EXPECT_EQ (first->sendIndex, 0);

    {
        ScopedSynthEffectConfig block (exchange);
        ASSERT_EQ (block.get(), first);

        // Two rebuilds while the block runs: neither may reuse or free the one being read.
        addSynthEffectItem (lists, 0, toInt (SynthEffectType::shaper));
        const auto* second = publishSynthEffectConfig (exchange, lists);
        const auto* third = publishSynthEffectConfig (exchange, lists);
        EXPECT_NE (second, first);
        EXPECT_NE (third, first);
        EXPECT_TRUE (exchange.isHeldByReader (first));
        EXPECT_EQ (block.get()->count0, 0) << "the held configuration is unchanged";
        // The first configuration was replaced by the second and the second by the third, so at
        // least these two wait to be freed.
        EXPECT_GE (exchange.numRetired(), 2u);
    }

    // The inner scope has ended by now and its hold is released; only then may the first
    // configuration be freed.
    ScopedSynthEffectConfig next (exchange);
    EXPECT_EQ (next.get()->count0, 1) << "the next block reads the newest";
    EXPECT_LE (exchange.freeRetired(), 1u) << "the released one is freed on the message thread";
}

// A reader thread checks configurations for consistency while this thread publishes 300 of them.
// Within one build all items share the same first parameter, so values that differ reveal a
// configuration changed while it was being read.
TEST (EffectConfigHandshake, ReaderNeverSeesAHalfBuiltConfiguration)
{
    SynthEffectConfigExchange exchange;
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, reads { 0 };

    std::thread audio (
        [&]
        {
            // The hold is taken and released in each pass, as an audio block would do, so the
            // publisher often meets a configuration in use.
            while (! done.load())
            {
                ScopedSynthEffectConfig block (exchange);

                // Null until the first publish. After that count1 is at least 1, which makes item
                // 0 of the master list valid to read.
                if (const auto* config = block.get())
                {
                    // Every item of one build carries the same stamp in p[0] and in its drive gain.
                    const float stamp = config->item (1, 0).p[0];

                    for (int k = 0; k < config->count1; ++k)
                    {
                        const auto& item = config->item (1, k);

                        if (item.p[0] != stamp || item.driveGain != config->item (1, 0).driveGain
                            || item.table[2047] != item.endHigh)
                            torn.fetch_add (1);
                    }

                    reads.fetch_add (1);
                }
            }
        });

    SynthEffectLists lists;

    for (int round = 0; round < 300; ++round)
    {
        clearSynthEffectLists (lists);
        // The count runs from 1 to maxSynthEffectItems and starts over, so the lists are never
        // empty and neighbouring builds usually differ in size.
        const int count = 1 + round % maxSynthEffectItems;

        for (int k = 0; k < count; ++k)
        {
            addSynthEffectItem (lists, 1, toInt (SynthEffectType::shaper));
            // The stamp repeats every 100 rounds, 0.37 in rounds 37, 137 and 237, but two
            // consecutive rounds never share it.
            lists.lists[1].back().p[0] = (float) (round % 100) / 100.0f;
        }

        publishSynthEffectConfig (exchange, lists);
    }

    // The publisher may finish before the reader gets any time. Waiting for 50 reads keeps the
    // test from passing without having checked anything.
    while (reads.load() < 50)
        std::this_thread::yield();

    done = true;
    // The join must come before the locals captured by reference go out of scope. A fatal
    // assertion above this line would return early and destroy a joinable thread, which ends the
    // program.
    audio.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_LE (exchange.freeRetired(), 1u);
}
