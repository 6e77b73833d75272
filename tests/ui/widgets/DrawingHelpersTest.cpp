/*
 * Builds the helpers' paths and paints their shapes into small off-screen images, then checks
 * chosen points and pixels against expected values; no stored picture is compared. Path tests ask
 * whether a point lies inside the outline, image tests read colour, alpha or the extent of the
 * ink. Tests built on ThemeFixture run under the default dark theme, which the fixture sets in the
 * shared theme manager and takes back afterwards. Many checks come in pairs, one place that must
 * be painted and one that must not, so a helper that draws nothing or floods the image fails.
 */
#include "ui/widgets/FontsTestSupport.h"

#include <engine/settings/ThemeManager.h>
#include <ui/widgets/DrawingHelpers.h>
#include <ui/widgets/Fonts.h>

#include <gtest/gtest.h>

using namespace velmora::ui;

using namespace widgetstest;

namespace
{
/** Which of the four corners of a rectangle a path covers, probed just inside each corner. */
struct Corners
{
    // Clockwise from the top left, and the case tables fill it by position: { false, true, true,
    // false } means the two left corners are open and the two right ones covered.
    bool topLeft, topRight, bottomRight, bottomLeft;

    bool operator== (const Corners& other) const
    {
        return topLeft == other.topLeft && topRight == other.topRight && bottomRight == other.bottomRight
               && bottomLeft == other.bottomLeft;
    }
};

// Lets a failed EXPECT_EQ print the corners by name. It has to stay in the namespace of Corners,
// where argument-dependent lookup finds it.
std::ostream& operator<< (std::ostream& out, const Corners& c)
{
    return out << "TL " << c.topLeft << " TR " << c.topRight << " BR " << c.bottomRight << " BL " << c.bottomLeft;
}

// The inset keeps each probe off the outline itself, yet has to be small enough to land in the
// part a corner loses. With radius 4 and inset 0.5 the probe is 3.5 x 1.414 = 4.95 from the arc's
// centre, so a rounded corner reads as open.
Corners probeCorners (const juce::Path& path, juce::Rectangle<float> r, float inset)
{
    return { path.contains (r.getX() + inset, r.getY() + inset), path.contains (r.getRight() - inset, r.getY() + inset),
             path.contains (r.getRight() - inset, r.getBottom() - inset),
             path.contains (r.getX() + inset, r.getBottom() - inset) };
}

/** The same probe on painted pixels: a corner counts as covered when its pixel is mostly opaque. */
Corners probePixelCorners (const juce::Image& image, juce::Rectangle<int> r)
{
    auto covered = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 200; };
    return { covered (r.getX(), r.getY()), covered (r.getRight() - 1, r.getY()),
             covered (r.getRight() - 1, r.getBottom() - 1), covered (r.getX(), r.getBottom() - 1) };
}

// The iterator starts before the first element, so next has to run before x1 and y1 mean anything.
// Pass a path with at least one element, as the result of next is not looked at.
juce::Point<float> firstPoint (const juce::Path& path)
{
    juce::Path::Iterator it (path);
    it.next();
    return { it.x1, it.y1 };
}

// GoogleTest builds the fixture, runs SetUp, the test and TearDown, then destroys it, so settings
// is in place for both theme changes. TearDown also runs after a fatal assertion, which keeps the
// dark theme from leaking into later tests.
struct ThemeFixture : public ::testing::Test
{
    void SetUp() override
    {
        previousTheme = getThemeManager().getCurrentThemeIndex();
        getThemeManager().setCurrentThemeIndex (ThemeManager::defaultDarkThemeIndex);
    }

    void TearDown() override { getThemeManager().setCurrentThemeIndex (previousTheme); }

    ScopedTestSettings settings;
    int previousTheme = 0;
};

using DrawingHelpers = ThemeFixture;

const auto opaqueRed = 0xffe03030u;
} // namespace

