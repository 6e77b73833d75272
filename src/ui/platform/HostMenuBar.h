#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
/** Ends a host's menu-bar menu that was left open while the mouse is inside `screenArea` (a pop-up or
    system menu is left alone), so that the window under the mouse gets the next click. Returns true when
    a menu was ended; false where the system offers no such query or nothing was open.
*/
bool endHostMenuBarMenuOver (juce::Rectangle<int> screenArea);
} // namespace platform

} // namespace velmora::ui
