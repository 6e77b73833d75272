// GoogleTest first: the X headers' macros (None, Bool) would clash with its names
#include <gtest/gtest.h>

#include <optional>

#include "support/DisplayInputLock.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/platform/WindowEventPump.h"

#if JUCE_LINUX || JUCE_BSD
namespace
{
struct ClickTarget final : juce::Component
{
    int presses = 0, releases = 0;
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }
};

void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** Has the server send a click to the peer's window, then reads it off the socket into the client's queue
    without dispatching it, as a paint's synchronisation with the server does; true once both events wait there.
*/
bool queueClickUnseen (juce::ComponentPeer& peer, juce::Point<int> at)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;

    for (const auto type : { ButtonPress, ButtonRelease })
    {
        XEvent event {};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = x->xRootWindow (display, x->xDefaultScreen (display));
        event.xbutton.x = at.x;
        event.xbutton.y = at.y;
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        x->xSendEvent (display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }

    x->xSync (display, False);
    return x->xEventsQueued (display, QueuedAlready) >= 2;
}

/** A shown window whose peer the server has mapped. */
struct ShownTarget
{
    ClickTarget target;

    ShownTarget()
    {
        target.setBounds (40, 40, 200, 200);
        target.addToDesktop (0);
        target.setVisible (true);

        for (int waited = 0; ! target.isShowing() && waited < 3000; waited += 20)
            pump (20);

        pump (200);
    }
};
} // namespace

TEST (WindowEventPump, AClickAlreadyReadOffTheSocketReachesTheWindow)
{
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        GTEST_SKIP() << "no X display";

    ShownTarget shown;
    auto* peer = shown.target.getPeer();
    ASSERT_NE (peer, nullptr);

    // Without the pump the click waits in the queue until some later event makes the socket readable
    const juce::SharedResourcePointer<velmora::ui::platform::WindowEventPump> windowEventPump;
    ASSERT_TRUE (queueClickUnseen (*peer, { 100, 100 }));
    EXPECT_TRUE (velmora::ui::platform::hasQueuedWindowEvents());

    for (int waited = 0; shown.target.releases == 0 && waited < 2000; waited += 10)
        pump (10);

    EXPECT_EQ (shown.target.presses, 1);
    EXPECT_EQ (shown.target.releases, 1);
    EXPECT_FALSE (velmora::ui::platform::hasQueuedWindowEvents());
}

namespace
{
/** Moves the server's keyboard focus to a window and handles the events that say so; with announce false, the
    window's focus event is dropped first, as if it had not come yet.
*/
void moveFocus (::Window window, bool announce)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();

    {
        const juce::XWindowSystemUtilities::ScopedXLock xLock;
        x->xSetInputFocus (display, window, RevertToParent, CurrentTime);
        x->xSync (display, False);

        XEvent dropped;

        while (! announce && x->xCheckTypedWindowEvent (display, window, FocusIn, &dropped))
        {
        }
    }

    // What the synchronisation read off the socket is handled as the message loop would
    velmora::ui::platform::dispatchQueuedWindowEvents();
}

/** Whether the server's keyboard focus is on one of this process's windows (another test's window on the shared
    display can take it meanwhile, and when that window goes the focus falls back to the root window). */
bool serverFocusIsOurs()
{
    auto* x = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ::Window focused = 0;
    int revert = 0;

    {
        const juce::XWindowSystemUtilities::ScopedXLock xLock;
        x->xGetInputFocus (display, &focused, &revert);
    }

    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i);
            peer != nullptr && (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() == focused)
            return true;

    return false;
}

/** The framework takes the process for a background one although the server gives the window the keyboard
    focus: its focus event has not been handled yet. Then a menu opens on the window; whether it is still open
    after 400 ms. None when the run did not hold: the window could not get the focus, or another client took it
    during the run (the display is shared with other tests' windows).
*/
std::optional<bool> menuStaysOpenWhileTheFocusEventIsMissing (ShownTarget& shown)
{
    auto* peer = shown.target.getPeer();
    auto* x = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

    const auto root = x->xRootWindow (display, x->xDefaultScreen (display));

    // The window has the focus and the framework knows; then the focus leaves for the root window
    // (a loaded server may map the window late, and refuses the focus until then)
    moveFocus (root, true);

    for (int tries = 0; tries < 60; ++tries)
    {
        moveFocus (window, true);
        pump (50);

        if (juce::Process::isForegroundProcess())
            break;
    }

    if (! juce::Process::isForegroundProcess())
        return std::nullopt;

    moveFocus (root, true);
    pump (100);

    if (juce::Process::isForegroundProcess())
        return std::nullopt;

    moveFocus (window, false);

    if (! peer->isFocused() || juce::Process::isForegroundProcess())
        return std::nullopt;

    bool closed = false;
    juce::PopupMenu menu;
    menu.addItem (1, "One");
    menu.addItem (2, "Two");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&shown.target),
                        [&closed] (int) { closed = true; });
    pump (400);

    const bool open = ! closed;
    const bool undisturbed = serverFocusIsOurs();
    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);

    if (! undisturbed)
        return std::nullopt;

    return open;
}

/** The run above until one holds (at most five tries); none when none did. */
std::optional<bool> runUndisturbed (ShownTarget& shown)
{
    for (int attempt = 0; attempt < 5; ++attempt)
        if (const auto result = menuStaysOpenWhileTheFocusEventIsMissing (shown))
            return result;

    return std::nullopt;
}
} // namespace

// A menu opened while the framework still waits for the focus event of the window the server has focused (a window
// manager focuses the window before the click that opens the menu is handled) closes at once by itself: it takes
// the process for a background one. The pump hands the window its focus event ahead of the menu's check.
TEST (WindowEventPump, AMenuOpenedBeforeTheFocusEventStaysOpen)
{
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        GTEST_SKIP() << "no X display";

    // The test moves the display's focus: no other test may drive it meanwhile
    const testsupport::DisplayInputLock inputLock;
    ASSERT_TRUE (inputLock.isHeld()) << "another test kept the display's pointer and keyboard";

    ShownTarget shown;
    ASSERT_NE (shown.target.getPeer(), nullptr);

    // What the framework does alone
    const auto alone = runUndisturbed (shown);
    ASSERT_TRUE (alone.has_value()) << "the window never kept the display's focus for a whole run";
    EXPECT_FALSE (*alone);

    const juce::SharedResourcePointer<velmora::ui::platform::WindowEventPump> windowEventPump;
    const auto pumped = runUndisturbed (shown);
    ASSERT_TRUE (pumped.has_value()) << "the window never kept the display's focus for a whole run";
    EXPECT_TRUE (*pumped);
    EXPECT_TRUE (juce::Process::isForegroundProcess());
    EXPECT_EQ (velmora::ui::platform::findFocusedPeerTakenForBackground(), nullptr);
}

TEST (WindowEventPump, DispatchingWithNothingQueuedChangesNothing)
{
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        GTEST_SKIP() << "no X display";

    ShownTarget shown;
    velmora::ui::platform::dispatchQueuedWindowEvents();
    pump (50);
    EXPECT_EQ (shown.target.presses, 0);
    EXPECT_FALSE (velmora::ui::platform::hasQueuedWindowEvents());
}
#endif

using namespace velmora::ui;
