/*
 * Handles the mouse and tooltips for the parts of the window that the dialog draws itself, and
 * draws and scrolls the preset card grid. The handlers test the pointer against the rectangles in
 * viewState.areas, and the first match wins, so the order of the tests sets the priority. While
 * the preset view is open it takes the presses that miss the presets button. Painting, pressing
 * and wheel scrolling share one card geometry (8 px margin, three columns, card height plus a 4 px
 * gap) and the presetScroll offset, so a change to one has to be made in all three.
 */
#include "ui/tools/LFODialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/tools/shapes/ShapeLibraryUi.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
int scaled (int length, float s) { return juce::roundToInt ((float) length * s); }

// Moves each channel about 11% of the way to white and keeps the alpha: 0 becomes 27, 100 becomes
// 116 and 255 stays 255.
juce::Colour lifted (juce::Colour c)
{
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.89285713f); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}
} // namespace

//==============================================================================
int LFODialog::presetCardHeight() const { return 56; }

void LFODialog::togglePresetView()
{
    viewState.presetViewOpen = ! viewState.presetViewOpen;
    if (viewState.presetViewOpen)
    {
        refreshPresetList(); // the combo's ids and the cards' ids number the same listing
        viewState.presetCards.clear();
        // A card's id is its index in presetFiles plus 100, the same numbering the combo uses, so
        // the id can select the combo's row and load the preset.
        for (int i = 0; i < controls.presetFiles.size(); ++i)
            viewState.presetCards.push_back (lfowindow::makeLfoPresetCard (controls.presetFiles[i], 100 + i));
        viewState.presetScroll = 0.0f;
    }
    updatePageVisibility();
    repaint();
}

// Loads the card under the point, if there is one, and closes the view in either case; a press in
// an empty cell or outside the grid just closes it.
bool LFODialog::pressPresetView (juce::Point<int> p)
{
    const auto grid = viewState.areas.presetGrid;
    if (grid.contains (p))
    {
        // At least 1, so a grid that has no width yet can't cause a division by zero or a negative
        // column width.
        const float columnWidth = std::max ((float) (grid.getWidth() - 16) / 3.0f, 1.0f);
        // With a grid 316 wide the columns are 100 wide, and a press 215 from its left edge gives
        // (215 - 8) / 100, column 2. The clamp gives presses in the side margins to the nearest
        // column.
        const int column = juce::jlimit (0, 2, (int) std::floor ((float) (p.x - grid.getX() - 8) / columnWidth));
        // Scroll is added back because the cards are drawn shifted up by it. Scrolled by 30, a
        // press 100 below the grid's top gives (92 + 30) / 60, row 2. The gap under a card counts
        // as that card.
        const int row = std::max (0, (int) std::floor (((float) (p.y - grid.getY() - 8) + viewState.presetScroll)
                                                       / (float) (presetCardHeight() + 4)));
        const int index = column + 3 * row;
        // The last row can be partly filled: with 7 cards, row 2 column 1 is index 7 and loads
        // nothing.
        if (index < (int) viewState.presetCards.size())
        {
            const int id = viewState.presetCards[(size_t) index].id;
            // Moves the combo's selection without notifying its listeners, so the load comes from
            // the applyPreset call; paintPresetView reads this selection to highlight the card.
            controls.presetsBox.setSelectedId (id, juce::dontSendNotification);
            applyPreset (id);
        }
    }
    viewState.presetViewOpen = false;
    updatePageVisibility();
    repaint();
    return true;
}

int LFODialog::stepperHit (const juce::MouseEvent& e, juce::Rectangle<int> r) const
{
    const auto p = e.getPosition();
    if (! r.contains (p))
        return 0;
    // The rightmost 14 px are the arrow column, where the mouse button makes no difference. For a
    // stepper from x 100 to 160, a press below x 146 is on the value part.
    if (p.x < r.getRight() - scaled (14, 1.0f))
        return e.mods.isRightButtonDown() ? -1 : 1;
    return p.y < r.getCentreY() ? 1 : -1;
}

