#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/platform/WindowEventPump.h"

#if JUCE_LINUX || JUCE_BSD
    #include "ui/platform/X11Display.h"

    #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
#if JUCE_LINUX || JUCE_BSD
bool hasQueuedWindowEvents()
{
    auto* display = juceX11Display();

    if (display == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
}

void dispatchQueuedWindowEvents()
{
    if (! hasQueuedWindowEvents())
        return;

    // The handler the message loop runs for the connection's socket takes every event in the queue.
    if (auto* display = juceX11Display())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (
            juce::X11Symbols::getInstance()->xConnectionNumber (display));
}

void syncWithWindowSystem()
{
    if (auto* display = juceX11Display())
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        juce::X11Symbols::getInstance()->xSync (display, False);
    }
}

juce::ComponentPeer* findFocusedPeerTakenForBackground()
{
    if (juce::Process::isForegroundProcess() || juceX11Display() == nullptr)
        return nullptr;

    // Each peer asks the server where the focus is: its own window or a window inside it
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && peer->isFocused())
            return peer;

    return nullptr;
}

void deliverFocusEvent (juce::ComponentPeer& peer)
{
    auto* display = juceX11Display();

    if (display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();

    {
        const juce::XWindowSystemUtilities::ScopedXLock xLock;
        XEvent event {};
        event.xfocus.type = FocusIn;
        event.xfocus.display = display;
        event.xfocus.window = window;
        event.xfocus.mode = NotifyNormal;
        event.xfocus.detail = NotifyNonlinear;
        x->xSendEvent (display, window, False, FocusChangeMask, &event);

        // The server hands the event back before it answers, so it waits in the queue when this returns
        x->xSync (display, False);
    }

    dispatchQueuedWindowEvents();
}
#else
bool hasQueuedWindowEvents() { return false; }
void dispatchQueuedWindowEvents() {}
void syncWithWindowSystem() {}
juce::ComponentPeer* findFocusedPeerTakenForBackground() { return nullptr; }
void deliverFocusEvent (juce::ComponentPeer&) {}
#endif

namespace
{
/** True when a focus event the framework has not seen would close an open menu: only while a modal component is
    open, so that a process in the background asks the server nothing.
*/
bool focusEventMissed()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0
           && findFocusedPeerTakenForBackground() != nullptr;
}
} // namespace

WindowEventPump::WindowEventPump() { startTimer (10); }

WindowEventPump::~WindowEventPump() { stopTimer(); }

void WindowEventPump::timerCallback()
{
    if (dispatchPosted->load() || ! (hasQueuedWindowEvents() || focusEventMissed()))
        return;

    dispatchPosted->store (true);
    juce::MessageManager::callAsync (
        [posted = dispatchPosted]
        {
            posted->store (false);

            if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
                if (auto* peer = findFocusedPeerTakenForBackground())
                    deliverFocusEvent (*peer);

            dispatchQueuedWindowEvents();
        });
}
} // namespace platform

} // namespace velmora::ui
