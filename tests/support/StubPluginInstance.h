/*
 * A plug-in instance built from a list of knobs, with the rest of the interface answered by fixed
 * values. The constructor turns the knobs into real hosted parameters, which the base class then
 * owns, so code under test finds them through the normal parameter calls.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace testsupport
{

/** A hosted plug-in that never processes, with float parameters from 0 to 1, for code that only reads, watches or
    looks up a plug-in's parameters (the learn watch, the pinned macros). */
class StubPluginInstance : public juce::AudioPluginInstance
{
public:
    struct Knob
    {
        juce::String id, name;
        // Between 0 and 1. It becomes the parameter's default as well as its starting value.
        float value = 0.5f;
    };

    StubPluginInstance (juce::String pluginName, const std::vector<Knob>& knobs, bool takesMidi = false)
        : name (std::move (pluginName))
        , midiIn (takesMidi)
    {
        // Parameters are added in the order of the list, so a knob's position is its parameter
        // index. The IDs should be unique for lookups by ID to work.
        for (const auto& knob : knobs)
            addHostedParameter (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { knob.id, 1 },
                                                                             knob.name, 0.0f, 1.0f, knob.value));
    }

    // Sets the name alone; the other fields keep what the caller had in them.
    void fillInPluginDescription (juce::PluginDescription& d) const override { d.name = name; }
    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return midiIn; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    const juce::String name;
    const bool midiIn;
};

} // namespace testsupport