//==============================================================================
TEST (DrawingHelperPaths, NotchedRectRoundsTwoCornersAndCutsTwo)
{
    const juce::Rectangle<float> r (10.0f, 20.0f, 100.0f, 40.0f);
    // Radius 4 applies to the top left and bottom right, the cut of 6 to the other two.
    const auto path = makeNotchedRectPath (r, 4.0f, 6.0f);

    EXPECT_EQ (path.getBounds(), r);
    EXPECT_EQ (firstPoint (path), juce::Point<float> (14.0f, 20.0f));

    // Just inside each corner: rounded and cut corners are open, nothing else is.
    EXPECT_EQ (probeCorners (path, r, 0.5f), (Corners { false, false, false, false }));

    // A cut corner loses a 45-degree triangle of the cut size; a rounded one only the small curve.
    EXPECT_FALSE (path.contains (r.getRight() - 2.0f, r.getY() + 2.0f));
    // Measured from a cut corner, a point is gone while its two distances add up to less than the
    // cut: 2 + 2 = 4 is below 6, 4 + 4 = 8 is not.
    EXPECT_TRUE (path.contains (r.getRight() - 4.0f, r.getY() + 4.0f));
    EXPECT_FALSE (path.contains (r.getX() + 2.0f, r.getBottom() - 2.0f));
    // The same 2, 2 offset survives at a rounded corner: it is 2.83 from the arc's centre, inside
    // the radius of 4.
    EXPECT_TRUE (path.contains (r.getX() + 2.0f, r.getY() + 2.0f));
    EXPECT_TRUE (path.contains (r.getRight() - 2.0f, r.getBottom() - 2.0f));
    EXPECT_TRUE (path.contains (r.getCentre()));

    // The overload that writes into a caller's path has to replace what is there. A leftover
    // ellipse would show up in the text form, which lists the path's elements in order.
    juce::Path out;
    out.addEllipse (0.0f, 0.0f, 5.0f, 5.0f);
    makeNotchedRectPath (out, r, 4.0f, 6.0f);
    EXPECT_EQ (out.toString(), path.toString());
}

TEST (DrawingHelperPaths, OversizedCornersAndEmptyRectanglesStaySafe)
{
    const juce::Rectangle<float> r (0.0f, 0.0f, 30.0f, 10.0f);
    // Radius 50 and cut 80 do not fit into 30 x 10; unlimited, they would push points outside the
    // bounds checked below.
    const auto path = makeNotchedRectPath (r, 50.0f, 80.0f);

    EXPECT_EQ (path.getBounds(), r);
    EXPECT_TRUE (path.contains (r.getCentre()));
    EXPECT_TRUE (makeNotchedRectPath ({}, 4.0f, 6.0f).isEmpty());
    EXPECT_TRUE (makeNotchedRectPath ({ 0.0f, 0.0f, 10.0f, -3.0f }, 4.0f, 6.0f).isEmpty());
    EXPECT_TRUE (makeNotchedTabPath ({}, 1, 4.0f, 6.0f).isEmpty());
    EXPECT_TRUE (makeCardPath ({}, CardStyle::middle, 1.0f).isEmpty());
}

