#pragma once

// The editing panels of the four built-in instruments, shown as tabs of BuiltInSynthShell: each in its own header
#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/BuiltInSamplerPanel.h"
#include "ui/instruments/BuiltInSynthPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The SoundFont player's panel. */
class BuiltInSoundFontPanel : public juce::Component
{
public:
    BuiltInSoundFontPanel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSoundFontPanel)
};

} // namespace velmora::ui
