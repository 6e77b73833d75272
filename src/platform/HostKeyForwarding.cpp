#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "HostKeyForwarding.h"

namespace platform
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
/** The window's parent, or 0 at the root (or when the query fails). */
::Window parentOf (::Display* display, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return 0;

    if (children != nullptr)
        x->xFree (children);

    return parent == root ? 0 : parent;
}
} // namespace

bool postSpaceToHostWindow (juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();

    if (peer == nullptr || system == nullptr || system->getDisplay() == nullptr)
        return false;

    auto* display = system->getDisplay();
    const auto own = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    auto top = parentOf (display, own);

    if (top == 0)
        return false;

    for (auto next = parentOf (display, top); next != 0; next = parentOf (display, next))
        top = next;

    if (top == own)
        return false;

    auto* x = juce::X11Symbols::getInstance();

    for (const bool down : { true, false })
    {
        XKeyEvent event {};
        event.type = down ? 2 : 3; // KeyPress, KeyRelease (the framework undefines X11's names)
        event.display = display;
        event.window = top;
        event.root = x->xDefaultRootWindow (display);
        event.time = CurrentTime;
        event.same_screen = True;
        event.keycode = x->xKeysymToKeycode (display, XK_space);
        x->xSendEvent (display, top, True, down ? KeyPressMask : KeyReleaseMask, (XEvent*) &event);
    }

    x->xFlush (display);
    return true;
}
#else
bool postSpaceToHostWindow (juce::Component&) { return false; }
#endif
} // namespace platform
