/*
 * Lays out and draws the news entries as a column of cards, and opens a card's link when its
 * button is pressed. The constructor keeps the entries and gets a picture for each; relayout then
 * measures the cards for one width, and paint and the mouse methods work from the slots, text
 * layouts and button rectangles it stored. Those lists share the index of entries, so an entry
 * without some part still adds an empty element. No card is drawn or clickable until relayout has
 * run, and a new width needs another run.
 */
#include "ui/lessons/news/WhatsNewContents.h"

#include "ui/lessons/news/NewsDrawing.h"
#include "ui/lessons/news/NewsLinks.h"
#include "ui/lessons/news/NewsPicture.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

WhatsNewDialog::NewsContent::NewsContent (std::vector<NewsEntry> list, float scale)
    : entries (std::move (list))
    , s (scale)
{
    pictures.reserve (entries.size());

    // One push per entry, even when the image that comes back is invalid: relayout and paint both
    // read pictures[i] for entries[i].
    for (const auto& entry : entries)
        pictures.push_back (getNewsPicture (entry));
}

WhatsNewDialog::NewsContent::~NewsContent() = default;

bool WhatsNewDialog::NewsContent::isUnseen (const NewsEntry& entry)
{
    // Reads the setting afresh on each call, so an id stored there meanwhile counts at once.
    return ! getAppSettings().getStringList ("seenNewsIds").contains (entry.id);
}

// Stacks the cards from the top and sizes the component to fit them. Offsets are plain pixels and
// only the fonts take s; paint repeats the 16, 35, 10 and 6 used here, so a change to one belongs
// in both places.
void WhatsNewDialog::NewsContent::relayout (int width)
{
    layoutWidth = width;
    const float L = (float) width, T = L - 32.0f;
    const auto titleFont = makeUiFontSemiBold (14.5f * s), bodyFont = makeUiFont (12.5f * s);
    float y = 2.0f;

    cardSlots.clear();
    ctaBounds.clear();
    pictureBounds.clear();
    titleLayouts.clear();
    bodyLayouts.clear();

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        const auto& picture = pictures[i];
        // The first 35 pixels of a card hold the NEW mark and the date, and stay reserved when it
        // has neither.
        float top = 35.0f;

        if (picture.isValid())
        {
            const float pictureHeight = getNewsImageHeight (picture, T);
            pictureBounds.emplace_back (16.0f, y + top, T, pictureHeight);
            top += pictureHeight + 10.0f;
        }
        else
        {
            pictureBounds.emplace_back();
        }

        titleLayouts.push_back (makeNewsTextLayout (entry.title, titleFont, juce::Colours::white, T));
        // An empty body gets a blank layout to keep the indices aligned; its height is not added
        // below.
        bodyLayouts.push_back (entry.body.isNotEmpty()
                                   ? makeNewsTextLayout (entry.body, bodyFont, juce::Colour (0xFFB6C2D4u), T)
                                   : juce::TextLayout());

        // Example: at width 432 (T = 400), a title 20 high, a body 30 high, a button and no
        // picture give 20 + 6 + 35 + 30 + 40 + 14 = 145.
        float height = titleLayouts.back().getHeight() + 6.0f + top;

        if (entry.body.isNotEmpty())
            height += bodyLayouts.back().getHeight();

        if (entry.ctaLabel.isNotEmpty())
            height += 40.0f;

        height += 14.0f;
        cardSlots.push_back ({ y, height });
        // The button sits 42 above the card's bottom edge and is 28 high, which leaves 12 between
        // text and button and 14 under it. For the card of 145 at y = 2 it spans 105 to 133. On
        // narrow lists it shrinks to T.
        ctaBounds.push_back (entry.ctaLabel.isNotEmpty()
                                 ? juce::Rectangle<float> (16.0f, y + height - 42.0f, std::min (T, 190.0f), 28.0f)
                                 : juce::Rectangle<float>());
        y += height + 10.0f;
    }

    setSize (width, juce::roundToInt (std::max (10.0f, y + 2.0f)));
}

int WhatsNewDialog::NewsContent::ctaIndexAt (juce::Point<float> position) const
{
    // Returns the entry's index, which mouseDown uses to find the link. Entries without a button
    // label hold an empty rectangle and are passed over.
    for (size_t i = 0; i < ctaBounds.size(); ++i)
        if (const auto& r = ctaBounds[i]; r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.contains (position))
            return (int) i;

    return -1;
}