// Pieces that stand side by side shape just their outer corners and keep the inner ones square, so
// that neighbours meet without a gap; a piece on its own shapes all four.
TEST (DrawingHelperPaths, TabHalvesAndCardStylesShapeTheirCorners)
{
    const juce::Rectangle<float> r (0.0f, 0.0f, 80.0f, 30.0f);

    struct Case
    {
        const char* name;
        juce::Path path;
        Corners covered; // probed 1.5 in from each corner
    };

    // The tab's second argument picks the half: 1 is the left, 2 the right and 0 the whole. In the
    // last column false marks a shaped corner, whether rounded or cut.
    const Case cases[] = {
        { "tab left", makeNotchedTabPath (r, 1, 4.0f, 7.0f), { false, true, true, false } },
        { "tab right", makeNotchedTabPath (r, 2, 4.0f, 7.0f), { true, false, false, true } },
        { "tab whole", makeNotchedTabPath (r, 0, 4.0f, 7.0f), { false, false, false, false } },
        { "card single", makeCardPath (r, CardStyle::single, 1.0f), { false, false, false, false } },
        { "card first", makeCardPath (r, CardStyle::first, 1.0f), { false, true, true, false } },
        { "card middle", makeCardPath (r, CardStyle::middle, 1.0f), { true, true, true, true } },
        { "card last", makeCardPath (r, CardStyle::last, 1.0f), { true, false, false, true } },
        { "frame single", makeCardFramePath (r, CardStyle::single), { false, false, false, false } },
        { "frame first", makeCardFramePath (r, CardStyle::first), { false, true, true, false } },
        { "frame middle", makeCardFramePath (r, CardStyle::middle), { true, true, true, true } },
        { "frame last", makeCardFramePath (r, CardStyle::last), { true, false, false, true } },
    };

    // At 0.4 from both edges a probe falls outside a cut larger than 0.8, and outside a curve
    // whose radius is more than about 1.37. Smaller corners would read as covered.
    const auto inset = 0.4f;

    for (const auto& c : cases)
    {
        EXPECT_EQ (probeCorners (c.path, r, inset), c.covered) << c.name;
        EXPECT_TRUE (c.path.contains (r.getCentre())) << c.name;
        EXPECT_EQ (c.path.getBounds(), r) << c.name;
    }

    // The card's cut is min (0.3 x height, 6 x scale).
    const auto small = makeCardPath (r, CardStyle::single, 0.5f); // cut 3
    // With a height of 30 the first limit is 0.3 x 30 = 9. Scale 0.5 gives 6 x 0.5 = 3, which is
    // smaller and wins; scale 4 gives 24, so the 9 wins.
    const auto large = makeCardPath (r, CardStyle::single, 4.0f); // cut 9
    // The offsets add up to 5 here, past a cut of 3 but within a cut of 9; at 5, 5 they add up to
    // 10, past both.
    EXPECT_TRUE (small.contains (r.getRight() - 2.5f, r.getY() + 2.5f));
    EXPECT_FALSE (large.contains (r.getRight() - 2.5f, r.getY() + 2.5f));
    EXPECT_TRUE (large.contains (r.getRight() - 5.0f, r.getY() + 5.0f));
}

TEST_F (DrawingHelpers, CardFramesRoundOnlyTheCornersTheirStyleNames)
{
    const juce::Rectangle<int> area (0, 0, 40, 20);

    struct Case
    {
        CardStyle style;
        Corners opaque;
    };

    const Case cases[] = {
        { CardStyle::single, { false, false, false, false } },
        { CardStyle::first, { false, true, true, false } },
        { CardStyle::middle, { true, true, true, true } },
        { CardStyle::last, { true, false, false, true } },
    };

    for (const auto& c : cases)
    {
        for (const bool filled : { true, false })
        {
            const auto image = paintImage (40, 20,
                                           [&] (juce::Graphics& g)
                                           { drawCardFrame (g, area.toFloat(), filled, opaqueRed, c.style, false); });

            EXPECT_EQ (probePixelCorners (image, area), c.opaque)
                << "style " << static_cast<int> (c.style) << " filled " << filled;
            // An image left blank would satisfy the corner check for the single style, so the
            // middle has to be solid too.
            EXPECT_EQ (image.getPixelAt (20, 10).getAlpha(), 255);
        }
    }

    // Filled frames take the colour; unfilled ones the theme's button look.
    const auto filled = paintImage (40, 20,
                                    [&] (juce::Graphics& g)
                                    { drawCardFrame (g, area.toFloat(), true, opaqueRed, CardStyle::single, false); });
    const auto plain = paintImage (40, 20,
                                   [&] (juce::Graphics& g)
                                   { drawCardFrame (g, area.toFloat(), false, opaqueRed, CardStyle::single, false); });
    EXPECT_GT (filled.getPixelAt (20, 10).getRed(), 150);
    EXPECT_LT (plain.getPixelAt (20, 10).getRed(), 100);
}

