/*
 * Draws the shortcut card, either as the searchable reference list or as the editor page with its
 * Keys and Modifiers tabs. paint is the way in: it computes the layout once, picks the page from
 * the edit flag in RollKeys and hands that layout down to the page's painters. The still parts go
 * through a cached layer image identified by a key, while the lists and the editor's contents are
 * drawn directly. Painting also changes state: it clamps the scroll value both pages share,
 * updates the listed count and stores the button rectangles of the page on view. The clamp and the
 * count therefore have to come before the drawing that reads them.
 */
#include "ui/roll/panels/RollShortcutCard.h"

#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cstdlib>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Despite its name this paints nothing: it makes the vertical gradient over r the current fill of
// g. The caller has to issue its fill call next, because a setColour in between would replace the
// gradient.
void fillShortcutGradient (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, r.getY(), bottom, r.getBottom()));
}

/** A notched button: gradient fill, outline and its centred label. */
void drawShortcutCardButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label,
                             const juce::Font& font, juce::Colour top, juce::Colour bottom, juce::Colour outline,
                             juce::Colour text, float radius, float cut)
{
    // The gradient spans the full rectangle r while the path cuts its corners, so the shading of a
    // button depends on its height and not on the size of the notch.
    const auto path = makeNotchedRectPath (r, radius, cut);
    fillShortcutGradient (g, r, top, bottom);
    // Uses the gradient set just before. The outline follows the fill so that the inner half of
    // its stroke is not painted over.
    g.fillPath (path);
    g.setColour (outline);
    g.strokePath (path, juce::PathStrokeType (0.8f));
    g.setColour (text);
    drawTextWithFallback (g, label, font, r, juce::Justification::centred);
}

// Draws a flat rounded box with centred text. The text gets 2 px less on the left and right than
// the box, which keeps a long key name off the rounded ends.
void drawShortcutPill (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour fill, const juce::String& text,
                       juce::Colour textColour, const juce::Font& font)
{
    g.setColour (fill);
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (textColour);
    drawTextWithFallback (g, text, font, r.reduced (2.0f, 0.0f), juce::Justification::centred);
}
} // namespace

//==============================================================================
void RollShortcutCard::paint (juce::Graphics& g, float width, float height, juce::Colour accent)
{
    if (! isOpen())
    {
        // A closed card needs no cached image, so it is dropped here; the first frame after
        // opening has to paint the layer anew.
        cardLayer.reset();
        return;
    }

    // One layout serves the whole frame, so the frame, the page and the stored button rectangles
    // agree with each other.
    const auto layout = layoutShortcutCard (width, height);

    if (keys.shortcutEditMode)
    {
        // The reference page's buttons are not on screen now, so their rectangles from an earlier
        // frame are emptied. The other branch does the same for the editor's two buttons.
        customizeButtonBounds = closeButtonBounds = {};
        // The 2 marks the editor page and the 1 in paintReference marks the reference, so the two
        // pages cannot share an image merely because the size is equal. The accent is not mixed
        // in, because on this page the layer holds just the card frame, which does not use it.
        auto key = RollLayerImage::mixKey (RollLayerImage::keyStart, (std::uint64_t) 2);
        key = RollLayerImage::mixKey (RollLayerImage::mixKey (key, width), height);
        // The empty function means there is no chrome to add to the layer; paintEditor draws its
        // texts and buttons straight to g on top of the image.
        paintCardLayer (g, layout, width, height, key, {});
        paintEditor (g, layout, accent);
    }
    else
    {
        resetDefaultsBounds = shortcutDoneBounds = {};
        paintReference (g, layout, accent, width, height);
    }
}

// Dims the whole roll with black at 80 percent (0xcc of 0xff) and adds a shadow 3 px below the
// card at a third (0x55). It is called once for the area around the card and once inside the
// layer, and both calls need the same card and size or a seam would show where the two meet.
void RollShortcutCard::paintCardBackdrop (juce::Graphics& g, juce::Rectangle<float> card, float width, float height)
{
    g.setColour (juce::Colour (0xcc000000));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, width, height));

    g.setColour (juce::Colour (0x55000000));
    g.fillRoundedRectangle (card.translated (0.0f, 3.0f), 8.0f);
}

