/*
 * Places the banner, tab strip, headings, cards and controls from top to bottom and records where
 * they went, then paints and hit-tests from those stored rectangles. layoutContent clears the
 * rectangles and fills them again, so an item left out of a pass keeps empty ones, which the
 * painting and the heading test skip. The outer panel paints the header and footer and handles
 * dragging; its Body paints the content and passes clicks on to tabs, banner and sections. Wrapped
 * words are measured and drawn with the same fonts and widths, so a font or indent changed in the
 * layout must change in Body::paint too.
 */
#include "ui/extensions/ExtensionPanel.h"

#include "engine/settings/ThemeManager.h"
#include "ui/extensions/panel/KnobField.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

// The tool panel's layout pass, its painting and its mouse: where the banner, the tabs, the words and the controls
// go on the body, and the header, status line and buttons around the scrolling region

namespace velmora::ui
{

// The name appears only in the subtitle drawn by paint, so a change needs a repaint but no new
// layout.
void ExtensionPanel::setExtensionName (const juce::String& name)
{
    if (name == extensionName)
        return;

    extensionName = name;
    repaint();
}

// Wraps by word under the same huge height limit as drawPanelWords, so both break the lines at the
// same places and none is cut off. The result is rounded up to a whole pixel: 27.2 becomes 28.
float measureTextHeight (const juce::String& text, const juce::Font& font, float width)
{
    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (text, font);
    juce::TextLayout layout;
    layout.createLayout (attributed, width, 10000000.0f);
    return std::ceil (layout.getHeight());
}

namespace
{
/** Words wrapped into their area from its top left, as they were measured. */
void drawPanelWords (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                     juce::Rectangle<float> area)
{
    // The area has to come from measureTextHeight with this font and width; another width could
    // wrap the words into more lines than the layout left room for.
    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setJustification (juce::Justification::topLeft);
    attributed.append (text, font, colour);
    juce::TextLayout layout;
    layout.createLayout (attributed, area.getWidth(), 10000000.0f);
    layout.draw (g, area);
}

void fillPanelCaret (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path path;
    path.addTriangle (a, b, c);
    g.fillPath (path);
}
} // namespace

// Body::paint asks this for the rows that layoutContent gave label bounds, as the bounds are
// stored by row number without their text. A row with no label gives an empty string.
juce::String ExtensionPanel::rowLabelFor (int row) const
{
    for (const auto& item : items)
        if (item->row == row && item->rowLabel.isNotEmpty())
            return item->rowLabel;

    return {};
}

// Walks the items once, with y as the top of the next free line, and returns the height used,
// rounded up. It also moves, shows and hides the components, so it is not a mere measurement. The
// content is c wide with a margin of 16 on each side: a width of 340 gives 308.
int ExtensionPanel::layoutContent (int width)
{
    const float c = (float) (width - 32);
    float y = 4.0f;
    Item* openCard = nullptr;
    // Ends the open card, if there is one, at the given bottom. A heading's card can't be sized
    // when the heading is met, because its height depends on the items that follow; callers pass y
    // - 2, which lies 6 below the last item since y already includes the gap of 8.
    const auto closeCard = [&openCard, c] (float bottom)
    {
        if (openCard != nullptr)
            openCard->cardBounds = { 8.0f, openCard->cardTop, c + 16.0f,
                                     juce::jmax (0.0f, bottom - openCard->cardTop) };

        openCard = nullptr;
    };

    bannerBounds = {};

    if (bannerImage.isValid())
    {
        // The open banner keeps a 920 to 240 shape: with c at 308 it is 80 high and the content
        // starts at 96, which is the top margin of 4, the banner and a gap of 12.
        const float h = bannerCollapsed ? 22.0f : (float) juce::roundToInt (c * 240.0f / 920.0f);
        bannerBounds = { 16.0f, 4.0f, c, h };
        y = h + 16.0f;
    }

    tabStripBounds = {};
    rowLabelBounds.clear();

    if (items.empty())
        return (int) std::ceil (y);

    const auto labelFont = makeUiFont (11.0f);
    // Sets the component's visibility as a side effect and tells the caller whether to reserve
    // room. It has to run for hidden items too, or a component shown by an earlier pass would stay
    // on screen.
    const auto showOrHide = [this] (size_t index)
    {
        const bool shown = isItemShown ((int) index);

        if (auto* component = items[index]->component.get())
            component->setVisible (shown);

        return shown;
    };

    // Clears what the last pass stored before any item is skipped; otherwise a folded or hidden
    // item would still be painted and clicked at its old place.
    for (auto& entry : items)
    {
        entry->labelBounds = entry->textBounds = entry->cardBounds = {};
        entry->labelInline = entry->sliderLabelBeside = false;
    }

    for (size_t i = 0; i < items.size();)
    {
        auto& item = *items[i];

        if (item.type == "tab")
        {
            closeCard (y - 2.0f);

            // The strip is placed once, at the first tab item; later tab items find its bounds
            // filled and add no height. It takes 26 and a gap of 12.
            if (! tabs.empty() && tabStripBounds.isEmpty())
            {
                tabStripBounds = { 16.0f, y, c, 26.0f };
                y += 38.0f;
            }

            ++i;
            continue;
        }

        // Items in a row are shown or hidden member by member further down, so a hidden first
        // member doesn't take the whole row with it.
        if (item.row < 0 && ! showOrHide (i))
        {
            ++i;
            continue;
        }

        if (item.isHeading)
        {
            closeCard (y - 2.0f);

            if (i > 0)
                y += 4.0f;

            // The card starts 4 above its heading. With y at 100 the previous card ends at 98, the
            // heading moves to 104 and its own card starts at 100, which leaves 2 between the
            // cards.
            if (item.hasColour)
            {
                item.cardTop = y - 4.0f;
                openCard = &item;
            }
        }

        if (item.row < 0)
        {
            auto* component = item.component.get();

            if (auto* knob = dynamic_cast<KnobField*> (component))
            {
                const auto& format = knob->getFormat();
                // The knob must be wide enough for its longest text, taken as the wider of the two
                // end values and the label. A widest text of 90.3 gives 99.
                const float widest = juce::jmax (labelFont.getStringWidthFloat (format.format (knob->getMinimum())),
                                                 labelFont.getStringWidthFloat (format.format (knob->getMaximum())),
                                                 labelFont.getStringWidthFloat (knob->getLabel()));
                // The upper limit is raised to 72 as well, because jlimit needs its limits in
                // order even when c is narrower than that.
                const float knobWidth = juce::jlimit (72.0f, juce::jmax (72.0f, c), std::ceil (widest + 8.0f));
                knob->setBounds (16, (int) y, (int) knobWidth, item.height);
                y += (float) item.height + 8.0f;
            }
            else if (item.type == "slider"
                     && (item.label.isEmpty() ? 0.0f : labelFont.getStringWidthFloat (item.label)) <= 0.4f * c)
            {
                // The label takes 42 percent of the line and the slider the rest. Only labels up
                // to 40 percent get here, so they fit on one line: with c at 200 a label of 75
                // stays beside the slider, while one of 90 goes above it in the next branch. A
                // slider without a label keeps the same indent and lines up with the others.
                item.sliderLabelBeside = true;
                item.labelBounds = { 16.0f, y + 4.0f, 0.42f * c, 16.0f };
                component->setBounds (16 + (int) (0.42f * c), (int) y, (int) (0.58f * c), item.height);
                y += (float) item.height + 8.0f;
            }
            else
            {
                if (item.label.isNotEmpty())
                {
                    const auto font = item.isHeading ? makeUiFontSemiBold (11.5f) : labelFont;
                    // The indent leaves room for the fold caret that Body::paint draws between 16
                    // and 24.
                    const float indent = item.isHeading ? 14.0f : 0.0f;
                    const float h = juce::jmax (16.0f, measureTextHeight (item.label, font, c - indent));
                    item.labelBounds = { 16.0f + indent, y, c - indent, h };
                    y += h + 2.0f;
                }

                if (item.type == "label" && item.text.isNotEmpty())
                {
                    const float h = measureTextHeight (item.text, makeUiFont (10.5f), c);
                    item.textBounds = { 16.0f, y, c, h };
                    y += h;
                }

                if (component != nullptr)
                {
                    component->setBounds (16, (int) y, (int) c, item.height);
                    y += (float) item.height;
                }

                y += 8.0f;
            }

            ++i;
            continue;
        }

        // The members of one row share a line by their grow shares
        const int row = item.row;
        // Only shown members get a part of the line, so the others widen when one is hidden. The
        // row's items must stand next to each other in the list: the run ends at the first item
        // with another row number.
        std::vector<Item*> members;
        float shares = 0.0f;
        size_t next = i;

        for (; next < items.size() && items[next]->row == row; ++next)
        {
            if (showOrHide (next))
            {
                members.push_back (items[next].get());
                shares += members.back()->grow;
            }
        }

        if (item.rowLabel.isNotEmpty())
        {
            const float h = juce::jmax (16.0f, measureTextHeight (item.rowLabel, labelFont, c));
            rowLabelBounds[row] = { 16.0f, y, c, h };
            y += h + 2.0f;
        }

        // If at least one member has its label above the control, all except knobs move down by
        // the same band of 18, so that the controls stay level. Knobs, buttons and plain labels
        // don't ask for the band themselves.
        const bool labelled = std::any_of (members.begin(), members.end(),
                                           [] (const Item* m) {
                                               return m->type != "knob" && m->type != "button" && m->type != "label"
                                                      && m->label.isNotEmpty();
                                           });
        const float band = labelled ? 18.0f : 0.0f;
        // The gaps of 8 come off first, then the rest is divided by grow. With c at 308 and grows
        // of 1, 1 and 2, 292 is left: the widths are 73, 73 and 146, starting at 16, 97 and 178,
        // and the last ends at 324, the right margin.
        const float available = c - 8.0f * (float) ((int) members.size() - 1);
        float x = 16.0f, extent = 0.0f;

        for (auto* m : members)
        {
            // The floor of 0.01 avoids a division by zero when no member has a grow share.
            const float w = available * m->grow / juce::jmax (shares, 0.01f);
            float top = y + band, memberExtent = 0.0f;

            if (m->type == "label")
            {
                m->labelInline = true;
                m->labelBounds = { x, y + band, w, 16.0f };
                memberExtent = band + 16.0f;
            }
            else if (m->type == "knob")
            {
                // A knob starts at the top of the line, not below the label band.
                top = y;
            }
            else if (m->type != "button" && m->label.isNotEmpty())
            {
                m->labelInline = true;
                m->labelBounds = { x, y, w, 16.0f };
            }

            if (m->component != nullptr)
            {
                m->component->setBounds (juce::roundToInt (x), (int) top, (int) std::floor (w), m->height);
                // Counts the height from the top of the line, so a control below the band includes
                // it. The tallest member then decides where the next line starts.
                memberExtent = (float) m->height + (top - y);
            }

            extent = juce::jmax (extent, memberExtent);
            x += w + 8.0f;
        }

        y += extent + 8.0f;
        i = next;
    }

    // The last card has no heading after it to close it.
    closeCard (y - 2.0f);
    return (int) std::ceil (y);
}

// Uses contentHeight as it stands and does not run the layout, so the height must be up to date
// before this is called. The three buttons fill the width between the margins: at 340 half is 114,
// Cancel spans 88 to 202 and Apply 210 to 324.
void ExtensionPanel::resized()
{
    const int w = getWidth(), h = getHeight(), half = (w - 112) / 2;
    viewport.setBounds (0, 58, w, juce::jmax (h - 136, 40));
    // The viewport must have its new bounds first, since its height decides whether the body
    // scrolls. When it does, 8 is left free on the right for the scroll bar.
    body.setSize (viewport.getHeight() < contentHeight ? w - 8 : w, contentHeight);
    hearButton.setBounds (16, h - 44, 64, 30);
    cancelButton.setBounds (88, h - 44, half, 30);
    applyButton.setBounds (half + 96, h - 44, half, 30);
}

void ExtensionPanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (juce::Colour (0xf20a0e16u));
    g.fillRect (0, 0, w, h);
    g.setColour (juce::Colour (0xff334155u));
    g.drawRect (0, 0, w, h, 1);

