#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The voice panel's knob: a rotary slider that draws its caption and its value itself (no text box). Dragging
    up raises the value; a double-click returns it to the value it was built with.
*/
class VoiceKnob : public juce::Slider
{
public:
    explicit VoiceKnob (const juce::String& caption);

    const juce::String& getCaption() const noexcept { return caption; }

    void paint (juce::Graphics& g) override;

private:
    juce::String caption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceKnob)
};

} // namespace velmora::ui
