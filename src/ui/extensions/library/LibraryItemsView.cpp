/*
 * Draws extension cards as a grid or a list and turns mouse presses on them into the owner's
 * callbacks. Free functions derive texts, colours and areas from one LibraryItem, and painting and
 * hit testing share them, so the place that reacts is the place that was drawn. The view's methods
 * read cardRects and starRects by the index of items, so layout has to run again after items,
 * gridMode or the width change. Fitted texts and star pictures are kept between paints and rebuilt
 * when their keys differ. ViewToggle stands apart: it holds its own state and reports a change
 * through onChange.
 */
#include "ui/extensions/library/LibraryItemsView.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr juce::uint32 libraryCardFill = 0xff0d1320;
constexpr juce::uint32 libraryCardFrame = 0xff334155;
constexpr juce::uint32 libraryImageFill = 0xff121a2b;
constexpr juce::uint32 libraryNameColour = 0xffe2e8f0;
constexpr juce::uint32 libraryMetaColour = 0xff64748b;
constexpr juce::uint32 libraryBodyColour = 0xff94a3b8;
constexpr juce::uint32 libraryAmber = 0xffd4a72c;
constexpr juce::uint32 libraryRed = 0xffef4444;
constexpr juce::uint32 libraryGrey = 0xff94a3b8;
// The leading byte is the alpha: 0xe6 is 230 of 255, so a little of the picture shows through an
// unfilled badge.
constexpr juce::uint32 libraryDarkBadge = 0xe60a0e16;
constexpr juce::uint32 libraryDarkText = 0xff0a0e16;
constexpr juce::uint32 libraryStarGold = 0xfff5c542;

// Asks the theme manager on each call instead of keeping the colour, so the next repaint follows a
// changed accent.
juce::Colour libraryAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

// The dot is two bytes in UTF-8, so the literal has to go through fromUTF8 to be read as one
// character.
juce::String libraryMiddleDot() { return juce::String::fromUTF8 ("  \xc2\xb7  "); }
} // namespace

//==============================================================================
juce::String libraryBadgeText (const LibraryItem& item)
{
    // An online item is judged by onlineState alone; status and withdrawn play no part in its
    // badge.
    if (item.online)
    {
        const auto& state = item.onlineState;

        // An empty state is an extension that can be installed: it gets no badge, though
        // libraryItemLabel says "Install" for it.
        if (state.isEmpty())
            return {};
        if (state == "installed")
            return "INSTALLED";
        if (state == "review")
            return "INSTALLED - REVIEW";
        if (state == "update")
            return "UPDATE TO " + item.updateVersion;
        return "NEEDS NEWER VELMORA";
    }

    // With nothing to report there is no badge. After this test an item with an empty status and
    // no withdrawal must have an updateVersion, which is what the last return relies on.
    if (item.status.isEmpty() && item.withdrawn.isEmpty() && item.updateVersion.isEmpty())
        return {};
    if (item.status == "error")
        return "ERROR";
    if (item.status == "changed")
        return "CHANGED - REVIEW";
    if (item.status == "review")
        return "NEW - REVIEW";
    // Status wins over withdrawal, and withdrawal over an update: an item with an empty status, a
    // withdrawal reason and updateVersion "1.3" reads "WITHDRAWN".
    if (item.withdrawn.isNotEmpty())
        return "WITHDRAWN";
    return "UPDATE TO " + item.updateVersion;
}

juce::String libraryItemLabel (const LibraryItem& item)
{
    // Unlike the badge, the label is never empty: where there is no state to tell, an online row
    // falls back to "Install" and an installed one to its tool count.
    if (item.online)
    {
        if (item.onlineState == "installed")
            return "Installed";
        if (item.onlineState == "review")
            return "Installed - review";
        if (item.onlineState == "update")
            return "Update to " + item.updateVersion;
        if (item.onlineState == "newer")
            return "Needs newer Velmora";
        return "Install";
    }

    if (item.status == "review")
        return "Review";
    if (item.status == "changed")
        return "Changed";
    if (item.status == "error")
        return "Error";
    if (item.withdrawn.isNotEmpty())
        return "Withdrawn";
    if (item.updateVersion.isNotEmpty())
        return "Update to " + item.updateVersion;
    // Only a count of one takes the singular, so an item without tools reads "0 tools".
    if (item.toolCount == 1)
        return "1 tool";
    return juce::String (item.toolCount) + " tools";
}