    g.setColour (juce::Colour (0xffe2e8f0u));
    g.setFont (makeUiFontSemiBold (15.0f));
    g.drawFittedText (title, 16, 10, w - 76, 22, juce::Justification::centredLeft, 1, 0.8f);

    g.setColour (juce::Colour (getThemeManager().getAccentColour()));
    g.setFont (makeUiFont (10.5f));
    g.drawText (juce::String::fromUTF8 ("EXTENSION  \xc2\xb7  ") + extensionName, 16, 32, w - 112, 16,
                juce::Justification::centredLeft, true);

    // "Presets" with its caret, right of the subtitle: the menu of the tool's saved settings
    const auto presetsFont = makeUiFont (11.0f);
    const float presetsWidth = presetsFont.getStringWidthFloat ("Presets");
    // The rectangle depends on the measured text, so it is worked out while painting and kept for
    // the mouse methods, which test against the last painted place. The extra 14 holds the caret.
    presetsBounds =
        juce::Rectangle<float> ((float) w - 16.0f - presetsWidth - 14.0f, 30.0f, presetsWidth + 14.0f, 18.0f)
            .toNearestInt();
    const auto presetsColour = juce::Colour (presetsHover ? 0xffe2e8f0u : 0xff94a3b8u);
    g.setColour (presetsColour);
    g.setFont (presetsFont);
    g.drawText ("Presets", presetsBounds.withTrimmedRight (12), juce::Justification::centredRight, true);
    const float gx = (float) presetsBounds.getRight() - 5.0f;
    const float gy = (float) (presetsBounds.getY() + presetsBounds.getHeight() / 2);
    fillPanelCaret (g, { gx - 3.5f, gy - 2.0f }, { gx + 3.5f, gy - 2.0f }, { gx, gy + 2.5f });

