#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
/** True in a Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland"), where no client may read what
    the screen shows.
*/
bool isWaylandSession();

/** Reads the colour the screen shows at a point of the desktop in logical coordinates (the framework's, as mouse
    events give them): the point goes to physical pixels through the display list, then one pixel of the X root
    window is read there. The colour comes back opaque. False, with the colour unchanged, without an X display, in a
    Wayland session or outside the root window. Message thread only.
*/
bool readScreenPixel (juce::Point<int> logicalScreenPoint, juce::Colour& colour);
} // namespace platform

} // namespace velmora::ui
