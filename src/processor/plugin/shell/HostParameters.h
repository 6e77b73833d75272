#pragma once

#include "processor/plugin/shell/ProcessorParameterMapping.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class MappableParameter;

/** The processor's host parameters: the 128 mappable slots ("Param 1" ... "Param 128") with their bindings and
    the synth macros (ProcessorParameterMapping), the undo guard ("_internal"), "Play Trigger" and "State".

    The parameters are made once while the processor is built and read on any thread; the bindings change on the
    message thread or in a state read on the host's thread.
*/
class HostParameters
{
public:
    static constexpr int numMappableParameters = ProcessorParameterMapping::numSlots;

    /** What the mapping drives (see ProcessorParameterMapping::Links; the slots are this part's). */
    struct Links
    {
        SynthHost& synthHost;
        FxChain& fxChain;
        BuiltInSynthEngine& synth;
        std::function<bool()> builtInInstrumentSelected;
        std::function<void()> notifyHost;
        std::function<void (int index, float value)> forwardToCopies;
    };

    explicit HostParameters (Links links);

    /** Makes the parameters and adds them to processor (once, while it is built). */
    void addParametersTo (juce::AudioProcessor& processor);
    /** Stops the slots' callbacks (before the processor goes). */
    void detachCallbacks() noexcept;

    MappableParameter* getMappableParameter (int index) const noexcept;
    juce::AudioParameterFloat* getInternalParameter() const noexcept { return internalParam; }
    juce::AudioParameterFloat* getPlayTriggerParameter() const noexcept { return playTriggerParam; }
    juce::AudioParameterFloat* getStateParameter() const noexcept { return stateParam; }

    /** The host slots' bindings and the synth macros (message thread). */
    ProcessorParameterMapping& getParameterMapping() noexcept { return parameterMapping; }

    /** The "State" parameter's text of a value ("Off", "1".."8") and its value of a text. */
    static juce::String stateValueToText (float value);
    static float stateTextToValue (const juce::String& text);
    /** The "State" parameter's named state: 0 off, else 1..8. */
    static int stateIndexFromParameter (float value) noexcept;

private:
    std::array<MappableParameter*, numMappableParameters> mappableParams {};
    juce::AudioParameterFloat* internalParam = nullptr;
    juce::AudioParameterFloat* playTriggerParam = nullptr;
    juce::AudioParameterFloat* stateParam = nullptr;
    ProcessorParameterMapping parameterMapping;

    JUCE_DECLARE_NON_COPYABLE (HostParameters)
};

} // namespace velmora::processor
