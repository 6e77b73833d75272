#include "ui/platform/HostVisibleArea.h"

#include <gtest/gtest.h>

namespace
{
using velmora::ui::platform::getHostVisibleArea;
using velmora::ui::platform::visibleAreaInParent;

void pumpWindows (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** Sets JUCE's global scale for one test, and puts it back. */
struct ScopedGlobalScale
{
    explicit ScopedGlobalScale (float scale)
        : previous (juce::Desktop::getInstance().getGlobalScaleFactor())
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (scale);
    }

    ~ScopedGlobalScale() { juce::Desktop::getInstance().setGlobalScaleFactor (previous); }

    float previous;
};

/** A host's window on the desktop and a plug-in's window inside it at its top-left, as a host embeds an editor;
    the editor is a child of the plug-in window's root, shown at twice its size.
*/
struct EmbeddedWindows
{
    juce::Component host, root, editor;

    EmbeddedWindows (juce::Rectangle<int> hostArea, juce::Rectangle<int> rootArea)
    {
        host.setBounds (hostArea);
        host.addToDesktop (0);
        host.setVisible (true);

        root.setBounds (rootArea);
        root.addToDesktop (0, host.getPeer()->getNativeHandle());
        root.setVisible (true);

        editor.setBounds (0, 0, rootArea.getWidth() / 2, rootArea.getHeight() / 2);
        editor.setTransform (juce::AffineTransform::scale (2.0f));
        root.addAndMakeVisible (editor);

        for (int waited = 0; ! root.isShowing() && waited < 3000; waited += 20)
            pumpWindows (20);

        pumpWindows (200);
    }
};

bool hasX11Display()
{
#if JUCE_LINUX || JUCE_BSD
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
           && ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
#else
    return false;
#endif
}
} // namespace

TEST (HostVisibleArea, TheWorkedMeasureGivesTheRoomInTheRootsUnits)
{
    // A root 1000 units wide in a window 1500 pixels wide, 1200 pixels of host room right of its origin: 800
    EXPECT_EQ (visibleAreaInParent ({ 1000, 600 }, { 1300, 1000 }, { 100, 100 }, { 1500, 900 }),
               juce::Rectangle<int> (0, 0, 800, 600));

    // Exactly 50 units of room is measured, 49 is not; a root of 50 is measured, 49 is not; scales of 0.2 and 8 are not
    EXPECT_EQ (visibleAreaInParent ({ 100, 100 }, { 50, 50 }, {}, { 100, 100 }), juce::Rectangle<int> (0, 0, 50, 50));
    EXPECT_TRUE (visibleAreaInParent ({ 100, 100 }, { 49, 200 }, {}, { 100, 100 }).isEmpty());
    EXPECT_EQ (visibleAreaInParent ({ 50, 50 }, { 200, 200 }, {}, { 50, 50 }), juce::Rectangle<int> (0, 0, 200, 200));
    EXPECT_TRUE (visibleAreaInParent ({ 49, 50 }, { 200, 200 }, {}, { 49, 50 }).isEmpty());
    EXPECT_TRUE (visibleAreaInParent ({ 100, 100 }, { 500, 500 }, {}, { 20, 100 }).isEmpty());
    EXPECT_TRUE (visibleAreaInParent ({ 100, 100 }, { 5000, 5000 }, {}, { 800, 100 }).isEmpty());

    // An origin right of the host's area leaves no room; one left of it (negative) gives more than the host's width
    EXPECT_TRUE (visibleAreaInParent ({ 400, 400 }, { 300, 300 }, { 350, 0 }, { 400, 400 }).isEmpty());
    EXPECT_EQ (visibleAreaInParent ({ 400, 400 }, { 300, 300 }, { -100, -20 }, { 400, 400 }),
               juce::Rectangle<int> (0, 0, 400, 320));
}

TEST (HostVisibleArea, AnEmbeddedWindowMeasuresItsHostsRoomInTheEditorsUnits)
{
    if (! hasX11Display())
        GTEST_SKIP() << "needs an X display";

    // The host shows 600 x 500 of a root of 1000 x 800; the editor, shown at twice its size, gets half of that
    {
        EmbeddedWindows windows ({ 100, 100, 600, 500 }, { 0, 0, 1000, 800 });
        EXPECT_EQ (getHostVisibleArea (windows.root), juce::Rectangle<int> (0, 0, 600, 500));
        EXPECT_EQ (getHostVisibleArea (windows.editor), juce::Rectangle<int> (0, 0, 300, 250));
    }

    // A window of its own on the desktop has no host window: nothing is measured
    juce::Component alone;
    alone.setBounds (50, 50, 300, 200);
    alone.addToDesktop (0);
    alone.setVisible (true);
    pumpWindows (200);
    EXPECT_TRUE (getHostVisibleArea (alone).isEmpty());

    // At a scale of 1.5 the windows are 1.5 times their units: 1200 pixels of room over a root of 1000 units (1500
    // pixels) is 800 units, and 400 for the editor shown at twice its size
    {
        const ScopedGlobalScale scale (1.5f);
        EmbeddedWindows windows ({ 60, 60, 800, 600 }, { 0, 0, 1000, 700 });
        EXPECT_EQ (getHostVisibleArea (windows.root), juce::Rectangle<int> (0, 0, 800, 600));
        EXPECT_EQ (getHostVisibleArea (windows.editor), juce::Rectangle<int> (0, 0, 400, 300));
    }
}
