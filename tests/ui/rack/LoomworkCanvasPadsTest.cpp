/*
 * Checks where a card's 16 pads lie, what they draw at several zooms and how they answer the
 * mouse. Expected rectangles are worked out in canvas units and mapped through the canvas's own
 * transform, so one table serves different zooms and pans. The drawing tests build two cards or
 * two states that differ in one respect, paint both and look at the pixels that changed. Mouse
 * events are passed directly to the canvas, and an event's effect is checked as soon as the call
 * returns.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"

#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/Fonts.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

namespace loomworkcanvaspadstest
{
using namespace velmora::ui;
using Canvas = LoomworkCanvas;
using Card = Canvas::Card;
using Rect = juce::Rectangle<float>;
using P = juce::Point<float>;

/** A kit card at (10, 20), 260 wide, with 16 pads. */
Card kitCard (bool expanded)
{
    // The pads' area is 10 units in from either side, so x = 10 and a width of 260 give the area
    // from 20 to 260 that the geometry test expects.
    Card c;
    c.id = "L1";
    c.title = "LAYER 1";
    c.name = "Kit";
    c.x = 10.0f;
    c.y = 20.0f;
    c.width = 260.0f;
    c.hasPads = true;
    c.padsExpanded = expanded;
    c.pads.resize (16);
    return c;
}

/** Pads that carry names, samples and dots, or the same pads without any of them. */
void fillPads (Card& card, bool withTexts)
{
    // Colour, `coloured` and `loaded` depend on the index alone, so the two variants differ in
    // names, samples and dots. With texts, pad 5 gets "Pad 6", "hit5.wav" and a dot; pad 3 gets a
    // name but no sample, as it is not loaded.
    for (int i = 0; i < (int) card.pads.size(); ++i)
    {
        auto& pad = card.pads[(size_t) i];
        // Spreads the hues evenly: each pad is turned by a sixteenth of the colour wheel from the
        // one before, pad 4 by a quarter in all.
        pad.colour = juce::Colour (0xFFE5484D).withRotatedHue ((float) i / 16.0f);
        pad.coloured = i % 2 == 0;
        pad.loaded = i % 3 != 0;
        pad.name = withTexts ? "Pad " + juce::String (i + 1) : juce::String();
        pad.sample = withTexts && pad.loaded ? "hit" + juce::String (i) + ".wav" : juce::String();
        pad.dot = withTexts && i % 4 == 1;
    }
}

struct Shown
{
    Canvas canvas;

    Shown (const Card& card, float zoom, P pan = { 20.0f, 20.0f })
    {
        canvas.setSize (1100, 700);
        canvas.setModel ({ card }, {});
        canvas.setView (zoom, pan);
    }

    // Hands out the canvas's own card, which is what the geometry and bounds functions are asked
    // about.
    const Card& card() const { return canvas.getCards().front(); }
    Rect onScreen (Rect r) const { return { canvas.toScreen (r.getPosition()), canvas.toScreen (r.getBottomRight()) }; }
    juce::Image paint() { return testsupport::paintComponent (canvas); }
};

/** The columns of an area holding ink: pixels unlike the area's first column in their row (the card's body is a
    vertical gradient, so a plain row is one colour). */
juce::Range<int> inkColumns (const juce::Image& image, juce::Rectangle<int> area)
{
    // The first hit replaces the empty range instead of being joined to it: a union with the empty
    // range at 0 would stretch the ink back to column 0.
    juce::Range<int> ink;

    // Each row is measured against its own first pixel, so the area has to begin on bare ground,
    // left of the text.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX() + 1; x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != image.getPixelAt (area.getX(), y))
                ink = ink.isEmpty() ? juce::Range<int> (x, x + 1) : ink.getUnionWith ({ x, x + 1 });

    return ink;
}

// The largest difference among red, green and blue, from 0 to 255; alpha is left out.
int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

