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

/** Whether a window manager runs on the display JUCE's windows use (X11: the root window names a supporting
    window manager in "_NET_SUPPORTING_WM_CHECK"). False without a display and on other systems. */
bool isWindowManagerRunning();

/** Whether the window manager has taken a top-level window into a frame of its own (X11: the native window's parent
    is no longer the root window). False for a null handle, without a display and on other systems. */
bool isFramedByWindowManager (void* nativeHandle);
} // namespace platform

} // namespace velmora::ui
