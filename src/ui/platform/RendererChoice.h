#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
/** True when the native window that holds the component offers more than one rendering engine, so that the
    compatibility renderer setting can switch between them. The X11 window peer has the software engine only;
    a component on no window offers no choice. Message thread only.
*/
bool offersRendererChoice (const juce::Component& component);
} // namespace platform

} // namespace velmora::ui
