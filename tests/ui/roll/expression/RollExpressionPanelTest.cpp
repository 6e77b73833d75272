/*
 * Checks the expression panel's header layout and state without a window, and the lane painters by
 * reading pixels. Panel tests choose a lane, pass a HeaderInput to layOut and then read the
 * rectangles from getLayout; a choice or a scroll is judged after the next layOut, which resolves
 * missing lanes and limits the scroll. Lane tests fill a LaneImage with notes or lanes, paint into
 * its image and compare colours at positions worked out with the same view and body that the
 * painter was given.
 */
#include "support/PianoRollTestSupport.h"

#include "model/notes/types/CCAutomationLane.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/lanes/RollLaneViews.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>

using namespace velmora::ui;

namespace
{
// Label widths are handed in already measured and grow with the scale, so no font affects the
// expected numbers. The top and the header height do not grow, which lets the tests see where a
// fixed row limits scaled buttons.
RollExpressionPanel::HeaderInput header (float scale, float width = 1046.0f, float height = 40.0f)
{
    RollExpressionPanel::HeaderInput in;
    in.rollWidth = width;
    in.top = 400.0f;
    in.headerHeight = height;
    in.uiScale = scale;
    in.expanded = true;
    in.titleWidth = 70.0f * scale;
    in.fixedLabelWidth = 50.0f * scale;
    in.ccLabelWidth = 40.0f * scale;
    in.resizeLabelWidth = 30.0f * scale;
    in.ccLaneIds = { 7, 9 };
    in.noteAreaRight = width;
    return in;
}

bool finite (juce::Rectangle<float> r)
{
    // Empty rectangles pass, since a part without room may vanish. NaN, infinity and negative
    // sizes do not.
    return std::isfinite (r.getX()) && std::isfinite (r.getY()) && std::isfinite (r.getWidth())
           && std::isfinite (r.getHeight()) && r.getWidth() >= 0.0f && r.getHeight() >= 0.0f;
}

bool overlaps (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    return a.intersects (b) && ! a.isEmpty() && ! b.isEmpty();
}
} // namespace

// Tab 0 is velocity, 1 a note curve and 4 a CC lane. Each shows a different set of buttons:
// velocity has neither snap nor simplify, and lock belongs to CC lanes alone.
TEST (RollExpressionPanel, HeaderRectanglesAtEachUiScale)
{
    for (const float s : { 0.75f, 1.0f, 2.0f })
        for (const int tab : { 0, 1, 4 })
        {
            RollExpressionPanel panel;

            if (tab == 4)
                panel.showCCLane (9);
            else
                panel.showNoteLane (tab);

            // The width grows with the scale, so the tabs have the same room in proportion at each
            // scale.
            auto in = header (s, 1046.0f * s);
            panel.layOut (in);
            const auto& l = panel.getLayout();
            const std::string where = "scale " + std::to_string (s) + ", tab " + std::to_string (tab);

            // The 4 in the sum is not scaled: the tab is 117 wide at scale 1 and 230 at scale 2.
            EXPECT_FLOAT_EQ (l.exprHeaderTabBounds.getWidth(), 12 * s + 70 * s + 4 + 9 * s + 12 * s + 10 * s) << where;
            EXPECT_FLOAT_EQ (l.recButtonBounds.getWidth(), 52 * s) << where;
            // The row height caps the button at large scales. At scale 1 it is min(32, 22) = 22,
            // at scale 2 it is min(24, 44) = 24.
            EXPECT_FLOAT_EQ (l.recButtonBounds.getHeight(), std::min (40 - 8 * s, 22 * s)) << where;
            EXPECT_NEAR (l.recButtonBounds.getCentreY(), 420.0f, 1.0e-3) << where;
            EXPECT_EQ (l.snapButtonBounds.isEmpty(), tab == 0) << where;
            EXPECT_EQ (l.lockButtonBounds.isEmpty(), tab != 4) << where;
            EXPECT_EQ (l.simpButtonBounds.isEmpty(), tab == 0) << where;
            EXPECT_EQ (l.velocitySubTabBounds[0].isEmpty(), tab != 0) << where;
            EXPECT_EQ (l.ccTabBounds.size(), 2u) << where;

            // Buttons from the right, 4s apart, the first 8s from the edge
            const auto rightmost = tab == 0 ? l.recButtonBounds : l.snapButtonBounds;
            EXPECT_FLOAT_EQ (rightmost.getRight(), in.rollWidth - 8 * s) << where;

            if (tab == 4)
            {
                // Snap stands furthest right, lock next to it, and simplify is the leftmost, so
                // its edge bounds the space for the tabs.
                EXPECT_FLOAT_EQ (l.lockButtonBounds.getRight(), l.snapButtonBounds.getX() - 4 * s) << where;
                EXPECT_FLOAT_EQ (l.buttonsLeft, l.simpButtonBounds.getX()) << where;
            }

            // Tabs: 86s wide at least, hit rectangles reach the header row's bottom
            EXPECT_FLOAT_EQ (l.exprTabBounds[1].getX() - l.exprTabBounds[0].getX(), 90 * s) << where;
            EXPECT_FLOAT_EQ (l.exprTabBounds[2].getBottom(), 440.0f) << where;
            EXPECT_FLOAT_EQ (l.fixedTabShapes[2].getHeight(), 40 - 4 * s) << where;
            // Four fixed tabs come before the first CC tab, each taking 90s with its gap, so it
            // starts 360 after the first tab at scale 1.
            EXPECT_FLOAT_EQ (l.ccTabBounds[0].getX(), l.exprTabBounds[0].getX() + 4 * 90 * s) << where;
            EXPECT_FLOAT_EQ (l.addLaneTabBounds.getX(), l.ccTabBounds[1].getX() + 80 * s) << where;
            EXPECT_FALSE (l.activeTabVisibleBounds.isEmpty()) << where;
            EXPECT_TRUE (l.exprTabStripBounds.contains (l.activeTabVisibleBounds)) << where;
            EXPECT_LE (l.exprTabStripBounds.getRight(), l.buttonsLeft - 10 * s) << where;

            // RESIZE never overlaps the strip or the buttons
            if (! l.resizeLabel.isEmpty())
            {
                EXPECT_GE (l.resizeLabel.getX(), l.exprStripEndX) << where;
                EXPECT_LE (l.resizeModeBounds[1].getRight(), l.buttonsLeft - 10 * s + 1.0e-3f) << where;
            }
        }
}