    g.setColour (juce::Colour (0x40ffffffu));

    for (const int x : { w - 44, w - 34, w - 24 })
        for (const int y : { 14, 22 })
            g.fillRect (x, y, 4, 4);

    // The line above the footer marks content that goes on below the edge, so it is left out when
    // everything fits.
    if (contentHeight > viewport.getHeight())
    {
        g.setColour (juce::Colour (0xff334155u));
        g.fillRect (16, viewport.getBottom(), w - 32, 1);
    }

    auto statusRow = juce::Rectangle<int> (16, h - 66, w - 32, 18);

    if (busy)
    {
        // A ring with a bright quarter, and the word: the tool's script is still at work
        auto mark = getBusyMarkBounds().toFloat();
        const auto ring = mark.removeFromLeft (12.0f).withSizeKeepingCentre (12.0f, 12.0f);
        g.setColour (juce::Colour (0xff334155u));
        g.drawEllipse (ring, 2.0f);
        juce::Path quarter;
        quarter.addCentredArc (ring.getCentreX(), ring.getCentreY(), 6.0f, 6.0f, 0.0f, 0.0f,
                               juce::MathConstants<float>::halfPi, true);
        g.setColour (accentColour);
        g.strokePath (quarter, juce::PathStrokeType (2.0f));
        g.setColour (juce::Colour (0xffe2e8f0u));
        g.setFont (makeUiFont (10.5f));
        g.drawText ("Running", mark.withTrimmedLeft (6.0f), juce::Justification::centredLeft, true);
        // The status text shares its row with the busy mark and has to start after it: 70 for the
        // mark and a gap of 8.
        statusRow.removeFromLeft (getBusyMarkBounds().getWidth() + 8);
    }

