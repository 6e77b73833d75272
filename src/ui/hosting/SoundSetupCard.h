#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The "Set up your sound" card that covers the window on a first visit of the Sound page. This frame
    only holds its standalone flag and its done callback; it draws nothing yet.
*/
class SoundSetupCard : public juce::Component
{
public:
    SoundSetupCard() = default;

    bool isStandalone = false;
    std::function<void()> onDone;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundSetupCard)
};

} // namespace velmora::ui
