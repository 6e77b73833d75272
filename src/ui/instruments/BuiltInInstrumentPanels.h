#pragma once

#include "ui/instruments/BuiltInSoundFontPanel.h"
#include "ui/instruments/BuiltInSynthPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The editing panels of the four built-in instruments, shown as tabs of BuiltInSynthShell. The
    sampler and kit frames draw nothing yet; the SoundFont panel is in BuiltInSoundFontPanel.h.
*/
class BuiltInSamplerPanel : public juce::Component
{
public:
    BuiltInSamplerPanel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSamplerPanel)
};

class BuiltInKitPanel : public juce::Component
{
public:
    BuiltInKitPanel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInKitPanel)
};

} // namespace velmora::ui
