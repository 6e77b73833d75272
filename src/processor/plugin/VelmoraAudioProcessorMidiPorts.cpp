#include "processor/plugin/VelmoraAudioProcessor.h"

#include "processor/plugin/MidiBridgeOut.h"
#include "processor/plugin/MidiIo.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void VelmoraAudioProcessor::applyReadMidiPorts()
{
    auto& s = scrivetState.settings;
    midiIo->getBridge().rateHz.store (s.midiOutRate.load());

    // A port that no longer exists stays closed, without a message.
    if (const auto outName = s.getText (&InstanceSettings::midiOutDev); outName.isNotEmpty())
        midiIo->openOutput (outName);

    juce::StringArray inputs;
    inputs.addTokens (s.getText (&InstanceSettings::midiInDev), "|", "");
    inputs.removeEmptyStrings();

    // The Standalone keeps the list (its own settings open the devices); a plug-in opens each one.
    if (wrapperType == wrapperType_Standalone)
        midiIo->getInputs().setEnabledNames (inputs);
    else
        for (const auto& name : inputs)
            midiIo->setInputEnabled (name, true);

    midiIo->getInputs().readPending.store (false);
}

void VelmoraAudioProcessor::storeMidiPortSettings()
{
    if (midiIo->getInputs().readPending.load())
        return; // the settings still hold what the read gave

    auto& s = scrivetState.settings;
    s.midiOutRate.store (midiIo->getBridge().rateHz.load());
    s.setText (&InstanceSettings::midiOutDev, midiIo->getBridge().getDeviceName());
    s.setText (&InstanceSettings::midiInDev, midiIo->getInputs().getEnabledNamesJoined());
}

} // namespace velmora::processor