TEST_F (DrawingHelpers, CardHighlightRunsFromLiftedTopToDarkenedBottom)
{
    juce::Path path;
    path.addRectangle (0.0f, 0.0f, 20.0f, 100.0f);

    const auto image = paintImage (20, 100, [&] (juce::Graphics& g) { drawCardHighlight (g, path, 0xff808080); });

    // 255 - (255 - 128) x 0.952381 = 134 at the top, 128 x 0.7692308 = 98 at the bottom (sheen row skipped).
    EXPECT_NEAR (image.getPixelAt (10, 2).getRed(), 134, 3);
    EXPECT_NEAR (image.getPixelAt (10, 98).getRed(), 98, 3);
    EXPECT_GT (image.getPixelAt (10, 0).getRed(), image.getPixelAt (10, 2).getRed()); // the sheen
}

TEST_F (DrawingHelpers, TickBoxShowsItsMarkOnlyWhenTicked)
{
    const juce::Rectangle<float> r (0.0f, 0.0f, 28.0f, 28.0f);

    struct Case
    {
        std::uint32_t colour;
        bool ticked;
        bool markIsDark;
    };

    // The unticked case leaves its loop pass before markIsDark is read, so its last value has no
    // effect.
    const Case cases[] = { { 0xfff0f0f0, true, true }, { 0xff101830, true, false }, { 0xfff0f0f0, false, true } };

    for (const auto& c : cases)
    {
        const auto image = paintImage (28, 28, [&] (juce::Graphics& g) { drawTickBox (g, r, c.ticked, c.colour); });

        // The mark's elbow lies at (6d, 10d) with d = 2.
        const auto elbow = image.getPixelAt (12, 19);
        const auto fill = image.getPixelAt (22, 22);

        if (! c.ticked)
        {
            EXPECT_LT (std::abs (elbow.getBrightness() - fill.getBrightness()), 0.1f);
            continue;
        }

        if (c.markIsDark)
            EXPECT_LT (elbow.getBrightness(), 0.2f) << std::hex << c.colour;
        else
            EXPECT_GT (elbow.getBrightness(), 0.8f) << std::hex << c.colour;
    }
}

TEST_F (DrawingHelpers, SegmentedControlFillsOnlyTheSelectedEnabledSegment)
{
    const juce::Rectangle<float> areas[] = { { 0, 0, 60, 24 }, { 60, 0, 60, 24 }, { 120, 0, 60, 24 } };
    const juce::StringArray labels { "ALL", "LOOP", "SONG" };

    // The helper takes a bare array, so the 3 has to match its length. enabled may be null, which
    // leaves the segments enabled; otherwise it needs one entry per segment.
    auto paintRow = [&] (int selected, const bool* enabled)
    {
        return paintImage (180, 24,
                           [&] (juce::Graphics& g)
                           { drawSegmentedControl (g, areas, 3, selected, labels, enabled, opaqueRed, -1, 12.0f); });
    };

    auto isRed = [] (juce::Colour c) { return c.getRed() > 150 && c.getGreen() < 100; };

    const auto selectedMiddle = paintRow (1, nullptr);
    EXPECT_FALSE (isRed (selectedMiddle.getPixelAt (5, 3)));
    EXPECT_TRUE (isRed (selectedMiddle.getPixelAt (65, 3)));
    EXPECT_FALSE (isRed (selectedMiddle.getPixelAt (125, 3)));

    // The divider: black at alpha 0x80 over the third segment's left edge, from 2 below its top.
    EXPECT_LT (selectedMiddle.getPixelAt (120, 12).getBrightness(),
               0.7f * selectedMiddle.getPixelAt (120, 1).getBrightness());
    // Half-strength black leaves about 0.5 of the brightness and no divider leaves about 1, so 0.7
    // separates them. This column has to stay bright, which ends the divider after one pixel. Row
    // 1 is the reference because the divider starts below it.
    EXPECT_GT (selectedMiddle.getPixelAt (121, 12).getBrightness(),
               0.7f * selectedMiddle.getPixelAt (121, 1).getBrightness());

    const bool middleDisabled[] = { true, false, true };
    const auto disabledSelection = paintRow (1, middleDisabled);
    EXPECT_FALSE (isRed (disabledSelection.getPixelAt (65, 3)));
}