void LFODialog::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    viewState.draggingWindow = false;

    // Tested before the open view, so the same button that opens the view also closes it without
    // touching a card.
    if (viewState.areas.presets.contains (p))
    {
        togglePresetView();
        return;
    }

    // An open view takes the press even on the close cross or the header, so such a press shuts
    // the view and neither cancels nor starts a drag.
    if (viewState.presetViewOpen)
    {
        pressPresetView (p);
        return;
    }

    if (viewState.areas.close.contains (p))
    {
        // The launcher may close and delete the window inside this call, so no member is used
        // after it.
        if (onCancel)
            onCancel();
        return;
    }

    for (const bool lines : { true, false })
    {
        const auto r = lines ? viewState.areas.gridLines : viewState.areas.gridDivisions;
        if (const int step = stepperHit (e, r); step != 0)
        {
            auto& canvas = currentCanvas();
            if (lines)
            {
                canvas.getSettings().valueDivisions =
                    lfowindow::stepGridDivision (canvas.getSettings().valueDivisions, step > 0);
                // Set only by stepping the horizontal lines on the SHAPE page; time divisions and
                // the other pages leave it unchanged.
                if (state.page == 0)
                    state.gridLinesByUser = true;
            }
            else
            {
                canvas.getSettings().timeDivisions =
                    lfowindow::stepGridDivision (canvas.getSettings().timeDivisions, step > 0);
            }
            // The canvas shows the new grid and the window shows the stepper's new value, so both
            // are repainted.
            canvas.repaint();
            repaint();
            return;
        }
    }

    for (int i = 0; i < 3; ++i)
        if (viewState.areas.tabs[i].getWidth() >= 1 && viewState.areas.tabs[i].getHeight() >= 1
            && viewState.areas.tabs[i].contains (p))
        {
            setPage (i);
            return;
        }

    // The two areas work as a pair: a press on sameSpeed passes true, a press on sameCycles passes
    // false.
    if (state.multiTarget && (viewState.areas.sameCycles.contains (p) || viewState.areas.sameSpeed.contains (p)))
    {
        setSameSpeed (viewState.areas.sameSpeed.contains (p));
        repaint();
        return;
    }

    // The anchors take presses only on the SPEED page, and the index is the anchor itself: 0
    // start, 1 end, 2 both.
    if (state.page == 2 && state.held.keepFixedShown)
        for (int i = 0; i < 3; ++i)
            if (viewState.areas.keepFixed[i].getWidth() >= scaled (8, 1.0f)
                && viewState.areas.keepFixed[i].contains (p))
            {
                setSpeedAnchor (i);
                repaint();
                return;
            }

    // Reached only when no drawn control took the press, so what is left of the header acts as the
    // drag handle.
    if (p.y < viewState.areas.headerBottom)
    {
        viewState.draggingWindow = true;
        dragger.startDraggingComponent (this, e);
    }
}

void LFODialog::mouseDrag (const juce::MouseEvent& e)
{
    // The flag keeps a drag that began on a stepper or tab from moving the window, since the
    // dragger was not started for it. The null constrainer sets no limits on the position.
    if (viewState.draggingWindow)
        dragger.dragComponent (this, e, nullptr);
}

void LFODialog::mouseUp (const juce::MouseEvent&) { viewState.draggingWindow = false; }

void LFODialog::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const bool close = viewState.areas.close.contains (p), presets = viewState.areas.presets.contains (p);
    // Moves arrive constantly, so the window repaints only when a hover state really changes.
    if (close != viewState.closeHovered || presets != viewState.presetsHovered)
    {
        viewState.closeHovered = close;
        viewState.presetsHovered = presets;
        repaint();
    }
}

