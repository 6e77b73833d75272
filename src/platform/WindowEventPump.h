#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** Input that the window system has already handed to the process but that waits unseen.

    On X11 the message loop reads the display connection only when its socket has data. Painting asks the server
    for replies (the shared-memory paint's completion, synchronisation), and each such reply reads every event
    that came before it off the socket into the client's own queue, where the loop never looks. While the window
    paints without pause (a playing roll), keys and clicks can wait there until some later event arrives on an
    idle socket: Space pressed during playback was handled seconds later, or only when the window closed. The
    pump looks at that queue on the message thread's timer and, when events wait there, has the message loop
    dispatch them as if the socket had been readable. Elsewhere it does nothing.
*/
namespace platform
{
/** True when window-system events wait in the process's own queue (no I/O). Message thread. */
bool hasQueuedWindowEvents();

/** Dispatches the events waiting in the process's own queue through the window system's usual handler.
    Message thread. */
void dispatchQueuedWindowEvents();

/** Checks for waiting events every 10 ms while it exists and dispatches them from a message of their own (never
    inside the timer's callback, so that a handler may close the window that owns the pump). Share one per process
    through juce::SharedResourcePointer.
*/
class WindowEventPump final : private juce::Timer
{
public:
    WindowEventPump();
    ~WindowEventPump() override;

private:
    void timerCallback() override;

    std::shared_ptr<std::atomic<bool>> dispatchPosted = std::make_shared<std::atomic<bool>> (false);
};
} // namespace platform
