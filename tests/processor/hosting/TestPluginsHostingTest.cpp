// The test gain effect and the test riffer, hosted as the app hosts them: what each one's mark is.

#include "support/SynthHostTestSupport.h"

#include "processor/hosting/FxChain.h"
#include "processor/hosting/MidiGeneratorSlot.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::processor;

namespace testpluginshosting
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** A play head that plays at 120 bpm in 4/4 from a quarter-note position, one block at a time. */
struct SteadyHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setPpqPosition (ppq);
        return info;
    }

    double ppq = 0.0;
};

/** A play head that tells only a sample count, as the Standalone's player does. */
struct SampleCountHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples (4096);
        return info;
    }
};
} // namespace

TEST (TestPluginsHosting, TheGeneratorRunsWithTheHostsPlayHeadOnlyWhileItTellsQuarterNotes)
{
    SteadyHead own, musical;
    SampleCountHead sampleCount;
    const std::pair<juce::AudioPlayHead*, juce::AudioPlayHead*> cases[] = { { nullptr, &own },
                                                                            { &sampleCount, &own },
                                                                            { &musical, &musical } };

    for (const auto& [host, expected] : cases)
        EXPECT_EQ (MidiGeneratorSlot::choosePlayHead (host, own), expected);
}

TEST (TestPluginsHosting, TheGainEffectMarksItsOutputReportsItsLatencyAndDrifts)
{
    SynthHost host;
    FxChain chain;
    chain.prepareToPlay (rate, blockSize);
    ASSERT_TRUE (testsupport::loadEffectAndWait (chain, 1, host, "Velmora Test Gain"));

    auto* plugin = chain.getSlot (1).instance.get();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    // Its two, and the bypass parameter JUCE's VST3 wrapper adds.
    ASSERT_EQ (parameters.size(), 3);
    EXPECT_EQ (parameters[2], plugin->getBypassParameter());
    EXPECT_EQ (parameters[0]->getName (64), "Gain");
    EXPECT_EQ (parameters[1]->getName (64), "Drift");
    EXPECT_EQ (chain.getLatencySamples(), 32);
    EXPECT_TRUE (plugin->hasEditor());

    juce::AudioBuffer<float> buffer (2, blockSize);
    float lowest = 1.0f, highest = 0.0f;

    for (int b = 0; b < 40; ++b)
    {
        buffer.clear();
        chain.processBlock (buffer, nullptr, nullptr);
        EXPECT_FLOAT_EQ (buffer.getSample (0, blockSize / 2), 0.25f);
        EXPECT_FLOAT_EQ (buffer.getSample (1, blockSize - 1), 0.25f);
        // Drift moves on its own clock, audio or not.
        juce::Thread::sleep (20);
        const auto drift = parameters[1]->getValue();
        lowest = juce::jmin (lowest, drift);
        highest = juce::jmax (highest, drift);
    }

    EXPECT_LT (lowest, 0.46f);
    EXPECT_GT (highest, 0.54f);
    EXPECT_GE (lowest, 0.40f);
    EXPECT_LE (highest, 0.60f);

    // Bypassed, silence stays silence; Gain scales the input under the mark.
    chain.getSlot (1).bypass = true;
    buffer.clear();
    chain.processBlock (buffer, nullptr, nullptr);
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
    EXPECT_EQ (chain.getLatencySamples(), 0);

    chain.getSlot (1).bypass = false;
    parameters[0]->setValue (0.5f);

    for (int b = 0; b < 2; ++b)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, blockSize);

        chain.processBlock (buffer, nullptr, nullptr);
    }

    EXPECT_FLOAT_EQ (buffer.getSample (0, 10), 0.5f * 0.5f + 0.25f);
}

/** Prepares the slot and loads the test riffer into it; true once it is installed. */
bool loadRiffer (MidiGeneratorSlot& generator, SynthHost& host)
{
    generator.prepareToPlay (rate, blockSize);
    auto done = std::make_shared<int> (0);
    generator.loadPlugin (testsupport::testPlugin ("Velmora Test Riffer").getFullPathName(), host.getFormatManager(),
                          [done] (bool ok, const juce::String&) { *done = ok ? 1 : 2; });
    testsupport::pumpUntil ([done] { return *done != 0; });
    return *done == 1;
}

