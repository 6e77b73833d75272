#include "VelmoraAudioProcessorEditor.h"

#include "processor/VelmoraAudioProcessor.h"

VelmoraAudioProcessorEditor::VelmoraAudioProcessorEditor (VelmoraAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
    , autosaveToken (juce::String::toHexString (juce::Random().nextInt (65536)))
{
    installDefaultHandlers();

    setResizable (true, true);
    setResizeLimits (800, 500, 4000, 3000);
    setSize (defaultWidth, defaultHeight);
}

VelmoraAudioProcessorEditor::~VelmoraAudioProcessorEditor()
{
    // A render that is still holding the output gives it back before the window goes.
    restoreOutputAfterRender();
}

void VelmoraAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff15171c));
    g.setColour (juce::Colour (0xffe6e8ee));
    g.setFont (22.0f);
    g.drawFittedText ("Velmora", getLocalBounds(), juce::Justification::centred, 1);
}

void VelmoraAudioProcessorEditor::resized() {}
