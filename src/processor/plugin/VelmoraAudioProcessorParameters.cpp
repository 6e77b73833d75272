#include "processor/plugin/VelmoraAudioProcessor.h"

#include "model/notes/NoteEdits.h"
#include "processor/plugin/MappableParameter.h"
#include "processor/plugin/VelmoraDocument.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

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

int VelmoraAudioProcessor::stateIndexFromParameter (float value) noexcept
{
    return juce::jlimit (0, 8, (int) std::lround (value * 8.0f));
}

//==============================================================================
void VelmoraAudioProcessor::applyRequestedState()
{
    auto& mainSequence = document->getMainSequence();

    if (triggerSwitch.stateApplyFlag.exchange (false) && getActiveEditor() == nullptr
        && triggerSwitch.stateLandedFlag.exchange (false))
        NoteEdits::applyPendingStateSwitch (mainSequence);

    const auto index = triggerSwitch.requestedStateIndex.exchange (0);

    if (index <= 0 || document->isStateSwitchingPaused() || arrangementPlay.arrangementPlaybackActive.load()
        || previewControl.isPreviewActive())
        return;

    const auto& links = document->getPlaybackLinks();

    if (links.stateSwitchBlocker && links.stateSwitchBlocker().isNotEmpty())
        return;

    const auto states = mainSequence.getNamedStates().list;

    if (states == nullptr || index > (int) states->size())
        return;

    const auto id = (*states)[(size_t) index - 1].id;

    if (id != mainSequence.getNamedStates().current || mainSequence.getNamedStates().pendingId != 0)
    {
        document->setLastAppliedState (id);
        NoteEdits::switchToState (mainSequence, id);
    }
}

} // namespace velmora::processor
