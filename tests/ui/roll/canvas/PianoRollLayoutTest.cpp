/*
 * Checks where the canvas puts its bands, how it keeps tool windows inside the panel area, and how
 * it chooses the first vertical scroll position. The layout cases use a roll that the fixture has
 * already prepared, while the placement cases start from one without a size, because the first
 * setSize with a usable height and zoom places the view once. Changes to the view go through
 * changeView before the resize that is meant to pick them up.
 */
#include "support/PianoRollTestSupport.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include "ui/tools/ArpDialog.h"
#include "ui/tuning/TuneFromPanel.h"

#include <cmath>

using namespace velmora::ui;

namespace
{
using PianoRollLayoutTest = PianoRollFixture;

struct SizeCase
{
    int width, height;
    float dockSlide;
};

TEST_F (PianoRollLayoutTest, BandsStayInsideTheCanvasWithoutOverlapping)
{
    // The sizes go down to 0 x 0, where the header bands no longer fit and have to shrink or
    // become empty instead of turning negative or leaving the canvas.
    const SizeCase cases[] = {
        { 1046, 588, 0.0f }, { 1046, 588, 1.0f }, { 640, 360, 0.5f },
        { 60, 50, 1.0f },    { 20, 10, 0.0f },    { 0, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        // The second case keeps 1046 x 588, so its setSize changes nothing and the bands have to
        // follow the new dock slide by themselves.
        changeView (roll, [&] (RollViewport& view) { view.setDockSlide (c.dockSlide); });
        roll.setSize (c.width, c.height);

        const auto bounds = roll.getLocalBounds();
        // Clipped to the canvas here, so its containment below holds by construction. What the
        // loop really tests for the note area is that it overlaps no other band.
        const auto noteArea = roll.getViewport().getNoteArea().toNearestInt().getIntersection (bounds);
        const juce::Rectangle<int> bands[] = { roll.getLayout().getTopBandBounds(),
                                               roll.getLayout().getNavBarBounds(),
                                               roll.getLayout().getRulerBounds(),
                                               roll.getLayout().getKeyColumnBounds(),
                                               noteArea,
                                               roll.getLayout().getLanesAreaBounds(),
                                               roll.getLayout().getBottomBarBounds() };

        for (size_t i = 0; i < std::size (bands); ++i)
        {
            EXPECT_GE (bands[i].getWidth(), 0) << c.width << "x" << c.height << " band " << i;
            EXPECT_GE (bands[i].getHeight(), 0) << c.width << "x" << c.height << " band " << i;
            EXPECT_TRUE (bands[i].isEmpty() || bounds.contains (bands[i])) << c.width << "x" << c.height << " " << i;

            // Starting at i + 1 visits each pair once, 21 pairs for the seven bands. Bands that
            // merely share an edge do not intersect, and neither do empty ones.
            for (size_t j = i + 1; j < std::size (bands); ++j)
                EXPECT_FALSE (bands[i].intersects (bands[j])) << c.width << "x" << c.height << " " << i << "/" << j;
        }

        EXPECT_TRUE (roll.getLayout().getHeaderBounds().contains (roll.getLayout().getRulerBounds())
                     || roll.getLayout().getRulerBounds().isEmpty());

        // Even a 0 x 0 canvas yields a panel area of at least 1 x 1. Its top stays at the header
        // height, which may lie below the bottom of a small canvas.
        const auto panels = roll.getLayout().getPanelArea();
        EXPECT_GE (panels.getWidth(), 1);
        EXPECT_GE (panels.getHeight(), 1);
        EXPECT_EQ (panels.getY(), roll.getViewport().getHeaderHeight());
    }
}

TEST_F (PianoRollLayoutTest, KeyColumnAndRulerLineUpWithTheNoteArea)
{
    const auto noteArea = roll.getViewport().getNoteArea();

    EXPECT_EQ (roll.getLayout().getKeyColumnBounds().getRight(), (int) noteArea.getX());
    EXPECT_EQ (roll.getLayout().getKeyColumnBounds().getBottom(), (int) noteArea.getBottom());
    EXPECT_EQ (roll.getLayout().getRulerBounds().getBottom(), (int) noteArea.getY());
    EXPECT_EQ (roll.getLayout().getBottomBarBounds().getBottom(), roll.getHeight());
}

struct ClampCase
{
    int x, y, w, h;
    int expectedX, expectedY;
};

TEST_F (PianoRollLayoutTest, ToolWindowsArePulledBackIntoThePanelArea)
{
    // The panel area ends 52 px before the canvas edge, so a window 200 px wide that is pushed too
    // far right ends up at right - 200.
    const int right = roll.getWidth() - 52;

    // In the last case the window cannot fit in width, and then its y of 5000 is left alone as
    // well, although the height of 100 would fit.
    const ClampCase cases[] = {
        { 100, 200, 200, 100, 100, 200 }, // inside: stays
        { 2000, 200, 200, 100, right - 200, 200 }, // past the right edge
        { -50, 10, 200, 100, 0, roll.getViewport().getHeaderHeight() }, // left of the canvas and above the header
        { 300, 5000, 200, 100, 300, roll.getHeight() - 100 }, // below the bottom
        { 2000, 5000, 5000, 100, 2000, 5000 }, // wider than the area: never moved
    };

    // Sitting in a RollToolWindows slot is what makes this a tool window. The plain component
    // further down is also a child of the roll but is in no slot, so it is not moved.
    roll.getToolWindows().arpDialog = std::make_unique<ArpDialog>();
    roll.addAndMakeVisible (*roll.getToolWindows().arpDialog);

    for (const auto& c : cases)
    {
        // The bounds are set on the window itself, and the canvas corrects them before the call
        // returns, so the position can be read at once.
        roll.getToolWindows().arpDialog->setBounds (c.x, c.y, c.w, c.h);
        EXPECT_EQ (roll.getToolWindows().arpDialog->getPosition(), juce::Point<int> (c.expectedX, c.expectedY))
            << c.x << "," << c.y;
        EXPECT_FALSE (roll.getLayout().isLayoutGuarded());
    }

    // A smaller canvas pulls the window in on resize
    roll.getToolWindows().arpDialog->setBounds (700, 300, 200, 100);
    // The window's right edge is at 900. With the 52 px margin the area now ends at 548, which
    // moves the window to x 348.
    roll.setSize (600, 588);
    EXPECT_EQ (roll.getToolWindows().arpDialog->getRight(), roll.getLayout().getPanelArea().getRight());

    // Components that are not tool windows are left alone
    juce::Component other;
    roll.addAndMakeVisible (other);
    other.setBounds (-40, -40, 20, 20);
    EXPECT_EQ (other.getPosition(), juce::Point<int> (-40, -40));
}

TEST_F (PianoRollLayoutTest, FullCanvasPanelFollowsTheSize)
{
    roll.getToolWindows().tuneFromPanel = std::make_unique<TuneFromPanel>();
    roll.addAndMakeVisible (*roll.getToolWindows().tuneFromPanel);
    // This panel covers the whole canvas instead of being pulled into the panel area, and it takes
    // its bounds from the resize.
    roll.setSize (700, 400);
    EXPECT_EQ (roll.getToolWindows().tuneFromPanel->getBounds(), roll.getLocalBounds());
}

//==============================================================================
class PianoRollFirstPlacementTest : public ::testing::Test
{
protected:
    // The store comes first because the roll refers to it. The roll gets no size here, so the
    // first setSize in a case is the one that may place the view.
    NoteSequence store;
    PianoRollEditor roll { store };
};

TEST_F (PianoRollFirstPlacementTest, CentresPitch72OnceTheHeightIsKnown)
{
    // Without a height there is no row count to centre in, so the placement stays pending and the
    // scroll row keeps its starting value of 55.
    roll.setSize (800, 0);
    EXPECT_FALSE (roll.getViewMoves().isInitialScrollDone());
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), 55.0f);

