#include "ui/playlist/PlaylistWindow.h"
#include "ui/platform/NativeWindowChain.h"
#include "ui/playlist/PlaylistView.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace playlistwindowtest
{
// The window's borders stop at 480 x 140 and 8000 x 4000, wherever a resize asks for.
TEST (PlaylistWindow, KeepsItsSizeLimits)
{
    PlaylistWindow window;
    EXPECT_EQ (window.getName(), "Velmora - Playlist");
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_EQ (window.getBackgroundColour(), juce::Colour (0xff0b0f17));

    auto* limits = window.getConstrainer();
    ASSERT_NE (limits, nullptr);

    struct Case
    {
        int w, h, expectedW, expectedH;
    };

    const Case cases[] = {
        { 479, 139, 480, 140 }, { 480, 140, 480, 140 }, { 479, 600, 480, 600 },
        { 900, 139, 900, 140 }, { 800, 400, 800, 400 }, { 8001, 4001, 8000, 4000 },
    };

    for (const auto& c : cases)
    {
        juce::Rectangle<int> bounds (40, 40, c.w, c.h);
        const auto previous = bounds;
        bool stretchedAtTop = false, stretchedAtLeft = false, stretchedAtBottom = false, stretchedAtRight = false;
        limits->checkBounds (bounds, previous, {}, stretchedAtTop, stretchedAtLeft, stretchedAtBottom,
                             stretchedAtRight);
        EXPECT_EQ (bounds.getWidth(), c.expectedW) << c.w << " x " << c.h;
        EXPECT_EQ (bounds.getHeight(), c.expectedH) << c.w << " x " << c.h;
    }

    EXPECT_EQ (limits->getMinimumWidth(), 480);
    EXPECT_EQ (limits->getMinimumHeight(), 140);
    EXPECT_EQ (limits->getMaximumWidth(), 8000);
    EXPECT_EQ (limits->getMaximumHeight(), 4000);
}

// Moves and resizes are reported only while the window shows; its close button only reports.
TEST (PlaylistWindow, ReportsMovesWhileShownAndItsCloseButton)
{
    PlaylistWindow window;
    std::vector<juce::Rectangle<int>> reports;
    int closes = 0;
    window.onBoundsChanged = [&] (juce::Rectangle<int> bounds) { reports.push_back (bounds); };
    window.onClose = [&] { ++closes; };

    window.setBounds (100, 120, 600, 300);
    window.setTopLeftPosition (140, 160);
    EXPECT_TRUE (reports.empty()) << "a hidden window reports nothing";

    window.setVisible (true);
    reports.clear();
    window.setTopLeftPosition (200, 220);
    ASSERT_FALSE (reports.empty());
    EXPECT_EQ (reports.back(), window.getBounds());
    EXPECT_EQ (reports.back().getPosition(), juce::Point<int> (200, 220));

    reports.clear();
    window.setSize (700, 320);
    ASSERT_FALSE (reports.empty());
    EXPECT_EQ (reports.back().getWidth(), 700);
    EXPECT_EQ (reports.back().getHeight(), 320);

    window.setVisible (false);
    reports.clear();
    window.setTopLeftPosition (260, 280);
    EXPECT_TRUE (reports.empty()) << "hidden again, a move reports nothing";

    window.closeButtonPressed();
    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (window.isOnDesktop()) << "the close button only reports: the editor docks the playlist back";

    window.onClose = nullptr;
    window.closeButtonPressed();
    EXPECT_EQ (closes, 1);
}

// The window shows the view without owning it: the view outlives it, and nothing is reported on the way out.
TEST (PlaylistWindow, LeavesItsViewAliveWhenItGoes)
{
    PlaylistView view;
    int reports = 0;

    {
        PlaylistWindow window;
        window.setContentNonOwned (&view, false);
        window.setBounds (100, 100, 600, 300);
        window.setVisible (true);
        window.onBoundsChanged = [&] (juce::Rectangle<int>) { ++reports; };
        EXPECT_EQ (window.getContentComponent(), &view);
        EXPECT_EQ (view.getParentComponent(), &window);
        reports = 0;
    }

    EXPECT_EQ (reports, 0);
    EXPECT_EQ (view.getParentComponent(), nullptr);
    view.setSize (500, 200);
    EXPECT_EQ (view.getWidth(), 500);
}

// Without a window manager nothing moves a window by itself: a placement is final at once and a move right after it
// is the user's.
TEST (PlaylistWindowPlacement, WithoutAWindowManagerThePlaceIsFinalAtOnce)
{
    PlaylistWindow window; // (which opens the display)

    if (velmora::ui::platform::isWindowManagerRunning())
        GTEST_SKIP() << "a window manager runs on this display";

    std::vector<juce::Rectangle<int>> reports;
    window.onBoundsChanged = [&] (juce::Rectangle<int> bounds) { reports.push_back (bounds); };
    const juce::Rectangle<int> placed (300, 260, 800, 300);
    window.placeAt (placed);
    window.setVisible (true);
    EXPECT_FALSE (window.isPlacementPending());

    window.setTopLeftPosition (340, 280);
    ASSERT_FALSE (reports.empty());
    EXPECT_EQ (reports.back().getPosition(), juce::Point<int> (340, 280));
}

// Under a window manager (openbox, run by playlist-window-x11.sh) the manager's own placing of a new window (its
// frame through the screen's corner while it takes the window in, its first place) is put back and never reported:
// the only place reported is the one given. A move nobody pressed for right after that is put back too; later it
// is the user's.
TEST (PlaylistWindowPlacement, UnderAWindowManagerOnlyThePlaceGivenIsReported)
{
    if (juce::SystemStats::getEnvironmentVariable ("VELMORA_DOCKING_DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "runs on a display of its own with a window manager (playlist_window_under_openbox)";

    ASSERT_TRUE (velmora::ui::platform::isWindowManagerRunning());
    const auto pump = [] (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); };

    for (const juce::Rectangle<int> placed :
         { juce::Rectangle<int> (421, 582, 900, 340), juce::Rectangle<int> (0, 0, 700, 300),
           juce::Rectangle<int> (1000, 40, 640, 340) })
    {
        PlaylistWindow window;
        std::vector<juce::Rectangle<int>> reports;
        window.onBoundsChanged = [&] (juce::Rectangle<int> bounds) { reports.push_back (bounds); };
        window.placeAt (placed);
        window.setVisible (true);
        EXPECT_TRUE (window.isPlacementPending());

        for (int waited = 0; window.isPlacementPending() && waited < 12000; waited += 20)
            pump (20);

        ASSERT_FALSE (window.isPlacementPending()) << placed.toString();
        EXPECT_TRUE (velmora::ui::platform::isFramedByWindowManager (window.getPeer()->getNativeHandle()));
        EXPECT_EQ (window.getBounds(), placed);
        ASSERT_FALSE (reports.empty()) << placed.toString();

        for (const auto& reported : reports)
            EXPECT_EQ (reported, placed) << "the manager's own placing was reported";

        // At once a move without a press is the manager's: back in place, not reported
        reports.clear();
        window.setTopLeftPosition (placed.getX() + 60, placed.getY() + 50);
        pump (200);
        EXPECT_EQ (window.getBounds(), placed);
        EXPECT_TRUE (reports.empty());

        // Later it is the user's
        pump (2700);
        window.setTopLeftPosition (placed.getX() + 60, placed.getY() + 50);
        pump (300);
        ASSERT_FALSE (reports.empty());
        EXPECT_EQ (reports.back().getPosition(), placed.getPosition() + juce::Point<int> (60, 50));
    }
}
} // namespace playlistwindowtest