// Sizes too small for the margins must not turn negative. With a row of 10 at scale 2, taking 8s
// off for a button would give 10 - 16 = -6.
TEST (RollExpressionPanel, TinySizesStayFinite)
{
    for (const auto& size : { std::pair { 0.0f, 0.0f }, std::pair { 30.0f, 2.0f }, std::pair { 120.0f, 10.0f } })
        for (const float s : { 0.75f, 2.0f })
        {
            RollExpressionPanel panel;
            panel.showNoteLane (2);
            panel.layOut (header (s, size.first, size.second));
            const auto& l = panel.getLayout();

            for (const auto& r : { l.exprHeaderTabBounds, l.exprTabStripBounds, l.recButtonBounds, l.snapButtonBounds,
                                   l.simpButtonBounds, l.addLaneTabBounds, l.activeTabVisibleBounds, l.resizeLabel })
                EXPECT_TRUE (finite (r)) << size.first << " x " << size.second << " at " << s;

            EXPECT_GE (panel.getTabScroll(), 0.0f);
            EXPECT_LE (panel.getTabScroll(), panel.getTabScrollMax());
            EXPECT_TRUE (l.resizeLabel.isEmpty());

            // The body has no height for any of the sizes, so converting pixels to values must
            // return 0 and not divide by it.
            const juce::Rectangle<float> body { 46.0f, 400.0f, size.first, size.second * 0.0f };
            EXPECT_EQ (rolllanes::pixelsToLaneValueSpan (10.0f, body), 0.0);
            EXPECT_EQ (rolllanes::laneYToValue (400.0f, body), 0.0);
        }
}

TEST (RollExpressionPanel, CollapsedHeaderOffersTheFreeRow)
{
    RollExpressionPanel panel;
    auto in = header (1.0f);
    in.expanded = false;
    juce::Rectangle<int> told { -1, -1, -1, -1 };
    panel.onCollapsedRowChanged = [&told] (juce::Rectangle<int> r) { told = r; };

    panel.layOut (in);
    const auto& l = panel.getLayout();
    EXPECT_TRUE (l.recButtonBounds.isEmpty());
    EXPECT_TRUE (l.exprTabBounds[0].isEmpty());
    EXPECT_TRUE (l.exprTabStripBounds.isEmpty());
    // The tab is 117 wide, so the free row starts at 129 and is 1046 - 42 - 129 = 875 wide.
    const float left = l.exprHeaderTabBounds.getWidth() + 12.0f;
    EXPECT_EQ (panel.getCollapsedRowBounds(),
               juce::Rectangle<float> (left, 400.0f, 1046.0f - 42.0f - left, 40.0f).toNearestInt());
    EXPECT_TRUE (panel.collapsedRowChanged());

    // The same input again gives the same row, which must not be reported as a change.
    panel.layOut (in);
    EXPECT_FALSE (panel.collapsedRowChanged());

    // Mode pills narrow the row; narrower than 60s it is empty
    in.modePills = { left + 50.0f, 400.0f, 100.0f, 20.0f };
    // The pills begin 50 after the row's left edge, so at most 50 is left, under the minimum of
    // 60.
    panel.layOut (in);
    EXPECT_TRUE (panel.getCollapsedRowBounds().isEmpty());
}