//==============================================================================
TEST (LoomworkCanvasPadsGeometry, PadsLieInOneRowOrAFourByFourGridWithPadZeroAtTheBottomLeft)
{
    const auto compact = kitCard (false), expanded = kitCard (true);
    // The pads end 10 units above the card's bottom edge. The area is found from the bottom up, so
    // the test need not know how high the card's upper part is.
    const float compactBottom = compact.y + LoomworkCardGeometry::cardHeight (compact) - 10.0f,
                expandedBottom = expanded.y + LoomworkCardGeometry::cardHeight (expanded) - 10.0f;
    // A 16-unit header comes first. Compact, one row of 20 + 4 follows, 40 together; expanded,
    // four rows of 40 + 4 follow, 192 together.
    const float compactTop = compactBottom - 40.0f, expandedTop = expandedBottom - 192.0f;

    auto footer = compact;
    // With footer buttons and an action the pads have to end 44 units above the bottom instead of
    // 10, which leaves 34 more units for the footer.
    footer.footerButtons = true;
    footer.actionText = "OPEN";

    EXPECT_EQ (LoomworkCardGeometry::padsAreaBounds (compact), Rect (20.0f, compactTop, 240.0f, 40.0f));
    EXPECT_EQ (LoomworkCardGeometry::padsAreaBounds (expanded), Rect (20.0f, expandedTop, 240.0f, 192.0f));
    EXPECT_EQ (LoomworkCardGeometry::padsAreaBounds (footer).getBottom(),
               footer.y + LoomworkCardGeometry::cardHeight (footer) - 44.0f);
    EXPECT_EQ (LoomworkCardGeometry::cardHeight (expanded) - LoomworkCardGeometry::cardHeight (compact), 152.0f);

    struct Case
    {
        const char* name;
        bool expanded;
        int pad;
        Rect expected; ///< canvas units
    };

    // Widths that fill the 240 units exactly: 16 pads with 15 gaps of 2 leave 210 / 16 = 13.125
    // each, and 4 pads with 3 gaps of 4 leave 228 / 4 = 57, a step of 61.
    const float cw = 210.0f / 16.0f, ew = 57.0f;
    // On the grid the column is pad % 4 and the rows count from the bottom. Pad 6 is in column 2,
    // one row up, so its top is two steps of 44 below the first row; pad 15 ends up at the top
    // right.
    const Case cases[] = {
        { "compact first", false, 0, { 20.0f, compactTop + 16.0f, cw, 20.0f } },
        { "compact second", false, 1, { 20.0f + cw + 2.0f, compactTop + 16.0f, cw, 20.0f } },
        { "compact last", false, 15, { 20.0f + 15.0f * (cw + 2.0f), compactTop + 16.0f, cw, 20.0f } },
        { "grid bottom left", true, 0, { 20.0f, expandedTop + 16.0f + 3.0f * 44.0f, ew, 40.0f } },
        { "grid bottom right", true, 3, { 20.0f + 3.0f * 61.0f, expandedTop + 16.0f + 3.0f * 44.0f, ew, 40.0f } },
        { "grid second row", true, 6, { 20.0f + 2.0f * 61.0f, expandedTop + 16.0f + 2.0f * 44.0f, ew, 40.0f } },
        { "grid top right", true, 15, { 20.0f + 3.0f * 61.0f, expandedTop + 16.0f, ew, 40.0f } },
    };

    for (const auto& c : cases)
    {
        // A zoom other than 1 and an uneven pan make sure that the bounds are in screen pixels,
        // with both applied.
        Shown shown (kitCard (c.expanded), 1.5f, { 30.0f, 40.0f });
        const auto actual = shown.canvas.padBounds (shown.card(), c.pad), expected = shown.onScreen (c.expected);
        EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-3f) << c.name;
        EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-3f) << c.name;
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0e-3f) << c.name;
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0e-3f) << c.name;
    }

    for (const bool isExpanded : { false, true })
    {
        Shown shown (kitCard (isExpanded), 1.0f, {});
        const auto area = LoomworkCardGeometry::padsAreaBounds (shown.card());
        const auto padsPart = shown.onScreen (area.withTrimmedTop (16.0f));
        // The toggle takes the right 70 units of the header, next to no pad: the pads start 16
        // units down, where it ends.
        const auto toggle = shown.onScreen ({ area.getRight() - 70.0f, area.getY(), 70.0f, 16.0f });

        EXPECT_EQ (shown.canvas.padsToggleBounds (shown.card()), toggle);
        EXPECT_TRUE (shown.canvas.padBounds (shown.card(), 16).getIntersection (padsPart).isEmpty())
            << "a 17th pad falls outside the pads, expanded " << (int) isExpanded;

        for (int pad = 0; pad < 16; ++pad)
            EXPECT_TRUE (padsPart.contains (shown.canvas.padBounds (shown.card(), pad))) << pad;
    }
}

TEST (LoomworkCanvasPads, TheToggleNamesWhatItDoesAndReportsTheOtherLayout)
{
    struct Case
    {
        bool expanded;
        const char* text;
    };

    // The arrows are written as escaped UTF-8 bytes, which is why the text is wrapped in a
    // CharPointer_UTF8 when it is measured.
    const Case cases[] = {
        { true, "COLLAPSE \xe2\x96\xb4" },
        { false, "EXPAND \xe2\x96\xbe" },
    };

    for (const auto& c : cases)
    {
        // At zoom 2 the label's 8.5-unit font is 17 px high, the size used for the expected width
        // below.
        Shown shown (kitCard (c.expanded), 2.0f);
        const auto toggle = shown.canvas.padsToggleBounds (shown.card());
        const auto ink = inkColumns (shown.paint(), toggle.toNearestInt());
        const float width =
            getTextWidthWithFallback (makeLabelFontSemiBold (8.5f * 2.0f), juce::CharPointer_UTF8 (c.text));

        EXPECT_NEAR ((float) ink.getEnd(), toggle.getRight(), 3.0f) << c.text << ": right-aligned";
        EXPECT_NEAR ((float) ink.getLength(), width, 5.0f) << c.text;

        // Collects the calls instead of keeping the last one, so the comparison also fails when a
        // click reports twice or not at all. The value is the layout wanted next: an expanded card
        // reports false.
        std::vector<bool> reported;
        shown.canvas.getCallbacks().onPadsExpandToggled = [&] (const juce::String& id, bool expanded)
        {
            EXPECT_EQ (id, "L1");
            reported.push_back (expanded);
        };
        const auto e = testsupport::mouseEventAt (shown.canvas, toggle.getCentre());
        shown.canvas.mouseDown (e);
        shown.canvas.mouseUp (e);
        EXPECT_EQ (reported, std::vector<bool> { ! c.expanded }) << c.text;
    }
}