TEST_F (DrawingHelpers, StatusDotGlowAndDotFollowStateThemeAndHover)
{
    struct Case
    {
        bool on, hovered, light;
        juce::uint8 glowAlpha;
        std::uint32_t dot;
    };

    const auto colour = 0xff22c55eu;
    // Hovering raises the glow's alpha about 1.8 times: 115 becomes 207 and 0x8c = 140 becomes
    // 252. The dot ignores it. On, the dot takes the passed colour in both themes; off, each theme
    // has its own.
    const Case cases[] = {
        { true, false, false, 77, colour },        { true, false, true, 115, colour },
        { true, true, false, 138, colour },        { true, true, true, 207, colour },
        { false, false, false, 0x59, 0xff2a313c }, { false, false, true, 0x8c, 0xffb8c1cc },
        { false, true, false, 160, 0xff2a313c },   { false, true, true, 252, 0xffb8c1cc },
    };

    for (const auto& c : cases)
    {
        const auto image =
            paintImage (40, 40,
                        [&] (juce::Graphics& g) {
                            drawSegmentButtonBackground (g, { 20.0f, 20.0f }, 16.0f, c.on, colour, c.hovered, c.light);
                        });

        // Glow 24 across, dot 16 across: (20 + 10, 20) lies in the glow only.
        SCOPED_TRACE (::testing::Message() << "on " << c.on << " hovered " << c.hovered << " light " << c.light);
        // The image starts out transparent, so this alpha is the glow's own. The pixel is 10 from
        // the centre, between the dot's radius of 8 and the glow's of 12; the last probe, 15 out,
        // is past both.
        EXPECT_NEAR (image.getPixelAt (30, 20).getAlpha(), c.glowAlpha, 2);
        EXPECT_EQ (image.getPixelAt (20, 20).getARGB(), c.dot);
        EXPECT_EQ (image.getPixelAt (35, 20).getAlpha(), 0);
    }

    // The other two names draw the same thing.
    const auto a = paintImage (40, 40,
                               [&] (juce::Graphics& g) {
                                   drawToggleDot (g, { 20.0f, 20.0f }, 16.0f, true, colour, true, false);
                               });
    const auto b = paintImage (40, 40,
                               [&] (juce::Graphics& g) {
                                   drawLedDot (g, { 20.0f, 20.0f }, 16.0f, true, colour, true, false);
                               });
    EXPECT_EQ (a.getPixelAt (30, 20).getARGB(), b.getPixelAt (30, 20).getARGB());
}

// The glow has to weaken with distance: row 9 touches the rectangle's top edge at y 10, row 8 is
// one further out and row 4 is beyond its reach.
TEST_F (DrawingHelpers, GlowPillGlowsAroundTheRectangleAndFadesOut)
{
    const juce::Rectangle<float> r (10.0f, 10.0f, 40.0f, 20.0f);
    const auto image = paintImage (60, 40, [&] (juce::Graphics& g) { fillGlowPill (g, r, 4.0f, 1.0f); });

    EXPECT_GT (image.getPixelAt (30, 9).getAlpha(), image.getPixelAt (30, 8).getAlpha());
    EXPECT_GT (image.getPixelAt (30, 8).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (30, 4).getAlpha(), 0);
    EXPECT_NEAR (image.getPixelAt (30, 20).getAlpha(), 0.3 * 255, 3);

    const auto none = paintImage (60, 40, [&] (juce::Graphics& g) { fillGlowPill (g, r, 4.0f, 0.0f); });
    EXPECT_EQ (countInk (none), 0);
}

//==============================================================================
TEST (DrawingHelperIcons, EmptyOrUnreadableIconsDrawNothing)
{
    for (const auto* text : { "", "   ", "hello world", "M" })
    {
        const auto image = paintImage (24, 24,
                                       [&] (juce::Graphics& g) {
                                           drawIconPath (g, text, { 0.0f, 0.0f, 24.0f, 24.0f }, 0xffffffff, 2.0f);
                                       });
        EXPECT_EQ (countInk (image), 0) << "'" << text << "'";
    }

    const auto emptyRect =
        paintImage (24, 24,
                    [&] (juce::Graphics& g) {
                        drawIconPath (g, "M4 4 L20 20", { 4.0f, 4.0f, 0.0f, 10.0f }, 0xffffffff, 2.0f);
                    });
    EXPECT_EQ (countInk (emptyRect), 0);
}

