/*
 * Gives the extension tests a silent synth whose parameters differ in how a lookup must find, read
 * or set them. The constructor fixes their order, and the tests address them by that position. The
 * audio, program and state overrides do nothing, so a changed parameter value is the only effect
 * to observe.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A synth with a cutoff, a hidden (not automatable) "Secret", a 3-step wave, a semitone range and grouped levels. */
class FakeSynth : public juce::AudioProcessor
{
public:
    FakeSynth()
    {
        /* Index 0. The range is 0 to 1, so the normalised value and the plain one are the same
           number. */
        addParameter (new juce::AudioParameterFloat ({ "cut", 1 }, "Filter Cutoff", 0.0f, 1.0f, 0.25f));
        addParameter (new juce::AudioParameterFloat ({ "secret", 1 }, "Secret",
                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f,
                                                     juce::AudioParameterFloatAttributes().withAutomatable (false)));
        /* Index 2. Three choices sit at 0, 0.5 and 1 when normalised, so "Noise" is 1. */
        addParameter (new juce::AudioParameterChoice ({ "wave", 1 }, "Wave", { "Saw", "Square", "Noise" }, 0));
        /* Index 3. The text rounds, so neighbouring values share one reading: 0.495 * 96 = 47.52
           reads "48 semitones". */
        addParameter (new juce::AudioParameterFloat (
            { "semi", 1 }, "Range", juce::NormalisableRange<float> (0.0f, 96.0f), 0.0f,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                [] (float v, int) { return juce::String (juce::roundToInt (v)) + " semitones"; })));
        /* Each group is filled before it is moved on, because the move empties the local pointer. */
        auto inner = std::make_unique<juce::AudioProcessorParameterGroup> ("osc", "Osc", "|");
        inner->addChild (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "lvl", 1 }, "Osc 1 Level",
                                                                      0.0f, 1.0f, 0.5f));
        auto outer = std::make_unique<juce::AudioProcessorParameterGroup> ("oscs", "Oscillators", "|");
        outer->addChild (std::move (inner));
        addParameterGroup (std::move (outer));
    }

    const juce::String getName() const override { return "Fake"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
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
};
