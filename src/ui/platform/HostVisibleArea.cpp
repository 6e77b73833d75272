// Works out how much of an embedded editor its X11 host window can show. getHostVisibleArea
// measures the native window and its parent, visibleAreaInParent turns those pixels into top-level
// component units, and the result is converted to the asked component's own units. An empty
// rectangle means unknown, not hidden.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/platform/HostVisibleArea.h"
#include "ui/platform/NativeChildWindows.h"

#if JUCE_LINUX || JUCE_BSD
    #include "ui/platform/X11Display.h"
#endif

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
juce::Rectangle<int> visibleAreaInParent (juce::Point<int> componentSize, juce::Point<int> parentClientSize,
                                          juce::Point<int> windowOffset, juce::Point<int> windowClientSize) noexcept
{
    // Also keeps the divisions below away from zero.
    if (componentSize.x < 50 || componentSize.y < 50)
        return {};

    const double ratioX = (double) windowClientSize.x / (double) componentSize.x;
    const double ratioY = (double) windowClientSize.y / (double) componentSize.y;

    if (! (ratioX > 0.2 && ratioX < 8.0 && ratioY > 0.2 && ratioY < 8.0))
        return {};

    // A 1600 pixel window for an 800 wide component has ratio 2; in a 1200 pixel parent at offset
    // 0 that leaves 600 units. An offset of -40 gives 620, as the room is counted from the
    // window's own origin. Rounding down never claims a partly shown unit.
    const int width = (int) std::floor ((double) (parentClientSize.x - windowOffset.x) / ratioX);
    const int height = (int) std::floor ((double) (parentClientSize.y - windowOffset.y) / ratioY);

    // Catches negative results too, when the window starts beyond the parent's right or bottom
    // edge.
    if (width < 50 || height < 50)
        return {};

    return { 0, 0, width, height };
}

juce::Rectangle<int> getHostVisibleArea (const juce::Component& component)
{
#if JUCE_LINUX || JUCE_BSD
    auto* top = &component;

    // The measured window belongs to the top-level component, so sizes must come from there for
    // the ratios to hold.
    while (top->getParentComponent() != nullptr)
        top = top->getParentComponent();

    auto* peer = top->getPeer();
    auto* display = juceX11Display();

    if (peer == nullptr || display == nullptr || peer->getNativeHandle() == nullptr)
        return {};

    // A window straight under the root is one of the desktop's own: no host window holds it
    auto* host = nativeParentWindow (peer->getNativeHandle());

    if (host == nullptr)
        return {};

    auto* x = juce::X11Symbols::getInstance();
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    const auto hostWindow = (::Window) (juce::pointer_sized_uint) host;
    XWindowAttributes own {}, outer {};

    if (x->xGetWindowAttributes (display, hostWindow, &outer) == 0
        || x->xGetWindowAttributes (display, window, &own) == 0)
        return {};

    // The window's client origin in the host window's client coordinates
    int originX = 0, originY = 0;
    ::Window child = 0;
    // Maps the window's (0, 0); the result is negative when the window starts left of or above the
    // host's client area.
    x->xTranslateCoordinates (display, window, hostWindow, 0, 0, &originX, &originY, &child);

    const auto area = visibleAreaInParent ({ top->getWidth(), top->getHeight() }, { outer.width, outer.height },
                                           { originX, originY }, { own.width, own.height });

    if (area.isEmpty())
        return {};

    // Only the converted size is used; the position is dropped because the answer starts at (0,
    // 0).
    const auto local = component.getLocalArea (top, area);
    return { 0, 0, local.getWidth(), local.getHeight() };
#else
    juce::ignoreUnused (component);
    return {};
#endif
}

juce::String formatRectangleText (const juce::Rectangle<int>& rectangle)
{
    return juce::String (rectangle.getX()) + "," + juce::String (rectangle.getY()) + " "
           + juce::String (rectangle.getWidth()) + "x" + juce::String (rectangle.getHeight());
}
} // namespace platform

} // namespace velmora::ui
