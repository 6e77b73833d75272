/*
 * Loads each built plug-in through the fixture as a VST3 or LV2 host would and runs two checks on
 * it. One feeds 40 blocks of audio and MIDI under an advancing play head, looking for finite
 * samples and, where the case says so, for notes coming back. The other carries an edited state
 * from one instance to a second. Both tests run once per row of the table at the end, which
 * supplies the target, state root and edited attribute.
 */
#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"

using namespace velmora::model;

using testsupport::PluginFormatKind;

namespace
{
struct HostedCase
{
    PluginFormatKind kind;
    const char* target;
    const char* productName;
    const char* stateRoot; // root element of the plug-in's own state
    const char* attribute; // an attribute the round trip changes
    // Compared as text after the reload, so it must be spelled as the plug-in writes it back, and
    // it should differ from the default or the round trip shows nothing.
    const char* newValue;
    bool exchangesMidi;
};

void PrintTo (const HostedCase& c, std::ostream* os)
{
    *os << c.target << (c.kind == PluginFormatKind::vst3 ? " (VST3)" : " (LV2)");
}

std::string caseName (const testing::TestParamInfo<HostedCase>& info)
{
    // GoogleTest wants unique names of letters, digits and underscores. The format prefix
    // separates rows that share a target, and the target is used because a product name may
    // contain spaces.
    return std::string (info.param.kind == PluginFormatKind::vst3 ? "VST3_" : "LV2_") + info.param.target;
}

class HostedPlugin : public testing::TestWithParam<HostedCase>
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = testsupport::loadBuiltPlugin (GetParam().kind, GetParam().target, GetParam().productName,
                                                      sampleRate, blockSize, error);
        // A fatal assertion can't be used in a function that returns a value, so a failed load is
        // only recorded here and each caller asserts on the pointer again.
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static juce::MemoryBlock saveState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock block;
        instance.getStateInformation (block);
        return block;
    }
};
} // namespace

TEST_P (HostedPlugin, ProcessesBlocksWithMidiAndAMovingPlayHead)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    testsupport::MovingPlayHead playHead;
    playHead.sampleRate = sampleRate;
    instance->setPlayHead (&playHead);
    instance->enableAllBuses();
    instance->prepareToPlay (sampleRate, blockSize);

    // processBlock reads inputs from and writes outputs to the same buffer, so it needs the larger
    // of the two counts.
    const int numChannels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (numChannels, blockSize);

    int notesOnSeen = 0, notesOffSeen = 0;

    for (int block = 0; block < 40; ++block)
    {
        buffer.clear();
        juce::MidiBuffer midi;

        // Integer division pairs the notes: block 4 starts note 61 and block 6 ends it, since both
        // give 60 + 1. Starts fall on blocks 0 to 36 and ends on 2 to 38, ten of each.
        if (block % 4 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block / 4, (juce::uint8) 100), 10);

        if (block % 4 == 2)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60 + block / 4, (juce::uint8) 64), 20);

        instance->processBlock (buffer, midi);
        playHead.advance (blockSize);

        // The buffer was passed by reference, so it now holds what the call left in it.
        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();
            notesOnSeen += message.isNoteOn() ? 1 : 0;
            notesOffSeen += message.isNoteOff() ? 1 : 0;
        }

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }

    if (GetParam().exchangesMidi)
    {
        EXPECT_EQ (notesOnSeen, 10);
        EXPECT_EQ (notesOffSeen, 10);
    }

    instance->releaseResources();
    // The play head is declared after the instance and destroyed before it, so the pointer is
    // cleared first.
    instance->setPlayHead (nullptr);
}

TEST_P (HostedPlugin, StateRoundTripsBetweenInstances)
{
    auto first = load();
    auto second = load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const auto saved = saveState (*first);
    auto inner = testsupport::unwrapPluginState (GetParam().kind, saved);
    ASSERT_NE (inner, nullptr);
    EXPECT_TRUE (inner->hasTagName (GetParam().stateRoot));

    // Change one value inside the plug-in's own state, hand it to the second instance and read it back.
    inner->setAttribute (GetParam().attribute, GetParam().newValue);
    // The earlier saved block serves as the wrapper around the edited element.
    const auto edited = testsupport::rewrapPluginState (GetParam().kind, saved, *inner);
    second->setStateInformation (edited.getData(), (int) edited.getSize());

    const auto reread = testsupport::unwrapPluginState (GetParam().kind, saveState (*second));
    ASSERT_NE (reread, nullptr);
    EXPECT_EQ (reread->getStringAttribute (GetParam().attribute), juce::String (GetParam().newValue));

    // "dirty" tells whether notes changed since the last save, and a load publishes new notes.
    inner->removeAttribute ("dirty");
    reread->removeAttribute ("dirty");
    // With false, the order of attributes counts too.
    EXPECT_TRUE (reread->isEquivalentTo (inner.get(), false));

    // Saving again without a change gives the same bytes.
    EXPECT_EQ (saveState (*second), saveState (*second));
}

INSTANTIATE_TEST_SUITE_P (
    BuiltPlugins, HostedPlugin,
    testing::Values (HostedCase { PluginFormatKind::vst3, "Velmora", "Velmora", "Velmora", "name", "Round Trip", true },
                     HostedCase { PluginFormatKind::lv2, "Velmora", "Velmora", "Velmora", "name", "Round Trip", true },
                     HostedCase { PluginFormatKind::vst3, "VelmoraAudioSend", "Velmora Audio Send", "VelmoraFX", "bus",
                                  "2", false },
                     HostedCase { PluginFormatKind::lv2, "VelmoraAudioSend", "Velmora Audio Send", "VelmoraFX",
                                  "gainDb", "3.5", false }),
    caseName);