void RollShortcutCard::paintCardLayer (juce::Graphics& g, const ShortcutCardLayout& layout, float width, float height,
                                       std::uint64_t key, const std::function<void (juce::Graphics&)>& paintChrome)
{
    // Around the card the dim and the shadow are drawn directly; the card's own rectangle, with the dim and the
    // shadow under its rounded corners, is the layer's image
    const auto area = layout.card.getSmallestIntegerContainer();
    {
        // The exclusion must end with this block; if it were still active below, the layer image
        // would be clipped away entirely.
        juce::Graphics::ScopedSaveState outside (g);
        g.excludeClipRegion (area);
        paintCardBackdrop (g, layout.card, width, height);
    }

    // The callback paints the image's content when the image has to be renewed. Whatever it reads
    // therefore has to be reflected in key, or a change would not show until something else renews
    // the image.
    cardLayer.draw (g, area, key,
                    [&] (juce::Graphics& layer)
                    {
                        paintCardFrame (layer, layout, width, height);

                        // An empty std::function compares equal to nullptr, and calling it would
                        // throw, hence the test.
                        if (paintChrome != nullptr)
                            paintChrome (layer);
                    });
}

void RollShortcutCard::paintCardFrame (juce::Graphics& g, const ShortcutCardLayout& layout, float width,
                                       float height) const
{
    const auto card = layout.card;

    // The dim and the shadow are left out under the card's inside, which the nearly opaque body covers: a frame
    // fills the roll once instead of three times
    {
        juce::Graphics::ScopedSaveState outside (g);
        // The hole in the backdrop is inset by the corner radius of 8, so the dim and shadow still
        // reach under the rounded corners. Rounding outward can enlarge it by up to a pixel, which
        // reduced (1) takes back: with the card at 20.4 the inset edge is 28.4, the container
        // starts at 28 and the final hole at 29.
        g.excludeClipRegion (card.reduced (8.0f).getSmallestIntegerContainer().reduced (1));
        paintCardBackdrop (g, card, width, height);
    }

    fillBandedRoundedGradient (g, card, 8.0f, juce::Colour (0xf4141c2c), juce::Colour (0xf40b111c));

    g.setColour (juce::Colour (0x2affffff));
    // The half pixel inset centres the 1 px stroke inside the card edge, so the outline does not
    // spill beyond the card.
    g.drawRoundedRectangle (card.reduced (0.5f), 8.0f, 1.0f);

    g.setColour (juce::Colour (0x12ffffff));
    // A faint highlight along the top edge. It stops 8 px short of each side, where the rounded
    // corners begin, and the max keeps its width from going negative on a card narrower than 16
    // px.
    g.fillRect (juce::Rectangle<float> (card.getX() + 8.0f, card.getY() + 1.0f,
                                        std::max (0.0f, card.getWidth() - 16.0f), 1.0f));
}

//==============================================================================
const std::vector<float>& RollShortcutCard::measureKeyWidths (const std::vector<ShortcutRow>& rows)
{
    // The sizes are compared first because this form of std::equal reads as many elements from
    // measuredKeys as rows has. Only the key texts count; a changed action or category does not
    // cause a new measurement.
    const bool same = measuredKeys.size() == rows.size()
                      && std::equal (rows.begin(), rows.end(), measuredKeys.begin(),
                                     [] (const ShortcutRow& row, const juce::String& key) { return row.key == key; });

    if (! same)
    {
        // This has to be the font the list draws its pills with in paintReference, otherwise the
        // pills would not fit their text.
        const auto keyFont = makeLabelFontSemiBold (11.0f);
        measuredKeys.clear();
        measuredKeyWidths.clear();

        for (const auto& row : rows)
        {
            measuredKeys.push_back (row.key);
            measuredKeyWidths.push_back (getTextWidthWithFallback (keyFont, row.key));
        }
    }

    // Entry i belongs to rows[i], before filtering. The reference stays tied to the member, so its
    // contents change when a later call measures new rows.
    return measuredKeyWidths;
}

