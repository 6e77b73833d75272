#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    A panel whose content is not built yet: an empty component that its owner can create, place, show,
    hide and release like the finished one. It draws nothing.

    Each such panel derives from it under its own name, so the layouts that place it already hold the
    type the finished panel will have.
*/
class PlaceholderPanel : public juce::Component
{
public:
    PlaceholderPanel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaceholderPanel)
};

} // namespace velmora::ui
