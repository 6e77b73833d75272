/*
 * Checks the controls that the piano roll draws over its canvas: quick action rail, mode pills,
 * tool buttons, link badges and repeat span. The rail, pills and tool buttons compute their
 * rectangles while painting and answer hit tests from what they stored, so a test paints into an
 * off-screen image first and asks for rectangles or hits afterwards. Link badges and the repeat
 * span are static functions that work from a viewport and note or span data. Expected positions
 * are written as sums of pixel distances, and drawing is checked by counting changed pixels. Tests
 * on KnownViewFixture run the same widgets inside a whole roll, where tool, playback and selection
 * decide what appears.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RailCacheSwitch.h"
#include "ui/roll/view/RollKeyScale.h"

#include "engine/settings/ThemeManager.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/document/RollRepeatSpanPainter.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/paint/RollLinkBadges.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/tools/RollQuickActionRail.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolButtons.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollModePills.h"
#include "ui/roll/view/RollViewport.h"

#include <cstdlib>
#include <limits>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollchromewidgetstest
{
namespace
{
/** A view of canvasWidth x canvasHeight: note area from x 46 and y 88 down to 40 px above the bottom. */
RollViewport makeView (int width = 1400, int height = 2000)
{
    RollViewport view;
    // Only the size is set, so scroll and zoom stay at the viewport's defaults. A test that needs
    // other values sets them on the returned copy.
    view.setCanvasSize (width, height);
    return view;
}

// The last argument clears the pixels to transparent. countPainted depends on this, since it
// compares against a fresh image from here.
juce::Image blankImage (int width, int height) { return juce::Image (juce::Image::ARGB, width, height, true); }

/** Pixels that differ between two images inside r (a tolerance of 2 per channel). */
int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> r)
{
    // The rectangle is not clipped to the images, so it has to lie inside both of them.
    int count = 0;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
        {
            const auto p = da.getPixelColour (x, y), q = db.getPixelColour (x, y);
            // The channels are bytes that the subtraction promotes to int, so a negative
            // difference reaches abs intact instead of wrapping. One channel more than 2 apart is
            // enough to count the pixel, and it counts once however many channels differ.
            if (std::abs (p.getRed() - q.getRed()) > 2 || std::abs (p.getGreen() - q.getGreen()) > 2
                || std::abs (p.getBlue() - q.getBlue()) > 2 || std::abs (p.getAlpha() - q.getAlpha()) > 2)
                ++count;
        }

    return count;
}

int countPainted (const juce::Image& image, juce::Rectangle<int> r)
{
    // A pixel counts as painted when it no longer matches a cleared image of the same size, so the
    // image must have started out transparent.
    return countDifferences (image, blankImage (image.getWidth(), image.getHeight()), r);
}

/** Turns the rail's image cache switch to the given environment value for one scope. */
} // namespace

//==============================================================================
// Quick action rail
TEST (RollQuickActionRailTest, FitRuleShrinksTheRailToTheRoomBetweenTheTopAndTheDragOutButton)
{
    const auto view = makeView();
    // The rail needs 435 px at full size, or 397 px without the extensions button, which saves one
    // 38 px row. Room of 300 px gives 300 / 435 = 0.69. Room of 150 px would give 0.34 and is held
    // at 0.55. At 120 px the rail stops shrinking and goes back to 1, and 1000 px does not enlarge
    // it beyond 1.
    const struct
    {
        float avail;
        bool extensions;
        float expectedScale;
    } cases[] = {
        { 300.0f, true, 300.0f / 435.0f },  { 150.0f, true, 0.55f }, { 120.0f, true, 1.0f }, { 1000.0f, true, 1.0f },
        { 300.0f, false, 300.0f / 397.0f },
    };

    for (const auto& c : cases)
    {
        // A new rail for each case keeps the scale and rectangles of the previous case out of this
        // one.
        RollQuickActionRail rail;
        rail.setExtensionsButtonShown (c.extensions);
        RollQuickActionRail::Context context;
        // avail = (dragOutTop - 4) - (88 + 8) - 6
        context.dragOutTop = c.avail + 4.0f + 96.0f + 6.0f;

        auto image = blankImage (1400, 2000);
        juce::Graphics g (image);
        // Painting is what computes the scale and the rectangles, so it has to come before the
        // getters below.
        rail.paintQuickActionRail (g, view, context);

        SCOPED_TRACE (c.avail);
        EXPECT_NEAR (rail.getLayoutScale(), c.expectedScale, 1.0e-4f);

        const float S = rail.getLayoutScale();
        for (int i = 0; i < 9; ++i)
        {
            // The distances shrink with the scale, but the anchors at x 1400 and y 88 do not. At
            // scale 1 a button spans x 1360 to 1396, and the rows are 38 px apart: 33 px of button
            // and a 5 px gap.
            const auto r = rail.getButtonRect (i);
            EXPECT_NEAR (r.getX(), 1400.0f - 40.0f * S, 1.0e-3f);
            EXPECT_NEAR (r.getY(), 88.0f + 8.0f * S + (float) i * 38.0f * S, 1.0e-3f);
            EXPECT_NEAR (r.getWidth(), 36.0f * S, 1.0e-3f);
            EXPECT_NEAR (r.getHeight(), 33.0f * S, 1.0e-3f);
        }

        // Index 9 is the extensions button. When it is not shown its rectangle is empty, so it can
        // be neither seen nor hit.
        EXPECT_EQ (rail.getButtonRect (9).isEmpty(), ! c.extensions);
        // The flip button takes the row after the first nine buttons in both cases, so showing the
        // extensions button does not move it.
        EXPECT_FLOAT_EQ (rail.getFlipRect().getY(), 88.0f + 8.0f * S + 9.0f * 38.0f * S);
    }
}

