#pragma once

// Linux and BSD only. juce_gui_basics brings the X headers only when JUCE_GUI_BASICS_INCLUDE_XHEADERS is set before its
// first inclusion, so a source that includes this header takes no precompiled header of the layer.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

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
