#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/platform/HostVisibleArea.h"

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
    if (componentSize.x < 50 || componentSize.y < 50)
        return {};

    const double ratioX = (double) windowClientSize.x / (double) componentSize.x;
    const double ratioY = (double) windowClientSize.y / (double) componentSize.y;

    if (! (ratioX > 0.2 && ratioX < 8.0 && ratioY > 0.2 && ratioY < 8.0))
        return {};

    const int width = (int) std::floor ((double) (parentClientSize.x - windowOffset.x) / ratioX);
    const int height = (int) std::floor ((double) (parentClientSize.y - windowOffset.y) / ratioY);

    if (width < 50 || height < 50)
        return {};

    return { 0, 0, width, height };
}

juce::Rectangle<int> hostVisibleArea (const juce::Component& component)
{
#if JUCE_LINUX || JUCE_BSD
    auto* top = component.getTopLevelComponent();
    auto* peer = top != nullptr ? top->getPeer() : nullptr;
    auto* display = juceX11Display();

    if (peer == nullptr || display == nullptr || peer->getNativeHandle() == nullptr)
        return {};

    auto* x = juce::X11Symbols::getInstance();
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return {};

    if (children != nullptr)
        x->xFree (children);

    // A window straight under the root is the desktop's own: the host shows all of it
    if (parent == 0 || parent == root)
        return {};

    XWindowAttributes own {}, outer {};

    if (x->xGetWindowAttributes (display, window, &own) == 0 || x->xGetWindowAttributes (display, parent, &outer) == 0)
        return {};

    const auto area = visibleAreaInParent ({ top->getWidth(), top->getHeight() }, { outer.width, outer.height },
                                           { own.x, own.y }, { own.width, own.height });

    if (area.isEmpty())
        return {};

    const auto local = component.getLocalArea (top, area);
    return { 0, 0, local.getWidth(), local.getHeight() };
#else
    juce::ignoreUnused (component);
    return {};
#endif
}
} // namespace platform

} // namespace velmora::ui
