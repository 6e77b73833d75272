#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
/** Posts a mouse wheel turn (the vertical delta as the framework measures it; positive turns away from the user)
    to a native window of this process at a point inside it (logical pixels from its top-left), as the system
    would deliver it. On X11 the turn becomes that many clicks of buttons 4 or 5, at least one. False when nothing
    was posted (no window, no display, no turn, or no way to post here).
*/
bool postMouseWheelToWindow (void* nativeWindow, juce::Point<int> positionInWindow, float deltaY);
} // namespace platform

} // namespace velmora::ui
