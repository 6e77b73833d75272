#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Gives an X11 top-level window the EWMH name (_NET_WM_NAME, UTF-8) that window managers and tools such as
    wmctrl look for; JUCE writes only WM_NAME, typed UTF8_STRING, which they do not read. Does nothing without
    an X display or a window.
*/
void setX11WindowName (void* nativeWindowHandle, const char* utf8Name);

/** Sets the minimum size (physical pixels) in an X11 top-level window's size hints, keeping the other hints.
    Writes nothing when the hints already hold that minimum, or without an X display or a window.
*/
void setX11MinimumSize (void* nativeWindowHandle, int width, int height);

} // namespace velmora::ui
