// Asks the X server directly about the keyboard: whether Space is physically down, and whether the
// focused window lies below a given native window. Both are snapshots taken at the call and keep
// no key or focus state between calls. Without X11 both answer false.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/platform/KeyFocusProbe.h"

#if JUCE_LINUX || JUCE_BSD
    #include "ui/platform/X11Display.h"

    #include <X11/keysym.h>
#endif

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
using QueryKeymapFunction = int (*) (::Display*, char[32]);

/** XQueryKeymap from the libX11 JUCE's windows already loaded (JUCE's own table does not carry it). */
QueryKeymapFunction queryKeymapFunction()
{
    // Static, so the library stays loaded for as long as the function pointer may be used; the
    // lookup runs once and a failed one stays null.
    static juce::DynamicLibrary library ("libX11.so.6");
    static auto* function = reinterpret_cast<QueryKeymapFunction> (library.getFunction ("XQueryKeymap"));
    return function;
}
} // namespace

bool isSpaceKeyDown()
{
    auto* display = juceX11Display();
    auto* query = queryKeymapFunction();

    if (display == nullptr || query == nullptr)
        return false;

    const auto code = juce::X11Symbols::getInstance()->xKeysymToKeycode (display, XK_space);

    // Keycode 0 means the current keyboard mapping has no key for Space.
    if (code == 0)
        return false;

    // The 32 bytes hold one bit for each of 256 keycodes: keycode 65 is byte 8, bit 1.
    char keys[32] = {};
    query (display, keys);
    return (keys[code / 8] & (1 << (code % 8))) != 0;
}

bool isFocusInsideWindow (void* nativeHandle)
{
    auto* display = juceX11Display();

    if (display == nullptr || nativeHandle == nullptr)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    const auto target = (::Window) (juce::pointer_sized_uint) nativeHandle;
    ::Window focus = 0;
    int revert = 0;
    x->xGetInputFocus (display, &focus, &revert);

    // PointerRoot (1) and None (0) are no window
    if (focus <= 1 || focus == target)
        return false;

    auto window = focus;

    // Climbs one parent per step; the limit of 64 bounds the number of server round trips.
    for (int depth = 0; depth < 64 && window != 0; ++depth)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return false;

        // Xlib allocates the child list even though only the parent is wanted, so it is freed on
        // each step.
        if (children != nullptr)
            x->xFree (children);

        if (parent == target)
            return true;

        if (parent == root)
            return false;

        window = parent;
    }

    return false;
}
#else
bool isSpaceKeyDown() { return false; }
bool isFocusInsideWindow (void*) { return false; }
#endif
} // namespace platform

} // namespace velmora::ui
