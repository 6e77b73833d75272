#include "processor/plugin/VelmoraAudioProcessor.h"

#include "processor/plugin/MappableParameter.h"

#include <cmath>

void VelmoraAudioProcessor::createHostParameters()
{
    for (int i = 0; i < numMappableParameters; ++i)
    {
        auto param = std::make_unique<MappableParameter> (i);
        param->setCallback ([this] (int slot, float value) { mappableParameterChanged (slot, value); });
        mappableParams[(size_t) i] = param.get();
        addParameter (param.release());
    }

    auto internal = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("_undo_guard", 0), "_internal",
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f);
    internalParam = internal.get();
    addParameter (internal.release());

    auto trigger = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("play_trigger", 0), "Play Trigger",
                                                                juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f);
    playTriggerParam = trigger.get();
    addParameter (trigger.release());

    auto state = std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID ("state_select", 2), "State", juce::NormalisableRange<float> (0.0f, 1.0f, 0.125f), 0.0f,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([] (float v, int) { return stateValueToText (v); })
            .withValueFromStringFunction ([] (const juce::String& t) { return stateTextToValue (t); }));
    stateParam = state.get();
    addParameter (state.release());
}

void VelmoraAudioProcessor::mappableParameterChanged (int index, float value)
{
    parameterMapping.slotValueChanged (index, value);
}

MappableParameter* VelmoraAudioProcessor::getMappableParameter (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numMappableParameters) ? mappableParams[(size_t) index] : nullptr;
}

juce::String VelmoraAudioProcessor::stateValueToText (float value)
{
    const auto n = (int) std::lround ((double) value * 8.0); // halves away from zero
    return n <= 0 ? juce::String ("Off") : juce::String (juce::jmin (n, 8));
}

float VelmoraAudioProcessor::stateTextToValue (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.equalsIgnoreCase ("off"))
        return 0.0f;

    return (float) juce::jlimit (0, 8, trimmed.getIntValue()) * 0.125f;
}