void LFODialog::mouseExit (const juce::MouseEvent&)
{
    // No further move arrives once the pointer has left, so a highlight still lit has to be
    // cleared here.
    if (viewState.closeHovered || viewState.presetsHovered)
    {
        viewState.closeHovered = viewState.presetsHovered = false;
        repaint();
    }
}

void LFODialog::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! viewState.presetViewOpen || ! viewState.areas.presetGrid.contains (e.getPosition()))
        return;
    // Rounds up to whole rows: 7 cards give (7 + 2) / 3 = 3.
    const int rows = ((int) viewState.presetCards.size() + 2) / 3;
    const float candidate = viewState.presetScroll - wheel.deltaY * 120.0f;
    // Three rows of 60 in a grid 150 high give 180 - 150 + 12 = 42, which leaves the last card 8
    // px above the grid's bottom edge. When the cards fit, the limit is 0 and nothing scrolls.
    const float limit = std::max (0.0f, (float) (rows * (presetCardHeight() + 4))
                                            - (float) viewState.areas.presetGrid.getHeight() + 12.0f);
    viewState.presetScroll = candidate < 0.0f ? 0.0f : std::min (candidate, limit);
    repaint();
}

juce::String LFODialog::getTooltip() { return tooltipAt (getMouseXYRelative()); }

juce::String LFODialog::tooltipAt (juce::Point<int> p) const
{
    if (viewState.areas.title.contains (p))
        return "Quick Apply: " + viewState.quickLfoKeyText + "  |  Settings: Ctrl+" + viewState.quickLfoKeyText;
    if (viewState.areas.close.contains (p))
        return "Close (Cancel)";
    if (viewState.areas.grip.contains (p))
        return "Drag to move the window";
    if (viewState.areas.presets.contains (p))
        return "LFO presets - your saved LFOs";
    if (viewState.areas.gridLines.contains (p))
        return "Horizontal grid lines - arrows step up / down (right-click: down)";
    if (viewState.areas.gridDivisions.contains (p))
        return "Vertical grid divisions - arrows step up / down (right-click: down)";

    // Same condition as in mouseDown, so these tips appear only on the page where the anchors can
    // be pressed; the tips follow the anchor order.
    if (state.page == 2 && state.held.keepFixedShown)
    {
        static const char* const tips[] = {
            "Keep the START fixed: the wave starts as drawn, the SPEED curve moves the end",
            "Keep the END fixed: the wave lands as drawn, the SPEED curve moves the start",
            "Keep BOTH fixed: both ends and the cycle count hold, the SPEED curve bends between"
        };
        for (int i = 0; i < 3; ++i)
            if (viewState.areas.keepFixed[i].contains (p))
                return tips[i];
    }

    if (state.multiTarget)
    {
        if (viewState.areas.sameCycles.contains (p))
            return "Every target gets this many cycles";
        if (viewState.areas.sameSpeed.contains (p))
            return "Every target gets this speed (cycles per beat; whole cycles each)";
    }
    return {};
}