void WhatsNewDialog::NewsContent::mouseMove (const juce::MouseEvent& e)
{
    const int index = ctaIndexAt (e.position);

    // Repaints only when the pointer enters or leaves a button, not on every move within one.
    if (index == hoveredCta)
        return;

    hoveredCta = index;
    setMouseCursor (index >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void WhatsNewDialog::NewsContent::mouseExit (const juce::MouseEvent&)
{
    if (hoveredCta == -1)
        return;

    hoveredCta = -1;
    repaint();
}

void WhatsNewDialog::NewsContent::mouseDown (const juce::MouseEvent& e)
{
    // The link is checked again now: only an address the link rule accepts at this moment opens
    if (const int index = ctaIndexAt (e.position); index >= 0)
        openNewsLink (entries[(size_t) index].ctaUrl);
}

void WhatsNewDialog::NewsContent::paint (juce::Graphics& g)
{
    const float L = (float) getWidth(), T = L - 32.0f;
    const juce::Colour accent (getThemeManager().getAccentColour());

    if (entries.empty())
    {
        g.setColour (juce::Colour (0xFF5B6B82u));
        drawTextWithFallback (g, "No news right now.", makeUiFont (13.0f * s), { 0.0f, 34.0f, L, 20.0f },
                              juce::Justification::centred, true);
        g.setColour (juce::Colour (0xFF44536Bu));
        drawTextWithFallback (g, "Anything worth knowing will show up here.", makeUiFont (11.5f * s),
                              { 0.0f, 56.0f, L, 18.0f }, juce::Justification::centred, true);
        return;
    }

    // Fetched once per paint instead of calling isUnseen for each card. Since it is read anew each
    // time, a card loses its mark on the first repaint after its id is stored.
    const auto seen = getAppSettings().getStringList ("seenNewsIds");
    const auto clip = g.getClipBounds().toFloat();

    // The second test covers a paint before the first relayout, when cardSlots is still empty.
    for (size_t i = 0; i < entries.size() && i < cardSlots.size(); ++i)
    {
        const auto& entry = entries[i];
        const auto [y, h] = cardSlots[i];

        // Skips cards wholly outside the area being redrawn: with a clip from 200 to 600, a card
        // at y = 2 of height 145 ends at 147 and is not drawn.
        if (y > clip.getBottom() || y + h < clip.getY())
            continue;

        const bool unseen = ! seen.contains (entry.id);
        const juce::Rectangle<float> card (2.0f, y, L - 4.0f, h);

        g.setColour (juce::Colour (0x59000000u));
        g.fillRoundedRectangle (card, 5.0f);
        g.setColour (unseen ? accent.withAlpha (0.45f) : juce::Colour (0x24FFFFFFu));
        g.drawRoundedRectangle (card.reduced (0.5f), 5.0f, 1.0f);

        float x = 16.0f;

        if (unseen)
        {
            g.setColour (accent);
            g.fillRoundedRectangle (2.0f, y + 8.0f, 2.5f, h - 16.0f, 1.25f);
            const juce::Rectangle<float> mark (16.0f, y + 14.0f, 38.0f, 15.0f);
            g.fillRoundedRectangle (mark, 2.5f);
            g.setColour (juce::Colour (0xFF07101Cu));
            drawTextWithFallback (g, "NEW", makeUiFontSemiBold (9.5f * s), mark, juce::Justification::centred, true);
            x = 62.0f;
        }

        if (entry.dateLabel.isNotEmpty())
        {
            g.setColour (juce::Colour (0xFF6B7C94u));
            // The width shrinks by as much as x moved, so the date ends at 16 + T with or without
            // the mark: 62 + (T - 46) or 16 + T.
            drawTextWithFallback (g, entry.dateLabel, makeUiFont (11.0f * s), { x, y + 14.0f, T - (x - 16.0f), 15.0f },
                                  juce::Justification::centredLeft, true);
        }

        float ty = y + 35.0f;

        if (const auto& picture = pictures[i]; picture.isValid())
        {
            const juce::Rectangle<float> box (16.0f, ty, T, getNewsImageHeight (picture, T));
            {
                // The rounded clip must end with this block, or it would also cut off the outline,
                // the text and the button. It is needed because fillDestination scales the image
                // to cover the box, and the overhang would otherwise show.
                juce::Graphics::ScopedSaveState state (g);
                juce::Path rounded;
                rounded.addRoundedRectangle (box, 4.0f);
                g.reduceClipRegion (rounded);
                g.drawImage (picture, box,
                             juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);
            }
            g.setColour (juce::Colour (0x33FFFFFFu));
            g.drawRoundedRectangle (box.reduced (0.5f), 4.0f, 1.0f);
            // Same step as in relayout, so the title starts where the card height was measured
            // from.
            ty += box.getHeight() + 10.0f;
        }

        const auto& title = titleLayouts[i];
        title.draw (g, { 16.0f, ty, T, title.getHeight() });

        if (entry.body.isNotEmpty())
        {
            const auto& body = bodyLayouts[i];
            body.draw (g, { 16.0f, ty + title.getHeight() + 6.0f, T, body.getHeight() });
        }

        // Drawn from the rectangle that ctaIndexAt tests, so the visible button and the clickable
        // area are the same.
        if (const auto& r = ctaBounds[i]; ! r.isEmpty())
        {
            drawNewsActionBox (g, r, hoveredCta == (int) i);
            g.setColour (juce::Colours::white);
            drawTextWithFallback (g, entry.ctaLabel, makeUiFontSemiBold (12.0f * s), r, juce::Justification::centred,
                                  true);

            if (entry.ctaDestLabel.isNotEmpty())
            {
                g.setColour (juce::Colour (0xFF5B6B82u));
                drawTextWithFallback (g, "opens " + entry.ctaDestLabel, makeUiFont (10.5f * s),
                                      { r.getRight() + 10.0f, r.getY(), 150.0f, r.getHeight() },
                                      juce::Justification::centredLeft, true);
            }
        }
    }
}

} // namespace velmora::ui