TEST (RollQuickActionRailTest, PaintsEveryButtonItLaysOutAndCollapsesToTheChevron)
{
    const auto view = makeView (1400, 850);
    RollQuickActionRail rail;
    RollQuickActionRail::Context context;
    context.selectedCount = 2;

    auto image = blankImage (1400, 850);
    {
        // The inner scope ends the Graphics object before the pixels are read, so all drawing has
        // reached the image.
        juce::Graphics g (image);
        rail.paintQuickActionRail (g, view, context);
    }

    for (int i = 0; i < 9; ++i)
    {
        const auto r = rail.getButtonRect (i).getSmallestIntegerContainer();
        SCOPED_TRACE (i);
        // More than half of the button's pixels must change, which an icon or outline on an
        // unfilled background might not reach.
        EXPECT_GT (countPainted (image, r), r.getWidth() * r.getHeight() / 2);
        EXPECT_TRUE (rail.getQuickActionRailBounds (view).contains (rail.getButtonRect (i)));
    }

    EXPECT_GT (countPainted (image, rail.getFlipRect().getSmallestIntegerContainer()), 0);
    EXPECT_GT (countPainted (image, rail.getChevronRect().getSmallestIntegerContainer()), 0);
    // Nine buttons and the flip button make ten rows of 33 px with nine gaps of 5 px. The chevron
    // follows 4 px below them, at 96 + 330 + 45 + 4 = 475.
    EXPECT_FLOAT_EQ (rail.getChevronRect().getY(), 88.0f + 8.0f + 10.0f * 33.0f + 9.0f * 5.0f + 4.0f);

    // The new state is checked after another paint, into a clean image, so that pixels of the open
    // rail cannot be mistaken for new ones.
    rail.setCollapsed (true);
    auto collapsedImage = blankImage (1400, 850);
    {
        juce::Graphics g (collapsedImage);
        rail.paintQuickActionRail (g, view, context);
    }

    for (int i = 0; i < RollQuickActionRail::numButtons; ++i)
        EXPECT_TRUE (rail.getButtonRect (i).isEmpty());

    EXPECT_TRUE (rail.getFlipRect().isEmpty());
    // With the buttons gone the chevron moves up to y 96, the place of the first button, so the
    // rail can be opened again from there.
    EXPECT_FLOAT_EQ (rail.getChevronRect().getY(), 96.0f);
    // This area covers the column where the buttons were, starting below the chevron's new place.
    EXPECT_EQ (countPainted (collapsedImage, { 1300, 140, 100, 400 }), 0);
    EXPECT_GT (countPainted (collapsedImage, rail.getChevronRect().getSmallestIntegerContainer()), 0);
}

TEST (RollQuickActionRailTest, HitTableFindsOnlyWhatWasDrawn)
{
    const auto view = makeView (1400, 850);
    RollQuickActionRail rail;
    RollQuickActionRail::Context context;
    using Part = RollQuickActionRail::Part;

    {
        auto image = blankImage (1400, 850);
        juce::Graphics g (image);
        rail.paintQuickActionRail (g, view, context);
    }

    // The first button starts at y 96, and y 90 falls in the 8 px gap between it and the top of
    // the note area. The x lies within the button column, so only the height decides.
    EXPECT_EQ (rail.hitTest ({ 1370.0f, 90.0f }).part, Part::none); // above the first button
    for (int i = 0; i < 9; ++i)
    {
        // Taking the centre from the rail itself ties the hit table to the painted layout rather
        // than to fixed coordinates.
        const auto hit = rail.hitTest (rail.getButtonRect (i).getCentre());
        EXPECT_EQ (hit.part, Part::button);
        EXPECT_EQ (hit.index, i);
    }

    EXPECT_EQ (rail.hitTest (rail.getFlipRect().getCentre()).part, Part::flip);
    EXPECT_EQ (rail.hitTest (rail.getChevronRect().getCentre()).part, Part::chevron);
    EXPECT_EQ (rail.hitTest ({ 700.0f, 400.0f }).part, Part::none);
    EXPECT_EQ (rail.hitTest ({ 1300.0f, 200.0f }).part, Part::none); // left of the rail: no flyout drawn

    rail.setCollapsed (true);
    {
        auto image = blankImage (1400, 850);
        juce::Graphics g (image);
        rail.paintQuickActionRail (g, view, context);
    }

    // The second button covered y 134 to 167 while the rail was open, so this point used to hit
    // it. A hit here would mean that old rectangles survived the collapse.
    EXPECT_EQ (rail.hitTest ({ 1378.0f, 140.0f }).part, Part::none);
    EXPECT_EQ (rail.hitTest (rail.getChevronRect().getCentre()).part, Part::chevron);
}

TEST (RollQuickActionRailTest, BoundsAreEmptyWithoutRectanglesAndClippedToTheNoteArea)
{
    const auto view = makeView (1400, 850);
    RollQuickActionRail rail;
    // Before the first paint there are no rectangles to join, and the bounds must be empty rather
    // than a padded box around nothing.
    EXPECT_TRUE (rail.getQuickActionRailBounds (view).isEmpty());

    auto image = blankImage (1400, 850);
    juce::Graphics g (image);
    rail.paintQuickActionRail (g, view, {});

    const auto bounds = rail.getQuickActionRailBounds (view);
    // The padded right edge would be 1396 + 10 = 1406.
    EXPECT_FLOAT_EQ (bounds.getRight(), 1399.0f); // the buttons end 4 px inside; +10 is clipped to the area - 1
    EXPECT_FLOAT_EQ (bounds.getX(), rail.getButtonRect (0).getX() - 10.0f);
    // The padding is kept in full here: 96 - 10 = 86, which is 2 px above the top of the note
    // area.
    EXPECT_FLOAT_EQ (bounds.getY(), rail.getButtonRect (0).getY() - 10.0f);
    EXPECT_FLOAT_EQ (bounds.getBottom(), rail.getChevronRect().getBottom() + 10.0f);

    // An empty operand is ignored. The second case has zero width and must not stretch the result
    // towards its position at 5, 5. Two separate boxes give the smallest box around both,
    // including the space between them.
    const struct
    {
        juce::Rectangle<float> a, b, expected;
    } unions[] = {
        { {}, { 1, 2, 3, 4 }, { 1, 2, 3, 4 } },
        { { 1, 2, 3, 4 }, { 5, 5, 0, 7 }, { 1, 2, 3, 4 } },
        { { 0, 0, 2, 2 }, { 4, 4, 2, 2 }, { 0, 0, 6, 6 } },
    };

    for (const auto& u : unions)
        EXPECT_EQ (RollQuickActionRail::unite (u.a, u.b), u.expected);
}

