/*
 * Writes a window's UTF-8 name and minimum size straight to the X server, given the native handle.
 * Each call opens its own display connection and closes it before it returns, so nothing is shared
 * between calls. A null handle, an unusable argument or a missing display ends the call before
 * anything is written.
 */
#include "ui/standalone/X11WindowHints.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void setX11WindowName (void* nativeWindowHandle, const char* utf8Name)
{
    if (nativeWindowHandle == nullptr || utf8Name == nullptr)
        return;

    // A connection of its own: JUCE's display is private to it, and a property set from any client is seen
    // by all of them
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const auto window = (Window) reinterpret_cast<std::uintptr_t> (nativeWindowHandle);
    const auto utf8String = XInternAtom (display, "UTF8_STRING", False);
    const auto length = (int) std::strlen (utf8Name);

    // Format 8 makes the length a count of bytes, so strlen fits multi-byte text.
    for (const auto* property : { "_NET_WM_NAME", "_NET_WM_ICON_NAME" })
        XChangeProperty (display, window, XInternAtom (display, property, False), utf8String, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (utf8Name), length);

    XCloseDisplay (display);
}

void setX11MinimumSize (void* nativeWindowHandle, int width, int height)
{
    if (nativeWindowHandle == nullptr || width <= 0 || height <= 0)
        return;

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const auto window = (Window) reinterpret_cast<std::uintptr_t> (nativeWindowHandle);

    if (auto* hints = XAllocSizeHints())
    {
        long supplied = 0;

        // Without readable hints the flags start empty, so that only the minimum is marked as set.
        if (XGetWMNormalHints (display, window, hints, &supplied) == 0)
            hints->flags = 0;

        // The flag is tested too, since the two sizes mean nothing while it is clear.
        if ((hints->flags & PMinSize) == 0 || hints->min_width != width || hints->min_height != height)
        {
            hints->flags |= PMinSize;
            hints->min_width = width;
            hints->min_height = height;
            XSetWMNormalHints (display, window, hints);
            XFlush (display);
        }

        XFree (hints);
    }

    XCloseDisplay (display);
}

} // namespace velmora::ui