void RollShortcutCard::paintReference (juce::Graphics& g, const ShortcutCardLayout& layout, juce::Colour accent,
                                       float width, float height)
{
    const auto& card = layout.card;
    const auto& search = keys.helpFilter;

    // The rows of this frame, filtered and measured
    const auto rows = buildShortcutRows (getKeyBindingMap());
    const auto& keyWidths = measureKeyWidths (rows);
    // Holds pointers into the local rows vector, so rows must not be changed or resized until the
    // list below has been drawn.
    std::vector<const ShortcutRow*> listed;
    std::vector<float> listedKeyWidths;
    listed.reserve (rows.size());
    listedKeyWidths.reserve (rows.size());
    float widestKey = 0.0f;

    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (! rowPassesFilter (rows[i], shortcutCategory, search))
            continue;

        // The two lists grow together, so one index later finds both a visible row and its key
        // width. Measuring covers the unfiltered rows, which means typing a search does not
        // measure the keys again.
        listed.push_back (&rows[i]);
        listedKeyWidths.push_back (keyWidths[i]);
        widestKey = std::max (widestKey, keyWidths[i]);
    }

    // Set before the layer is drawn, because the footer in the chrome prints it and the layer key
    // includes it.
    listedCount = (int) listed.size();

    // The column follows the widest key still listed, with a floor of 200 and a cap of half the
    // card. On a card 600 wide, a widest key of 150 gives 178 and so 200, one of 230 gives 258,
    // and one of 300 gives 328, cut to 300. Because it depends on the filtered rows, the action
    // column can shift while the user types.
    const float keyColumn = std::min (std::max (200.0f, 28.0f + widestKey), card.getWidth() * 0.5f);
    // Starts 8 px after the key column, which itself begins 10 px inside the content like the
    // pills do. For a key of 230 the pill ends at 256 and the action text starts at 276, both
    // counted from contentX.
    const float actionX = layout.contentX + 10.0f + keyColumn + 8.0f;
    const float actionWidth = std::max (40.0f, layout.contentX + layout.contentWidth - actionX);

    // Everything but the list and its scroll bar stays put while the list scrolls: it goes into the layer
    auto key = RollLayerImage::mixKey (RollLayerImage::keyStart, (std::uint64_t) 1);

    // keyColumn is part of the key because it places the column header's texts; actionX and
    // actionWidth follow from it and the layout, so they need no entry of their own.
    for (const float v : { width, height, keyColumn })
        key = RollLayerImage::mixKey (key, v);

    // These are the remaining inputs of paintReferenceChrome: the accent, the selected category,
    // the footer's count and the search text. If the chrome starts to read another value, that
    // value has to be mixed in here too.
    for (const auto v : { (std::uint64_t) accent.getARGB(), (std::uint64_t) shortcutCategory,
                          (std::uint64_t) listedCount, (std::uint64_t) search.hashCode64() })
        key = RollLayerImage::mixKey (key, v);

    paintCardLayer (g, layout, width, height, key,
                    [&] (juce::Graphics& layer)
                    { paintReferenceChrome (layer, layout, accent, keyColumn, actionX, actionWidth); });

    customizeButtonBounds = layout.customizeButton;
    closeButtonBounds = layout.closeButton;

    // The list
    const float listTop = layout.listTop;
    const float listHeight = std::max (0.0f, layout.listBottom - listTop);
    constexpr float rowHeight = ShortcutCardLayout::referenceRowHeight;
    const float contentHeight = (float) listed.size() * rowHeight;
    // Limits the scroll to what the filtered list allows and writes it back. With a list height of
    // 400, 99 rows make 3168 px and a maximum of 2768; a search that leaves 5 rows makes 160 px,
    // so the scroll returns to 0. The inner max keeps the upper limit valid when the content is
    // shorter than the list.
    keys.helpScroll = juce::jlimit (0.0f, std::max (0.0f, contentHeight - listHeight), keys.helpScroll);

    {
        juce::Graphics::ScopedSaveState clipped (g);
        // Rows cut by the list's top or bottom edge are still drawn in full, and this clip trims
        // them so they do not run into the column header or the footer.
        g.reduceClipRegion (juce::Rectangle<float> (card.getX(), listTop, card.getWidth(), listHeight).toNearestInt());
        const auto keyFont = makeLabelFontSemiBold (11.0f);
        const auto actionFont = makeUiFont (13.0f);

        for (size_t i = 0; i < listed.size(); ++i)
        {
            const float y = listTop - keys.helpScroll + (float) i * rowHeight;

            // Skips rows that lie more than one row height outside the list. With listTop at 100,
            // a row at y 36 ends at 68 and is still drawn, while one at 35 is skipped. The spare
            // row on either side costs little and is hidden by the clip.
            if (y + rowHeight < listTop - rowHeight || y > listTop + listHeight + rowHeight)
                continue;

            const juce::Rectangle<float> band (layout.contentX, y, layout.contentWidth, rowHeight);

            // The stripe depends on the index in the filtered list and not on the screen position,
            // so the stripes travel with their rows while scrolling.
            if (i % 2 == 0)
            {
                g.setColour (juce::Colour (0x0affffff));
                g.fillRoundedRectangle (band, 3.0f);
            }

            const auto& row = *listed[i];
            // The 16 px added to the measured text give 8 px on each side, and the 20 px pill is
            // centred in the 32 px row, 6 px from its top.
            const juce::Rectangle<float> pill (layout.contentX + 10.0f, y + (rowHeight - 20.0f) * 0.5f,
                                               listedKeyWidths[i] + 16.0f, 20.0f);
            fillShortcutGradient (g, pill, juce::Colour (0xff1c2534), juce::Colour (0xff101724));
            g.fillRoundedRectangle (pill, 4.0f);
            g.setColour (juce::Colour (0xff3b475a));
            g.drawRoundedRectangle (pill, 4.0f, 0.8f);
            g.setColour (juce::Colour (0xffe2e8f0));
            drawTextWithFallback (g, row.key, keyFont, pill, juce::Justification::centred);

            g.setColour (juce::Colour (0xffb6c2d4));
            drawTextWithFallback (g, row.action, actionFont, { actionX, y, actionWidth, rowHeight },
                                  juce::Justification::centredLeft);
        }
    }

    // Comes after the clip has ended and after the scroll has been clamped, so the thumb matches
    // the rows just drawn.
    drawListScrollbar (g, shortcutScrollBar, keys.helpScroll, layout.scrollBarX, listTop, listHeight, contentHeight,
                       1.0f, accent);
}

