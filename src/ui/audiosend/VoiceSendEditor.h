#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VoiceSendProcessor;

/** The Audio Send plug-in window. */
class VoiceSendEditor : public juce::AudioProcessorEditor
{
public:
    explicit VoiceSendEditor (VoiceSendProcessor&);
    ~VoiceSendEditor() override;

    void paint (juce::Graphics&) override;

private:
    VoiceSendProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceSendEditor)
};

} // namespace velmora::ui
