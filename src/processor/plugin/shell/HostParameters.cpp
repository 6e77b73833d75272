/*
 * Creates the host parameters, hands their ownership to the processor and keeps plain pointers for
 * later access. Value changes of the mappable slots run through a callback into parameterMapping.
 * The "State" helpers translate between a value from 0 to 1, counted in eighths, and the states 0
 * to 8.
 */
#include "processor/plugin/shell/HostParameters.h"

#include "processor/plugin/shell/MappableParameter.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

// mappableParams is declared before parameterMapping, so it already exists, filled with nulls,
// when the mapping is built.
HostParameters::HostParameters (Links links)
    : parameterMapping ({ mappableParams, links.synthHost, links.fxChain, links.synth,
                          std::move (links.builtInInstrumentSelected), std::move (links.notifyHost),
                          std::move (links.forwardToCopies) })
{
}

void HostParameters::addParametersTo (juce::AudioProcessor& processor)
{
    for (int i = 0; i < numMappableParameters; ++i)
    {
        auto param = std::make_unique<MappableParameter> (i);
        // The callback captures this object, so detachCallbacks must run before it goes if the
        // parameters live longer.
        param->setCallback ([this] (int slot, float value) { parameterMapping.slotValueChanged (slot, value); });
        // The pointer is taken before release(), which leaves the unique_ptr empty.
        mappableParams[(size_t) i] = param.get();
        processor.addParameter (param.release());
    }

    auto internal = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("_undo_guard", 0), "_internal",
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f);
    internalParam = internal.get();
    processor.addParameter (internal.release());

    auto trigger = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("play_trigger", 0), "Play Trigger",
                                                                juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f);
    playTriggerParam = trigger.get();
    processor.addParameter (trigger.release());

    auto state = std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID ("state_select", 2), "State", juce::NormalisableRange<float> (0.0f, 1.0f, 0.125f), 0.0f,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([] (float v, int) { return stateValueToText (v); })
            .withValueFromStringFunction ([] (const juce::String& t) { return stateTextToValue (t); }));
    stateParam = state.get();
    processor.addParameter (state.release());
}

MappableParameter* HostParameters::getMappableParameter (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numMappableParameters) ? mappableParams[(size_t) index] : nullptr;
}

juce::String HostParameters::stateValueToText (float value)
{
    // A value between steps goes to the nearest one: 0.3 * 8 = 2.4 reads "2".
    const auto n = (int) std::lround ((double) value * 8.0); // halves away from zero
    return n <= 0 ? juce::String ("Off") : juce::String (juce::jmin (n, 8));
}

float HostParameters::stateTextToValue (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.equalsIgnoreCase ("off"))
        return 0.0f;

    // Text without a leading number counts as 0, thus off; "3" gives 0.375 and "12" is limited to
    // 8, thus 1.0.
    return (float) juce::jlimit (0, 8, trimmed.getIntValue()) * 0.125f;
}

int HostParameters::stateIndexFromParameter (float value) noexcept
{
    // 0.375 gives 3; values outside 0 to 1 end at state 0 or 8.
    return juce::jlimit (0, 8, (int) std::lround (value * 8.0f));
}

void HostParameters::detachCallbacks() noexcept
{
    // Entries are still null when addParametersTo has not run.
    for (auto* p : mappableParams)
        if (p != nullptr)
            p->setCallback (nullptr);
}

} // namespace velmora::processor