TEST (RollQuickActionRailTest, FlyoutsEaseOpenAndCloseAfterTheirDelay)
{
    const auto view = makeView (1400, 850);
    RollQuickActionRail rail;
    RollQuickActionRail::Context context;
    auto image = blankImage (1400, 850);
    juce::Graphics g (image);

    // Time reaches the rail only as numbers from the caller, so the animation can be stepped
    // exactly, with no waiting.
    const auto paintAt = [&] (double ms)
    {
        context.nowMs = ms;
        rail.paintQuickActionRail (g, view, context);
    };

    paintAt (0.0);
    EXPECT_TRUE (rail.getFlipFlyoutRect().isEmpty());
    EXPECT_TRUE (rail.isSettled());

    rail.setFlipFlyoutOpen (true, 1000.0);
    // This paint falls at the moment of opening, so the flyout has not moved yet but the rail
    // already reports that it is unsettled.
    paintAt (1000.0);
    EXPECT_FALSE (rail.isSettled());
    paintAt (1090.0);
    // After 90 of 180 ms, half of the time is left, and the easing gives 1 - 0.5 * 0.5 * 0.5 =
    // 0.875. The movement is therefore fast at first and slow at the end.
    EXPECT_NEAR (rail.getFlipFlyoutValue(), 0.875f, 1.0e-4f);
    // The flyout slides out to the left of the flip button by up to 41 px, here 41 * 0.875 =
    // 35.875 px.
    EXPECT_NEAR (rail.getFlipFlyoutRect().getX(), rail.getFlipRect().getX() - 41.0f * 0.875f, 1.0e-3f);
    paintAt (1180.0);
    EXPECT_TRUE (rail.isSettled());

    // A request to close does not act at once. At 1340, 140 ms later, the flyout still counts as
    // open, and at 1351, 151 ms later, it has begun to close. The rail stays unsettled while it
    // waits, so a caller that repaints until it is settled will not stop too early.
    rail.setFlipFlyoutOpen (false, 1200.0);
    paintAt (1340.0);
    EXPECT_TRUE (rail.isFlipFlyoutOpen());
    EXPECT_FALSE (rail.isSettled());
    paintAt (1351.0);
    EXPECT_FALSE (rail.isFlipFlyoutOpen());
    // The closing movement gets 180 ms from the paint at 1351, after which the rectangle is empty
    // and no longer takes hits.
    paintAt (1531.0);
    EXPECT_TRUE (rail.getFlipFlyoutRect().isEmpty());
    EXPECT_TRUE (rail.isSettled());

    // A negative row falls back to row 3, and a row beyond 7 is held at 7. Row -1 therefore draws
    // at 96 + 3 * 38 = 210, and row 9 at 96 + 7 * 38 = 362.
    const struct
    {
        int row, drawnRow;
    } gearRows[] = { { -1, 3 }, { 0, 0 }, { 7, 7 }, { 9, 7 } };

    for (const auto& c : gearRows)
    {
        RollQuickActionRail gearRail;
        gearRail.setGearRow (c.row);
        gearRail.setGearFlyoutOpen (true, 0.0);
        context.nowMs = 0.0;
        gearRail.paintQuickActionRail (g, view, context);
        // The first paint is at the opening time. 500 ms is well past the 180 ms movement, so the
        // second one shows the gear fully out, 38 px left of the buttons.
        context.nowMs = 500.0;
        gearRail.paintQuickActionRail (g, view, context);

        EXPECT_FLOAT_EQ (gearRail.getGearRect().getY(), 96.0f + (float) c.drawnRow * 38.0f);
        EXPECT_FLOAT_EQ (gearRail.getGearRect().getX(), gearRail.getButtonRect (0).getX() - 38.0f);
        EXPECT_EQ (gearRail.hitTest (gearRail.getGearRect().getCentre()).part, RollQuickActionRail::Part::gear);
    }
}

TEST (RollQuickActionRailTest, CachedRailMatchesTheDirectRailAndRendersOnlyWhenItsKeyChanges)
{
    // The switch is read once and then kept, so it has to be set before the first draw. The object
    // holds the setting until the test ends.
    const RailCacheSwitch cacheOn (nullptr);
    const auto view = makeView (1400, 850);
    RollQuickActionRail cached, direct;
    RollQuickActionRail::Context context;
    context.selectedCount = 1;

    auto cachedImage = blankImage (1400, 850);
    auto directImage = blankImage (1400, 850);

    for (int frame = 0; frame < 3; ++frame)
    {
        auto scratch = blankImage (1400, 850);
        // Only the third draw goes into the image that is compared. If all three shared one image,
        // translucent parts would build up and differ from a single direct paint.
        juce::Graphics g (frame < 2 ? scratch : cachedImage);
        cached.draw (g, view, context);
    }

    {
        juce::Graphics g (directImage);
        direct.paintQuickActionRail (g, view, context);
    }

    // Three draws cost one cache render and two direct paints, against three direct paints when
    // the cache is off.
    EXPECT_EQ (cached.getCacheRenderCount(), 1); // the first frame lays the rail out directly
    EXPECT_EQ (cached.getDirectPaintCount(), 2);
    EXPECT_NE (cached.getCacheKey(), 0u);

    const auto area = cached.getQuickActionRailBounds (view).getSmallestIntegerContainer();
    // One pixel in a hundred may differ, which leaves room for edges that come out slightly
    // different when drawn through an image.
    EXPECT_LE (countDifferences (cachedImage, directImage, area), area.getWidth() * area.getHeight() / 100);

    // The hovered button is part of what the cached image shows, so changing it must change the
    // key and cause one new render.
    cached.setHoveredIndex (2);
    juce::Graphics g (cachedImage);
    cached.draw (g, view, context);
    EXPECT_EQ (cached.getCacheRenderCount(), 2);

    // Nothing has changed since the last draw, so the existing image is used again and the count
    // stays at 2.
    cached.draw (g, view, context);
    EXPECT_EQ (cached.getCacheRenderCount(), 2);

    // A flyout that starts moving paints directly until it settles
    cached.setGearFlyoutOpen (true, context.nowMs);
    cached.draw (g, view, context);
    // A key of 0 means that no cached image is in use. Without this, each step of the movement
    // would need an image of its own.
    EXPECT_EQ (cached.getCacheKey(), 0u);
}

TEST (RollQuickActionRailTest, EnvironmentSwitchTurnsTheCacheOffAndIsReadOnce)
{
    const RailCacheSwitch cacheOff ("1");
    const auto view = makeView (1400, 850);
    RollQuickActionRail rail;
    auto image = blankImage (1400, 850);
    juce::Graphics g (image);

    for (int frame = 0; frame < 3; ++frame)
        rail.draw (g, view, {});

    EXPECT_TRUE (RollQuickActionRail::isCacheSwitchedOff());
    EXPECT_EQ (rail.getCacheRenderCount(), 0);
    // With the cache off, each of the three draws paints directly and the key stays 0.
    EXPECT_EQ (rail.getDirectPaintCount(), 3);
    EXPECT_EQ (rail.getCacheKey(), 0u);

    // The variable is removed while the rail is in use. The answer must stay the one read first,
    // so the cache cannot switch on between two frames.
    unsetenv ("VELMORA_NO_RAIL_CACHE");
    rail.draw (g, view, {});
    EXPECT_TRUE (RollQuickActionRail::isCacheSwitchedOff());
    EXPECT_EQ (rail.getCacheRenderCount(), 0);
}

TEST (RollQuickActionRailTest, HostileValuesPaintWithoutCrashing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    // Four sizes and six scales make 24 runs, from an empty canvas to a very large one, with
    // not-a-number, infinite, negative and zero scales among them.
    for (const auto [width, height] : { std::pair { 0, 0 }, { 1, 1 }, { 100, 50 }, { 30000, 30000 } })
        for (const float scale : { nan, inf, -1.0f, 0.0f, 0.75f, 2.0f })
        {
            const auto view = makeView (width, height);
            RollQuickActionRail rail;
            rail.setAlpha (nan);
            // The smallest int would overflow if it were negated or had 1 subtracted before being
            // limited.
            rail.setGearRow (std::numeric_limits<int>::min());
            rail.setFlipVariant (42);
            rail.setGearFlyoutOpen (true, 0.0);
            RollQuickActionRail::Context context;
            context.uiScale = scale;
            context.dragOutTop = scale;
            context.nowMs = nan;
            // The image stays small whatever the view size. At 30000 x 30000, with 4 bytes per
            // pixel, it would need 3.6 GB.
            auto image = blankImage (64, 64);
            juce::Graphics g (image);
            rail.draw (g, view, context);
            // The second draw matters because the first one lays the rail out directly, and only
            // later ones can come from the cache.
            rail.draw (g, view, context);
            (void) rail.quickActionRailKey (view, context, scale);
        }

    // There is nothing to compare. Reaching this line is the result.
    SUCCEED();
}

