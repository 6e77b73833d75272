#include "ui/audiosend/VoiceSendEditor.h"

#include "ui/audiosend/VoiceSendProcessor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

VoiceSendEditor::VoiceSendEditor (VoiceSendProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
{
    setSize (360, 220);
}

VoiceSendEditor::~VoiceSendEditor() = default;

void VoiceSendEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff15171c));
    g.setColour (juce::Colour (0xffe6e8ee));
    g.setFont (18.0f);
    const auto busName = juce::String::charToString ((juce::juce_wchar) ('A' + processor.getBus()));
    g.drawFittedText ("Velmora Audio Send - Bus " + busName, getLocalBounds(), juce::Justification::centred, 1);
}

} // namespace velmora::ui
