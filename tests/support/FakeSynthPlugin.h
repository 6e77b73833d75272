/*
 * Builds a fixed set of parameters of differing kinds (plain, not automatable, stepped, with its
 * own text, nested in groups) for tests that look at a plug-in's parameters. The processor owns
 * each parameter and group once it is added.
 */
#pragma once

#include "support/StubAudioProcessor.h"

/** A synth with a cutoff, a hidden (not automatable) "Secret", a 3-step wave, a semitone range and grouped levels. */
class FakeSynth : public StubAudioProcessor
{
public:
    FakeSynth()
    {
        addParameter (new juce::AudioParameterFloat ({ "cut", 1 }, "Filter Cutoff", 0.0f, 1.0f, 0.25f));
        addParameter (new juce::AudioParameterFloat ({ "secret", 1 }, "Secret",
                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f,
                                                     juce::AudioParameterFloatAttributes().withAutomatable (false)));
        addParameter (new juce::AudioParameterChoice ({ "wave", 1 }, "Wave", { "Saw", "Square", "Noise" }, 0));
        /* The text comes from the real value, not the normalised one: a normalised 0.5 is 48 in
           this range and reads "48 semitones". Fractions are rounded, so 47.6 reads the same. */
        addParameter (new juce::AudioParameterFloat (
            { "semi", 1 }, "Range", juce::NormalisableRange<float> (0.0f, 96.0f), 0.0f,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                [] (float v, int) { return juce::String (juce::roundToInt (v)) + " semitones"; })));
        /* Filled from the inside out, since each group is moved into its parent and its pointer is
           null afterwards. The level ends up two groups deep: Oscillators, then Osc. */
        auto inner = std::make_unique<juce::AudioProcessorParameterGroup> ("osc", "Osc", "|");
        inner->addChild (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "lvl", 1 }, "Osc 1 Level",
                                                                      0.0f, 1.0f, 0.5f));
        auto outer = std::make_unique<juce::AudioProcessorParameterGroup> ("oscs", "Oscillators", "|");
        outer->addChild (std::move (inner));
        addParameterGroup (std::move (outer));
    }

    const juce::String getName() const override { return "Fake"; }
    bool acceptsMidi() const override { return true; }
};