TEST (RollExpressionPanel, TabsFollowTheirLanes)
{
    RollExpressionPanel panel;
    // Four fixed tabs at 90 and eight CC tabs at 80 need about 1000, more than the 700 given, so
    // the strip has to scroll.
    auto in = header (1.0f, 700.0f);
    in.ccLaneIds = { 1, 2, 3, 4, 5, 6, 7, 8 };

    // A missing CC lane falls back to velocity
    panel.showCCLane (99);
    panel.layOut (in);
    // The fallback also clears the lane id, so no later step looks for the missing lane.
    EXPECT_EQ (panel.getTab(), RollExpressionPanel::velocityTab);
    EXPECT_EQ (panel.getSelectedLaneId(), -1);

    // Choosing a tab out of view scrolls just far enough, once
    panel.showCCLane (8);
    panel.layOut (in);
    const auto& l = panel.getLayout();
    ASSERT_GT (panel.getTabScrollMax(), 0.0f);
    EXPECT_NEAR (l.ccTabBounds[7].getRight(), l.exprTabStripBounds.getRight(), 1.0e-3);

    // The chosen tab is out of view again here, yet the layout must not bring it back. Otherwise
    // the user could not scroll away from the selected tab.
    panel.setTabScroll (0.0f);
    panel.layOut (in);
    EXPECT_EQ (panel.getTabScroll(), 0.0f);

    panel.setTabScroll (1.0e6f);
    panel.layOut (in);
    EXPECT_EQ (panel.getTabScroll(), panel.getTabScrollMax());
}

TEST (RollExpressionPanel, LatchesAndArmedLanes)
{
    RollExpressionPanel panel;
    panel.setSnapOn (true);
    panel.setLockOn (true);
    // Arming is kept by tab and lane id together. Note lanes use -1 as the id, so CC lanes on the
    // same tab are told apart by theirs.
    panel.setRecArmed (2, -1, true);
    panel.setRecArmed (4, 12, true);
    EXPECT_TRUE (panel.isSnapOn());
    EXPECT_TRUE (panel.isLockOn());
    EXPECT_TRUE (panel.isRecArmed (2, -1));
    EXPECT_FALSE (panel.isRecArmed (1, -1));
    EXPECT_TRUE (panel.isRecArmed (4, 12));
    EXPECT_FALSE (panel.isRecArmed (4, 13));
    // Lower panels get coarser steps, so the steps do not crowd: 0.05 of 300 pixels is 15, while
    // at a height of 200 it would be 10 and 0.1 gives 20. A height of 0 still yields a usable
    // step.
    EXPECT_EQ (RollExpressionPanel::snapValueStep (300.0f), 0.05);
    EXPECT_EQ (RollExpressionPanel::snapValueStep (200.0f), 0.1);
    EXPECT_EQ (RollExpressionPanel::snapValueStep (0.0f), 0.25);
}

//==============================================================================
namespace
{
// A lane view with the data it points to. The context holds the addresses of this object's own
// members, so a copy or a moved object would still point into the first one. Change the members in
// place and do not copy the whole.
struct LaneImage
{
    std::vector<NoteData> notes;
    std::vector<CCAutomationLane> lanes;
    RollSelection selection;
    RollViewport view;
    LaneViewContext c;
    juce::Image image { juce::Image::ARGB, 1046, 588, true };

    LaneImage()
    {
        view.setCanvasSize (1046, 588);
        view.setKeyWidth (46);
        view.setTimelineBeats (64);
        view.setZoomX (2.0f);
        view.setScroll (0.0f, 55.0f);

        c.viewport = &view;
        c.notes = &notes;
        c.lanes = &lanes;
        c.selection = &selection;
        // The body begins where the keys end and reaches the bottom right corner of the image: 46
        // + 1000 = 1046 and 420 + 168 = 588.
        c.body = { 46.0f, 420.0f, 1000.0f, 168.0f };
        c.keyWidth = 46.0f;
        c.rollWidth = 1046.0f;
        c.rollHeight = 588.0f;
        c.displayText = [] (double v) { return juce::String (juce::roundToInt (v * 100.0)) + "%"; };
        c.valueText = c.displayText;
    }