//==============================================================================
// Roll bounds and transient marks
TEST_F (KnownViewFixture, CanvasBodyAndRailBoundsFollowTheNoteArea)
{
    const auto area = roll.getViewport().getNoteArea();
    const auto body = roll.getCanvasBodyBounds();
    EXPECT_FLOAT_EQ (body.getX(), area.getX() + 1.0f);
    EXPECT_FLOAT_EQ (body.getWidth(), area.getWidth() - 2.0f);
    // The body starts 26 px above the note area, at 62, and ends 1 px above the bottom of the
    // roll, at 587. It is also 1 px narrower than the note area on each side.
    EXPECT_FLOAT_EQ (body.getY(), 88.0f - 26.0f);
    EXPECT_FLOAT_EQ (body.getBottom(), 588.0f - 1.0f);

    // The roll has not been painted yet, so its rail has no rectangles. The same call gives a
    // result after paintTree.
    EXPECT_TRUE (roll.getPaintPass()
                     .getCanvasChrome()
                     .getQuickActionRail()
                     .getQuickActionRailBounds (roll.getViewport())
                     .isEmpty());
    auto image = blankImage (1046, 588);
    {
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
    }
    EXPECT_FALSE (roll.getPaintPass()
                      .getCanvasChrome()
                      .getQuickActionRail()
                      .getQuickActionRailBounds (roll.getViewport())
                      .isEmpty());
    EXPECT_LE (roll.getPaintPass()
                   .getCanvasChrome()
                   .getQuickActionRail()
                   .getQuickActionRailBounds (roll.getViewport())
                   .getRight(),
               area.getRight() - 1.0f);
}

TEST_F (KnownViewFixture, ClearTransientMarksForgetsHoverAndRangeMarks)
{
    // Each mark is first moved away from its resting value, so a mark that clearTransientMarks
    // left alone would show up below.
    roll.getPainters().getNoteLayerView().setTransientMarkBeat (4.0);
    roll.getHover().setPoint (3, 1);
    roll.getHover().setGripNearNoteId (3);
    roll.getPointerRouter().getRepeatSpan().repeatSpanHoverPart = 2;
    roll.getPaintPass().getCanvasChrome().getQuickActionRail().setHoveredIndex (4);

    roll.clearTransientMarks();

    EXPECT_DOUBLE_EQ (roll.getPainters().getNoteLayerView().getTransientMarkBeat(), -1.0);
    EXPECT_EQ (roll.getHover().getPointNoteId(), -1);
    EXPECT_EQ (roll.getHover().getGripNearNoteId(), -1);
    // Repeat span parts use 0 for none, unlike the ids and the button index, which use -1.
    EXPECT_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanHoverPart, 0);
    EXPECT_EQ (roll.getPaintPass().getCanvasChrome().getQuickActionRail().getHoveredIndex(), -1);
}

TEST_F (KnownViewFixture, RailPressCollapsesOnTheChevronAndTakesOnlyDrawnParts)
{
    auto image = blankImage (1046, 588);
    const auto paintRoll = [&]
    {
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
    };
    paintRoll();

    // The reference follows the live rail, so the state read after each press is the current one.
    const auto& rail = roll.getPaintPass().getCanvasChrome().getQuickActionRail();
    // The return value tells whether the rail took the press. A point in the middle of the notes
    // must be left for other handlers.
    EXPECT_FALSE (roll.getPaintPass().getCanvasChrome().pressQuickActionRail ({ 500.0f, 300.0f }));
    EXPECT_TRUE (roll.getPaintPass().getCanvasChrome().pressQuickActionRail (rail.getButtonRect (0).getCentre()));
    EXPECT_TRUE (roll.getPaintPass().getCanvasChrome().pressQuickActionRail (rail.getChevronRect().getCentre()));
    EXPECT_TRUE (rail.isCollapsed());

    // The position is read before the repaint, because a collapsed rail has empty button
    // rectangles. It then serves as a place where a button was once drawn.
    const auto thirdButton = rail.getButtonRect (2).getCentre();
    paintRoll();
    EXPECT_FALSE (roll.getPaintPass().getCanvasChrome().pressQuickActionRail (thirdButton));
}

//==============================================================================
// Mode pills
TEST (RollModePillsTest, ItemsReadTheSnappingAndTuningState)
{
    const std::uint32_t accent = 0xff112233, play = 0xff445566, grey = 0xff8a96a8, gold = 0xfffbbf24;
    using State = RollModePills::State;
    // Joining the texts checks the number, order and wording of the pills in a single comparison.
    const auto texts = [&] (const State& state)
    {
        juce::StringArray out;
        for (const auto& item : RollModePills::buildItems (state, accent, play))
            out.add (item.text);
        return out.joinIntoString ("|");
    };

    State plain;
    plain.gridLabel = "1/16";
    EXPECT_EQ (texts (plain), "Scale|12-TET|4/4|Time Snap|1/16|Pitch Snap");

    const auto items = RollModePills::buildItems (plain, accent, play);
    // The ids identify the pills for clicks and do not follow the drawing order: Scale is 3, the
    // tuning 7, the metre 8, Time Snap 1, the grid 6 and Pitch Snap 2. Scale is grey here because
    // scale highlighting is off.
    const int ids[] = { 3, 7, 8, 1, 6, 2 };
    const std::uint32_t colours[] = { grey, accent, accent, play, play, play };
    // The loop runs over the items, so both arrays must be at least as long as the list that
    // buildItems returns for this state.
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].id, ids[i]);
        EXPECT_EQ (items[i].colour, colours[i]);
    }

    // Each case starts from the plain state and changes one aspect, so a different text can be
    // traced to that change. Holding Alt marks time snapping as off, and Ctrl does the same for
    // pitch snapping.
    const struct
    {
        std::function<void (State&)> change;
        const char* expected;
    } cases[] = {
        { [] (State& s) { s.altHeld = true; }, "Scale|12-TET|4/4|Time Snap OFF|1/16|Pitch Snap" },
        { [] (State& s) { s.ctrlHeld = true; }, "Scale|12-TET|4/4|Time Snap|1/16|Pitch Snap OFF" },
        { [] (State& s) { s.edoDivisions = 19; }, "Scale|19-EDO|4/4|Time Snap|1/16|Pitch Snap" },
        { [] (State& s)
          {
              // The reference label is added after two spaces. The case above has the same 19
              // divisions without a reference, and its pill shows only the division name.
              s.edoDivisions = 19;
              s.edoReference = 62.0;
              s.edoReferenceLabel = "D";
          },
          "Scale|19-EDO  D|4/4|Time Snap|1/16|Pitch Snap" },
        { [] (State& s) { s.followsHostMeter = true; }, "Scale|12-TET|4/4 DAW|Time Snap|1/16|Pitch Snap" },
        { [] (State& s)
          {
              // With highlighting on, the root and a short scale name replace the word Scale.
              s.scaleHighlight = true;
              s.rootName = "F#";
              s.scaleIndex = 7;
          },
          "F# HMi|12-TET|4/4|Time Snap|1/16|Pitch Snap" },
        { [] (State& s)
          {
              // The tuning pill needs both flags. The last case sets only tuningSnap and gets no
              // extra pill.
              s.tuningSnap = s.tuningLoaded = true;
              // The name has 25 letters and is cut to the first 18, a to r, followed by an
              // ellipsis character.
              s.tuningName = "abcdefghijklmnopqrstuvwxy";
          },
          "Scale|12-TET|4/4|Time Snap|1/16|Pitch Snap|\xe2\x99\xab abcdefghijklmnopqr\xe2\x80\xa6" },
        { [] (State& s) { s.tuningSnap = true; }, "Scale|12-TET|4/4|Time Snap|1/16|Pitch Snap" },
    };

    for (const auto& c : cases)
    {
        auto state = plain;
        c.change (state);
        // The expected texts contain UTF-8 bytes for the note sign and the ellipsis, so they have
        // to be decoded explicitly.
        EXPECT_EQ (texts (state), juce::String (juce::CharPointer_UTF8 (c.expected)));
    }

    // A locked scale turns the first pill gold instead of the grey it has when highlighting is
    // off.
    auto locked = plain;
    locked.scaleHighlight = locked.scaleLock = true;
    EXPECT_EQ (RollModePills::buildItems (locked, accent, play).front().colour, gold);

    auto off = plain;
    off.altHeld = true;
    // Index 3 is the Time Snap pill, which loses its play colour while Alt is held.
    EXPECT_EQ (RollModePills::buildItems (off, accent, play)[3].colour, grey);
}