juce::String libraryItemMetaLine (const LibraryItem& item)
{
    juce::StringArray parts;

    if (item.author.isNotEmpty())
        parts.add (item.author);
    if (item.version.isNotEmpty())
        parts.add ("v" + item.version);
    if (item.category.isNotEmpty())
        parts.add (item.category);

    return parts.joinIntoString (libraryMiddleDot());
}

bool libraryItemHasAction (const LibraryItem& item)
{
    // Only an update can be pressed here; the other online states, "Install" included, are plain
    // text and a press on them counts as a press on the card.
    if (item.online)
        return item.onlineState == "update";

    // These are the conditions under which the badge reads "UPDATE TO ...". Keep them in step with
    // libraryBadgeText and libraryItemLabel, or a button would appear under a text that offers no
    // update.
    return item.status.isEmpty() && item.withdrawn.isEmpty() && item.updateVersion.isNotEmpty();
}

juce::Colour libraryBadgeColour (const LibraryItem& item)
{
    if (item.online)
    {
        if (item.onlineState == "newer")
            return juce::Colour (libraryGrey);
        if (item.onlineState == "review")
            return juce::Colour (libraryAmber);
        // Reached by "installed" and "update", which share the accent colour.
        return libraryAccent();
    }

    if (item.status == "error")
        return juce::Colour (libraryRed);
    // Tested after "error", so this covers the states that wait for the user, such as "review" and
    // "changed". It also comes before the withdrawal, in the same order as the badge's text.
    if (item.status.isNotEmpty())
        return juce::Colour (libraryAmber);
    if (item.withdrawn.isNotEmpty())
        return juce::Colour (libraryRed);
    return libraryAccent();
}

juce::Colour libraryLabelColour (const LibraryItem& item)
{
    // A row with a status keeps the quiet grey even when it is withdrawn, because its label then
    // names the status. Online items pass through the same tests, with no branch of their own.
    if (item.status.isEmpty() && item.withdrawn.isNotEmpty())
        return juce::Colour (libraryRed);
    if (item.status.isEmpty() && item.updateVersion.isNotEmpty())
        return libraryAccent();
    return juce::Colour (libraryMetaColour);
}

juce::String libraryItemDescription (const LibraryItem& item)
{
    if (item.status == "error")
        return item.message;
    // The field is both flag and text: when it isn't empty the extension is withdrawn, and its
    // content is shown as the reason in place of the description.
    if (item.withdrawn.isNotEmpty())
        return "Withdrawn by Harrowfen: " + item.withdrawn;
    return item.description;
}

juce::String libraryItemInitials (const juce::String& name)
{
    juce::String initials;
    bool atTokenStart = true;

    // Walks the characters until two initials are found. "my-cool tool" gives M, then C after the
    // hyphen, and stops before "tool".
    for (auto p = name.getCharPointer(); ! p.isEmpty() && initials.length() < 2; ++p)
    {
        const auto c = *p;

        if (c == ' ' || c == '-' || c == '_')
        {
            // Stays set over several separators in a row, so "a -b" still gives "AB" and no
            // separator becomes an initial.
            atTokenStart = true;
            continue;
        }

        if (atTokenStart)
            initials += juce::String::charToString (juce::CharacterFunctions::toUpperCase (c));

        atTokenStart = false;
    }

    // A name that is empty or made of separators alone, such as "--", ends up here without
    // initials.
    return initials.isEmpty() ? juce::String ("?") : initials;
}

juce::Rectangle<float> libraryBadgeBounds (const LibraryItem& item, juce::Rectangle<float> imageArea)
{
    const auto text = libraryBadgeText (item);

    if (text.isEmpty())
        return {};

    // The badge sits 8 in from the image's top left corner and has 6 of padding on either side of
    // its text. The font has to be the one drawLibraryBadge sets, since the width is measured with
    // it.
    return { imageArea.getX() + 8.0f, imageArea.getY() + 8.0f,
             makeUiFontSemiBold (9.5f).getStringWidthFloat (text) + 12.0f, 18.0f };
}

