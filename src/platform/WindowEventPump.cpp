#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "WindowEventPump.h"

#if JUCE_LINUX || JUCE_BSD
    #include "X11Display.h"

    #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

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
#else
bool hasQueuedWindowEvents() { return false; }
void dispatchQueuedWindowEvents() {}
#endif

WindowEventPump::WindowEventPump() { startTimer (10); }

WindowEventPump::~WindowEventPump() { stopTimer(); }

void WindowEventPump::timerCallback()
{
    if (dispatchPosted->load() || ! hasQueuedWindowEvents())
        return;

    dispatchPosted->store (true);
    juce::MessageManager::callAsync (
        [posted = dispatchPosted]
        {
            posted->store (false);
            dispatchQueuedWindowEvents();
        });
}
} // namespace platform
