#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/plugin/midi/MidiBridgeOut.h"
#include "processor/plugin/midi/MidiIo.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

void VelmoraAudioProcessor::applyReadMidiPorts()
{
    auto& s = parts->scrivetState.settings;
    parts->midiIo->getBridge().rateHz.store (s.midiOutRate.load());

    // A port that no longer exists stays closed, without a message.
    if (const auto outName = s.getText (&InstanceSettings::midiOutDev); outName.isNotEmpty())
        parts->midiIo->openMidiOutput (outName);

    juce::StringArray inputs;
    inputs.addTokens (s.getText (&InstanceSettings::midiInDev), "|", "");
    inputs.removeEmptyStrings();

    // The Standalone keeps the list (its own settings open the devices); a plug-in opens each one.
    if (wrapperType == wrapperType_Standalone)
        parts->midiIo->getInputs().setEnabledMidiInputs (inputs);
    else
        for (const auto& name : inputs)
            parts->midiIo->setMidiInputEnabled (name, true);

    parts->midiIo->getInputs().readPending.store (false);
}

void VelmoraAudioProcessor::storeMidiPortSettings()
{
    if (parts->midiIo->getInputs().readPending.load())
        return; // the settings still hold what the read gave

    auto& s = parts->scrivetState.settings;
    s.midiOutRate.store (parts->midiIo->getBridge().rateHz.load());
    s.setText (&InstanceSettings::midiOutDev, parts->midiIo->getBridge().getDeviceName());
    s.setText (&InstanceSettings::midiInDev, parts->midiIo->getInputs().getEnabledMidiInputsJoined());
}

} // namespace velmora::processor