// The caller checks first that there is a badge text; without one the bounds are empty. Filled
// swaps the colours, dark text on the badge's colour, and paint asks for it while the pointer is
// over an update button.
void drawLibraryBadge (juce::Graphics& g, const LibraryItem& item, juce::Rectangle<float> imageArea, bool filled)
{
    const auto colour = libraryBadgeColour (item);
    const auto bounds = libraryBadgeBounds (item, imageArea);

    g.setColour (filled ? colour : juce::Colour (libraryDarkBadge));
    g.fillRect (bounds);
    g.setColour (colour);
    g.drawRect (bounds, 1.0f);
    g.setFont (makeUiFontSemiBold (9.5f));
    g.setColour (filled ? juce::Colour (libraryDarkText) : colour);
    g.drawText (libraryBadgeText (item), bounds.toNearestInt(), juce::Justification::centred, true);
}

float drawReviewedTag (juce::Graphics& g, float right, float centreY)
{
    const juce::String text ("REVIEWED BY HARROWFEN");
    const auto font = makeUiFontSemiBold (8.5f);
    const auto width = font.getStringWidthFloat (text) + 10.0f;
    // Built leftwards from the right edge, with 5 of padding on either side of the text and 8
    // above and below the centre line.
    const juce::Rectangle<float> box (right - width, centreY - 8.0f, width, 16.0f);

    g.setColour (juce::Colour (libraryDarkBadge));
    g.fillRect (box);
    g.setColour (libraryAccent().withAlpha ((juce::uint8) 0xe6));
    g.drawRect (box, 1.0f);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, true);
    // The width leaves out any gap to the text beside it; paint adds 8 of its own before it
    // narrows the name.
    return width;
}

// Takes the first picture that fits: the thumbnail in the grid, then the icon, then the name's
// initials. A list row skips the thumbnail even when there is one.
void drawLibraryCardImage (juce::Graphics& g, const LibraryItem& item, juce::Rectangle<float> area, bool grid)
{
    // Filled on whole pixels: a fractional edge would send the whole area through the edge-table filler
    g.setColour (juce::Colour (libraryImageFill));
    g.fillRect (area.toNearestInt());

    // Scales a picture until it covers its target and keeps its proportions. What sticks out is
    // cut off by the clip set before each picture is drawn.
    const auto cover = juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination;

    // Pictures are cropped to the area; the initials are drawn inside it and need no clip
    if (grid && item.thumbnail.isValid())
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area.getSmallestIntegerContainer());
        // The size is rounded up, so a fractional height such as 136.375 becomes 137 and leaves no
        // uncovered strip at the lower edge.
        g.drawImageWithin (item.thumbnail, (int) area.getX(), (int) area.getY(), (int) std::ceil (area.getWidth()),
                           (int) std::ceil (area.getHeight()), cover);
        return;
    }

    if (item.icon.isValid())
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area.getSmallestIntegerContainer());
        // In the grid the icon takes 55% of the image's height, up to 96: a height of 136 gives
        // 74.8, and the cap takes over from about 175. In a list row it fills the whole square.
        const auto side = grid ? juce::jmin (96.0f, 0.55f * area.getHeight()) : area.getWidth();
        const auto square = juce::Rectangle<float> (side, side).withCentre (area.getCentre());
        g.drawImage (item.icon, square, cover);
        return;
    }

    g.setColour (libraryAccent().withAlpha ((juce::uint8) 0xd9));
    g.setFont (makeUiFontSemiBold (grid ? 28.0f : 15.0f));
    g.drawText (libraryItemInitials (item.name), area, juce::Justification::centred, true);
}