    if (status.isNotEmpty())
    {
        g.setColour (juce::Colour (0xff94a3b8u));
        g.setFont (makeUiFont (10.5f));
        g.drawFittedText (status, statusRow, juce::Justification::centredLeft, 1, 0.9f);
    }
}

void ExtensionPanel::mouseMove (const juce::MouseEvent& e)
{
    const bool over = presetsBounds.contains (e.getPosition());

    if (over != presetsHover)
    {
        presetsHover = over;
        repaint (presetsBounds);
    }

    // The header band of 52 is the same one that mouseDown drags by; change both together, or the
    // hand cursor will no longer show where a drag can start.
    setMouseCursor (over       ? juce::MouseCursor::PointingHandCursor
                    : e.y < 52 ? juce::MouseCursor::DraggingHandCursor
                               : juce::MouseCursor::NormalCursor);
}

void ExtensionPanel::mouseExit (const juce::MouseEvent&)
{
    presetsHover = false;
    repaint (presetsBounds);
}

void ExtensionPanel::mouseDown (const juce::MouseEvent& e)
{
    // The Presets word lies inside the header band, so it is tested before the drag; otherwise a
    // click on it would also start moving the panel.
    if (presetsBounds.contains (e.getPosition()))
    {
        dragging = false;

        if (onPresetsClicked)
            onPresetsClicked (presetsBounds);

        return;
    }

    dragging = e.y < 52;

    if (dragging)
        dragger.startDraggingComponent (this, e);
}

void ExtensionPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        dragger.dragComponent (this, e, nullptr);
}

void ExtensionPanel::mouseUp (const juce::MouseEvent&) { dragging = false; }

// Repaints the whole panel, as the status text shifts aside when the mark appears and back when it
// goes.
void ExtensionPanel::setBusy (bool on)
{
    if (on == busy)
        return;

    busy = on;
    repaint();
}

// Measured up from the bottom edge at the same height as the status row in paint, which relies on
// the two lining up.
juce::Rectangle<int> ExtensionPanel::getBusyMarkBounds() const { return { 16, getHeight() - 66, 70, 18 }; }

void ExtensionPanel::Body::paintBanner (juce::Graphics& g)
{
    const auto area = panel.bannerBounds;

    {
        // An image of another shape is scaled to cover the whole area and sticks out on two sides,
        // so it is clipped. The inner scope lifts the clip again before the corner button is
        // drawn.
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (area.toNearestInt());

        if (panel.bannerCollapsed)
        {
            g.setColour (juce::Colour (0xff0d1320u));
            g.fillRect (area);
            g.setColour (juce::Colour (0xff334155u));
            g.drawRect (area, 1.0f);
            g.setColour (juce::Colour (panel.bannerHover ? 0xffe2e8f0u : 0xff64748bu));
            g.setFont (makeUiFont (10.5f));
            g.drawText ("Show banner", area.reduced (10.0f, 0.0f), juce::Justification::centredLeft, true);
        }
        else
        {
            g.drawImage (panel.bannerImage, area,
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);
        }
    }

    const juce::Rectangle<float> corner (area.getRight() - 24.0f, area.getBottom() - 20.0f, 20.0f, 16.0f);
    g.setColour (juce::Colour (0xd90a0e16u));
    g.fillRect (corner);
    g.setColour (juce::Colour (panel.bannerHover ? 0xffe2e8f0u : 0xff94a3b8u));
    const float cx = corner.getCentreX(), cy = corner.getCentreY();

    // The caret points down when a click would open the banner and up when it would fold it away.
    if (panel.bannerCollapsed)
        fillPanelCaret (g, { cx - 4.0f, cy - 2.0f }, { cx + 4.0f, cy - 2.0f }, { cx, cy + 3.0f });
    else
        fillPanelCaret (g, { cx - 4.0f, cy + 2.0f }, { cx + 4.0f, cy + 2.0f }, { cx, cy - 3.0f });
}

