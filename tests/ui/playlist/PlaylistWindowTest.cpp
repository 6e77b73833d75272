#include "ui/playlist/PlaylistWindow.h"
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
} // namespace playlistwindowtest