TEST (RollModePillsTest, PaintedPillsCarryTheirClickRectanglesInsideTheBar)
{
    const auto view = makeView (1400, 850);
    RollModePills pills;
    RollModePills::State state;
    state.gridLabel = "1/16";
    state.bottomControlsBase = 780.0f;
    state.scaleHighlight = state.scaleLock = true;
    state.rootName = "C";

    auto image = blankImage (1400, 850);
    {
        juce::Graphics g (image);
        pills.paint (g, view, state);
    }

    const auto bar = pills.getBarBounds();
    EXPECT_FALSE (bar.isEmpty());
    // Counting up from the base at 780, there are 4 px of space, 16 px of pill and 4 px of
    // padding, which puts the top of the bar at 756.
    EXPECT_FLOAT_EQ (bar.getY(), 780.0f - 4.0f - 16.0f - 4.0f);
    EXPECT_GT (countPainted (image, bar.getSmallestIntegerContainer()), 0);

    for (const int id : { 1, 2, 3, 6, 7, 8 })
    {
        const auto r = pills.getPillBounds (id);
        SCOPED_TRACE (id);
        EXPECT_FALSE (r.isEmpty());
        EXPECT_TRUE (bar.contains (r.getCentre()));
        // The lookup by point and the lookup by id must agree, since a click is resolved through
        // the first one.
        EXPECT_EQ (pills.pillAt (r.getCentre()), id);
    }

    // No pill uses the ids 4 and 5, and asking for them gives an empty rectangle.
    EXPECT_TRUE (pills.getPillBounds (4).isEmpty());
    EXPECT_TRUE (pills.getPillBounds (5).isEmpty());
    EXPECT_LT (pills.getPillBounds (3).getX(), pills.getPillBounds (7).getX());
    // Outside the pills the result is 0, so 0 cannot serve as the id of a pill.
    EXPECT_EQ (pills.pillAt ({ 10.0f, 10.0f }), 0);

    // A narrow roll keeps the bar 8 px right of the velocity panel
    const auto narrow = makeView (300, 850);
    state.velocityPanelRight = 120.0f;
    juce::Graphics g (image);
    pills.paint (g, narrow, state);
    // The panel ends at 120, and 8 px further gives 128. The bar's own rectangle begins 10 px
    // before that, at 118.
    EXPECT_FLOAT_EQ (pills.getBarBounds().getX(), 128.0f - 8.0f - 2.0f);

    // Painting in the hidden state must also clear the rectangles of the previous paint, or
    // invisible pills would still take clicks.
    state.hidden = true;
    pills.paint (g, view, state);
    EXPECT_TRUE (pills.getBarBounds().isEmpty());
    for (int id = 0; id <= RollModePills::maxId; ++id)
        EXPECT_TRUE (pills.getPillBounds (id).isEmpty());
}

TEST_F (KnownViewFixture, ModePillsHideInThePerformToolAndWhilePlaying)
{
    auto image = blankImage (1046, 588);
    const auto paintRoll = [&]
    {
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
    };

    paintRoll();
    EXPECT_FALSE (roll.getPaintPass().getCanvasChrome().getModePills().getBarBounds().isEmpty());

    roll.getToolState().currentTool = RollTool::perform;
    paintRoll();
    EXPECT_TRUE (roll.getPaintPass().getCanvasChrome().getModePills().getBarBounds().isEmpty());
    EXPECT_TRUE (roll.getPaintPass().getCanvasChrome().getModePills().getPillBounds (1).isEmpty());

    // Going back to the pencil first leaves playback as the only reason for the bar to be hidden
    // in the next paint.
    roll.getToolState().currentTool = RollTool::pencil;
    roll.getPlayback().setPlaybackRunning (true);
    paintRoll();
    EXPECT_TRUE (roll.getPaintPass().getCanvasChrome().getModePills().getBarBounds().isEmpty());
    roll.getPlayback().setPlaybackRunning (false);

    roll.getKeyScale().setEdoGrid (19, 62.5);
    // 62.5 lies halfway between D at 62 and D# at 63. It is rounded up and named as 50 cents below
    // D#.
    EXPECT_EQ (roll.getKeyScale().edoReferenceLabel(), juce::String (juce::CharPointer_UTF8 ("D# -50.00\xc2\xa2")));
}

