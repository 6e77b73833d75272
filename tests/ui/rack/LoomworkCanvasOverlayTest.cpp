/*
 * Checks what the canvas draws on top of its cards: drag frames, ghosts, the rubber band, the
 * value box, tips and the bar at the bottom. The fixture holds a canvas with two cards, and
 * synthetic mouse events are handed straight to it. A test first reads the gesture state to make
 * sure the wanted mode is on, then compares two paints that differ in the overlay, so that the
 * changed area is the overlay's own outline. Tips are awaited by running the message loop, since
 * they do not have to be there when the mouse event returns.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"

#include "engine/settings/AppSettings.h"
#include "support/GuiTestHelpers.h"
#include "support/RackCanvasTestSupport.h"
#include "ui/rack/canvas/LoomworkCanvasHitAreas.h"
#include "ui/widgets/Fonts.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
using Canvas = LoomworkCanvas;
using P = juce::Point<float>;
using R = juce::Rectangle<float>;
using testsupport::changedArea;

/** Whether an area lies within `slack` px of where it should. */
testing::AssertionResult near (juce::Rectangle<int> got, R want, float slack = 1.5f)
{
    // The four edges are compared one by one, so a wrong width shows at the right edge even when
    // the position fits. With the default slack an edge wanted at 100 may be found at pixel 99,
    // 100 or 101.
    const bool ok = std::abs ((float) got.getX() - want.getX()) <= slack
                    && std::abs ((float) got.getY() - want.getY()) <= slack
                    && std::abs ((float) got.getRight() - want.getRight()) <= slack
                    && std::abs ((float) got.getBottom() - want.getBottom()) <= slack;
    return ok ? testing::AssertionSuccess()
              : testing::AssertionFailure() << got.toString() << " instead of " << want.toString();
}

Canvas::Card card (const juce::String& id, float x, float y) { return rackcanvastest::makeCard (id, x, y, 0, 0); }

struct Overlay : ::testing::Test
{
    Canvas canvas;
    // Read once when the fixture is built; the tip tests multiply their expected widths, gaps and
    // margins by it.
    const float uiScale = getAppSettings().scale().getUiScale();

    void SetUp() override
    {
        canvas.setSize (1200, 800);
        // The order matters: A gets index 0 and B index 1, and the swap target is compared with
        // that index.
        canvas.setModel ({ card ("A", 100, 100), card ("B", 500, 100) }, {});
        // At zoom 1 without a pan, canvas units and pixels coincide, so the tests can use one set
        // of numbers for card positions and for mouse positions.
        canvas.setView (1.0f, {});
    }

    // Builds a single-click event at `p` that remembers `down` as the place of the press. The left
    // button is added to whatever modifiers are passed, so callers name just the keyboard keys.
    juce::MouseEvent event (P p, P down, int mods = 0)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (mods | juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &canvas, &canvas, now, down, now, 1, false);
    }

    /** Presses at `from` and drags to `to` without letting go. */
    void hold (P from, P to, int mods = 0)
    {
        // The drag comes in two steps that share the press point. From (150, 120) to (180, 420)
        // the first step lands on (165, 270).
        canvas.mouseDown (event (from, from, mods));
        canvas.mouseDrag (event ((from + to) / 2.0f, from, mods));
        canvas.mouseDrag (event (to, from, mods));
    }

    // Belongs after hold(): the press point is read back from the canvas, and as an argument it is
    // evaluated before mouseUp() can reset it.
    void letGo (P at, int mods = 0) { canvas.mouseUp (event (at, canvas.getGestureState().pressPoint, mods)); }

    juce::Image paint() { return testsupport::paintComponent (canvas); }

    R screenRect (const Canvas::Card& c) const
    {
        // Both corners go through the canvas's own transform, and the height comes from the shared
        // geometry, as it depends on what the card holds.
        return { canvas.toScreen ({ c.x, c.y }),
                 canvas.toScreen ({ c.x + c.width, c.y + LoomworkCardGeometry::cardHeight (c) }) };
    }

    template <typename Done>
    void waitFor (Done done)
    {
        // Gives up after 3 seconds without reporting it, so callers have to assert the awaited
        // state themselves. The 20 ms slices let timers and messages run between two looks at the
        // condition.
        const auto until = juce::Time::getMillisecondCounter() + 3000;

        while (! done() && juce::Time::getMillisecondCounter() < until)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
};
} // namespace