// Runs inside the layer's paint callback and so not necessarily in each frame. It must draw solely
// from values covered by the key built in paintReference.
void RollShortcutCard::paintReferenceChrome (juce::Graphics& g, const ShortcutCardLayout& layout, juce::Colour accent,
                                             float keyColumn, float actionX, float actionWidth) const
{
    const auto& card = layout.card;
    const auto& search = keys.helpFilter;

    // Title and hint
    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, "VELMORA SHORTCUTS", makeLabelFontSemiBold (15.0f), layout.title,
                          juce::Justification::centredLeft);
    g.setColour (juce::Colour (0xff64748b));
    drawTextWithFallback (g, "? closes  |  type to search", makeUiFont (10.0f),
                          { card.getRight() - 20.0f - 200.0f, layout.title.getY(), 200.0f, 20.0f },
                          juce::Justification::centredRight);

    // Search box with its magnifier
    const auto box = layout.searchBox;
    g.setColour (juce::Colour (0xff080c14));
    g.fillRoundedRectangle (box, 6.0f);
    // The border takes the accent colour once a search is active, which shows that the list is
    // filtered.
    g.setColour (search.isEmpty() ? juce::Colour (0x22ffffff) : accent.withAlpha (0.6f));
    g.drawRoundedRectangle (box, 6.0f, 1.0f);

    const float cx = layout.contentX + 10.0f, cy = box.getCentreY();
    g.setColour (juce::Colour (0xff64748b));
    g.drawEllipse (cx - 4.0f, cy - 5.0f, 7.0f, 7.0f, 1.2f);
    g.drawLine (cx + 2.0f, cy + 1.5f, cx + 5.5f, cy + 5.0f, 1.4f);

    // Starts 22 px into the content to clear the magnifier, whose handle ends at about 15.5, and
    // stops 2 px before the right edge.
    const juce::Rectangle<float> textBox (layout.contentX + 22.0f, box.getY(), layout.contentWidth - 24.0f,
                                          box.getHeight());
    g.setColour (search.isEmpty() ? juce::Colour (0xff64748b) : juce::Colours::white);
    drawTextWithFallback (g, search.isEmpty() ? juce::String ("Search shortcuts...") : search, makeUiFont (12.0f),
                          textBox, juce::Justification::centredLeft);

    // Category bar
    const auto categoryFont = makeLabelFontSemiBold (9.0f);

    // The loop index is the category number as well as the cell index, with 0 for all categories.
    // numCategories therefore has to match the size of categoryCells, which is 8 too.
    for (int i = 0; i < numCategories; ++i)
    {
        const auto cell = layout.categoryCells[(size_t) i];
        const bool selected = i == shortcutCategory;

        if (selected)
            fillShortcutGradient (g, cell, accent.darker (0.1f), accent.darker (0.45f));
        else
            fillShortcutGradient (g, cell, juce::Colour (0xe0101625), juce::Colour (0xf0080c14));

        g.fillRoundedRectangle (cell, 4.0f);
        g.setColour (selected ? accent.darker (0.55f) : juce::Colour (0xff3b475a));
        g.drawRoundedRectangle (cell, 4.0f, 0.8f);
        g.setColour (selected ? juce::Colours::white : juce::Colour (0xff9fb0c6));
        drawTextWithFallback (g, categoryLabel (i), categoryFont, cell, juce::Justification::centred);
    }

    // Column header
    const auto header = layout.columnHeader;
    g.setColour (juce::Colour (0xff0b111c));
    g.fillRoundedRectangle (header, 4.0f);
    g.setColour (juce::Colour (0x22ffffff));
    g.drawRoundedRectangle (header, 4.0f, 0.8f);
    g.setColour (juce::Colour (0xff8a98ad));
    const auto headerFont = makeLabelFontSemiBold (8.5f);
    // Begins at the same 10 px inset as the key pills, just as the next header text shares actionX
    // with the action texts, so both stay aligned when keyColumn changes.
    drawTextWithFallback (g, "SHORTCUT", headerFont, header.withX (layout.contentX + 10.0f).withWidth (keyColumn),
                          juce::Justification::centredLeft);
    drawTextWithFallback (g, "ACTION", headerFont, header.withX (actionX).withWidth (actionWidth),
                          juce::Justification::centredLeft);

    // Footer: the count and the two buttons
    g.setColour (juce::Colour (0xff64748b));
    drawTextWithFallback (g, juce::String (listedCount) + " commands", makeUiFont (11.0f),
                          layout.footer.withWidth (200.0f), juce::Justification::centredLeft);

    const auto buttonFont = makeLabelFontSemiBold (11.0f);
    drawShortcutCardButton (g, layout.customizeButton, "CUSTOMIZE SHORTCUTS", buttonFont, juce::Colour (0xff1c2534),
                            juce::Colour (0xff101724), juce::Colour (0xff475569), juce::Colour (0xffe2e8f0), 3.0f,
                            6.0f);
    drawShortcutCardButton (g, layout.closeButton, "CLOSE", buttonFont, accent.darker (0.1f), accent.darker (0.4f),
                            accent.darker (0.5f), juce::Colours::white, 3.0f, 6.0f);
}