TEST (TestPluginsHosting, TheRifferPlaysNote60OncePerBarOrEveryTwoSecondsCountedUntilBypassed)
{
    SynthHost host;
    const auto cases = { false, true };

    for (const bool withHead : cases)
    {
        SCOPED_TRACE (withHead ? "play head" : "no play head");
        MidiGeneratorSlot generator;
        ASSERT_TRUE (loadRiffer (generator, host));
        ASSERT_NE (generator.getPluginInstance(), nullptr);
        EXPECT_TRUE (generator.getPluginInstance()->getName().containsIgnoreCase ("riffer"));
        EXPECT_TRUE (generator.getPluginInstance()->producesMidi());

        // The head starts on beat 2: the first bar line is three beats (1.5 s) in, the next 2 s later.
        SteadyHead head;
        head.ppq = 1.0;
        juce::Array<int> ons, offs;

        for (int b = 0; b < (int) (5.0 * rate) / blockSize; ++b)
        {
            juce::MidiBuffer midi;
            generator.processBlock (midi, withHead ? &head : nullptr, blockSize);
            head.ppq += blockSize * 2.0 / rate;

            for (const auto metadata : midi)
            {
                const auto message = metadata.getMessage();
                EXPECT_EQ (message.getNoteNumber(), 60);
                (message.isNoteOn() ? ons : offs).add (b * blockSize + metadata.samplePosition);
            }
        }

        const auto at = [] (double seconds) { return (int) (seconds * rate); };
        const juce::Array<int> expectedOns =
            withHead ? juce::Array<int> { at (1.5), at (3.5) } : juce::Array<int> { 0, at (2.0), at (4.0) };
        EXPECT_EQ (ons, expectedOns);
        ASSERT_EQ (offs.size(), expectedOns.size());

        for (int i = 0; i < offs.size(); ++i)
            EXPECT_EQ (offs[i], expectedOns[i] + at (0.5));

        // The slot counts the notes it added; bypassed it adds none, and unloaded it counts from nothing again
        EXPECT_EQ (generator.getNotesMade(), expectedOns.size());
        generator.bypass = true;

        for (int b = 0; b < (int) (3.0 * rate) / blockSize; ++b)
        {
            juce::MidiBuffer midi;
            generator.processBlock (midi, withHead ? &head : nullptr, blockSize);
            head.ppq += blockSize * 2.0 / rate;
            EXPECT_TRUE (midi.isEmpty());
        }

        EXPECT_EQ (generator.getNotesMade(), expectedOns.size());
        generator.unload();
        EXPECT_EQ (generator.getNotesMade(), 0);
    }
}
// A note the generator started ends when the generator stops making notes in the middle of it: bypassed, unloaded,
// or in a block it does not run in; nothing else is ended twice
TEST (TestPluginsHosting, ANoteTheRifferLeftSoundingEndsWhenItIsBypassedUnloadedOrNotRun)
{
    SynthHost host;
    const auto events = [] (const juce::MidiBuffer& midi)
    {
        juce::StringArray out;

        for (const auto metadata : midi)
            out.add ((metadata.getMessage().isNoteOn() ? "on " : "off ") + juce::String (metadata.samplePosition));

        return out.joinIntoString (",");
    };

    struct Case
    {
        const char* name;
        std::function<void (MidiGeneratorSlot&, juce::MidiBuffer&)> stop;
    };

    const Case cases[] = {
        { "bypassed",
          [] (MidiGeneratorSlot& g, juce::MidiBuffer& midi)
          {
              g.bypass = true;
              g.processBlock (midi, nullptr, blockSize);
          } },
        { "unloaded",
          [] (MidiGeneratorSlot& g, juce::MidiBuffer& midi)
          {
              g.unload();
              g.processBlock (midi, nullptr, blockSize);
          } },
        { "not run", [] (MidiGeneratorSlot& g, juce::MidiBuffer& midi) { g.endHeldNotes (midi); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MidiGeneratorSlot generator;
        ASSERT_TRUE (loadRiffer (generator, host));

        // Without a play head the first note starts at once and would end half a second later
        juce::MidiBuffer first;
        generator.processBlock (first, nullptr, blockSize);
        EXPECT_EQ (events (first), "on 0");

        juce::MidiBuffer stopped;
        c.stop (generator, stopped);
        EXPECT_EQ (stopped.getNumEvents(), 1);

        for (const auto metadata : stopped)
        {
            EXPECT_TRUE (metadata.getMessage().isNoteOff());
            EXPECT_EQ (metadata.getMessage().getNoteNumber(), 60);
            EXPECT_EQ (metadata.getMessage().getChannel(), 1);
            EXPECT_EQ (metadata.samplePosition, 0);
        }

        juce::MidiBuffer after;
        generator.endHeldNotes (after);
        EXPECT_TRUE (after.isEmpty()) << events (after);
    }
}
} // namespace testpluginshosting
