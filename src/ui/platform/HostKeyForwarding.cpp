// Passes a Space press to the host on X11 by climbing from the component's native window to its
// outermost ancestor and sending that window synthetic key events; other systems post nothing and
// return false. The define must come before the first JUCE GUI include, which then brings in the
// X11 types.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/platform/HostKeyForwarding.h"

#include "ui/platform/NativeChildWindows.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
#if JUCE_LINUX || JUCE_BSD
bool postSpaceToHostWindow (juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();

    if (peer == nullptr || system == nullptr || system->getDisplay() == nullptr)
        return false;

    auto* display = system->getDisplay();
    auto* own = peer->getNativeHandle();
    auto* topHandle = nativeParentWindow (own);

    if (topHandle == nullptr)
        return false;

    // nativeParentWindow gives null for a window straight under the root, so the last handle kept
    // is the outermost window below the root.
    for (auto* next = nativeParentWindow (topHandle); next != nullptr; next = nativeParentWindow (next))
        topHandle = next;

    if (topHandle == own)
        return false;

    const auto top = (::Window) (juce::pointer_sized_uint) topHandle;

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

    // Xlib buffers requests; without the flush the events could wait for some later call.
    x->xFlush (display);
    return true;
}
#else
bool postSpaceToHostWindow (juce::Component&) { return false; }
#endif
} // namespace platform

} // namespace velmora::ui