// The strip is divided evenly among the tabs, so there must be at least one; paint checks that
// before calling. Each tab is drawn 1.5 narrower on both sides, while tabAt divides the full
// strip, so the gaps between tabs are clickable too.
void ExtensionPanel::Body::paintTabs (juce::Graphics& g)
{
    const auto strip = panel.tabStripBounds;
    const int n = (int) panel.tabs.size();
    const float each = strip.getWidth() / (float) n;

    for (int t = 0; t < n; ++t)
    {
        const auto& tab = panel.tabs[(size_t) t];
        const auto area =
            juce::Rectangle<float> (strip.getX() + (float) t * each, strip.getY(), each, strip.getHeight())
                .reduced (1.5f, 0.0f);
        const auto accent = tab.hasColour ? tab.colour : panel.accentColour;
        const bool open = t == panel.currentTab;

        g.setColour (open ? accent.darker (0.25f) : juce::Colour (0xf0040810u));
        g.fillRect (area);
        g.setColour (open                  ? accent.darker (0.55f)
                     : t == panel.hoverTab ? juce::Colour (0xff94a3b8u)
                                           : juce::Colour (0xff475569u));
        g.drawRect (area, 0.8f);

        if (! open && tab.hasColour)
        {
            g.setColour (accent);
            g.fillRect (area.withHeight (2.0f));
        }

        g.setColour (open                    ? juce::Colours::white
                     : panel.isTabDimmed (t) ? juce::Colour (0xff64748bu).withAlpha (0.6f)
                                             : juce::Colour (0xff94a3b8u));
        g.setFont (makeUiFontSemiBold (11.0f));
        g.drawFittedText (tab.label, area.toNearestInt().reduced (4, 0), juce::Justification::centred, 1, 0.75f);
    }
}

// The order matters: the tinted cards go down first, so that the tabs, row labels and words are
// drawn over them. Unplaced items are recognised by their empty rectangles.
void ExtensionPanel::Body::paint (juce::Graphics& g)
{
    if (panel.bannerImage.isValid() && ! panel.bannerBounds.isEmpty())
        paintBanner (g);

    for (const auto& item : panel.items)
    {
        if (item->hasColour && ! item->cardBounds.isEmpty())
        {
            g.setColour (item->colour.withAlpha (0.07f));
            g.fillRect (item->cardBounds);
            g.setColour (item->colour);
            g.fillRect (item->cardBounds.withWidth (2.0f));
        }
    }

    if (! panel.tabStripBounds.isEmpty() && ! panel.tabs.empty())
        paintTabs (g);

    for (const auto& [row, area] : panel.rowLabelBounds)
        drawPanelWords (g, panel.rowLabelFor (row), makeUiFont (11.0f), juce::Colour (0xff94a3b8u), area);

    for (const auto& entry : panel.items)
    {
        const auto& item = *entry;

        if (! item.labelBounds.isEmpty())
        {
            // An inline label has a single line of fixed height inside a row, so it is squeezed to
            // fit instead of wrapped. Other labels had their wrapped height measured by the
            // layout.
            if (item.labelInline)
            {
                g.setColour (juce::Colour (item.type == "label" ? 0xff64748bu : 0xff94a3b8u));
                g.setFont (makeUiFont (11.0f));
                g.drawFittedText (item.label.isNotEmpty() ? item.label : item.text, item.labelBounds.toNearestInt(),
                                  juce::Justification::centredLeft, 1, 0.8f);
            }
            else if (item.isHeading)
            {
                const auto colour = item.hasColour ? item.colour : juce::Colour (0xffe2e8f0u);
                drawPanelWords (g, item.label, makeUiFontSemiBold (11.5f), colour, item.labelBounds);
            }
            else
            {
                drawPanelWords (g, item.label, makeUiFont (11.0f), juce::Colour (0xff94a3b8u), item.labelBounds);
            }

            if (item.isHeading)
            {
                g.setColour (item.hasColour ? item.colour : juce::Colour (0xff94a3b8u));
                // Centres the caret on the heading's first line, so it stays there when a long
                // heading wraps. It points right when folded and down when open.
                const float t = item.labelBounds.getY() + 8.0f;

                if (item.folded)
                    fillPanelCaret (g, { 18.0f, t - 4.0f }, { 18.0f, t + 4.0f }, { 23.0f, t });
                else
                    fillPanelCaret (g, { 16.0f, t - 2.0f }, { 24.0f, t - 2.0f }, { 20.0f, t + 3.0f });
            }
        }

        if (! item.textBounds.isEmpty())
            drawPanelWords (g, item.text, makeUiFont (10.5f), juce::Colour (0xff64748bu), item.textBounds);
    }
}