TEST (LoomworkCanvasPads, NamesSamplesAndDotsShowOnlyOnTheGridAndNotFarOut)
{
    struct Case
    {
        bool expanded;
        float zoom;
        bool textsShown;
    };

    // Texts need both the grid and enough zoom: the row stays bare even at 2.0, and the grid is
    // bare at 0.4.
    const Case cases[] = {
        { false, 0.4f, false }, { false, 1.0f, false }, { false, 2.0f, false },
        { true, 0.4f, false },  { true, 1.0f, true },   { true, 2.0f, true },
    };

    const auto& style = getRackStyle();

    for (const auto& c : cases)
    {
        auto plain = kitCard (c.expanded), named = kitCard (c.expanded);
        fillPads (plain, false);
        fillPads (named, true);
        Shown withoutTexts (plain, c.zoom), withTexts (named, c.zoom);
        const auto a = withoutTexts.paint(), b = withTexts.paint();
        const auto why = juce::String (c.expanded ? "grid" : "row") + " at zoom " + juce::String (c.zoom);

        // Compares two truth values, so the test fails when texts are missing as well as when they
        // show where they should not.
        EXPECT_EQ (testsupport::differingPixels (a, b) > 0, c.textsShown) << why;

        if (c.textsShown)
        {
            const auto area =
                withTexts.onScreen (LoomworkCardGeometry::padsAreaBounds (withTexts.card())).toNearestInt();
            EXPECT_TRUE (area.contains (testsupport::changedArea (a, b))) << why;
        }

        // Tiles keep their colours at every zoom: a coloured pad in its colour, a plain one in the face fill
        for (const int pad : { 2, 3 })
        {
            // By fillPads() pad 2 is coloured and pad 3 is not, so the two cover both kinds of
            // tile.
            const auto r = withTexts.canvas.padBounds (withTexts.card(), pad);
            const auto expected = named.pads[(size_t) pad].coloured ? named.pads[(size_t) pad].colour : style.faceFill;
            // Where texts show, the middle of a tile may hold a letter, so the sample is taken 2
            // px above its bottom edge.
            const auto at = c.textsShown ? P (r.getCentreX(), r.getBottom() - 2.0f) : r.getCentre();
            EXPECT_LE (channelDistance (b.getPixelAt ((int) at.x, (int) at.y), expected), 2) << why << " pad " << pad;
        }
    }
}

TEST (LoomworkCanvasPads, APressedPadIsRingedAndADraggedOneDrawsALineToThePointer)
{
    auto card = kitCard (true);
    fillPads (card, true);
    Shown shown (card, 1.0f);
    const auto before = shown.paint();
    const auto pad = shown.canvas.padBounds (shown.card(), 4);

    // Not released in this test, because the drag further down has to continue the same press.
    shown.canvas.mouseDown (testsupport::mouseEventAt (shown.canvas, pad.getCentre()));
    const auto pressed = shown.paint();
    const auto ring = testsupport::changedArea (before, pressed);
    EXPECT_FALSE (ring.isEmpty());
    EXPECT_TRUE (pad.expanded (3.5f).toNearestInt().contains (ring)) << ring.toString();
    // Together with the check above this confines the ring to a band from 3.5 px outside the pad's
    // edge to 3 px inside it.
    const auto inside = pad.reduced (3.0f).toNearestInt();
    EXPECT_EQ (testsupport::differingPixels (before.getClippedImage (inside), pressed.getClippedImage (inside)), 0)
        << "only the ring changes";

    // Far to the right of the card, which ends at x = 290, and level with the pad, so that the
    // line runs flat over bare canvas.
    const P to (900.0f, pad.getCentreY());
    shown.canvas.mouseDrag (testsupport::mouseEventAt (shown.canvas, to, pad.getCentre()));
    const auto dragged = shown.paint();
    // Measured against the pressed picture, which already has the ring, so what is new is the
    // line.
    const auto line = testsupport::changedArea (pressed, dragged);
    EXPECT_GE (line.getRight(), 898) << line.toString();

    int nearest = 255;

    // A thin line may fall between two pixel rows, so three rows are tried at x = 600 and the
    // closest match counts. The limit of 40 leaves room for blending with the background.
    for (int dy = -1; dy <= 1; ++dy)
        nearest = std::min (nearest, channelDistance (dragged.getPixelAt (600, (int) to.y + dy), card.pads[4].colour));

    EXPECT_LE (nearest, 40) << "the line takes the pad's colour";
}
} // namespace loomworkcanvaspadstest
