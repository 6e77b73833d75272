#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
/** Posts one Space press (key down, then key up) to the top-level window of the host that holds the
    component's native window. Nothing is posted when the component has no native window, its window has no
    parent, or its top-level ancestor is its own window; false then. */
bool postSpaceToHostWindow (juce::Component& component);
} // namespace platform

} // namespace velmora::ui
