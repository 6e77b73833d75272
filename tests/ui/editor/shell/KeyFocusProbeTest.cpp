// GoogleTest first: the X headers' macros (None, Bool) would clash with its names
#include <gtest/gtest.h>

#include "support/DisplayInputLock.h"

// Has to come before the JUCE include, which then brings in the X headers that declare the Window
// type and the constants used below.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/platform/KeyFocusProbe.h"

#if JUCE_LINUX || JUCE_BSD
namespace
{
// Runs the message loop so that pending window events are handled while the test waits.
void pumpFocusProbe (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** A component on the desktop whose peer the server has mapped. */
struct FocusProbeWindow
{
    juce::Component component;

    explicit FocusProbeWindow (int left)
    {
        component.setBounds (left, 40, 200, 200);
        component.addToDesktop (0);
        component.setVisible (true);

        // Up to 150 turns of 20 ms; the loop ends early once the component is showing.
        for (int waited = 0; ! component.isShowing() && waited < 3000; waited += 20)
            pumpFocusProbe (20);

        pumpFocusProbe (200);
    }

    ::Window window() const { return (::Window) (juce::pointer_sized_uint) component.getPeer()->getNativeHandle(); }
};

/** A mapped native child window, as a hosted synth's editor makes inside ours. */
::Window createMappedChild (::Window parent)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    XSetWindowAttributes attributes {};
    // A 50 by 50 window at (10, 10) in the parent, without a border. The value mask is 0, so the
    // attributes are ignored.
    const auto child =
        x->xCreateWindow (display, parent, 10, 10, 50, 50, 0, CopyFromParent, InputOutput, nullptr, 0, &attributes);
    x->xMapWindow (display, child);
    // Waits until the server has handled the requests, so the window is mapped before it takes the
    // focus or gets a child. False keeps queued events.
    x->xSync (display, False);
    return child;
}

void focusNativeWindow (::Window window)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    // X refuses the focus for a window that is not viewable, so the target and all its ancestors
    // must be mapped first.
    x->xSetInputFocus (display, window, RevertToParent, CurrentTime);
    // Without this wait the request could still be in the buffer when the probe asks for the
    // focus.
    x->xSync (display, False);
}

void destroyNativeWindow (::Window window)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    // Destroying a window destroys its subwindows too, so the grandchild needs no call of its own.
    x->xDestroyWindow (display, window);
    x->xSync (display, False);
}
} // namespace

TEST (KeyFocusProbe, FocusCountsAsInsideOnlyInAChildWindowAtAnyDepth)
{
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        GTEST_SKIP() << "no X display";

    // Taken before the windows are created and released after they are gone. The input focus is
    // shared by the whole display, so a change from elsewhere during the test would alter the
    // results.
    const testsupport::DisplayInputLock inputLock;
    ASSERT_TRUE (inputLock.isHeld());

    // Spans x 40 to 240 and 400 to 600, so the two windows do not overlap.
    FocusProbeWindow editor (40), other (400);
    ASSERT_NE (editor.component.getPeer(), nullptr);
    ASSERT_NE (other.component.getPeer(), nullptr);

    const auto child = createMappedChild (editor.window());
    const auto grandchild = createMappedChild (child);
    auto* handle = editor.component.getPeer()->getNativeHandle();

    struct Case
    {
        const char* name;
        ::Window focus;
        bool inside;
    };

    // The focus moves in turn through all four windows. The editor's own window counts as outside:
    // only its descendants give true.
    for (const auto& c :
         { Case { "a child", child, true }, Case { "a grandchild", grandchild, true },
           Case { "the window itself", editor.window(), false }, Case { "another window", other.window(), false } })
    {
        focusNativeWindow (c.focus);
        EXPECT_EQ (velmora::ui::platform::isFocusInsideWindow (handle), c.inside) << c.name;
    }

    EXPECT_FALSE (velmora::ui::platform::isFocusInsideWindow (nullptr));
    destroyNativeWindow (child);
}
#endif