//==============================================================================
TEST_F (Overlay, ACardHeldOverAnAcceptingCardFramesBothAndBadgesTheTarget)
{
    // Captured by reference below, so clearing it in the middle of the drag changes the canvas's
    // answer without a new callback.
    bool accept = true;
    canvas.getCallbacks().canDropCardOnto = [&] (const juce::String&, const juce::String& target)
    { return accept && target == "B"; };
    const auto b = screenRect (*canvas.findCard ("B"));
    hold ({ 150, 120 }, b.getCentre());
    ASSERT_EQ (canvas.getGestureState().swapTarget, 1);
    const auto over = paint();

    accept = false;
    // The same pointer position is sent again, now with the drop refused. The card lies at the
    // same place in both pictures, which leaves the frames and the badge as the difference.
    canvas.mouseDrag (event (b.getCentre(), { 150, 120 }));
    ASSERT_EQ (canvas.getGestureState().swapTarget, -1);
    const auto plain = paint();

    // Frames 3 units outside both cards (the dragged one lies over the target)
    const auto a = screenRect (*canvas.findCard ("A"));
    EXPECT_TRUE (near (changedArea (plain, over), a.getUnion (b).expanded (4.0f)));

    // The badge in the target's middle is filled with the background colour
    const auto badgeInside = b.getCentre().translated (-20.0f, 0.0f).roundToInt();
    EXPECT_EQ (over.getPixelAt (badgeInside.x, badgeInside.y).getRed(),
               canvas.getBackgroundColour().withAlpha (0.92f).getRed())
        << "a blend close to the background";
    letGo (b.getCentre());
    // With the swap refused the card stays where it was held, so the picture after the drop has to
    // equal the one painted during the drag.
    EXPECT_EQ (testsupport::differingPixels (plain, paint()), 0) << "nothing left over after the drop";
}

