#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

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

/** A round trip to the window system (X11: XSync): once it returns, the input the server made from what it was sent
    before, by this process or by another client, waits in the process's own queue (dispatchQueuedWindowEvents).
    Message thread. */
void syncWithWindowSystem();

/** The window that has the window system's keyboard focus while the framework still takes the process for a
    background one; null when there is none. Message thread.

    On X11 the framework learns that the process is in front only from the focus events of its windows. A window
    manager that gives a window the focus on a click does so before the window sees the click, so the press that
    opens a menu can run before the focus event has been handled; a pop-up menu checks every 50 ms whether its
    process is in front and closes at once when it is not.
*/
juce::ComponentPeer* findFocusedPeerTakenForBackground();

/** Hands the peer's window the focus event the framework is still waiting for, and dispatches it at once, so that
    it takes the process for the front one again. Message thread.
*/
void deliverFocusEvent (juce::ComponentPeer& peer);

/** Checks for waiting events every 10 ms while it exists and dispatches them from a message of their own (never
    inside the timer's callback, so that a handler may close the window that owns the pump). While a modal
    component (a pop-up menu, a dialog) is open it also checks for a focus event the framework has not seen yet
    (findFocusedPeerTakenForBackground) and delivers it, ahead of the menu's own check. Share one per process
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

} // namespace velmora::ui