//==============================================================================
void RollShortcutCard::paintEditor (juce::Graphics& g, const ShortcutCardLayout& layout, juce::Colour accent)
{
    // Tab 1 shows the modifiers; a different value falls back to the keys, so the page cannot end
    // up empty.
    if (shortcutEditorTab == 1)
        paintModifiersTab (g, layout);
    else
        paintKeysTab (g, layout, accent);

    paintEditorButtons (g, layout, accent);
    // The header comes last so that its nearly opaque band covers whatever the tab has painted at
    // the top of the card.
    paintEditorHeader (g, layout, accent);
}

void RollShortcutCard::paintKeysTab (juce::Graphics& g, const ShortcutCardLayout& layout, juce::Colour accent)
{
    const auto& card = layout.card;
    const auto& map = getKeyBindingMap();
    const auto& order = KeyMap::listingOrder();
    const float listTop = layout.editorListTop;
    const float listHeight = std::max (0.0f, layout.editorListBottom - listTop);
    constexpr float rowHeight = ShortcutCardLayout::keyRowHeight;
    const float contentHeight = (float) order.size() * rowHeight;
    // This is the same scroll value the reference page uses, limited here by the number of
    // commands at 38 px each. A position too far down for this list is pulled back before the rows
    // are placed.
    keys.helpScroll = juce::jlimit (0.0f, std::max (0.0f, contentHeight - listHeight), keys.helpScroll);

    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (
            juce::Rectangle<float> (card.getX() + 10.0f, listTop, card.getWidth() - 20.0f, listHeight).toNearestInt());

        const auto nameFont = makeUiFont (14.0f);
        const auto hintFont = makeUiFont (12.0f);
        const auto bold14 = makeUiFontSemiBold (14.0f);
        const auto bold12 = makeUiFontSemiBold (12.0f);

        for (size_t i = 0; i < order.size(); ++i)
        {
            const float y = listTop - keys.helpScroll + (float) i * rowHeight;

            if (y + rowHeight < listTop - rowHeight || y > listTop + listHeight + rowHeight)
                continue;

            const int command = order[i];
            const auto& binding = map.bindingFor (command);
            // One capture flag, one command and one side describe the pending rebind, so within a
            // row at most one of capturingMain and capturingAlt is true.
            const bool capturingThis = keys.shortcutCapture && keys.shortcutCaptureCommand == command;
            const bool capturingMain = capturingThis && ! keys.shortcutCaptureAlt;
            const bool capturingAlt = capturingThis && keys.shortcutCaptureAlt;
            const bool isDefault = map.isDefaultBinding (command);
            const bool bound = map.isBound (command);
            // A combination with a main key takes the wide box and the smaller font below. A
            // binding with modifier flags alone, or a plain key, keeps the two normal boxes.
            const bool wide = binding.modifiers != 0 && binding.key != 0;

            // The band is 36 px high in a 38 px row, which leaves a 2 px gap between neighbouring
            // bands.
            const juce::Rectangle<float> band (layout.contentX, y, layout.contentWidth, 36.0f);

            // The capture highlight replaces the stripe, so the row waiting for a key stands out
            // on even and odd rows alike.
            if (capturingThis)
            {
                g.setColour (juce::Colour (0xff1e3a5f));
                g.fillRoundedRectangle (band, 5.0f);
            }
            else if (i % 2 == 0)
            {
                g.setColour (juce::Colour (0x0cffffff));
                g.fillRoundedRectangle (band, 5.0f);
            }

            const auto boxes = layout.keyBoxes (y, wide);
            // Grey marks a command still on its default binding and blue one the user has changed.
            // The alternate pill uses the same colour, since the test is made for the command as a
            // whole.
            const auto changedColour = isDefault ? juce::Colour (0xff334155) : juce::Colour (0xff2563eb);

            // Capturing is tested before bound, so a command that already has a key shows the dots
            // while it waits for a new one.
            if (capturingMain)
                drawShortcutPill (g, boxes.main, accent, "...", juce::Colours::white, bold14);
            else if (bound)
                drawShortcutPill (g, boxes.main, changedColour, map.getKeyText (command), juce::Colours::white,
                                  wide ? bold12 : bold14);
            else
                drawShortcutPill (g, boxes.main, juce::Colour (0x40ef4444), "none", juce::Colour (0xffef4444), bold12);

            // A wide main box leaves no room for an alternate, so nothing is drawn for it.
            // Otherwise the pill shows the dots while capturing, the alternate key if there is
            // one, or a plus sign as an empty slot.
            if (! boxes.wide)
            {
                if (capturingAlt)
                    drawShortcutPill (g, boxes.alternate, accent, "...", juce::Colours::white, bold14);
                else if (map.hasAltKey (command))
                    drawShortcutPill (g, boxes.alternate, changedColour, map.keyLetter (command), juce::Colours::white,
                                      bold14);
                else
                    drawShortcutPill (g, boxes.alternate, juce::Colour (0x20ffffff), "+", juce::Colour (0xff64748b),
                                      bold14);
            }

            g.setColour (juce::Colour (0xffe2e8f0));
            drawTextWithFallback (g, map.commandName (command), nameFont,
                                  { layout.contentX + 114.0f, y, card.getWidth() - 250.0f, rowHeight },
                                  juce::Justification::centredLeft);
            g.setColour (juce::Colour (0xff64748b));
            drawTextWithFallback (g, binding.category, hintFont,
                                  { layout.contentX + layout.contentWidth - 10.0f - 80.0f, y, 80.0f, rowHeight },
                                  juce::Justification::centredRight);
        }
    }

    drawListScrollbar (g, shortcutScrollBar, keys.helpScroll, layout.scrollBarX, listTop, listHeight, contentHeight,
                       1.0f, accent);
}