// Gives the tab under a point, or -1 outside the strip. With a strip at 16, 308 wide, and four
// tabs of 77, a point at x 180 gives 164 / 77, so tab 2.
int ExtensionPanel::Body::tabAt (juce::Point<float> p) const
{
    const auto strip = panel.tabStripBounds;
    const int n = (int) panel.tabs.size();

    if (strip.getWidth() <= 0.0f || strip.getHeight() <= 0.0f || n == 0 || ! strip.contains (p))
        return -1;

    // The limit keeps a point at the far right edge on the last tab if the division rounds up to
    // n.
    return juce::jlimit (0, n - 1, (int) ((p.x - strip.getX()) / (strip.getWidth() / (float) n)));
}

// The whole body width counts as the heading, caret included, with 3 more above and below: a label
// at 100 that is 16 high is hit from 97 up to 119. The pointer belongs to the panel's item list
// and is good only while that item lives.
const ExtensionPanel::Item* ExtensionPanel::Body::headingAt (juce::Point<float> p) const
{
    for (const auto& item : panel.items)
    {
        const auto area = item->labelBounds;

        if (item->isHeading && area.getWidth() > 0.0f && area.getHeight() > 0.0f && p.x >= 0.0f
            && p.x < (float) getWidth() && p.y >= area.getY() - 3.0f
            && p.y < area.getY() - 3.0f + area.getHeight() + 6.0f)
            return item.get();
    }

    return nullptr;
}

// Repaints just the strip or the banner, and only when the hover really changes, since this runs
// on each movement of the mouse.
void ExtensionPanel::Body::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (const int tab = tabAt (p); tab != panel.hoverTab)
    {
        panel.hoverTab = tab;
        repaint (panel.tabStripBounds.expanded (2.0f, 0.0f).getSmallestIntegerContainer());
    }

    if (panel.hoverTab < 0)
    {
        if (const bool over = panel.bannerBounds.contains (p); over != panel.bannerHover)
        {
            panel.bannerHover = over;
            repaint (panel.bannerBounds.getSmallestIntegerContainer());
        }
    }

    const bool pointing = panel.hoverTab >= 0 || headingAt (p) != nullptr || panel.bannerBounds.contains (p);
    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

// No move event follows once the mouse has left, so the highlights have to be cleared here.
void ExtensionPanel::Body::mouseExit (const juce::MouseEvent&)
{
    if (panel.bannerHover || panel.hoverTab >= 0)
    {
        panel.bannerHover = false;
        panel.hoverTab = -1;
        repaint();
    }
}

// The first match wins, in the order tab, banner, heading, so one click does one thing. A section
// is passed on by its heading's label, not by its index.
void ExtensionPanel::Body::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (const int tab = tabAt (p); tab >= 0)
        panel.selectTab (tab);
    else if (panel.bannerBounds.contains (p))
        panel.toggleBanner();
    else if (const auto* heading = headingAt (p))
        panel.toggleSection (heading->label);
}

} // namespace velmora::ui
