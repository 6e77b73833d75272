#pragma once

#include "support/HostedPluginFixture.h"
#include "support/SynthHostTestSupport.h"

#include "engine/settings/AppSettings.h"

#include <gtest/gtest.h>

// The built Velmora VST3 in a host: prepared with every output bus on, the test instruments' folder among its scan
// folders (the plug-in reads them once per process, when it is first loaded), and a transport that moves on block
// by block.
namespace testsupport
{
struct BuiltVelmoraPlugin
{
    BuiltVelmoraPlugin (double sampleRateToUse, int blockSizeToUse)
        : sampleRate (sampleRateToUse)
        , blockSize (blockSizeToUse)
    {
        auto& settings = velmora::engine::getAppSettings();
        previousPaths = settings.getStringList ("customScanPaths");
        settings.setStringList ("customScanPaths", { juce::String (VELMORA_TEST_PLUGIN_DIR) });
        juce::String error;
        plugin = loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;

        if (plugin != nullptr)
        {
            plugin->setPlayHead (&playHead);
            plugin->enableAllBuses();
            plugin->prepareToPlay (sampleRate, blockSize);
        }
    }

    ~BuiltVelmoraPlugin()
    {
        plugin.reset();
        velmora::engine::getAppSettings().setStringList ("customScanPaths", previousPaths);
    }

    std::unique_ptr<juce::XmlElement> saved() const
    {
        juce::MemoryBlock block;
        plugin->getStateInformation (block);
        return unwrapPluginState (PluginFormatKind::vst3, block);
    }

    /** Restores the plug-in's current state with this Loomwork element in place of its own. */
    void restoreRack (const juce::XmlElement& rack)
    {
        juce::MemoryBlock hostState;
        plugin->getStateInformation (hostState);
        auto inner = unwrapPluginState (PluginFormatKind::vst3, hostState);
        ASSERT_NE (inner, nullptr);
        inner->deleteAllChildElementsWithTagName ("Loomwork");
        inner->addChildElement (new juce::XmlElement (rack));
        const auto edited = rewrapPluginState (PluginFormatKind::vst3, hostState, *inner);
        plugin->setStateInformation (edited.getData(), (int) edited.getSize());
        // The rack restore is posted and makes the layers' instances on the message thread: nothing outside the
        // plug-in tells when it is done, so the messages run for 3 s (a loaded machine took over 500 ms)
        pumpUntil ([] { return false; }, 3000);
    }

    int channelCount() const
    {
        return juce::jmax (2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    }

    /** Renders blocks (the MIDI goes into the first), appending every channel to audio and the MIDI put out, timed
        from the first block's start, to midiOut. */
    void play (juce::MidiBuffer midi, int blocks, juce::AudioBuffer<float>& audio, juce::MidiMessageSequence* midiOut)
    {
        const auto channels = channelCount();
        audio.setSize (channels, blocks * blockSize);
        audio.clear();
        juce::AudioBuffer<float> block (channels, blockSize);

        for (int b = 0; b < blocks; ++b)
        {
            block.clear();
            plugin->processBlock (block, midi);

            for (int c = 0; c < channels; ++c)
                audio.copyFrom (c, b * blockSize, block, c, 0, blockSize);

            if (midiOut != nullptr)
                for (const auto meta : midi)
                {
                    auto message = meta.getMessage();
                    message.setTimeStamp (b * blockSize + meta.samplePosition);
                    midiOut->addEvent (message);
                }

            midi.clear();
            playHead.advance (blockSize);
        }
    }

    const double sampleRate;
    const int blockSize;
    juce::StringArray previousPaths;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    MovingPlayHead playHead;
};
} // namespace testsupport