void RollShortcutCard::paintModifiersTab (juce::Graphics& g, const ShortcutCardLayout& layout)
{
    const auto& map = getKeyBindingMap();
    const auto& card = layout.card;
    // The modifier rows do not scroll, so the bar left by the Keys tab or the reference list is
    // cleared here rather than drawn.
    shortcutScrollBar.clear();

    g.setColour (juce::Colour (0xff94a3b8));
    drawTextWithFallback (g, "Click modifier to cycle: Ctrl / Alt / Shift", makeUiFont (13.0f),
                          { layout.contentX, layout.editorListTop + 4.0f, layout.contentWidth, 22.0f },
                          juce::Justification::centredLeft);

    // The mode number serves as the row number, both for y and for modifierButton, so a row and
    // its button stay together.
    for (int mode = 0; mode < 2; ++mode)
    {
        const auto& modifier = map.getModifierMode (mode);
        const bool conflict = map.modeModifierClashes (mode);
        const float y = layout.modifierRowsTop + (float) mode * ShortcutCardLayout::modifierRowHeight;
        const juce::Rectangle<float> band (layout.contentX, y, layout.contentWidth, 46.0f);

        if (conflict)
        {
            g.setColour (juce::Colour (0x30ef4444));
            g.fillRoundedRectangle (band, 5.0f);
        }
        else if (mode % 2 == 0)
        {
            g.setColour (juce::Colour (0x0cffffff));
            g.fillRoundedRectangle (band, 5.0f);
        }

        // A clash takes priority over the other two colours, so a conflicting modifier is red
        // whatever lacksModeHint returns.
        const auto pillColour = conflict                   ? juce::Colour (0xffdc2626)
                                : map.lacksModeHint (mode) ? juce::Colour (0xff334155)
                                                           : juce::Colour (0xff2563eb);
        drawShortcutPill (g, layout.modifierButton (mode), pillColour,
                          KeyMap::getModifierDisplayName (modifier.modifier), juce::Colours::white,
                          makeUiFontSemiBold (13.0f));

        g.setColour (conflict ? juce::Colour (0xfffca5a5) : juce::Colour (0xffe2e8f0));
        drawTextWithFallback (g, modifier.name, makeUiFont (14.0f),
                              { layout.contentX + 80.0f, y, card.getWidth() - 140.0f, 24.0f },
                              juce::Justification::centredLeft);

        // The second text line of the row shows either the clash or the hint. It begins 22 px
        // below the row's top and ends at 42, inside the 46 px band.
        const juce::Rectangle<float> below (layout.contentX + 80.0f, y + 22.0f, card.getWidth() - 140.0f, 20.0f);

        if (conflict)
        {
            g.setColour (juce::Colour (0xffef4444));
            drawTextWithFallback (g, "Conflicts with " + map.clashingModeName (mode), makeUiFontSemiBold (12.0f), below,
                                  juce::Justification::centredLeft);
        }
        else
        {
            g.setColour (juce::Colour (0xff64748b));
            drawTextWithFallback (g, modifier.hint, makeUiFont (12.0f), below, juce::Justification::centredLeft);
        }
    }
}

