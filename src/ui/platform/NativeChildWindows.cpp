// Finds, raises and checks the focus of a foreign X11 window embedded in a component's native
// window. No handle is stored: findNativeChildWindow searches the window tree anew on each call,
// matching by position, and the raise and focus checks build on it. nativeParentWindow is the
// upward step, ending below the root. Without X11 these functions do nothing or return null or
// false.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/platform/NativeChildWindows.h"

#if JUCE_LINUX || JUCE_BSD
    #include "ui/platform/X11Display.h"
#endif

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
/** Depth-first through the descendants of `top`, the top of each level first: the first whose top-left, in
    `top`'s coordinates, lies within 4 pixels of the target.
*/
::Window findBelow (::Display* display, ::Window top, ::Window window, juce::Point<int> target, int depth)
{
    auto* x = juce::X11Symbols::getInstance();
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    // The depth limit bounds the search: `top` is queried at depth 0, so windows up to nine levels
    // below it are tested. A window that cannot be queried counts as no match.
    if (depth > 8 || x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return 0;

    ::Window found = 0;

    // XQueryTree lists children from bottom to top, so counting down tries the topmost first; a
    // match ends the loop.
    for (int i = (int) count; --i >= 0 && found == 0;)
    {
        int cx = 0, cy = 0;
        ::Window ignored = 0;

        // Coordinates are taken relative to `top` at every depth, so one target serves all levels.
        // For a target of (100, 50), a window at (103, 48) matches and one at (105, 50) does not.
        // A window is tested before its own children, so of two nested at the same place the outer
        // one wins.
        if (x->xTranslateCoordinates (display, children[i], top, 0, 0, &cx, &cy, &ignored) != 0
            && std::abs (cx - target.x) <= 4 && std::abs (cy - target.y) <= 4)
            found = children[i];
        else
            found = findBelow (display, top, children[i], target, depth + 1);
    }

    // Freed only here, because the loop and its recursive calls still read the list.
    if (children != nullptr)
        x->xFree (children);

    return found;
}
} // namespace

void* findNativeChildWindow (juce::Component& component)
{
    auto* display = juceX11Display();
    auto* peer = component.getPeer();

    if (display == nullptr || peer == nullptr || peer->getNativeHandle() == nullptr)
        return nullptr;

    // Measured inside the top-level window (physical pixels, as the server counts them), so that where a window
    // manager's frame put that window does not matter
    auto* topComponent = component.getTopLevelComponent();
    // The component's top-left in its top-level component; at a platform scale of 1.5, (20, 30)
    // becomes the target (30, 45).
    const auto logical = topComponent->getLocalPoint (&component, juce::Point<int>());
    const auto target = (logical.toDouble() * peer->getPlatformScaleFactor()).roundToInt();
    const auto top = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    // No match is window 0, which becomes a null pointer.
    return (void*) (juce::pointer_sized_uint) findBelow (display, top, top, target, 0);
}

void* nativeParentWindow (void* window)
{
    auto* display = juceX11Display();

    if (display == nullptr || window == nullptr)
        return nullptr;

    auto* x = juce::X11Symbols::getInstance();
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (x->xQueryTree (display, (::Window) (juce::pointer_sized_uint) window, &root, &parent, &children, &count) == 0)
        return nullptr;

    if (children != nullptr)
        x->xFree (children);

    // A parent that is the root counts as none, so loops that climb with this function stop at the
    // outermost window below the root.
    return parent == root ? nullptr : (void*) (juce::pointer_sized_uint) parent;
}

void raiseNativeChildWindow (juce::Component& component)
{
    if (auto* child = findNativeChildWindow (component))
    {
        // A new request to the server, so the window may have gone since the search; the
        // attributes are read before it is raised.
        auto* display = juceX11Display();
        auto* x = juce::X11Symbols::getInstance();
        const auto window = (::Window) (juce::pointer_sized_uint) child;
        XWindowAttributes attributes {};

        // Raising a mapped window only restacks it; an unmapped one stays unmapped
        if (x->xGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state != IsUnmapped)
        {
            x->xMapRaised (display, window);
            x->xFlush (display);
        }
    }
}

bool hasNativeChildFocus (juce::Component& component)
{
    auto* display = juceX11Display();
    auto* child = findNativeChildWindow (component);

    if (display == nullptr || child == nullptr)
        return false;

    ::Window focus = 0;
    int revert = 0;
    juce::X11Symbols::getInstance()->xGetInputFocus (display, &focus, &revert);

    // Starts at the focused window itself, so focus on the child counts as well as focus on
    // something inside it, unlike isFocusInsideWindow. With no focus (0) the loop does not run.
    for (auto* w = (void*) (juce::pointer_sized_uint) focus; w != nullptr; w = nativeParentWindow (w))
        if (w == child)
            return true;

    return false;
}
#else
void* nativeParentWindow (void*) { return nullptr; }
void* findNativeChildWindow (juce::Component&) { return nullptr; }
void raiseNativeChildWindow (juce::Component&) {}
bool hasNativeChildFocus (juce::Component&) { return false; }
#endif
} // namespace platform

} // namespace velmora::ui