void drawLibraryStar (juce::Graphics& g, juce::Rectangle<float> area, bool starred, bool hovered)
{
    if (g.getClipBounds().isEmpty())
        return;

    juce::Path star;
    // The radii follow the width: 24 gives an inner radius of 5.28 and an outer one of 10.8, which
    // leaves a margin for the outline around the points.
    star.addStar (area.getCentre(), 5, 0.22f * area.getWidth(), 0.45f * area.getWidth());

    // A starred star looks the same with or without the pointer on it, which is why the cache
    // needs three looks and not four.
    if (starred)
    {
        g.setColour (juce::Colour (libraryStarGold));
        g.fillPath (star);
        return;
    }

    g.setColour (juce::Colour (hovered ? libraryNameColour : libraryMetaColour));
    g.strokePath (star, juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void LibraryItemsView::drawCachedStar (juce::Graphics& g, juce::Rectangle<float> area, bool starred, bool hovered)
{
    if (g.getClipBounds().isEmpty())
        return;

    // Every star of the view has one size: each of its three looks is drawn once at the screen's pixel scale and
    // copied pixel for pixel afterwards
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Width and pixel scale are the key of the cache. Their starting values, -1 and 0, match no
    // real star, so the first paint fills it, and a move to a screen with another scale fills it
    // again.
    if (starLooksWidth != area.getWidth() || starLooksScale != scale)
    {
        starLooksWidth = area.getWidth();
        starLooksScale = scale;
        // A width of 24 at a scale of 1.5 gives 36 pixels. The lower limit of 1 keeps the image
        // valid at tiny sizes.
        const int side = juce::jmax (1, juce::roundToInt (area.getWidth() * scale));
        const juce::Rectangle<float> local (area.getWidth(), area.getWidth());

        for (int look = 0; look < 3; ++look)
        {
            // The last argument clears the image, so the pixels around the star stay transparent
            // over the card.
            starLooks[look] = juce::Image (juce::Image::ARGB, side, side, true);
            juce::Graphics ig (starLooks[look]);
            // Uses the rounded side, not the screen's scale: 24 at 1.3 is 31.2, stored as 31
            // pixels, and 31 / 24 makes the star fit them exactly.
            ig.addTransform (juce::AffineTransform::scale ((float) side / area.getWidth()));
            // Look 0 is starred, 1 plain and 2 hovered; the index chosen in drawImage below must
            // keep to this order.
            drawLibraryStar (ig, local, look == 0, look == 2);
        }
    }

    g.drawImage (starLooks[starred ? 0 : (hovered ? 2 : 1)],
                 { area.getX(), area.getY(), area.getWidth(), area.getWidth() });
}

//==============================================================================
int LibraryItemsView::layout (int visibleWidth)
{
    // Both lists are rebuilt in the order of items, so one index stands for the item, its card and
    // its star.
    cardRects.clear();
    starRects.clear();
    const int count = (int) items.size();

    if (gridMode)
    {
        // Gives each column at least 220 plus a gap of 14. A visible width of 800 makes 782 / 234
        // = 3 columns, cards 740 / 3 = 246 wide and images 138 high. A narrow view still gets one
        // column, whose card may be smaller than 220.
        const int columns = juce::jmax (1, (visibleWidth - 18) / 234);
        const int cardWidth = (visibleWidth - 14 * columns - 18) / columns;
        const int imageHeight = cardWidth * 9 / 16;

        for (int i = 0; i < count; ++i)
        {
            // The remainder picks the column and the quotient the row. The text band takes 76
            // below the image, and the row step of 90 adds a gap of 14 to it.
            const juce::Rectangle<int> card (16 + (cardWidth + 14) * (i % columns),
                                             16 + (imageHeight + 90) * (i / columns), cardWidth, imageHeight + 76);
            cardRects.push_back (card);
            starRects.emplace_back (card.getRight() - 30, card.getY() + 6, 24, 24);
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            const juce::Rectangle<int> row (16, 16 + 60 * i, visibleWidth - 32, 54);
            cardRects.push_back (row);
            // The star ends 10 from the row's right edge and is centred in its height of 54, which
            // puts it 15 from the top.
            starRects.emplace_back (row.getRight() - 34, row.getY() + row.getHeight() / 2 - 12, 24, 24);
        }
    }

    // The last card is as low as any other, since the cards of one mode share a height. Three list
    // rows end at 190 and give 206. Without items, 120 leaves room for the empty text that paint
    // draws from 20 to 74.
    return cardRects.empty() ? 120 : cardRects.back().getBottom() + 16;
}

juce::Rectangle<float> LibraryItemsView::imageAreaOf (juce::Rectangle<int> card) const
{
    const auto w = (float) card.getWidth();
    // Keeps 1 clear on each side for the card's frame. A card 246 wide has an image of 244 by
    // 136.375; the limits at zero stop a very narrow card from giving a negative size.
    return { (float) card.getX() + 1.0f, (float) card.getY() + 1.0f, juce::jmax (0.0f, w - 2.0f),
             juce::jmax (0.0f, 9.0f * w / 16.0f - 2.0f) };
}

void LibraryItemsView::drawCachedFittedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                             juce::Rectangle<int> box, juce::Justification justification, int maxLines,
                                             float minScale, juce::String& cachedText, int& cachedWidth,
                                             juce::GlyphArrangement& glyphs)
{
    // The key is the box's size and the font's height (the UI scale's); the font follows from the text's role
    const int key = box.getWidth() * 4096 + box.getHeight() * 64 + juce::roundToInt (font.getHeight());

    if (cachedWidth != key || cachedText != text)
    {
        glyphs.clear();
        glyphs.addFittedText (font, text, 0.0f, 0.0f, (float) box.getWidth(), (float) box.getHeight(), justification,
                              maxLines, minScale);
        cachedText = text;
        // Despite its name this holds the whole key, not a width. It starts at -1, so a new slot
        // is laid out at its first use.
        cachedWidth = key;
    }

    // The glyphs carry no colour and no place: the caller must set the colour on g first, and a
    // card that moved needs only another translation.
    glyphs.draw (g, juce::AffineTransform::translation ((float) box.getX(), (float) box.getY()));
}

juce::Rectangle<float> LibraryItemsView::actionArea (int index) const
{
    // mouseMove counts by cardRects and not by items, so an index past the items can arrive here
    // when they have changed since the last layout.
    if (index < 0 || index >= (int) items.size() || index >= (int) cardRects.size()
        || ! libraryItemHasAction (items[(size_t) index]))
        return {};

    const auto card = cardRects[(size_t) index];

    if (gridMode)
        return libraryBadgeBounds (items[(size_t) index], imageAreaOf (card));

    // The same box that paint uses for the row's label. It ends 42 from the right edge, 8 short of
    // the star.
    return { (float) (card.getRight() - 118), (float) card.getY(), 76.0f, (float) card.getHeight() };
}

void LibraryItemsView::keepPaintedCards()
{
    // Where each card lies, whose it is and the colour in the middle of its thumbnail (empty without one), for a test
    // to press and read it: "cards" [[x, y, w, h, name, colour], ...], and each card's place alone as "card_N"
    juce::Array<juce::var> placed;
    // Counted by reference: the var made from it at the end takes ownership, so it needs no
    // delete.
    auto* state = new juce::DynamicObject();

    for (int i = 0; i < (int) items.size() && i < (int) cardRects.size(); ++i)
    {
        const auto& card = cardRects[(size_t) i];
        const auto& thumbnail = items[(size_t) i].thumbnail;
        // The colour is written without its alpha, as six hex digits.
        const auto middle =
            thumbnail.isValid()
                ? thumbnail.getPixelAt (thumbnail.getWidth() / 2, thumbnail.getHeight() / 2).toDisplayString (false)
                : juce::String();
        placed.add (juce::Array<juce::var> { card.getX(), card.getY(), card.getWidth(), card.getHeight(),
                                             items[(size_t) i].name, middle });
        state->setProperty ("card_" + juce::String (i),
                            juce::Array<juce::var> { card.getX(), card.getY(), card.getWidth(), card.getHeight() });
    }

    state->setProperty ("cards", placed);
    getProperties().set ("state", juce::var (state));
}

void LibraryItemsView::paint (juce::Graphics& g)
{
    // Runs before the early return for an empty view, so that the property then holds an empty
    // list and not the cards of an earlier paint.
    keepPaintedCards();

    if (items.empty())
    {
        // At most 560 wide, with 20 or more free on either side: a view 500 wide gives 460.
        const int width = juce::jmin (560, getWidth() - 40);
        g.setColour (juce::Colour (libraryBodyColour));
        g.setFont (makeUiFont (12.0f));
        g.drawFittedText (emptyText.isNotEmpty()
                              ? emptyText
                              : juce::String ("No extensions match. Clear the search, or open the Extensions "
                                              "folder to add some."),
                          { (getWidth() - width) / 2, 20, width, 54 }, juce::Justification::centredTop, 3, 1.0f);
        return;
    }

    const auto clip = g.getClipBounds();
    const auto accent = libraryAccent();

    // Only a changed count resets the slots. A new order or a new text needs no reset, because
    // drawCachedFittedText compares the text itself before it reuses a slot.
    if (fittedText.size() != items.size())
        fittedText.assign (items.size(), {});

    for (int i = 0; i < (int) items.size() && i < (int) cardRects.size(); ++i)
    {
        const auto& item = items[(size_t) i];
        const auto card = cardRects[(size_t) i];

        // Inside a viewport the clip covers the visible part, so cards scrolled out of sight cost
        // nothing more than this test.
        if (! clip.intersects (card))
            continue;

        const auto x = (float) card.getX();
        const auto y = (float) card.getY();
        const auto w = (float) card.getWidth();

        // In the grid the image fills the card's top, inside the frame: only the text band below it is filled here
        const auto image = imageAreaOf (card);
        g.setColour (juce::Colour (libraryCardFill));
        // The image's height is cut to a whole number, so the band starts no lower than the image
        // ends. An overlap is painted over by the image, while a gap would leave a line unfilled.
        g.fillRect (gridMode ? card.withTrimmedTop (1 + (int) image.getHeight()) : card);

        if (i == hoverCard)
        {
            g.setColour (accent);
            g.drawRect (card.toFloat(), 1.5f);
        }
        else
        {
            g.setColour (juce::Colour (libraryCardFrame));
            g.drawRect (card, 1);
        }

        if (gridMode)
        {
            drawLibraryCardImage (g, item, image, true);

            // hoverAction dates from the last mouse move and the items may have changed since
            // then, so the item is asked again whether it has an action.
            if (libraryBadgeText (item).isNotEmpty())
                drawLibraryBadge (g, item, image, i == hoverAction && libraryItemHasAction (item));

            // The name, the meta line and two lines of description follow from here and end 61
            // further down, about 6 above the card's lower edge. A change to one offset has to
            // agree with the 76 that layout gives the text band.
            const auto top = y + 1.0f + image.getHeight() + 10.0f;
            float reserve = 0.0f;

            // The tag is drawn first because its width decides how much room is left for the name.
            // Its centre, 9 below top, is the middle of the name's line of 18.
            if (item.reviewedRelease && item.status.isEmpty())
                reserve = drawReviewedTag (g, x + w - 12.0f, top + 9.0f) + 8.0f;

            auto& cache = fittedText[(size_t) i];
            g.setColour (juce::Colour (libraryNameColour));
            drawCachedFittedText (g, item.name, makeUiFontSemiBold (13.0f),
                                  juce::Rectangle<float> (x + 12.0f, top, w - 24.0f - reserve, 18.0f).toNearestInt(),
                                  juce::Justification::centredLeft, 1, 0.8f, cache.name, cache.nameWidth,
                                  cache.nameGlyphs);

            g.setColour (juce::Colour (libraryMetaColour));
            g.setFont (makeUiFont (10.5f));
            g.drawText (libraryItemMetaLine (item), juce::Rectangle<float> (x + 12.0f, top + 19.0f, w - 24.0f, 14.0f),
                        juce::Justification::centredLeft, true);

            g.setColour (juce::Colour (libraryBodyColour));
            drawCachedFittedText (g, libraryItemDescription (item), makeUiFont (11.0f),
                                  juce::Rectangle<float> (x + 12.0f, top + 35.0f, w - 24.0f, 26.0f).toNearestInt(),
                                  juce::Justification::topLeft, 2, 0.9f, cache.description, cache.descriptionWidth,
                                  cache.descriptionGlyphs);
        }
        else
        {
            // A square of 40 with 7 above and below fills the row's height of 54.
            drawLibraryCardImage (g, item, { x + 8.0f, y + 7.0f, 40.0f, 40.0f }, false);

            g.setColour (juce::Colour (libraryNameColour));
            g.setFont (makeUiFontSemiBold (13.0f));
            // The 180 taken off is 60 for the picture on the left and 120 on the right, which
            // keeps the text clear of the label that starts 118 from the edge.
            g.drawFittedText (item.name, { card.getX() + 60, card.getY() + 8, card.getWidth() - 180, 18 },
                              juce::Justification::centredLeft, 1, 0.8f);

            g.setColour (juce::Colour (libraryBodyColour));
            g.setFont (makeUiFont (11.0f));
            g.drawText (libraryItemDescription (item),
                        juce::Rectangle<int> (card.getX() + 60, card.getY() + 28, card.getWidth() - 180, 16),
                        juce::Justification::centredLeft, true);

            g.setColour (libraryLabelColour (item));
            g.setFont (makeUiFont (10.5f));
            g.drawText (libraryItemLabel (item),
                        juce::Rectangle<int> (card.getRight() - 118, card.getY(), 76, card.getHeight()),
                        juce::Justification::centredRight, true);
        }

        // Drawn last, so that the star lies over the picture. Online cards have none, and
        // mouseDown and getTooltip leave them out by the same flag.
        if (! item.online && i < (int) starRects.size())
            drawCachedStar (g, starRects[(size_t) i].toFloat(), item.starred, i == hoverStar);
    }
}

void LibraryItemsView::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    int card = -1, star = -1, action = -1;

    // The three hits are looked up separately because star and update button lie inside their
    // card: over the star, the card counts as hovered too and keeps its bright frame.
    for (int i = 0; i < (int) cardRects.size(); ++i)
    {
        if (card < 0 && cardRects[(size_t) i].contains (p))
            card = i;
        if (star < 0 && i < (int) starRects.size() && starRects[(size_t) i].contains (p))
            star = i;
        if (action < 0 && actionArea (i).contains (p.toFloat()))
            action = i;
    }

    setMouseCursor (card >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    // Mouse moves come in far more often than the hovered parts change, so the view repaints only
    // on a difference.
    if (card != hoverCard || star != hoverStar || action != hoverAction)
    {
        hoverCard = card;
        hoverStar = star;
        hoverAction = action;
        repaint();
    }
}

void LibraryItemsView::mouseExit (const juce::MouseEvent&)
{
    // No move arrives once the pointer has left, so without this the last card would stay
    // highlighted.
    hoverCard = hoverStar = hoverAction = -1;
    repaint();
}

void LibraryItemsView::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();

    for (int i = 0; i < (int) items.size() && i < (int) cardRects.size(); ++i)
    {
        const auto& item = items[(size_t) i];

        // Star and update button are tested before the card that contains them; the other way
        // round the card would take their presses. Either mouse button works the star.
        if (! item.online && i < (int) starRects.size() && starRects[(size_t) i].contains (p))
        {
            if (onStarPressed)
                onStarPressed (i);
            return;
        }

        // A right click on the update button goes on to the card's test below, so it asks for the
        // card's menu like elsewhere on the card.
        if (! e.mods.isRightButtonDown() && actionArea (i).contains (p.toFloat()))
        {
            if (onActionPressed)
                onActionPressed (i);
            // Returns right after the callback. The owner may have replaced the items in it, and
            // the reference taken above could no longer be used.
            return;
        }

        if (cardRects[(size_t) i].contains (p))
        {
            pressWasRightClick = e.mods.isRightButtonDown();

            // Passes a rectangle of 1 by 1 at the pointer in screen coordinates, so that a menu
            // can open where the press was.
            if (onCardPressed)
                onCardPressed (i, juce::Rectangle<int> (1, 1).withPosition (localPointToGlobal (p)));

            // Written after the callback has returned, so the owner must not delete the view from
            // within onCardPressed.
            pressWasRightClick = false;
            return;
        }
    }
}