    roll.setSize (800, 500);
    EXPECT_TRUE (roll.getViewMoves().isInitialScrollDone());

    // 25 visible rows at zoom 5.12: pitch 72 sits on row 55, centred at 55 - 12.5 + 0.5
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), 43.0f);

    // Only once, even when the scroll row reads 55 again
    changeView (roll, [&] (RollViewport& view) { view.setScrollRow (55.0f); });
    roll.setSize (900, 600);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), 55.0f);
}

TEST_F (PianoRollFirstPlacementTest, RestoredScrollRowIsKept)
{
    // A scroll row other than the starting 55 counts as restored: the first resize marks the
    // placement as done but does not move the view.
    changeView (roll, [&] (RollViewport& view) { view.setScrollRow (30.0f); });
    roll.setSize (800, 500);
    EXPECT_TRUE (roll.getViewMoves().isInitialScrollDone());
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), 30.0f);
}

TEST_F (PianoRollFirstPlacementTest, FoldedRowsCentrePitch72WithinTheFold)
{
    // C major from 84 down to 60: 15 rows, pitch 72 on row 7
    std::vector<int> rows;
    // Rows run from high to low: 84, 83, 81, 79, 77, 76, 74, 72, which puts pitch 72 at index 7.
    for (int p = 84; p >= 60; --p)
        if (const int pc = p % 12; pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == 7 || pc == 9 || pc == 11)
            rows.push_back (p);

    changeView (roll, [&] (RollViewport& view) { view.setFoldedRows (rows); });
    ASSERT_TRUE (roll.getViewport().hasFoldedRows());
    ASSERT_EQ (roll.getViewport().getFoldedRows().size(), 15u);

    // Visible rows come to 128 / zoom: 25 at 5.12 and 10 at 12.8. Centring row 7 gives 7 - 5 + 0.5
    // = 2.5, whereas the unfolded row 55 would lie far beyond the 15 rows of the fold.
    changeView (roll, [&] (RollViewport& view) { view.setZoomY (12.8f); }); // 10 visible rows
    roll.setSize (800, 500);
    EXPECT_NEAR (roll.getViewport().getScrollRow(), 7.0f - 5.0f + 0.5f, 1.0e-5f);
}

TEST_F (PianoRollFirstPlacementTest, ZeroOrBrokenZoomDoesNotPlaceTheView)
{
    // A zoom of 0 gives no finite row count, so the placement must stay pending rather than scroll
    // to a meaningless row.
    changeView (roll, [&] (RollViewport& view) { view.setZoomY (0.0f); });
    roll.setSize (800, 500);
    EXPECT_FALSE (roll.getViewMoves().isInitialScrollDone());
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), 55.0f);
}
} // namespace
