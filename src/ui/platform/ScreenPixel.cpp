#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/platform/ScreenPixel.h"

#if JUCE_LINUX || JUCE_BSD
    #include "ui/platform/X11Display.h"
#endif

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
bool isWaylandSession()
{
    return juce::SystemStats::getEnvironmentVariable ("WAYLAND_DISPLAY", {}).isNotEmpty()
           || juce::SystemStats::getEnvironmentVariable ("XDG_SESSION_TYPE", {}).equalsIgnoreCase ("wayland");
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
/** One channel of a pixel value by its mask, widened to 0..255 whatever the mask's width. */
juce::uint8 channelOf (unsigned long pixel, unsigned long mask) noexcept
{
    if (mask == 0)
        return 0;

    int shift = 0;

    while (((mask >> shift) & 1ul) == 0)
        ++shift;

    const unsigned long bits = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return (juce::uint8) juce::roundToInt (255.0 * (double) value / (double) bits);
}
} // namespace

bool readScreenPixel (juce::Point<int> logicalScreenPoint, juce::Colour& colour)
{
    if (isWaylandSession())
        return false;

    auto* display = juceX11Display();

    if (display == nullptr)
        return false;

    // The physical pixel under the logical point, through the display that holds it (its scale and origin). The
    // display list takes points in the desktop's units before the global scale factor, which mouse events include.
    auto& desktop = juce::Desktop::getInstance();
    const auto physical =
        desktop.getDisplays().logicalToPhysical (logicalScreenPoint.toFloat() * desktop.getGlobalScaleFactor());

    if (! std::isfinite (physical.x) || ! std::isfinite (physical.y))
        return false;

    const int px = juce::roundToInt (physical.x), py = juce::roundToInt (physical.y);

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    const ::Window root = x->xDefaultRootWindow (display);
    ::XWindowAttributes attributes {};

    // A read outside the root window is an X error: it is not made
    if (x->xGetWindowAttributes (display, root, &attributes) == 0 || px < 0 || py < 0 || px >= attributes.width
        || py >= attributes.height)
        return false;

    auto* image = x->xGetImage (display, root, px, py, 1, 1, AllPlanes, ZPixmap);

    if (image == nullptr)
        return false;

    bool read = false;

    if (image->f.get_pixel != nullptr && image->red_mask != 0 && image->green_mask != 0 && image->blue_mask != 0)
    {
        const unsigned long pixel = image->f.get_pixel (image, 0, 0);
        colour = juce::Colour (channelOf (pixel, image->red_mask), channelOf (pixel, image->green_mask),
                               channelOf (pixel, image->blue_mask));
        read = true;
    }

    x->xDestroyImage (image);
    return read;
}
#else
bool readScreenPixel (juce::Point<int>, juce::Colour&) { return false; }
#endif
} // namespace platform

} // namespace velmora::ui
