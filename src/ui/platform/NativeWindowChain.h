#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
/** One native window of the chain from a window up to the root: its class name (WM_CLASS's class, else its
    instance name; empty when it has none), its rectangle on the screen and its inner size, in the server's pixels.
*/
struct NativeWindowInfo
{
    juce::uint64 id = 0;
    juce::String className;
    juce::Rectangle<int> screenBounds;
    int clientWidth = 0, clientHeight = 0;
};

/** The window with the native handle and its parents, at most maxWindows, stopping at a window without a parent
    (X11: XQueryTree, XGetWindowAttributes, WM_CLASS). Empty without a handle or an X server.
*/
std::vector<NativeWindowInfo> describeNativeWindowChain (void* nativeHandle, int maxWindows);

/** The X resource "Xft.dpi" of the screen, or 0 when it is not set (or there is no X server). */
double readXftDpi();
} // namespace platform

} // namespace velmora::ui