//==============================================================================
// Tool buttons
TEST (RollToolButtonsTest, LayoutTable)
{
    // The x position leaves room for seven button widths and 36 px: 1046 - 36 - 7 * 36 = 758.
    // Those 36 px hold six gaps of 5 px and a 6 px margin, and they do not grow with the scale.
    // The narrow 500 px case uses 26 px buttons. Buttons are centred in the toolbar: (40 - 24) / 2
    // = 8.
    const struct
    {
        float width, toolbar, scale, expectedWidth, expectedX, expectedY;
    } cases[] = {
        { 1046.0f, 40.0f, 1.0f, 36.0f, 1046.0f - 36.0f - 252.0f, 8.0f },
        { 500.0f, 40.0f, 1.0f, 26.0f, 500.0f - 36.0f - 182.0f, 8.0f },
        { 2000.0f, 80.0f, 2.0f, 72.0f, 2000.0f - 36.0f - 504.0f, 16.0f },
    };

    for (const auto& c : cases)
    {
        const auto layout = RollToolButtons::computeLayout (c.width, c.toolbar, c.scale);
        EXPECT_FLOAT_EQ (layout.width, c.expectedWidth);
        EXPECT_FLOAT_EQ (layout.x, c.expectedX);
        EXPECT_FLOAT_EQ (layout.y, c.expectedY);
        EXPECT_FLOAT_EQ (layout.height, 24.0f * c.scale);
        // The step between buttons is the width plus 5 px, so in the first case button 3 starts at
        // 758 + 3 * 41 = 881.
        EXPECT_EQ (layout.button (3), juce::Rectangle<float> (c.expectedX + 3.0f * (c.expectedWidth + 5.0f),
                                                              c.expectedY, c.expectedWidth, 24.0f * c.scale));
    }
}

TEST (RollToolButtonsTest, PaintsSevenButtonsThatHitAndPressOnePixelLower)
{
    RollToolButtons buttons;
    const auto layout = RollToolButtons::computeLayout (1046.0f, 40.0f, 1.0f);
    auto image = blankImage (1046, 60);

    {
        juce::Graphics g (image);
        buttons.paint (g, layout, 40.0f, 1046.0f, 2, 1.0f);
    }

    for (int i = 0; i < RollToolButtons::numButtons; ++i)
    {
        SCOPED_TRACE (i);
        // The stored rectangle comes from the paint above, while the layout was computed
        // separately, so this shows that painting kept to the layout.
        EXPECT_EQ (buttons.getButtonRect (i), layout.button (i));
        EXPECT_EQ (buttons.buttonAt (layout.button (i).getCentre()), i);
        EXPECT_GT (countPainted (image, layout.button (i).getSmallestIntegerContainer()), 100);
    }

    EXPECT_EQ (buttons.buttonAt ({ 5.0f, 5.0f }), -1);
    // The arguments are the button and an image size in pixels. At scale 1, button 0 has a 16 px
    // icon and button 1 an 18 px one.
    EXPECT_EQ (buttons.getCachedImageSize (0, 16), 16);
    EXPECT_EQ (buttons.getCachedImageSize (1, 18), 18);

    buttons.setPressedButton (4);
    juce::Graphics g (image);
    buttons.paint (g, layout, 40.0f, 1046.0f, 2, 1.0f);
    // Only the pressed button moves down by 1 px. Its stored rectangle moves with it, and its
    // neighbour stays in place.
    EXPECT_FLOAT_EQ (buttons.getButtonRect (4).getY(), layout.y + 1.0f);
    EXPECT_FLOAT_EQ (buttons.getButtonRect (3).getY(), layout.y);

    // Outside the toolbar's clip nothing is drawn or hit
    auto below = blankImage (1046, 60);
    juce::Graphics clipped (below);
    // The clip begins at y 50, below the 40 px toolbar. The buttons were laid out by the earlier
    // paints, so the miss below also shows that this paint dropped the old rectangles.
    clipped.reduceClipRegion (0, 50, 1046, 10);
    buttons.paint (clipped, layout, 40.0f, 1046.0f, 2, 1.0f);
    EXPECT_EQ (buttons.buttonAt (layout.button (0).getCentre()), -1);
}

TEST (RollToolButtonsTest, IconImagesFollowTheDisplayScaleAndTheTheme)
{
    auto& themes = getThemeManager();
    // The theme manager is shared with other tests, so the index is remembered here and put back
    // at the end.
    const int startTheme = themes.getCurrentThemeIndex();
    RollToolButtons buttons;
    const auto layout = RollToolButtons::computeLayout (2000.0f, 80.0f, 2.0f);
    auto image = blankImage (4000, 160);

    {
        juce::Graphics g (image);
        // The transform stands for a display with two pixels per unit. Together with the interface
        // scale of 2 it makes the icons four times as large: 16 becomes 64 and 18 becomes 72.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        buttons.paint (g, layout, 80.0f, 2000.0f, 0, 2.0f);
    }

    EXPECT_EQ (buttons.getCachedImageSize (0, 64), 64);
    EXPECT_EQ (buttons.getCachedImageSize (5, 72), 72);
    // There is one image for each of the seven buttons.
    EXPECT_EQ (buttons.getCachedImageCount(), 7);

    int other = -1;
    // The search needs a theme with another accent colour, because two themes with the same accent
    // might not make the icons out of date.
    for (int i = 0; i < themes.getNumThemes() && other < 0; ++i)
        if (themes.getTheme (i).accent != themes.getCurrentTheme().accent)
            other = i;

    // This stops the test before the theme is changed, so there is nothing to restore if no such
    // theme exists.
    ASSERT_GE (other, 0);
    themes.setCurrentThemeIndex (other);
    {
        juce::Graphics g (image);
        g.reduceClipRegion (0, 0, 1, 1); // the theme check runs before any button is drawn
        buttons.paint (g, layout, 80.0f, 2000.0f, 0, 2.0f);
    }
    // The old images were dropped, and none were made again, because the 1 px clip keeps the
    // buttons out of view.
    EXPECT_EQ (buttons.getCachedImageCount(), 0);
    themes.setCurrentThemeIndex (startTheme);
}

//==============================================================================
// Link icons and attachment badges
namespace
{
// A stackGroup other than 0 gives a note a link icon. An attachKey other than 0 makes it a lead,
// and attachedTo holds the attachKey of the lead it belongs to, not that note's id.
NoteData makeNote (int id, int pitch, double start, int stackGroup, int attachKey, int attachedTo)
{
    NoteData note;
    note.id = id;
    note.pitch = pitch;
    note.start = start;
    note.length = 1.0;
    note.stackGroup = stackGroup;
    note.attachKey = attachKey;
    note.attachedTo = attachedTo;
    return note;
}

RollViewport badgeView()
{
    auto view = makeView (1046, 588);
    view.setScroll (0.0f, 55.0f); // 31.25 px per beat from x 46; pitch 72's row at the top
    return view;
}
} // namespace