TEST (DrawingHelperIcons, IconsAreScaledIntoTheShortSideAndCentred)
{
    // A 48 x 24 box: k = 1 and the 24-unit grid sits in the middle, from x 12 to 36.
    const auto image = paintImage (48, 24,
                                   [&] (juce::Graphics& g) {
                                       drawIconPath (g, "M2 12 L22 12", { 0.0f, 0.0f, 48.0f, 24.0f }, 0xffffffff, 2.0f);
                                   });
    const auto ink = inkBounds (image, 100);
    // The line runs from 2 to 22 on the grid. Shifted by 12 and widened at both ends by half the
    // stroke of 2, it covers x 13 to 35.
    EXPECT_NEAR (ink.getX(), 12 + 2 - 1, 1);
    EXPECT_NEAR (ink.getRight(), 12 + 22 + 1, 1);
    EXPECT_NEAR (ink.getHeight(), 2, 1);

    // Twice the size: the stroke doubles with it.
    const auto big = paintImage (48, 48,
                                 [&] (juce::Graphics& g) {
                                     drawIconPath (g, "M2 12 L22 12", { 0.0f, 0.0f, 48.0f, 48.0f }, 0xffffffff, 2.0f);
                                 });
    EXPECT_NEAR (inkBounds (big, 100).getHeight(), 4, 1);
}

// A stroke width of 0 is a switch to filling and not a line without width, which would draw
// nothing.
TEST (DrawingHelperIcons, ZeroStrokeWidthFillsTheShape)
{
    const auto square = "M4 4h16v16H4Z";
    const juce::Rectangle<float> r (0.0f, 0.0f, 24.0f, 24.0f);

    const auto stroked =
        paintImage (24, 24, [&] (juce::Graphics& g) { drawIconPath (g, square, r, 0xffffffff, 2.0f); });
    const auto filled = paintImage (24, 24, [&] (juce::Graphics& g) { drawIconPath (g, square, r, 0xffffffff, 0.0f); });

    EXPECT_EQ (stroked.getPixelAt (12, 12).getAlpha(), 0);
    EXPECT_EQ (filled.getPixelAt (12, 12).getAlpha(), 255);
    EXPECT_EQ (filled.getPixelAt (2, 2).getAlpha(), 0);
}

TEST (DrawingHelperIcons, SvgArcsAndImplicitLinesParse)
{
    // Paths in the style of the cursor and window icons: relative arcs and implicit line-tos.
    const auto path =
        parseIconPath ("M2 3v18 M22 3v18 M8 3h8a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H8a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2Z");
    const auto bounds = path.getBounds();
    // The two upright lines alone set these bounds: x 2 and 22, y 3 to 3 + 18 = 21. An arc with
    // its flags read as coordinates could swing outside them.
    EXPECT_NEAR (bounds.getX(), 2.0f, 1.0e-3f);
    EXPECT_NEAR (bounds.getY(), 3.0f, 1.0e-3f);
    EXPECT_NEAR (bounds.getRight(), 22.0f, 1.0e-3f);
    EXPECT_NEAR (bounds.getBottom(), 21.0f, 1.0e-3f);

    // Further pairs after a move count as lines in SVG. The first part goes from 14, 10 to 21, 3,
    // the second through 20, 10 and 14, 10 to 14, 4; together they span 14 to 21 and 3 to 10.
    const auto implicit = parseIconPath ("M14 10 21 3 M20 10 14 10 14 4");
    EXPECT_EQ (implicit.getBounds(), juce::Rectangle<float> (14.0f, 3.0f, 7.0f, 7.0f));
}