    juce::Colour at (float x, float y) const { return image.getPixelAt ((int) x, (int) y); }
};

NoteData note (int id, double start, int velocity)
{
    NoteData n;
    n.id = id;
    n.start = start;
    n.length = 2.0;
    n.velocity = velocity;
    return n;
}

bool differs (juce::Colour a, juce::Colour b)
{
    // Sums the three channel differences and ignores alpha. A change of 8 in each gives 24 and
    // still counts as equal, which absorbs faint edges; 9, 8 and 8 make 25 and count as different.
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
               + std::abs (a.getBlue() - b.getBlue())
           > 24;
}
} // namespace

TEST (RollLaneViews, VelocityStemsStandAtTheirNotes)
{
    LaneImage li;
    // Notes 2 and 3 start together and are not selected, so they form the chord that should show
    // one stem, at the louder velocity of 64.
    li.notes = { note (1, 8.0, 127), note (2, 16.0, 64), note (3, 16.0, 20) };
    li.selection.setPrimaryId (1);
    {
        juce::Graphics g (li.image);
        rolllanes::paintVelocityLane (g, li.c);
    }

    const auto& b = li.c.body;
    const float x1 = li.view.beatToX (8.0), x2 = li.view.beatToX (16.0);
    const auto background = li.at (x1 + 40.0f, b.getBottom() - 3.0f);

    // The focused stem is blue and reaches from the bottom to its top; an unselected chord shows one stem
    EXPECT_TRUE (differs (li.at (x1, b.getBottom() - 3.0f), background));
    // Velocity 127 puts the top of the stem close to the top of the body, so 10 pixels below that
    // edge is still on it.
    EXPECT_GT (li.at (x1, b.getY() + 10.0f).getBlue(), 150);
    EXPECT_TRUE (differs (li.at (x2, rolllanes::velocityToY (64, b) + 4.0f), background));
    // Smaller y is louder: 4 pixels under the top of the stem is on it, 8 pixels over it must be
    // background.
    EXPECT_FALSE (differs (li.at (x2, rolllanes::velocityToY (64, b) - 8.0f), background));
    EXPECT_FALSE (differs (li.at (x1 + 3.0f, b.getBottom() - 3.0f), background));
}

TEST (RollLaneViews, NoteCurvesAndCCLanesDrawTheirValues)
{
    LaneImage li;
    auto n = note (1, 8.0, 100);
    n.pressurePoints = { point (0.0, 0.25), point (1.0, 0.25) };
    li.notes = { n };
    li.selection.setPrimaryId (1);
    li.c.tab = 1;
    {
        juce::Graphics g (li.image);
        rolllanes::drawNoteExpressionLane (g, li.c);
    }

    const auto& b = li.c.body;
    // Beat 9 is the middle of a note that starts at 8 and lasts 2, well away from the two end
    // points.
    const float mid = li.view.beatToX (9.0);
    const float y = rolllanes::laneValueToY (0.25, b);
    const auto pressure = juce::Colour (0xffffc93c);
    // Only red is compared, with room for soft edges: the colour's red is 255, so the pixel needs
    // at least 196.
    EXPECT_LT (std::abs (li.at (mid, y).getRed() - pressure.getRed()), 60);
    EXPECT_TRUE (differs (li.at (mid, y), li.at (mid, y - 20.0f)));

    CCAutomationLane lane;
    lane.id = 5;
    lane.colour = 0xff22c55e;
    lane.points = { point (8.0, 0.75) };
    li.lanes = { lane };
    li.c.tab = 4;
    li.c.selectedLaneId = 5;
    // Wipes the pressure curve, which would otherwise remain under the CC lane and could be
    // mistaken for it.
    li.image.clear (li.image.getBounds());
    {
        juce::Graphics g (li.image);
        rolllanes::drawCCLaneView (g, li.c);
    }

    // One point: a flat line at its value across the body
    const float ly = rolllanes::laneValueToY (0.75, b);
    // Compared with a pixel 8 higher and not with a fixed colour, so whatever the lane paints
    // behind its line cancels out.
    EXPECT_GT (li.at (b.getX() + 100.0f, ly).getGreen(), li.at (b.getX() + 100.0f, ly - 8.0f).getGreen());
}