TEST (RollLinkBadgesTest, MarksSitLeftOfTheNoteStart)
{
    const auto view = badgeView();
    // This note is both linked and attached, so it shows the two marks side by side.
    const auto both = makeNote (1, 60, 8.0, 3, 0, 7);
    const float start = view.beatToX (8.0);

    const auto icon = RollLinkBadges::linkIconRect (view, both);
    // Beat 8 is at x 46 + 8 * 31.25 = 296, so the icon spans 275 to 289.
    EXPECT_FLOAT_EQ (icon.getX(), start - 21.0f);
    EXPECT_FLOAT_EQ (icon.getRight(), start - 7.0f);

    const auto badge = RollLinkBadges::badgeRect (view, both);
    // The badge ends at 272, which is 3 px left of the icon, so the two do not overlap.
    EXPECT_FLOAT_EQ (badge.getRight(), start - 24.0f);
    EXPECT_FLOAT_EQ (badge.getWidth(), 14.0f);
    EXPECT_FLOAT_EQ (badge.getHeight(), 13.0f);

    const auto lead = makeNote (2, 60, 8.0, 0, 7, 0);
    // A lead's badge is wider, at 22 px instead of 14. This note has no icon, so the badge moves
    // closer to the note and ends at 291.
    EXPECT_FLOAT_EQ (RollLinkBadges::badgeRect (view, lead).getWidth(), 22.0f);
    EXPECT_FLOAT_EQ (RollLinkBadges::badgeRect (view, lead).getRight(), start - 5.0f);

    auto bent = lead;
    // The pitch curve holds the note 2 semitones up from its start, so the anchor rises by two
    // rows. Y grows downwards, hence the minus sign.
    bent.pitchPoints = { { 0.0, 2.0 }, { 1.0, 2.0 } };
    EXPECT_FLOAT_EQ (RollLinkBadges::anchor (view, bent).y,
                     RollLinkBadges::anchor (view, lead).y - 2.0f * view.getRowHeight());
}

TEST (RollLinkBadgesTest, BadgesLinesAndHiddenAttachedNotes)
{
    const auto view = badgeView();
    const std::vector<NoteData> notes { makeNote (1, 64, 4.0, 0, 7, 0), makeNote (2, 60, 8.0, 0, 0, 7),
                                        makeNote (3, 62, 12.0, 5, 0, 0) };
    RollLinkBadges::Look look;

    const auto leadBadge = RollLinkBadges::badgeRect (view, notes[0]);
    const auto attachedBadge = RollLinkBadges::badgeRect (view, notes[1]);
    // The result is the id of the note under the badge, not its index in the list.
    EXPECT_EQ (RollLinkBadges::badgeAt (view, notes, look, leadBadge.getCentreX(), leadBadge.getCentreY()), 1);
    EXPECT_EQ (RollLinkBadges::badgeAt (view, notes, look, attachedBadge.getCentreX(), attachedBadge.getCentreY()), 2);

    // The dashed line between note 2 and its lead shows only while one of them is selected
    const juce::Point<float> a (view.beatToX (8.0), view.pitchToY (60.0) + view.getRowHeight() * 0.5f);
    const juce::Point<float> b (view.beatToX (4.0), view.pitchToY (64.0) + view.getRowHeight() * 0.5f);
    // The two points are opposite corners in either order. The box is then made smaller so that it
    // holds only the line and not the marks beside the two notes.
    const auto lineBox = juce::Rectangle<float> (a, b).reduced (20.0f, 5.0f).getSmallestIntegerContainer();
    const auto paintWith = [&] (const std::set<int>& selected, const RollLinkBadges::Look& withLook)
    {
        auto image = blankImage (1046, 588);
        juce::Graphics g (image);
        RollLinkBadges::draw (g, view, notes, selected, withLook);
        return image;
    };

    EXPECT_EQ (countPainted (paintWith ({}, look), lineBox), 0);
    EXPECT_GT (countPainted (paintWith ({ 2 }, look), lineBox), 0);
    EXPECT_GT (countPainted (paintWith ({ 1 }, look), lineBox), 0);

    const auto icon = RollLinkBadges::linkIconRect (view, notes[2]).getSmallestIntegerContainer();
    EXPECT_GT (countPainted (paintWith ({}, look), icon), 0);

    // Hiding attached notes removes their badges and the line, even while the attached note is
    // selected. The lead keeps its badge and can still be clicked.
    look.hideAttachedNotes = true;
    EXPECT_EQ (countPainted (paintWith ({ 2 }, look), lineBox), 0);
    EXPECT_EQ (RollLinkBadges::badgeAt (view, notes, look, attachedBadge.getCentreX(), attachedBadge.getCentreY()), -1);
    EXPECT_EQ (RollLinkBadges::badgeAt (view, notes, look, leadBadge.getCentreX(), leadBadge.getCentreY()), 1);
    EXPECT_GT (countPainted (paintWith ({}, look), leadBadge.getSmallestIntegerContainer()), 0);

    // Below 8 px per beat nothing is drawn or hit
    auto far = view;
    far.setZoomX (0.2f);
    // The rest of the test means nothing unless the zoom really falls below the limit, so the test
    // stops here otherwise.
    ASSERT_LT (far.getPixelsPerBeat(), 8.0f);
    auto image = blankImage (1046, 588);
    {
        juce::Graphics g (image);
        RollLinkBadges::draw (g, far, notes, { 1, 2 }, {});
    }
    EXPECT_EQ (countPainted (image, image.getBounds()), 0);
    // badgeRect is plain geometry and still gives a rectangle at this zoom, so the refusal has to
    // come from badgeAt itself.
    const auto farBadge = RollLinkBadges::badgeRect (far, notes[0]);
    EXPECT_EQ (RollLinkBadges::badgeAt (far, notes, {}, farBadge.getCentreX(), farBadge.getCentreY()), -1);
}

TEST (RollLinkBadgesTest, RevealFadesIconsInAfterTheRevealBeat)
{
    const auto view = badgeView();
    const std::vector<NoteData> notes { makeNote (1, 60, 8.0, 2, 0, 0) };
    const auto icon = RollLinkBadges::linkIconRect (view, notes[0]).getSmallestIntegerContainer();

    // A reveal beat of -1 means no reveal is running, and the icon shows. At 7 the note at beat 8
    // has not been reached, at 8 the fade starts from nothing, and at 8.2 the icon is already
    // visible.
    for (const auto [revealBeat, drawn] : { std::pair { -1.0, true }, { 7.0, false }, { 8.0, false }, { 8.2, true } })
    {
        RollLinkBadges::Look look;
        look.revealBeat = revealBeat;
        auto image = blankImage (1046, 588);
        juce::Graphics g (image);
        RollLinkBadges::draw (g, view, notes, {}, look);
        EXPECT_EQ (countPainted (image, icon) > 0, drawn) << revealBeat;
    }
}

//==============================================================================
// Repeat span
TEST (RollRepeatSpanPainterTest, DragLabels)
{
    EXPECT_EQ (RollRepeatSpanPainter::dragLabel (0), "drag left / right");
    // The literal is split because a hex escape takes in every hex digit that follows, so the
    // digit 3 would otherwise become part of the second byte.
    EXPECT_EQ (RollRepeatSpanPainter::dragLabel (3), juce::String (juce::CharPointer_UTF8 ("\xc3\x97"
                                                                                           "3")));
    EXPECT_EQ (RollRepeatSpanPainter::dragLabel (-2), juce::String (juce::CharPointer_UTF8 ("before \xc3\x97"
                                                                                            "2")));
}

