#pragma once

#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/BuiltInSynthPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The editing panels of the four built-in instruments, shown as tabs of BuiltInSynthShell (the kit's is
    BuiltInKitPanel). The sampler and SoundFont frames draw nothing yet.
*/
class BuiltInSamplerPanel : public juce::Component
{
public:
    BuiltInSamplerPanel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSamplerPanel)
};

class BuiltInSoundFontPanel : public juce::Component
{
public:
    BuiltInSoundFontPanel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSoundFontPanel)
};

} // namespace velmora::ui
