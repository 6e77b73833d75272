#include "processor/plugin/VelmoraAudioProcessor.h"

#include "processor/plugin/MidiBridgeOut.h"

bool VelmoraAudioProcessor::openMidiOutput (const juce::String& name) { return midiBridge->openDevice (name); }

bool VelmoraAudioProcessor::setMidiInputEnabled (const juce::String& name, bool enable)
{
    return midiInputs.setEnabled (name, enable);
}

int VelmoraAudioProcessor::millisSinceMidiInput (const juce::String& name, ProcessorMidiInputs::Activity kind) const
{
    return midiInputs.millisSince (name, kind, juce::Time::getMillisecondCounter());
}

void VelmoraAudioProcessor::handleIncomingMidiMessage (const juce::String& portName,
                                                       const juce::MidiMessage& message) noexcept
{
    midiInputs.handleIncoming (portName, message, juce::Time::getMillisecondCounter());
}

bool VelmoraAudioProcessor::pushKeyMidi (const juce::MidiMessage& message)
{
    const int size = message.getRawDataSize();

    if (size <= 0 || size > 3)
        return false;

    ShortMidi item;
    item.size = (std::uint8_t) size;

    for (int i = 0; i < size; ++i)
        item.bytes[i] = message.getRawData()[i];

    return recordKeyRing.push (item);
}

bool VelmoraAudioProcessor::pushTimedMidi (const juce::MidiMessage& message)
{
    return liveRings.pushTimed (message, juce::MessageManager::existsAndIsCurrentThread());
}

void VelmoraAudioProcessor::applyReadMidiPorts()
{
    auto& s = scrivetState.settings;
    midiBridge->rateHz.store (s.midiOutRate.load());

    // A port that no longer exists stays closed, without a message.
    if (const auto outName = s.getText (&ScrivetSettings::midiOutDev); outName.isNotEmpty())
        openMidiOutput (outName);

    juce::StringArray inputs;
    inputs.addTokens (s.getText (&ScrivetSettings::midiInDev), "|", "");
    inputs.removeEmptyStrings();

    // The Standalone keeps the list (its own settings open the devices); a plug-in opens each one.
    if (wrapperType == wrapperType_Standalone)
        setEnabledMidiInputs (inputs);
    else
        for (const auto& name : inputs)
            setMidiInputEnabled (name, true);

    midiInputs.readPending.store (false);
}

void VelmoraAudioProcessor::storeMidiPortSettings()
{
    if (midiInputs.readPending.load())
        return; // the settings still hold what the read gave

    auto& s = scrivetState.settings;
    s.midiOutRate.store (midiBridge->rateHz.load());
    s.setText (&ScrivetSettings::midiOutDev, midiBridge->getDeviceName());
    s.setText (&ScrivetSettings::midiInDev, midiInputs.getEnabledNamesJoined());
}