TEST_F (DrawingHelpers, CloseCrossStaysInsideItsInsetAndShowsHover)
{
    const juce::Rectangle<float> r (0.0f, 0.0f, 30.0f, 30.0f);

    const auto plain = paintImage (30, 30, [&] (juce::Graphics& g) { drawCloseCross (g, r, false); });
    const auto ink = inkBounds (plain, 60);
    // Stops here if nothing was drawn: an empty rectangle would pass the limit on the right edge
    // below.
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_GE (ink.getX(), 6 + 3 - 1); // the grid's 6 of 24 inside the 20 % inset, minus the round cap
    EXPECT_LE (ink.getRight(), 24 - 3 + 1);
    EXPECT_EQ (plain.getPixelAt (15, 15).getRed(), 0x7c);

    const auto hovered = paintImage (30, 30, [&] (juce::Graphics& g) { drawCloseCross (g, r, true); });
    EXPECT_EQ (hovered.getPixelAt (15, 15).getARGB(), 0xffffffffu);
    // At x 3 the pixel is within the 20 % inset (6 of 30), so ink there comes from the hover
    // background and not from the cross.
    EXPECT_GT (hovered.getPixelAt (3, 15).getAlpha(), 0);
    EXPECT_EQ (plain.getPixelAt (3, 15).getAlpha(), 0);
}

TEST (DrawingHelperIcons, LinkIconSpansTheGridFromTwoToTwentyTwo)
{
    const auto image = paintImage (48, 48,
                                   [&] (juce::Graphics& g) {
                                       drawLinkIcon (g, { 0.0f, 0.0f, 48.0f, 48.0f }, 0xffffffff);
                                   });
    const auto ink = inkBounds (image, 100);

    // Unit 2: the links reach x 2..22 and y 7..17, widened by half the 2-unit stroke.
    EXPECT_NEAR (ink.getX(), 2, 2);
    // On the 48-pixel square a unit is 2 pixels: (22 + 1) x 2 = 46 on the right, (7 - 1) x 2 = 12
    // at the top, (17 + 1) x 2 = 36 at the bottom.
    EXPECT_NEAR (ink.getRight(), 46, 2);
    EXPECT_NEAR (ink.getY(), 12, 2);
    EXPECT_NEAR (ink.getBottom(), 36, 2);
    EXPECT_GT (image.getPixelAt (24, 24).getAlpha(), 200); // the bar through the middle
    EXPECT_EQ (image.getPixelAt (24, 16).getAlpha(), 0); // the gap between the halves
}

TEST_F (DrawingHelpers, SegmentedChoiceTintsTheSelectedCellInItsOwnColour)
{
    const std::vector<juce::Rectangle<float>> cells { { 0, 0, 60, 20 }, { 60, 0, 60, 20 } };
    const std::vector<juce::Colour> colours { juce::Colour (0xff00ff00), juce::Colour (0xffff0000) };
    const auto font = makeUiFont (10.0f);

    auto row = [&] (int selected)
    {
        return paintImage (120, 20,
                           [&] (juce::Graphics& g)
                           {
                               g.fillAll (juce::Colours::black);
                               drawSegmentedChoice (g, cells, selected, { "START", "END" }, colours, font);
                           });
    };

    // A corner of each cell, clear of its label: red only in the selected second cell, green only in the first
    const auto second = row (1), none = row (-1);
    // Selection -1 picks no cell and gives the reference image. Comparing with it cancels whatever
    // the unselected look paints, so the selected cell has to add more than 15 and the other may
    // differ by 2 at most.
    EXPECT_GT (second.getPixelAt (117, 17).getRed(), none.getPixelAt (117, 17).getRed() + 15);
    EXPECT_NEAR (second.getPixelAt (3, 17).getGreen(), none.getPixelAt (3, 17).getGreen(), 2);
    const auto first = row (0);
    EXPECT_GT (first.getPixelAt (3, 17).getGreen(), none.getPixelAt (3, 17).getGreen() + 15);
}