void RollShortcutCard::paintEditorButtons (juce::Graphics& g, const ShortcutCardLayout& layout, juce::Colour accent)
{
    // Asked anew in each frame, so the Done button and the message change as soon as the clash is
    // gone, without a stored flag.
    const bool conflicts = getKeyBindingMap().anyModeModifierClash();
    const auto font = makeUiFontSemiBold (14.0f);

    drawShortcutCardButton (g, layout.resetButton, "Reset Defaults", font, juce::Colour (0xff5f1a1a),
                            juce::Colour (0xff3f0d0d), juce::Colour (0xffef4444).withAlpha (0.4f),
                            juce::Colour (0xfffca5a5), 3.0f, 6.0f);

    // During a clash Done is drawn in grey, but its rectangle is stored below all the same. The
    // colour is just a cue and does not keep a press from landing on the button.
    if (conflicts)
        drawShortcutCardButton (g, layout.doneButton, "Done", font, juce::Colour (0xe0101820),
                                juce::Colour (0xf0040810), juce::Colour (0xff475569), juce::Colour (0xff94a3b8), 3.0f,
                                6.0f);
    else
        drawShortcutCardButton (g, layout.doneButton, "Done", font, accent.darker (0.1f), accent.darker (0.4f),
                                accent.darker (0.5f), juce::Colours::white, 3.0f, 6.0f);

    resetDefaultsBounds = layout.resetButton;
    shortcutDoneBounds = layout.doneButton;

    // The message may use the space up to 8 px before the Reset Defaults button; on a narrow card
    // the width falls to 0 instead of going negative.
    const juce::Rectangle<float> line (layout.contentX, layout.buttonRowY,
                                       std::max (0.0f, layout.resetButton.getX() - 8.0f - layout.contentX), 36.0f);

    // The clash message goes before the status text, so a pending status stays hidden until the
    // modifiers no longer conflict.
    if (conflicts)
    {
        g.setColour (juce::Colour (0xffef4444));
        drawTextWithFallback (g, "Resolve modifier conflicts to continue", makeUiFontSemiBold (12.0f), line,
                              juce::Justification::centredLeft);
    }
    else if (keys.shortcutStatus.isNotEmpty())
    {
        g.setColour (juce::Colour (0xfffbbf24));
        drawTextWithFallback (g, keys.shortcutStatus, makeUiFont (12.0f), line, juce::Justification::centredLeft);
    }
}