TEST (RollRepeatSpanPainterTest, RectanglesGhostsAndHiddenSpans)
{
    const auto view = badgeView();
    // The span covers beats 4 to 8 while its content ends at 7.5, so the two lengths can be told
    // apart in the results.
    RollRepeatSpanPainter::Span span;
    span.shown = true;
    span.start = 4.0;
    span.end = 8.0;
    span.contentStart = 4.0;
    span.contentEnd = 7.5;
    span.selectionStart = 4.0;
    span.selectionEnd = 7.5;
    span.lowestPitch = 60.0;
    span.highestPitch = 64.0;

    std::vector<double> shifts;
    // The painter calls this once for each ghost copy. Recording the shift is enough to check
    // where the copies would go.
    const auto ghosts = [&shifts] (juce::Graphics&, double shift) { shifts.push_back (shift); };
    auto image = blankImage (1046, 588);
    juce::Graphics g (image);

    auto rects = RollRepeatSpanPainter::paint (g, view, span, ghosts);
    const float xs = view.beatToX (4.0), xe = view.beatToX (8.0);
    const float topY = view.pitchToY (64.0), bottomY = view.pitchToY (60.0) + view.getRowHeight();
    // The handles sit 17 px above the highest note's row, but no higher than 88 + 10.5 = 98.5, so
    // they stay inside the note area.
    const float S0 = std::max (topY - 17.0f, 88.0f + 10.5f);

    EXPECT_EQ (rects.startHandle, juce::Rectangle<float> (xs - 6.5f, S0 - 7.5f, 13.0f, 15.0f));
    EXPECT_EQ (rects.endHandle, juce::Rectangle<float> (xe - 6.5f, S0 - 7.5f, 13.0f, 15.0f));
    // The button starts 15 px right of the span's end and is centred vertically on the rows from
    // the highest to the lowest pitch.
    EXPECT_EQ (rects.duplicateButton,
               juce::Rectangle<float> (xe + 15.0f, (topY + bottomY) * 0.5f - 12.0f, 30.0f, 24.0f));
    EXPECT_GT (countPainted (image, rects.duplicateButton.getSmallestIntegerContainer()), 200);
    // No drag is in progress, so no ghosts are asked for.
    EXPECT_TRUE (shifts.empty());

    span.dragPart = 3;
    // Two copies before the span are shifted by its length of 8 - 4 = 4 beats each, giving -4 and
    // -8. The content length of 3.5 would give other values.
    span.pendingCopies = -2;
    RollRepeatSpanPainter::paint (g, view, span, ghosts);
    EXPECT_EQ (shifts, (std::vector<double> { -4.0, -8.0 }));

    // A tall selection keeps the button 14 px inside the note area
    span.lowestPitch = 66.0;
    span.highestPitch = 127.0;
    rects = RollRepeatSpanPainter::paint (g, view, span, ghosts);
    // The middle of pitches 66 to 127 lies above the visible rows, so the centre is held at 88 +
    // 14 = 102.
    EXPECT_FLOAT_EQ (rects.duplicateButton.getCentreY(), 88.0f + 14.0f);

    span.lowestPitch = 0.0;
    span.highestPitch = 60.0;
    rects = RollRepeatSpanPainter::paint (g, view, span, ghosts);
    EXPECT_FLOAT_EQ (rects.duplicateButton.getCentreY(), view.getNoteArea().getBottom() - 14.0f);

    // A span moved 100 beats to either side is out of view and gets no button. The case with shift
    // 0 shows that the same span is drawn when it is in view.
    const struct
    {
        double shiftBeats;
        bool drawn;
    } scrolls[] = { { -100.0, false }, { 100.0, false }, { 0.0, true } };

    for (const auto& c : scrolls)
    {
        auto moved = span;
        moved.start += c.shiftBeats;
        moved.end += c.shiftBeats;
        moved.selectionStart += c.shiftBeats;
        moved.selectionEnd += c.shiftBeats;
        EXPECT_EQ (! RollRepeatSpanPainter::paint (g, view, moved, ghosts).duplicateButton.isEmpty(), c.drawn);
    }

    // Each entry spoils one property of a span that would otherwise be drawn: not shown, no
    // length, no content, a start that is not a number, and an infinite pitch.
    const std::function<void (RollRepeatSpanPainter::Span&)> hiders[] = {
        [] (auto& s) { s.shown = false; },
        [] (auto& s) { s.end = s.start; },
        [] (auto& s) { s.contentEnd = s.contentStart; },
        [] (auto& s) { s.start = std::numeric_limits<double>::quiet_NaN(); },
        [] (auto& s) { s.highestPitch = std::numeric_limits<double>::infinity(); },
    };

    for (const auto& hide : hiders)
    {
        auto hidden = span;
        hide (hidden);
        const auto none = RollRepeatSpanPainter::paint (g, view, hidden, ghosts);
        // All three rectangles must be empty, so a span that is not drawn cannot be dragged or
        // clicked either.
        EXPECT_TRUE (none.duplicateButton.isEmpty() && none.startHandle.isEmpty() && none.endHandle.isEmpty());
    }
}

TEST_F (KnownViewFixture, RollStoresTheRepeatSpanRectanglesItDraws)
{
    NoteSequence::NoteList list;
    for (const double start : { 2.0, 3.0 })
    {
        NoteData note;
        note.pitch = 62;
        note.start = start;
        note.length = 1.0;
        list.push_back (note);
    }
    store.setNotes (std::move (list));
    // The roll paints from its working copy, so notes put into the store have to be synced before
    // they can appear.
    roll.getWorkingCopy().syncNotesFromStore();

    auto image = blankImage (1046, 588);
    const auto paintRoll = [&]
    {
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
    };

    paintRoll();
    EXPECT_TRUE (roll.getPointerRouter().getRepeatSpan().repeatSpanDuplicateRect.isEmpty());

    // The notes were created without ids in this test, so the ids to select are taken from the
    // working copy after the sync.
    for (const auto& note : roll.getWorkingCopy().notes)
        roll.getSelection().selectNote (note.id);

    paintRoll();
    EXPECT_FALSE (roll.getPointerRouter().getRepeatSpan().repeatSpanDuplicateRect.isEmpty());
    // The numbers name the parts of the span: 1 is the start handle and 3 the duplicate button.
    EXPECT_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanPartAt (
                   roll.getPointerRouter().getRepeatSpan().repeatSpanDuplicateRect.getCentre()),
               3);
    EXPECT_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanPartAt (
                   roll.getPointerRouter().getRepeatSpan().repeatSpanStartHandleRect.getCentre()),
               1);
    EXPECT_FLOAT_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanStartHandleRect.getCentreX(),
                     roll.getViewport().beatToX (2.0));

    roll.getSelection().setNoteIds ({});
    paintRoll();
    EXPECT_TRUE (roll.getPointerRouter().getRepeatSpan().repeatSpanDuplicateRect.isEmpty());
    // After the repaint the rectangle is empty and its centre is just the origin, so the lookup
    // must answer 0 for no part.
    EXPECT_EQ (roll.getPointerRouter().getRepeatSpan().repeatSpanPartAt (
                   roll.getPointerRouter().getRepeatSpan().repeatSpanDuplicateRect.getCentre()),
               0);
}
} // namespace rollchromewidgetstest
