#pragma once

// Include after juce_gui_basics with JUCE_GUI_BASICS_INCLUDE_XHEADERS set (Linux and BSD only).

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
/** The X display connection JUCE's windows use; null before JUCE opened one or without an X server. */
inline ::Display* juceX11Display()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getDisplay() : nullptr;
}
} // namespace platform

} // namespace velmora::ui