void RollShortcutCard::paintEditorHeader (juce::Graphics& g, const ShortcutCardLayout& layout, juce::Colour accent)
{
    const auto& card = layout.card;
    // Inset by 1 px so the card's outline stays visible around it. Its height is fixed at 102 px,
    // so the title, the hints and the layout of the tabs have to fit that measure.
    const juce::Rectangle<float> band (card.getX() + 1.0f, card.getY() + 1.0f, card.getWidth() - 2.0f, 102.0f);
    fillShortcutGradient (g, band, juce::Colour (0xf2141418), juce::Colour (0xf2121216));
    g.fillRect (band);

    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, "Customize Shortcuts", makeUiFontSemiBold (18.0f),
                          { card.getX() + 20.0f, card.getY() + 10.0f, card.getWidth() - 40.0f, 24.0f },
                          juce::Justification::centredLeft);
    g.setColour (juce::Colour (0xff94a3b8));
    drawTextWithFallback (
        g, "Click a key to change it. Hold Ctrl / Shift / Alt while pressing for a combination.", makeUiFont (12.0f),
        { card.getX() + 20.0f, card.getY() + 32.0f, card.getWidth() - 40.0f, 18.0f }, juce::Justification::centredLeft);
    g.setColour (juce::Colour (0xff64748b));
    drawTextWithFallback (g, "Click to rebind  |  RClick clear  |  Esc cancel", makeUiFont (11.0f),
                          { card.getRight() - 320.0f, card.getY() + 12.0f, 300.0f, 22.0f },
                          juce::Justification::centredRight);

    const char* const labels[] = { "Keys", "Modifiers" };
    const auto tabFont = makeUiFontSemiBold (16.0f);

    // The index i selects the label, the rectangle from the layout and the value compared with
    // shortcutEditorTab, so the order of labels must stay 0 for Keys and 1 for Modifiers.
    for (int i = 0; i < 2; ++i)
    {
        const auto tab = layout.editorTabs[(size_t) i];
        const bool selected = i == shortcutEditorTab;
        const auto path = makeNotchedRectPath (tab, 4.0f, 7.0f);

        if (selected)
            fillShortcutGradient (g, tab, accent.darker (0.1f), accent.darker (0.4f));
        else
            fillShortcutGradient (g, tab, juce::Colour (0xe0080c14), juce::Colour (0xf0040810));

        // Fills with whichever gradient the branch above has set, so it must come before the next
        // setColour.
        g.fillPath (path);
        g.setColour (selected ? juce::Colours::white.withAlpha (0.18f) : juce::Colour (0x15ffffff));
        g.fillRect (juce::Rectangle<float> (tab.getX() + 4.0f, tab.getY(), 149.0f, selected ? 1.2f : 1.0f));
        g.setColour (selected ? accent.darker (0.5f) : juce::Colour (0xff475569));
        g.strokePath (path, juce::PathStrokeType (0.8f));
        g.setColour (selected ? juce::Colours::white : juce::Colour (0xff94a3b8));
        drawTextWithFallback (g, labels[i], tabFont, tab, juce::Justification::centred);
    }
}

} // namespace velmora::ui