//==============================================================================
void LFODialog::paintPresetView (juce::Graphics& g)
{
    const auto& theme = getThemeManager();
    const bool light = theme.isLightTheme();
    const auto grid = viewState.areas.presetGrid;
    const auto accent = juce::Colour (theme.getAccentColour());
    const auto outline =
        light ? juce::Colour (theme.getRaisedColour()) : lifted (juce::Colour (theme.getRaisedColour()));

    // Forced opaque, so nothing beneath the grid shows through between the cards.
    g.setColour (juce::Colour (theme.getPanelColour()).withAlpha (1.0f));
    g.fillRect (grid);
    g.setColour (juce::Colour (theme.getRaisedColour()).withAlpha (1.0f));
    g.drawRect (grid, 1);

    if (viewState.presetCards.empty())
    {
        g.setColour (juce::Colour (theme.getSecondaryTextColour()));
        g.setFont (makeUiFont (11.0f));
        g.drawFittedText ("No presets yet - shape an LFO and hit SAVE to start your library", grid.reduced (16),
                          juce::Justification::centred, 3);
        return;
    }

    // Restores the clip region on return; the clip keeps half-scrolled cards off the grid's frame
    // and the controls around it.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (grid.reduced (2));
    const float columnWidth = (float) (grid.getWidth() - 16) / 3.0f;
    const int cardHeight = presetCardHeight();
    const int selectedId = controls.presetsBox.getSelectedId();

    for (size_t i = 0; i < viewState.presetCards.size(); ++i)
    {
        const auto& card = viewState.presetCards[i];
        // Index 4 is column 1, row 1: in a grid 316 wide it starts 108 right of and 68 below the
        // grid's corner, less the scroll, and measures 94 by 56.
        const juce::Rectangle<float> r ((float) grid.getX() + 8.0f + (float) (i % 3) * columnWidth,
                                        (float) grid.getY() + 8.0f + (float) (i / 3) * (float) (cardHeight + 4)
                                            - viewState.presetScroll,
                                        columnWidth - 6.0f, (float) cardHeight);
        // Cards wholly above or below the grid are skipped to save the drawing work.
        if (r.getBottom() < (float) grid.getY() || r.getY() > (float) grid.getBottom())
            continue;

        const bool selected = card.id == selectedId;
        if (selected)
        {
            g.setColour (accent.withAlpha (0.12f));
            g.fillRoundedRectangle (r, 2.0f);
            g.setColour (accent);
            g.drawRoundedRectangle (r, 2.0f, 1.2f);
        }
        else
        {
            g.setColour (juce::Colour (theme.getPanelColour()).withAlpha (1.0f));
            g.fillRoundedRectangle (r, 2.0f);
            g.setColour (outline);
            g.drawRoundedRectangle (r, 2.0f, 1.0f);
        }

        const auto inner = r.reduced (6.0f);
        // Of the 44 px inside a card the wave gets 22; the rest holds a 2 px gap, the 12 px name
        // and the subtitle.
        const auto strip = inner.withHeight (std::max (0.0f, (float) cardHeight - 34.0f));
        g.setColour (outline.withAlpha (0.6f));
        g.fillRect (strip.getX(), strip.getCentreY(), strip.getWidth(), 1.0f);
        // A wave needs two points: with one, n would be 0 and the x position below would divide by
        // it.
        if (card.thumbnail.size() > 1)
        {
            juce::Path wave;
            const auto n = card.thumbnail.size() - 1;
            for (size_t k = 0; k <= n; ++k)
            {
                const float x = strip.getX() + strip.getWidth() * (float) k / (float) n;
                // Subtracted because y grows downwards. A value of 1 rises 0.42 of the strip,
                // about 9 of its 22 px, so it stays inside.
                const float y = strip.getCentreY() - card.thumbnail[k] * 0.42f * strip.getHeight();
                if (k == 0)
                    wave.startNewSubPath (x, y);
                else
                    wave.lineTo (x, y);
            }
            g.setColour (selected ? accent : accent.withAlpha (0.8f));
            g.strokePath (wave, juce::PathStrokeType (1.4f));
        }

        const auto nameRow = juce::Rectangle<float> (inner.getX(), strip.getBottom() + 2.0f, inner.getWidth(), 12.0f);
        g.setColour (juce::Colour (theme.getTextColour()));
        g.setFont (makeUiFontSemiBold (10.0f));
        g.drawText (card.name, nameRow, juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (theme.getSecondaryTextColour()));
        g.setFont (makeUiFont (9.0f));
        // Runs 2 px into the card's lower padding, which gives the subtitle a row 10 px high.
        g.drawText (card.subtitle, nameRow.withY (nameRow.getBottom()).withBottom (inner.getBottom() + 2.0f),
                    juce::Justification::centredLeft, true);
    }
}

} // namespace velmora::ui