TEST_F (DrawingHelpers, CheckBoxFillsItsBoxOnlyWhenCheckedAndDividerDrawsTwoLines)
{
    auto box = [&] (bool checked)
    {
        return paintImage (100, 20,
                           [&] (juce::Graphics& g)
                           {
                               g.fillAll (juce::Colours::black);
                               drawCheckBox (g, { 0, 0, 100, 20 }, checked, "Extend MIDI", 1.0f, false);
                           });
    };
    const juce::Colour accent (getThemeManager().getAccentColour());
    const auto fill = box (true).getPixelAt (5, 10);
    EXPECT_NEAR (fill.getRed(), accent.getRed(), 2);
    EXPECT_NEAR (fill.getGreen(), accent.getGreen(), 2);
    EXPECT_NEAR (fill.getBlue(), accent.getBlue(), 2);
    EXPECT_LT (box (false).getPixelAt (5, 10).getBrightness(), 0.1f);

    const auto lines = paintImage (100, 10,
                                   [&] (juce::Graphics& g)
                                   {
                                       g.fillAll (juce::Colours::black);
                                       drawDividerLines (g, 4.0f, 100.0f, 1.0f);
                                   });
    // The lines are faint, hence the small limits. Starting at y 4 they take rows 4 and 6, and the
    // dark row 5 shows that there are two.
    EXPECT_GT (lines.getPixelAt (50, 4).getBrightness(), 0.02f);
    EXPECT_LT (lines.getPixelAt (50, 5).getBrightness(), 0.01f);
    EXPECT_GT (lines.getPixelAt (50, 6).getBrightness(), 0.02f);
    EXPECT_LT (lines.getPixelAt (5, 4).getBrightness(), 0.01f); // inside the 12-pixel margin
}

TEST_F (DrawingHelpers, TheLoomworkLogoReadsOnItsBackgroundAndStaysInItsArea)
{
    struct Case
    {
        juce::uint32 background;
        bool darkInk;
    };

    for (const auto& c : { Case { 0xff0a0d12, false }, Case { 0xfff4f4f6, true } })
    {
        const auto image =
            paintImage (200, 40,
                        [&] (juce::Graphics& g)
                        {
                            g.fillAll (juce::Colour (c.background));
                            drawLoomworkLogo (g, { 10.0f, 10.0f, 120.0f, 16.0f }, juce::Colour (c.background),
                                              juce::Justification::centredLeft);
                        });

        // The ink stays inside the area, starts at its left and contrasts with the background
        int inkPixels = 0, outside = 0, left = 200;

        // A pixel counts as ink as soon as it differs from the background at all, so even a faint
        // antialiased edge outside the area fails. left starts at the image width: with no ink it
        // stays 200 and breaks the limit below.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (const auto p = image.getPixelAt (x, y); p != juce::Colour (c.background))
                {
                    const bool inArea = x >= 10 && x < 130 && y >= 10 && y < 26;
                    outside += inArea ? 0 : 1;
                    ++inkPixels;
                    left = juce::jmin (left, x);
                }

        EXPECT_GT (inkPixels, 60) << c.background;
        EXPECT_EQ (outside, 0) << c.background;
        EXPECT_LT (left, 14) << "left-aligned";

        float darkest = 1.0f, brightest = 0.0f;

        for (int y = 10; y < 26; ++y)
            for (int x = 10; x < 40; ++x) // within "LOOM", drawn in the ink
            {
                darkest = juce::jmin (darkest, image.getPixelAt (x, y).getPerceivedBrightness());
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getPerceivedBrightness());
            }

        // The background supplies one of the extremes itself, so just the one the ink has to reach
        // is tested: dark ink below 0.3, light ink above 0.7.
        if (c.darkInk)
            EXPECT_LT (darkest, 0.3f);
        else
            EXPECT_GT (brightest, 0.7f);
    }

    // Too narrow: squeezed into the area; empty: nothing
    const auto narrow = paintImage (
        60, 20,
        [&] (juce::Graphics& g)
        {
            // The first call gets 30 pixels of width, too few for the logo. The second has no
            // width and starts at x 40, so a mark from it would push the right edge of the ink
            // past 30 and fail the same check.
            drawLoomworkLogo (g, { 0.0f, 2.0f, 30.0f, 16.0f }, juce::Colours::black, juce::Justification::centredLeft);
            drawLoomworkLogo (g, { 40.0f, 2.0f, 0.0f, 16.0f }, juce::Colours::black, juce::Justification::centredLeft);
        });
    const auto ink = inkBounds (narrow, 10);
    EXPECT_FALSE (ink.isEmpty());
    EXPECT_LE (ink.getRight(), 30);
}