juce::String LibraryItemsView::getTooltip()
{
    // The tooltip client is asked without an event, so the pointer's place has to be fetched here.
    const auto p = getMouseXYRelative();

    for (int i = 0; i < (int) items.size() && i < (int) starRects.size(); ++i)
    {
        if (items[(size_t) i].online || ! starRects[(size_t) i].contains (p))
            continue;

        return items[(size_t) i].starred
                   ? "Starred: it's in the quick menu (the puzzle button above the roll). Click to take it out"
                   : "Star it to put it in the quick menu (the puzzle button above the roll)";
    }

    // An empty text shows no tooltip, which is the case away from the stars.
    return {};
}

//==============================================================================
ViewToggle::ViewToggle()
{
    setTooltip ("Grid or list");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

juce::Rectangle<float> ViewToggle::segment (int which) const
{
    // A switch of 80 by 30 gives inner 74, half 37 and height 22. The segments then run from 4 to
    // 39 and from 41 to 76, with 2 between them and 4 to the border. The limits at zero keep the
    // sizes valid before the switch has its bounds.
    const int inner = juce::jmax (0, getWidth() - 6);
    const int half = inner / 2;
    const int height = juce::jmax (0, juce::jmax (0, getHeight() - 6) - 2);

    if (which == 0)
        return { 4.0f, 4.0f, (float) juce::jmax (0, half - 2), (float) height };

    // Takes the rest of the width instead of a second half, so an odd width gives its extra pixel
    // to this segment.
    return { (float) (half + 4), 4.0f, (float) juce::jmax (0, inner - half - 2), (float) height };
}

void ViewToggle::paint (juce::Graphics& g)
{
    // Starts half a pixel in, so that the outline of width 1 falls on whole pixels and stays
    // sharp.
    const juce::Rectangle<float> frame (0.5f, 0.5f, (float) juce::jmax (0, getWidth() - 1),
                                        (float) juce::jmax (0, getHeight() - 1));
    g.setColour (juce::Colour (0xf0040810));
    g.fillRoundedRectangle (frame, 7.0f);
    g.setColour (juce::Colour (libraryCardFrame));
    g.drawRoundedRectangle (frame, 7.0f, 1.0f);

    for (int which = 0; which < 2; ++which)
    {
        const auto area = segment (which);

        if (which == state)
        {
            g.setColour (juce::Colour (0xff1a2232));
            g.fillRoundedRectangle (area, 5.0f);
            g.setColour (libraryAccent());
        }
        else
        {
            g.setColour (juce::Colour (which == hover ? libraryNameColour : libraryMetaColour));
        }

        const auto cx = area.getCentreX();
        const auto cy = area.getCentreY();

        if (which == 0)
        {
            // Four squares of 5.5 at a step of 7.5 make a sign 13 wide, which is why it starts 6.5
            // before the centre.
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                    g.fillRoundedRectangle (cx - 6.5f + 7.5f * (float) a, cy - 6.5f + 7.5f * (float) b, 5.5f, 5.5f,
                                            1.2f);
        }
        else
        {
            // Three bars 4.5 apart; j = 0 is the one on the centre line.
            for (int j = -1; j <= 1; ++j)
                g.fillRoundedRectangle (cx - 7.0f, cy - 1.1f + 4.5f * (float) j, 14.0f, 2.2f, 1.0f);
        }
    }
}

void ViewToggle::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    // Yields -1 over the border and the gap, where neither segment lights up.
    const int now = segment (0).contains (p) ? 0 : (segment (1).contains (p) ? 1 : -1);

    if (now != hover)
    {
        hover = now;
        repaint();
    }
}

void ViewToggle::mouseExit (const juce::MouseEvent&)
{
    hover = -1;
    repaint();
}

void ViewToggle::mouseDown (const juce::MouseEvent& e)
{
    const int now = segment (0).contains (e.position) ? 0 : 1;

    // Pressing the active segment changes nothing, so onChange isn't called for it.
    if (now == state)
        return;

    // Set before onChange runs, so that the owner reads the new mode from state. Code that writes
    // state directly gets neither a repaint nor the callback.
    state = now;
    repaint();

    if (onChange)
        onChange();
}

} // namespace velmora::ui
