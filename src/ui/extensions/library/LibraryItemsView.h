#pragma once

#include "ui/extensions/library/LibraryItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The grid badge of a card (upper case; empty for none). */
juce::String libraryBadgeText (const LibraryItem& item);
/** The state label on the right of a list row (mixed case). */
juce::String libraryItemLabel (const LibraryItem& item);
/** Author, "v" + version and category, the non-empty ones joined by "  ·  ". */
juce::String libraryItemMetaLine (const LibraryItem& item);
/** The card has an update button (its badge in the grid, its label in the list). */
bool libraryItemHasAction (const LibraryItem& item);
/** The colour of the grid badge; the list label's colour. */
juce::Colour libraryBadgeColour (const LibraryItem& item);
juce::Colour libraryLabelColour (const LibraryItem& item);
/** The text under the name: the error, the withdrawal or the description. */
juce::String libraryItemDescription (const LibraryItem& item);
/** Up to two upper-case initials of the name's tokens (split at spaces, "-" and "_"); "?" for none. */
juce::String libraryItemInitials (const juce::String& name);
/** The badge's rectangle on the image area A; empty when the card has no badge. */
juce::Rectangle<float> libraryBadgeBounds (const LibraryItem& item, juce::Rectangle<float> imageArea);

void drawLibraryBadge (juce::Graphics& g, const LibraryItem& item, juce::Rectangle<float> imageArea, bool filled);
/** "REVIEWED BY HARROWFEN" right-aligned at right, centred on centreY; returns its width. */
float drawReviewedTag (juce::Graphics& g, float right, float centreY);
void drawLibraryCardImage (juce::Graphics& g, const LibraryItem& item, juce::Rectangle<float> area, bool grid);
void drawLibraryStar (juce::Graphics& g, juce::Rectangle<float> area, bool starred, bool hovered);

/**
    The cards of the Extensions Library window, inside its viewport: a grid of cards or a list of rows, each with
    its badge or label, and a star on the installed ones. Presses ask for the card's menu, its star or its update
    button. The owner sets the items and lays them out (layout); the view never sorts or filters. Message thread.
*/
class LibraryItemsView
    : public juce::Component
    , public juce::TooltipClient
{
public:
    std::vector<LibraryItem> items;
    bool gridMode = true;
    /** True only while onCardPressed runs for a right-button press. */
    bool pressWasRightClick = false;
    /** Shown when there are no items; empty for the default text. */
    juce::String emptyText;

    std::function<void (int index, juce::Rectangle<int> screenArea)> onCardPressed;
    std::function<void (int index)> onStarPressed;
    std::function<void (int index)> onActionPressed;

    std::vector<juce::Rectangle<int>> cardRects;
    std::vector<juce::Rectangle<int>> starRects;
    int hoverCard = -1;
    int hoverStar = -1;
    int hoverAction = -1;

    /** Fills cardRects and starRects for the visible width by the current mode; returns the content height. */
    int layout (int visibleWidth);

    /** The update button's area of item i (empty when it has none). */
    juce::Rectangle<float> actionArea (int index) const;

    /** Keeps where the cards lie and what their thumbnails show in the "state" property, for a test to read. */
    void keepPaintedCards();
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    juce::String getTooltip() override;

private:
    /** A card's fitted name and description, laid out at the origin: kept while their text and box stay the same,
        so a repaint (hover, scroll) lays out no text again.
    */
    struct FittedCardText
    {
        juce::String name, description;
        int nameWidth = -1, descriptionWidth = -1;
        juce::GlyphArrangement nameGlyphs, descriptionGlyphs;
    };

    juce::Rectangle<float> imageAreaOf (juce::Rectangle<int> card) const;
    /** Draws text fitted into box (at most maxLines, squeezed to minScale) through the cache slot given. */
    static void drawCachedFittedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                      juce::Rectangle<int> box, juce::Justification justification, int maxLines,
                                      float minScale, juce::String& cachedText, int& cachedWidth,
                                      juce::GlyphArrangement& glyphs);

    /** drawLibraryStar through images of its three looks (starred, plain, hovered) made at the screen's scale. */
    void drawCachedStar (juce::Graphics& g, juce::Rectangle<float> area, bool starred, bool hovered);

    std::vector<FittedCardText> fittedText;
    juce::Image starLooks[3];
    float starLooksWidth = -1.0f, starLooksScale = 0.0f;
};

/** The grid or list switch of the Library window's header: 0 grid, 1 list. */
class ViewToggle
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    ViewToggle();

    int state = 0;
    std::function<void()> onChange;
    int hover = -1;

    /** The two segments: 0 grid, 1 list. */
    juce::Rectangle<float> segment (int which) const;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
};

} // namespace velmora::ui
