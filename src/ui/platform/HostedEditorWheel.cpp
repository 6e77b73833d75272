// Turns a wheel delta into X11 button events sent straight to a native window. The delta's size
// sets the number of clicks and its sign the button, and each click is a press followed by its
// release. Systems without X11 post nothing and return false.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/platform/HostedEditorWheel.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
#if JUCE_LINUX || JUCE_BSD
bool postMouseWheelToWindow (void* nativeWindow, juce::Point<int> positionInWindow, float deltaY)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();

    if (nativeWindow == nullptr || system == nullptr || system->getDisplay() == nullptr || ! std::isfinite (deltaY)
        || deltaY == 0.0f)
        return false;

    // The framework reads one click as 50/256 of a turn
    const int clicks = juce::jlimit (1, 64, juce::roundToInt (std::abs (deltaY) * 256.0f / 50.0f));
    auto* display = system->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const auto window = (::Window) (juce::pointer_sized_uint) nativeWindow;
    const auto root = x->xDefaultRootWindow (display);

    // The position comes in logical pixels and X11 counts physical ones: at scale 1.5, (100, 40)
    // becomes (150, 60). The primary display's scale is used, or 1 when there is none.
    double scale = 1.0;

    if (auto* shown = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        scale = shown->scale;

    const auto local = (positionInWindow.toDouble() * scale).roundToInt();
    int rootX = 0, rootY = 0;
    ::Window child = 0;

    // The events carry root coordinates as well as local ones; the call gives 0 when it cannot
    // translate between the two windows.
    if (x->xTranslateCoordinates (display, window, root, local.x, local.y, &rootX, &rootY, &child) == 0)
        return false;

    // A delta of 0.4 makes 0.4 * 256 / 50 = 2.05, so 2 clicks; 0.01 rounds to 0 and is raised to
    // 1, and 64 caps a very large turn.
    for (int i = 0; i < clicks; ++i)
    {
        for (const bool down : { true, false })
        {
            XButtonEvent event {};
            event.type = down ? 4 : 5; // ButtonPress, ButtonRelease (the framework undefines X11's names)
            event.display = display;
            event.window = window;
            event.root = root;
            event.time = CurrentTime;
            event.x = local.x;
            event.y = local.y;
            event.x_root = rootX;
            event.y_root = rootY;
            event.button = deltaY > 0.0f ? 4u : 5u; // the wheel buttons
            event.same_screen = True;
            x->xSendEvent (display, window, True, down ? ButtonPressMask : ButtonReleaseMask, (XEvent*) &event);
        }
    }

    x->xFlush (display);
    return true;
}
#else
bool postMouseWheelToWindow (void*, juce::Point<int>, float) { return false; }
#endif
} // namespace platform

} // namespace velmora::ui