TEST_F (Overlay, AShiftDragLeavesAGhostWhereTheCardStarted)
{
    // The handler moves nothing, so A is back at its start after the first drag and the second
    // drag can repeat the same path.
    canvas.getCallbacks().onGroupMoved = [] (const std::vector<juce::String>&, P) {};
    const auto start = screenRect (*canvas.findCard ("A"));
    hold ({ 150, 120 }, { 180, 420 }, juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE (canvas.getGestureState().groupMove);
    const auto ghosted = paint();
    letGo ({ 180, 420 }, juce::ModifierKeys::shiftModifier); // the card goes back; the page moves it

    // The same drag without shift brings A to the same spot. Subtracting this picture removes the
    // card itself and leaves the ghost at the start.
    hold ({ 150, 120 }, { 180, 420 });
    ASSERT_FALSE (canvas.getGestureState().groupMove);
    const auto plain = paint();
    EXPECT_TRUE (near (changedArea (plain, ghosted), start));
    letGo ({ 180, 420 });
}

TEST_F (Overlay, TheRubberBandAndTheValueBoxCoverTheirRectangles)
{
    const auto before = paint();
    // Starts on bare canvas, below the cards. The two corners span 200 x 150 px, which is the
    // rectangle expected next.
    hold ({ 700, 500 }, { 900, 650 }, juce::ModifierKeys::ctrlModifier);
    ASSERT_TRUE (canvas.getGestureState().bandActive);
    EXPECT_TRUE (near (changedArea (before, paint()), { 700, 500, 200, 150 }, 1.0f));
    letGo ({ 900, 650 }, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (testsupport::differingPixels (before, paint()), 0);

    canvas.setValueBox ({ 300, 300, 50, 20 });
    EXPECT_TRUE (near (changedArea (before, paint()), { 300, 300, 50, 20 }, 1.0f));
    // An empty rectangle takes the box away again; the picture must return to the first one pixel
    // for pixel.
    canvas.setValueBox ({});
    EXPECT_EQ (testsupport::differingPixels (before, paint()), 0);
}

TEST_F (Overlay, ATipOpensBelowItsRegionOrAboveItNearTheBottomKeptInsideTheCanvas)
{
    // The bubble has a fixed width, 380 at scale 1, whatever its text. Its height is the title's
    // line plus 26 scaled units when there is no body.
    const float s = uiScale, w = 380.0f * s;
    const float th = makeLabelFontSemiBold (14.5f).getHeight();
    const float titleOnly = th + 26.0f * s;

    struct Case
    {
        R region;
        const char* text;
        float x, y; ///< where the bubble goes (its height follows from the text)
        bool titleOnly;
    };

    // Worked at scale 1: the second bubble would end at 1100 + 380 = 1480 on a 1200 px canvas, so
    // its right edge stops at 1194 and x becomes 814. The third would start at 786 with 14 px left
    // below it, so it goes above its region and ends at 754.
    for (const auto& c : { Case { { 300, 200, 80, 20 }, "JUST A TITLE", 300, 220 + 6 * s, true },
                           Case { { 1100, 200, 80, 20 }, "JUST A TITLE", 1194 - w, 220 + 6 * s, true },
                           Case { { 300, 760, 80, 20 }, "JUST A TITLE", 300, 760 - 6 * s - titleOnly, true },
                           Case { { 300, 200, 80, 20 }, "TITLE\nA body\nof two lines", 300, 220 + 6 * s, false } })
    {
        // A new canvas for each case, without cards, so that neither an earlier tip nor a hovered
        // card can add to the changed area.
        Canvas fresh;
        fresh.setSize (1200, 800);
        const auto before = testsupport::paintComponent (fresh);
        fresh.addTooltipRegion (c.region, c.text);
        fresh.mouseMove (testsupport::mouseEventAt (fresh, c.region.getCentre()));
        waitFor ([&] { return fresh.getGestureState().tipVisible; });
        ASSERT_TRUE (fresh.getGestureState().tipVisible);

        const auto area = changedArea (before, testsupport::paintComponent (fresh));
        EXPECT_NEAR ((float) area.getX(), c.x, 1.5f) << c.text;
        EXPECT_NEAR ((float) area.getY(), c.y, 1.5f) << c.text;
        EXPECT_NEAR ((float) area.getWidth(), w, 2.0f) << c.text;

        if (c.titleOnly)
            EXPECT_NEAR ((float) area.getHeight(), titleOnly, 3.0f) << c.text; // with its outline
        else
            EXPECT_GT ((float) area.getHeight(), titleOnly + 2.0f * makeLabelFont (14.0f).getHeight()) << c.text;
    }
}

TEST_F (Overlay, CellHelpOpensUnderTheCellWithALineForEachHelpLine)
{
    auto a = card ("A", 100, 100);
    a.cells = { 1, 2, 3 };
    a.colour = juce::Colours::orange;
    canvas.setModel ({ a }, {});
    // Answers with three lines for whichever cell is asked about; the bubble's expected height
    // below counts on that number.
    canvas.getCallbacks().getCellHelp = [] (const juce::String&, int) {
        return juce::StringArray { "COPY 2", "  playing", "idle" };
    };
    const auto& shown = *canvas.findCard ("A");
    const auto before = paint();

    // The second cell, shrunk by 1.5 units a side. The bubble is expected to line up with the left
    // edge of this smaller rectangle and to start 8 px under it.
    const auto cell = LoomworkCardGeometry::cellBounds (shown, 1).reduced (1.5f);
    canvas.mouseMove (testsupport::mouseEventAt (canvas, canvas.toScreen (cell.getCentre())));
    waitFor ([&] { return ! canvas.getGestureState().cellTipLines.isEmpty(); });
    ASSERT_EQ (canvas.getGestureState().cellTipLines.size(), 3);

    const float s = uiScale;
    // Each line is as high as the taller of the two label fonts, plus a scaled gap of 5.
    const float lineHeight =
        juce::jmax (makeLabelFontSemiBold (14.5f).getHeight(), makeLabelFont (14.0f).getHeight()) + 5.0f * s;
    const auto cellOnScreen = R (canvas.toScreen (cell.getTopLeft()), canvas.toScreen (cell.getBottomRight()));
    const R bubble (cellOnScreen.getX(), cellOnScreen.getBottom() + 8.0f, 370.0f * s, 3.0f * lineHeight + 16.0f * s);

    // Hovering also lights the cell; only the area below the card is the bubble's
    const auto after = paint();
    // Both images start out transparent and are filled from `cardBottom` down, so whatever changes
    // on the card itself cannot count as a difference.
    juce::Image below (juce::Image::ARGB, 1200, 800, true), belowBefore (juce::Image::ARGB, 1200, 800, true);
    const auto cardBottom = (int) std::ceil (screenRect (shown).getBottom()) + 2;
    {
        // The inner block ends both graphics contexts before the images are read.
        juce::Graphics g1 (below), g2 (belowBefore);
        g1.reduceClipRegion (0, cardBottom, 1200, 800);
        g2.reduceClipRegion (0, cardBottom, 1200, 800);
        g1.drawImageAt (after, 0, 0);
        g2.drawImageAt (before, 0, 0);
    }
    // The part of the bubble that overlaps the card was clipped away, so its expected top moves
    // down to the cut while its bottom stays.
    EXPECT_TRUE (near (changedArea (belowBefore, below), bubble.withTop ((float) cardBottom), 2.0f));
}

//==============================================================================
TEST_F (Overlay, TheViewPanelMovesARowUpOnNarrowCanvasesAndHoldsItsItems)
{
    struct Case
    {
        int width;
        R panel;
    };

    // At 1200 px the panel ends 12 px short of the right edge (742 + 446 = 1188), and at 736 it
    // still does (278 + 446 = 724). One pixel less and it moves up by 40 px and starts at x = 100.
    for (const auto& c : { Case { 1200, { 742, 756, 446, 32 } }, Case { 736, { 278, 756, 446, 32 } },
                           Case { 735, { 100, 716, 446, 32 } } })
    {
        canvas.setSize (c.width, 800);
        EXPECT_EQ (canvas.getHitAreas().viewPanelBounds(), c.panel) << c.width;

        for (const int item : { 5, 7, 8, 9, 10, 11 })
            EXPECT_TRUE (c.panel.contains (canvas.getHitAreas().toolbarItemBounds (item)))
                << c.width << " item " << item;
    }
}

TEST_F (Overlay, TheBarRegistersItsHelpOnceAndLast)
{
    // Covers the whole canvas and is registered before the first paint, so the bar's help has to
    // come after it in the list.
    canvas.addTooltipRegion ({ 0, 0, 2000, 2000 }, "under everything");

    // Painting registers the bar's help, so several paints show whether entries pile up.
    for (int i = 0; i < 3; ++i)
        paint();

    const auto& tips = canvas.getGestureState().tooltipRegions;
    // Must stop the test when it fails: with fewer than two entries, size() - 2 would wrap round.
    ASSERT_GE (tips.size(), 2u);
    EXPECT_EQ (tips[tips.size() - 2].first, canvas.getHitAreas().toolbarItemBounds (11));
    EXPECT_TRUE (tips[tips.size() - 2].second.startsWith ("BRIGHTNESS  -  the background\n"));
    EXPECT_EQ (tips.back().first, canvas.getHitAreas().toolbarItemBounds (7));
    EXPECT_TRUE (tips.back().second.startsWith ("FLOW  -  show activity on the wires\n"));
    EXPECT_EQ (std::count_if (tips.begin(), tips.end(), [] (const auto& t) { return t.second.startsWith ("FLOW"); }),
               1);
}

TEST_F (Overlay, BarItemsChangeOnlyTheirOwnLooks)
{
    canvas.setModel ({}, {});

    struct Case
    {
        const char* what;
        std::function<void()> change;
        int item;
    };

    const auto add = canvas.getHitAreas().toolbarItemBounds (4).getCentre();
    // The cases share one canvas and run in this order: the first leaves the button pressed and
    // the second lets it go, away from the button.
    const Case cases[] = {
        { "pressed + ADD", [&] { canvas.mouseDown (event (add, add)); }, 4 },
        { "released + ADD",
          [&] {
              canvas.mouseUp (event ({ 600, 300 }, add));
          },
          4 },
        { "flow off", [&] { canvas.setLiveDisplay (false); }, 7 },
    };

    for (const auto& c : cases)
    {
        const auto before = paint();
        c.change();
        const auto area = changedArea (before, paint());
        EXPECT_FALSE (area.isEmpty()) << c.what;
        EXPECT_TRUE (canvas.getHitAreas().toolbarItemBounds (c.item).expanded (1.0f).contains (area.toFloat()))
            << c.what << ": " << area.toString();
    }

    // A pressed + ADD is darker
    const auto inside = canvas.getHitAreas().toolbarItemBounds (4).getTopLeft().translated (20.0f, 4.0f).roundToInt();
    const auto released = paint().getPixelAt (inside.x, inside.y);
    canvas.mouseDown (event (add, add));
    const auto pressed = paint().getPixelAt (inside.x, inside.y);
    EXPECT_LT (pressed.getBrightness(), released.getBrightness());
    canvas.mouseUp (event ({ 600, 300 }, add));
}
