/*
 * Lays out, paints and handles presses and drags for the theme grid and the custom colour editor.
 * Painting runs from top to bottom with a running y and stores each control's rectangle in
 * state.areas, and the press and drag code tests against those rectangles, so input acts on what
 * was last painted. Edits read the current theme's stops into a local copy, change it and hand it
 * back through setDesignGradientStops or applyDesignColour, which make the theme Custom before
 * they write. The old note colours have to be taken before a theme changes, because themeSwitched
 * needs them to find the notes that carried them.
 */
#include "ui/roll/design/RollDesignModal.h"

#include "ui/widgets/ColourChannels.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int designRollSlot = RollDesignColours::rollSlot;
constexpr int designNotesSlot = RollDesignColours::notesSlot;
// The least distance, as a share of the bar, that a dragged stop keeps from both neighbours. It
// stops a drag from changing the order of the stops, so the dragged index stays right.
constexpr float designStopGap = 0.01f;

std::vector<ColourStop> designSlotStops (const Theme& theme, int slot)
{
    return RollDesignColours::slotStops (theme, slot);
}

/** The dark ink of a light swatch's label and outline. */
constexpr juce::uint32 swatchDarkInk = 0xff0b1220;

/** The colour a swatch shows on the whole: the mean of its stops. */
juce::Colour designSwatchMeanColour (const std::vector<ColourStop>& stops)
{
    // Positions are ignored: a black and a white stop give mid grey wherever they sit. The divisor
    // is at least 1, so an empty list gives opaque black instead of a division by zero.
    float r = 0.0f, g = 0.0f, b = 0.0f;

    for (const auto& stop : stops)
    {
        const juce::Colour c (stop.colour);
        r += c.getFloatRed();
        g += c.getFloatGreen();
        b += c.getFloatBlue();
    }

    const float n = (float) std::max<size_t> (1, stops.size());
    return juce::Colour::fromFloatRGBA (r / n, g / n, b / n, 1.0f);
}

/** Stops as the bar draws them: the first at 0, the last at 1, inner ones inside 0.001..0.999. */
juce::ColourGradient designBarGradient (const std::vector<ColourStop>& stops, juce::Rectangle<float> bar)
{
    // Needs at least one stop, as front and back are read unchecked. The end colours go to the
    // bar's edges whatever positions those stops hold. Both points have y 0, which makes the
    // gradient purely horizontal.
    juce::ColourGradient gradient (juce::Colour (stops.front().colour), bar.getX(), 0.0f,
                                   juce::Colour (stops.back().colour), bar.getRight(), 0.0f, false);

    // Written as i + 1 < size because size() - 1 would wrap round on an empty unsigned size. Lists
    // of one or two stops skip the loop.
    for (size_t i = 1; i + 1 < stops.size(); ++i)
        gradient.addColour (juce::jlimit (0.001, 0.999, (double) stops[i].position), juce::Colour (stops[i].colour));

    return gradient;
}

// Applies the same end and clamp rules as designBarGradient, so that a handle sits under the place
// where its colour is drawn. Change the two together.
float designStopPosition (const std::vector<ColourStop>& stops, size_t i)
{
    if (i == 0)
        return 0.0f;

    if (i + 1 == stops.size())
        return 1.0f;

    return juce::jlimit (0.001f, 0.999f, stops[i].position);
}

/** A divider across the content and a section title under it; returns the y after the title. */
float drawDesignDividerTitle (juce::Graphics& g, const juce::String& title, float x, float y, float width)
{
    g.setColour (juce::Colour (0xff2c374b));
    g.fillRect (x, y + 8.0f, width, 1.0f);
    g.setColour (juce::Colour (0xfff1f5f9));
    g.setFont (makeUiFontBold (13.0f));
    g.drawText (title, juce::Rectangle<float> (x, y + 18.0f, width, 16.0f), juce::Justification::centredLeft, false);
    // The title row takes 16 of these last 18 units, so content starts 36 below the y passed in,
    // with a gap of 2 under the title.
    return y + 18.0f + 18.0f;
}
} // namespace

//==============================================================================
juce::Array<int> RollDesignModal::themeGridIndexes()
{
    const auto& themes = getThemeManager();
    // Theme indexes are also positions in the themeCells array, so the table is cut at that
    // array's size. Custom is subject to the same limit: it is appended below only when its own
    // index is under count.
    const int count = std::min (themes.getNumThemes(), DesignModalState::maxThemeCells);
    juce::Array<int> indexes;

    for (int i = 0; i < count; ++i)
    {
        if (i == ThemeManager::customThemeIndex)
            continue;

        // The current theme stays in the list even when it is hidden, otherwise no cell would be
        // marked as current.
        if (themes.isHiddenTheme (i) && themes.getCurrentThemeIndex() != i)
            continue;

        indexes.add (i);
    }

    if (ThemeManager::customThemeIndex < count)
        indexes.add (ThemeManager::customThemeIndex);

    return indexes;
}

juce::String RollDesignModal::colourSlotLabel (int slot) { return RollDesignColours::slotLabel (slot); }

int RollDesignModal::colourSlotKind (int slot) noexcept { return RollDesignColours::slotKind (slot); }

//==============================================================================
float RollDesignModal::layOutThemes (juce::Graphics& g, float x, float y, float width, float scale)
{
    juce::ignoreUnused (scale);
    const auto& themes = getThemeManager();
    auto& a = state.areas;

    g.setColour (juce::Colour (0xfff1f5f9));
    g.setFont (makeUiFontBold (13.0f));
    g.drawText ("THEMES", juce::Rectangle<float> (x, y, width, 16.0f), juce::Justification::centredLeft, false);
    y += 18.0f;

    const auto indexes = themeGridIndexes();
    // Five columns have four gaps between them: a width of 404 gives cells of (404 - 24) / 5 = 76.
    // Each cell is 60 high, 44 for the preview and 16 for the name.
    const float gap = 6.0f, cellW = (width - 4.0f * gap) / 5.0f, previewH = 44.0f;
    const int current = themes.getCurrentThemeIndex();

    for (int n = 0; n < indexes.size(); ++n)
    {
        const int index = indexes[n];
        const auto& theme = themes.getTheme (index);
        // n is the place in the grid, not the theme's index: n = 7 lands in column 2 of row 1,
        // both counted from 0.
        const juce::Rectangle<float> cell (x + (float) (n % 5) * (cellW + gap), y + (float) (n / 5) * (60.0f + gap),
                                           cellW, 60.0f);
        // Stored under the theme's own index, so pressThemes can switch to the index it finds
        // without building the grid order again.
        a.themeCells[(size_t) index] = cell;
        const auto preview = cell.withHeight (previewH);
        const bool isCurrent = index == current;
        const juce::Colour note (theme.note);

        // The current theme's glow: a shadow of radius 6 in its note colour at 0.4, drawn as rings fading outwards
        // (a blurred image under the editor's scale costs several milliseconds a frame)
        if (isCurrent)
            for (int ring = 1; ring <= 6; ++ring)
            {
                // The fade is squared to fall off quickly: ring 1 has 6/7 and draws at about 0.29
                // alpha, ring 6 has 1/7 and draws at about 0.008. Each ring is one unit wide and
                // starts where the previous one ends, so their alphas don't add up.
                const float fade = 1.0f - (float) ring / 7.0f;
                g.setColour (note.withAlpha (0.4f * fade * fade));
                g.drawRoundedRectangle (preview.expanded ((float) ring - 0.5f), 5.0f + (float) ring, 1.0f);
            }

        g.setColour (juce::Colour (theme.bg));
        g.fillRoundedRectangle (preview, 5.0f);

        // Two grid lines, an accent strip and three note bars
        {
            // Restores the clip at the end of this block. The outline and the name below are drawn
            // outside the reduced clip and would be cut off if it stayed.
            juce::Graphics::ScopedSaveState inner (g);
            g.reduceClipRegion (preview.reduced (1.0f).getSmallestIntegerContainer());
            g.setColour (juce::Colour (theme.grid));
            g.fillRect (preview.getX() + preview.getWidth() * 0.33f, preview.getY(), 1.0f, previewH);
            g.fillRect (preview.getX() + preview.getWidth() * 0.66f, preview.getY(), 1.0f, previewH);
            g.setColour (juce::Colour (theme.accent));
            g.fillRoundedRectangle (preview.getX() + 5.0f, preview.getY() + 5.0f, preview.getWidth() * 0.3f, 3.0f,
                                    1.5f);
            g.setColour (note);
            g.fillRoundedRectangle (preview.getX() + 6.0f, preview.getY() + 14.0f, preview.getWidth() * 0.34f, 6.0f,
                                    2.0f);
            g.fillRoundedRectangle (preview.getX() + preview.getWidth() * 0.45f, preview.getY() + 24.0f,
                                    preview.getWidth() * 0.3f, 6.0f, 2.0f);
            g.setColour (juce::Colour (theme.getNoteTopColour()));
            g.fillRoundedRectangle (preview.getX() + preview.getWidth() * 0.2f, preview.getY() + 33.0f,
                                    preview.getWidth() * 0.4f, 6.0f, 2.0f);
        }

        if (isCurrent)
        {
            g.setColour (note.withAlpha (0.9f));
            g.drawRoundedRectangle (preview.reduced (1.0f), 5.0f, 2.0f);
        }
        else
        {
            g.setColour (juce::Colour (0x30ffffff));
            g.drawRoundedRectangle (preview, 5.0f, 0.8f);
        }

        g.setColour (isCurrent ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.setFont (makeUiFont (9.0f));
        g.drawText (theme.name, juce::Rectangle<float> (cell.getX(), preview.getBottom(), cellW, 16.0f),
                    juce::Justification::centred, true);
    }

    // Rounds up to whole rows: 11 themes give (11 + 4) / 5 = 3 rows, 10 give 2 and none gives 0.
    const int rows = (indexes.size() + 4) / 5;
    return y + (float) rows * (60.0f + gap);
}

float RollDesignModal::themeGridHeight() const
{
    // The title row and the rows of five cells, as layOutThemes lays them out
    const int rows = (themeGridIndexes().size() + 4) / 5;
    // Must equal the y that layOutThemes returns minus the y it was given, including the gap after
    // the last row: three rows make 18 + 3 * 66 = 216. A changed cell height, gap or title row has
    // to be changed in both.
    return 18.0f + (float) rows * (60.0f + 6.0f);
}

std::uint64_t RollDesignModal::themesPaintKey (float gridTop, float coloursTop, float width) const
{
    // Everything the theme grid and Custom Colors read: their places, the themes of the grid with the current one,
    // the current theme's slot colours, the edited slot, stop and colour, and the eyedropper's button
    const auto& themes = getThemeManager();
    const auto& current = themes.getCurrentTheme();
    auto key = RollLayerImage::keyStart;
    // Both helpers chain the running key through mixKey, so the order of the calls is part of the
    // key. A value that the grid or the colour editor starts to draw has to be mixed in here too,
    // or the kept image goes on showing the old one.
    const auto mixInt = [&key] (std::int64_t v) { key = RollLayerImage::mixKey (key, (std::uint64_t) v); };
    const auto mixFloat = [&key] (float v) { key = RollLayerImage::mixKey (key, v); };

    for (const float v :
         { gridTop, coloursTop, width, state.designHue, state.designSaturation, state.designBrightness })
        mixFloat (v);

    // The selected indexes count as well as the colours: they move the glow, the selected outline
    // and the white handle even when no colour changes. rollSpan decides which of "View" and "Full
    // range" is underlined.
    for (const int v : { themes.getCurrentThemeIndex(), state.designSlot, state.designColourId, state.designStopIndex,
                         current.rollSpan, canvasSide.isEyedropperActive() ? 1 : 0 })
        mixInt (v);

    mixInt ((std::int64_t) current.accent);

    // Goes through the same list as the grid, so a hidden theme that appears or disappears as the
    // current one changes the key too.
    for (const int index : themeGridIndexes())
    {
        const auto& theme = themes.getTheme (index);
        mixInt (index);
        mixInt (theme.name.hashCode64());

        for (const auto colour : { theme.bg, theme.grid, theme.accent, theme.note, theme.getNoteTopColour() })
            mixInt ((std::int64_t) colour);
    }

    for (int slot = 0; slot < DesignModalState::numColourSlots; ++slot)
    {
        const auto stops = designSlotStops (current, slot);
        // The count separates one slot's stops from the next slot's, so a stop that moves across a
        // slot boundary can't pass for the same run of values.
        mixInt ((std::int64_t) stops.size());

        for (const auto& stop : stops)
        {
            mixFloat (stop.position);
            mixInt ((std::int64_t) stop.colour);
        }
    }

    return key;
}

float RollDesignModal::layOutCustomColours (juce::Graphics& g, float x, float y, float width, float scale)
{
    juce::ignoreUnused (scale);
    // Only the rectangles of controls that are drawn get assigned here, and stopHandles is
    // appended to. The areas therefore have to be empty before this runs, or controls of an
    // earlier paint would still take presses.
    auto& a = state.areas;
    const auto& theme = getThemeManager().getCurrentTheme();
    const juce::Colour accent (theme.accent);

    y = drawDesignDividerTitle (g, "CUSTOM COLORS", x, y, width);

    // The 14 swatches, two rows of seven
    const float swatchW = (width - 6.0f * 4.0f) / 7.0f;

    for (int slot = 0; slot < DesignModalState::numColourSlots; ++slot)
    {
        // Seven columns by two rows with a pitch of 28: slot 9 is column 2 of row 1, so it starts
        // 28 below the first row.
        const juce::Rectangle<float> box (x + (float) (slot % 7) * (swatchW + 4.0f), y + (float) (slot / 7) * 28.0f,
                                          swatchW, 24.0f);
        a.swatches[(size_t) slot] = box;
        const auto stops = designSlotStops (theme, slot);

        // A slot has to give at least one stop, since front() is read for a plain colour. Two or
        // more are painted as a small copy of the gradient bar.
        if (stops.size() >= 2)
            g.setGradientFill (designBarGradient (stops, box));
        else
            g.setColour (juce::Colour (stops.front().colour));

        g.fillRoundedRectangle (box, 3.0f);
        const bool selected = slot == state.designSlot;

        // A light swatch (a light theme's, the amber playhead's) takes a dark label and outline, so they read
        const auto fill = designSwatchMeanColour (stops);
        const auto labelInk = readableOn (fill, selected ? juce::Colours::white : juce::Colour (0xffcbd5e1),
                                          juce::Colours::white, juce::Colour (swatchDarkInk));
        // Comparing the result with the dark ink tells which ink was picked, so that the faint
        // outline of an unselected swatch goes dark or light together with its label.
        const bool darkInk = labelInk == juce::Colour (swatchDarkInk);
        g.setColour (selected ? labelInk : (darkInk ? juce::Colour (0x300b1220) : juce::Colour (0x30ffffff)));
        g.drawRoundedRectangle (box, 3.0f, selected ? 2.0f : 1.0f);
        g.setColour (labelInk);
        g.setFont (makeUiFontSemiBold (9.0f));
        g.drawText (colourSlotLabel (slot), box.reduced (2.0f, 0.0f), juce::Justification::centred, true);
    }

    y += 28.0f * 2.0f + 4.0f;

    // "EDITING" and the edited slot's label, with the fill buttons of the two gradient slots
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (makeUiFont (9.5f));
    g.drawText ("EDITING", juce::Rectangle<float> (x, y, 56.0f, 20.0f), juce::Justification::centredLeft, false);
    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontBold (12.0f));
    g.drawText (colourSlotLabel (state.designSlot), juce::Rectangle<float> (x + 58.0f, y, 90.0f, 20.0f),
                juce::Justification::centredLeft, false);

    const bool gradientSlot = state.designSlot == designRollSlot || state.designSlot == designNotesSlot;
    const auto stops = getDesignGradientStops();
    // Both conditions are needed: only the Roll and Notes slots offer a gradient, and with a
    // single stop they count as solid.
    const bool hasGradient = gradientSlot && stops.size() >= 2;

    if (gradientSlot)
    {
        // The two buttons are placed from the right edge and the View pair below from the left.
        // Full range ends at x + 252 and Solid starts at x + width - 144, so the content has to be
        // at least 396 wide for them not to meet.
        a.solidButton = { x + width - 140.0f - 4.0f, y, 70.0f, 20.0f };
        a.gradientButton = { x + width - 70.0f, y, 70.0f, 20.0f };

        for (const bool gradientButton : { false, true })
        {
            const auto box = gradientButton ? a.gradientButton : a.solidButton;
            // The button matches when its own meaning equals hasGradient, so exactly one of the
            // two is lit.
            const bool active = gradientButton == hasGradient;
            g.setColour (active ? accent.withAlpha (0.85f) : juce::Colour (0xff0d1117));
            g.fillRoundedRectangle (box, 3.0f);
            g.setColour (active ? juce::Colours::white : juce::Colour (0xff94a3b8));
            g.setFont (makeUiFont (10.0f));
            g.drawText (gradientButton ? "Gradient" : "Solid", box, juce::Justification::centred, false);
        }
    }

    // Without a roll gradient these two rectangles are left unassigned, which is what keeps
    // pressThemes from changing the span then.
    if (state.designSlot == designRollSlot && hasGradient)
    {
        a.viewButton = { x + 150.0f, y, 34.0f, 20.0f };
        a.fullRangeButton = { x + 150.0f + 40.0f, y, 62.0f, 20.0f };
        const int span = theme.rollSpan;

        for (const int which : { 0, 1 })
        {
            const auto box = which == 0 ? a.viewButton : a.fullRangeButton;
            const bool active = which == span;
            g.setColour (active ? juce::Colours::white : juce::Colour (0xff7f8ea6));
            g.setFont (makeUiFont (10.0f));
            g.drawText (which == 0 ? "View" : "Full range", box, juce::Justification::centred, false);

            if (active)
                g.fillRect (box.getX() + 4.0f, box.getBottom() - 2.0f, box.getWidth() - 8.0f, 1.0f);
        }
    }

    y += 24.0f;

    // The gradient bar with one handle per stop
    if (hasGradient)
    {
        a.gradientBar = { x, y, width, 18.0f };
        g.setGradientFill (designBarGradient (stops, a.gradientBar));
        g.fillRoundedRectangle (a.gradientBar, 3.0f);
        g.setColour (juce::Colour (0xaaffffff));
        g.setFont (makeUiFont (8.5f));
        g.drawText ("top", a.gradientBar.reduced (4.0f, 0.0f), juce::Justification::centredLeft, false);
        g.drawText ("bottom", a.gradientBar.reduced (4.0f, 0.0f), juce::Justification::centredRight, false);

        for (size_t i = 0; i < stops.size(); ++i)
        {
            // The end handles are centred on the bar's edges, so half of each lies outside the
            // bar.
            const float cx = x + designStopPosition (stops, i) * width;
            const juce::Rectangle<float> handleBox (cx - 6.0f, a.gradientBar.getBottom() + 1.0f, 12.0f, 9.0f);
            juce::Path handle;
            handle.addTriangle (cx, handleBox.getY(), handleBox.getRight(), handleBox.getBottom(), handleBox.getX(),
                                handleBox.getBottom());
            g.setColour (juce::Colour (stops[i].colour));
            g.fillPath (handle);
            // A stop is marked only while the editor edits a stop. designStopIndex alone is not
            // enough, as it is also 0 when a whole slot is edited.
            const bool selected =
                state.designColourId == DesignModalState::editTargetStop && (int) i == state.designStopIndex;
            g.setColour (selected ? juce::Colours::white : juce::Colour (0xff64748b));
            g.strokePath (handle, juce::PathStrokeType (selected ? 1.6f : 0.8f));
            // Added in stop order, so a handle's index is its stop's index, which pressThemes
            // relies on. The press area is 2 units larger than the triangle on every side.
            a.stopHandles.add (handleBox.expanded (2.0f));
        }

        y += 18.0f + 11.0f;
        g.setColour (juce::Colour (0xff64748b));
        g.setFont (makeUiFont (9.0f));
        g.drawText ("Click the bar to add a stop - drag to move - right-click to remove.",
                    juce::Rectangle<float> (x, y, width, 12.0f), juce::Justification::centredLeft, true);
        y += 16.0f;
    }

    // The colour editor: H, S and B, the preview, the hex field and the eyedropper
    if (state.designColourId >= 0)
    {
        // Pointers into the areas let the loop store each track under its own name. The order hue,
        // saturation, brightness is the channel numbering that setColourChannel uses.
        const std::array<juce::Rectangle<float>*, 3> tracks { &a.hueTrack, &a.saturationTrack, &a.brightnessTrack };
        const std::array<float, 3> values { state.designHue, state.designSaturation, state.designBrightness };
        const char* const letters[] = { "H", "S", "B" };

        for (int channel = 0; channel < 3; ++channel)
        {
            const juce::Rectangle<float> track (x + 16.0f, y, width - 16.0f, 14.0f);
            *tracks[(size_t) channel] = track;
            g.setColour (juce::Colour (0xff94a3b8));
            g.setFont (makeUiFont (10.0f));
            g.drawText (letters[channel], juce::Rectangle<float> (x, y, 14.0f, 14.0f), juce::Justification::centred,
                        false);

            // Each channel's colours are linear in RGB along the track (the hue circle between its six corners), so
            // one gradient paints what a column per pixel would
            juce::ColourGradient fill;
            // The points are set by hand because a default gradient has no colours yet. The first
            // and last colours therefore have to be added at 0.0 and 1.0 below.
            fill.point1 = { track.getX(), 0.0f };
            fill.point2 = { track.getRight(), 0.0f };
            fill.isRadial = false;

            if (channel == 0)
            {
                // Seven corners close the circle: 0 and 6 are both red, and corner 2 is green at a
                // third of the track.
                for (int corner = 0; corner <= 6; ++corner)
                    fill.addColour (corner / 6.0, juce::Colour::fromHSV ((float) corner / 6.0f, 1.0f, 1.0f, 1.0f));
            }
            else
            {
                // Each track shows the result of moving that channel alone: saturation runs from
                // grey to full colour at the current hue and brightness, brightness from black to
                // the current hue and saturation at full.
                const bool saturation = channel == 1;
                fill.addColour (0.0, saturation
                                         ? juce::Colour::fromHSV (state.designHue, 0.0f, state.designBrightness, 1.0f)
                                         : juce::Colours::black);
                fill.addColour (1.0, saturation
                                         ? juce::Colour::fromHSV (state.designHue, 1.0f, state.designBrightness, 1.0f)
                                         : juce::Colour::fromHSV (state.designHue, state.designSaturation, 1.0f, 1.0f));
            }

            g.setGradientFill (fill);
            g.fillRect (track);

            g.setColour (juce::Colour (0xff334155));
            g.drawRoundedRectangle (track, 2.0f, 0.6f);
            g.setColour (juce::Colours::white);
            // The inverse of setColourChannel: a value of 0.25 on a track 388 wide puts the marker
            // 97 from its left edge. The half unit taken off centres the line on the value.
            g.fillRect (track.getX() + values[(size_t) channel] * track.getWidth() - 0.5f, track.getY() - 1.0f, 1.0f,
                        track.getHeight() + 2.0f);
            y += 14.0f + 3.0f;
        }

        y += 3.0f;
        const auto colour =
            juce::Colour::fromHSV (state.designHue, state.designSaturation, state.designBrightness, 1.0f);
        const juce::Rectangle<float> preview (x, y, 26.0f, 26.0f);
        g.setColour (colour);
        g.fillRoundedRectangle (preview, 2.0f);
        g.setColour (juce::Colour (0xff475569));
        g.drawRoundedRectangle (preview, 2.0f, 0.6f);

        a.hexField = { x + 34.0f, y + 2.0f, 110.0f, 22.0f };
        g.setColour (juce::Colour (0xff0d1117));
        g.fillRoundedRectangle (a.hexField, 3.0f);
        g.setColour (juce::Colour (0xfff1f5f9));
        g.setFont (makeUiFont (13.5f));
        // The false leaves the alpha out, so the field shows six hex digits.
        g.drawText ("#" + colour.toDisplayString (false), a.hexField.reduced (6.0f, 0.0f),
                    juce::Justification::centredLeft, false);

        a.eyedropperButton = { x + width - 24.0f, y + 1.0f, 24.0f, 24.0f };
        const bool picking = canvasSide.isEyedropperActive();
        g.setColour (picking ? accent.withAlpha (0.85f) : juce::Colour (0xff0d1117));
        g.fillRoundedRectangle (a.eyedropperButton, 3.0f);
        g.setColour (picking ? juce::Colours::white : juce::Colour (0xff334155));
        g.drawRoundedRectangle (a.eyedropperButton, 3.0f, 1.0f);

        juce::Path pipette;
        for (const char* d : { "M2 22l1-1h3l9-9", "M3 21v-3l9-9",
                               "M15 6l3.4-3.4a2.1 2.1 0 1 1 3 3L18 9l.4.4a2.1 2.1 0 1 1-3 3l-3.8-3.8a2.1 2.1 0 1 1 "
                               "3-3l.4.4Z" })
            pipette.addPath (juce::Drawable::parseSVGPath (d));

        const auto iconBox = a.eyedropperButton.reduced (5.0f);
        g.setColour (picking ? juce::Colours::white : juce::Colour (0xffcbd5e1));
        // The icon's path is drawn on a 24 unit square and scaled into the 14 unit box. The
        // transform moves the points before stroking and doesn't thin the line, so the thickness
        // is scaled separately, to about 1.
        g.strokePath (
            pipette, juce::PathStrokeType (1.7f * iconBox.getWidth() / 24.0f),
            juce::AffineTransform::scale (iconBox.getWidth() / 24.0f).translated (iconBox.getX(), iconBox.getY()));
        y += 30.0f;
    }

    return y + 4.0f;
}

//==============================================================================
void RollDesignModal::switchTheme (int index)
{
    auto& themes = getThemeManager();
    const auto& previous = themes.getCurrentTheme();
    // previous refers to the manager's current theme, so both colours are copied out before the
    // index changes.
    const int oldBottom = (int) previous.note, oldTop = (int) previous.getNoteTopColour();

    // The old theme's frame is taken before the switch and fades out over the new one
    themeCrossFade.start (canvasSide.snapshotRollFrame());
    themes.setCurrentThemeIndex (index);
    // Comes after the index change, so that the roll refreshes from the new theme, while the notes
    // to recolour are found by the old colours. The editor then reloads its colour from the new
    // theme.
    canvasSide.themeSwitched (oldBottom, oldTop);
    reloadDesignColour();
}

bool RollDesignModal::pressThemes (juce::Point<float> p, const juce::ModifierKeys& mods)
{
    // The tests run in a fixed order and the first control that contains the point takes the
    // press. True means that the press was used, even when nothing changed.
    auto& a = state.areas;
    const int cells = std::min (getThemeManager().getNumThemes(), DesignModalState::maxThemeCells);

    // 1. A theme cell
    for (int index = 0; index < cells; ++index)
    {
        if (a.themeCells[(size_t) index].contains (p))
        {
            // A press on the current theme's cell is taken without switching, so it starts no fade
            // and recolours no notes.
            if (index != getThemeManager().getCurrentThemeIndex())
                switchTheme (index);

            return true;
        }
    }

    // 2 - 4. "+ Save", the name row's confirm button and the saved-theme box
    if (pressSections (p, mods))
        return true;

    // 5. A swatch
    for (int slot = 0; slot < DesignModalState::numColourSlots; ++slot)
    {
        if (a.swatches[(size_t) slot].contains (p))
        {
            // Leaves stop editing before the slot is selected, so that a stop index from the
            // previous slot isn't carried over.
            state.designColourId = 0;
            state.designStopIndex = 0;
            selectDesignColourSlot (slot);
            return true;
        }
    }

    // A full copy, not a reference: the edits below change the current theme, and refreshRoll has
    // to report the note colours from before them.
    const auto oldTheme = getThemeManager().getCurrentTheme();
    const auto refreshRoll = [this, &oldTheme]
    { canvasSide.themeSwitched ((int) oldTheme.note, (int) oldTheme.getNoteTopColour()); };

    // 6. "Solid" and "Gradient"
    if (a.solidButton.contains (p) || a.gradientButton.contains (p))
    {
        auto stops = getDesignGradientStops();

        if (a.solidButton.contains (p) && stops.size() >= 2)
        {
            // Notes keep their last stop and Roll its first. These are the stops that hold the
            // original colour when "Gradient" makes two out of one, so going to a gradient and
            // back keeps the colour.
            const auto kept = state.designSlot == designNotesSlot ? stops.back() : stops.front();
            setDesignGradientStops ({ { 0.0f, kept.colour } });
        }
        else if (a.gradientButton.contains (p) && stops.size() < 2)
        {
            const juce::Colour c (stops.front().colour);

            if (state.designSlot == designNotesSlot)
            {
                setDesignGradientStops ({ { 0.0f, c.brighter (0.35f).getARGB() }, { 1.0f, c.getARGB() } });
            }
            else
            {
                // The second roll colour moves away from the first: a colour with a brightness
                // over 0.5 gets a darker partner, others a brighter one, so the gradient shows at
                // either end of the range.
                const auto made = c.getBrightness() > 0.5f ? c.darker (0.35f) : c.brighter (0.45f);
                setDesignGradientStops ({ { 0.0f, c.getARGB() }, { 1.0f, made.getARGB() } });
            }
        }

        state.designColourId = 0;
        state.designStopIndex = 0;
        selectDesignColourSlot (state.designSlot);
        refreshRoll();
        return true;
    }

    // 7. A stop handle, from the last to the first
    for (int i = a.stopHandles.size(); --i >= 0;)
    {
        if (! a.stopHandles.getReference (i).contains (p))
            continue;

        auto stops = getDesignGradientStops();

        // The handles date from the last paint and the stops are read now. A handle without a stop
        // takes the press but does nothing.
        if (i >= (int) stops.size())
            return true;

        if (mods.isRightButtonDown() || mods.isPopupMenu())
        {
            // Fewer than three stops can't lose one
            if (stops.size() >= 3)
            {
                stops.erase (stops.begin() + i);
                // After an end stop is removed, its neighbour becomes the new end and is moved to
                // the edge: removing the first of 0, 0.4 and 1 leaves stops at 0 and 1.
                stops.front().position = 0.0f;
                stops.back().position = 1.0f;
                setDesignGradientStops (stops);
                // Selects the stop before the removed one: removing index 2 selects 1, and
                // removing index 0 selects the new first.
                state.designStopIndex = juce::jlimit (0, (int) stops.size() - 1, i - 1);
                state.designColourId = DesignModalState::editTargetStop;
                selectDesignColourSlot (state.designSlot);
            }

            return true;
        }

        state.designStopIndex = i;
        state.designColourId = DesignModalState::editTargetStop;
        selectDesignColourSlot (state.designSlot);

        // Only inner stops can be dragged, since the ends stay at 0 and 1. An end stop can still
        // be selected to change its colour.
        if (i > 0 && i + 1 < (int) stops.size())
            state.draggedStop = i;

        return true;
    }

    // 8. The gradient bar adds a stop
    if (a.gradientBar.contains (p) && ! mods.isRightButtonDown())
    {
        auto stops = getDesignGradientStops();
        // The limits keep a new stop off the ends, so after sorting it is an inner one and can be
        // dragged at once.
        const float t =
            juce::jlimit (0.02f, 0.98f, (p.x - a.gradientBar.getX()) / std::max (1.0f, a.gradientBar.getWidth()));
        // The new stop takes the colour the bar already shows there, so adding it leaves the
        // gradient looking the same until it is edited. The position is a proportion, so a bar of
        // unit size will do.
        const auto colour = designBarGradient (stops, { 0.0f, 0.0f, 1.0f, 1.0f }).getColourAtPosition (t);
        stops.push_back ({ t, colour.getARGB() });
        std::stable_sort (stops.begin(), stops.end(),
                          [] (const ColourStop& l, const ColourStop& r) { return l.position < r.position; });
        // Exact comparison works here because t was stored unchanged. Sorting may have moved the
        // stop, so its index has to be looked up again.
        const auto added =
            std::find_if (stops.begin(), stops.end(), [t] (const ColourStop& s) { return s.position == t; });
        // The stops are passed by value, so the local list stays as it is and added still points
        // into it on the next line.
        setDesignGradientStops (stops);
        state.designStopIndex = (int) std::distance (stops.begin(), added);
        state.designColourId = DesignModalState::editTargetStop;
        state.draggedStop = state.designStopIndex;
        selectDesignColourSlot (state.designSlot);
        return true;
    }

    // 9. "View" and "Full range"
    if (a.viewButton.contains (p) || a.fullRangeButton.contains (p))
    {
        makeCurrentThemeCustom();
        // The stored values 0 and 1 are the ones layOutCustomColours compares rollSpan with to
        // underline "View" or "Full range".
        getThemeManager().setCustomRollSpan (a.viewButton.contains (p) ? 0 : 1);
        refreshRoll();
        return true;
    }

    // 10. The colour editor
    return state.designColourId >= 0 && pressColourEditor (p);
}

bool RollDesignModal::pressColourEditor (juce::Point<float> p)
{
    auto& a = state.areas;

    if (a.hexField.contains (p))
    {
        // The saved-themes section opens its hex text field here (a modal without that section takes the press)
        if (beginDesignHexEdit != nullptr)
            beginDesignHexEdit (a.hexField);

        return true;
    }

    if (a.eyedropperButton.contains (p))
    {
        canvasSide.showEyedropper (! canvasSide.isEyedropperActive());
        return true;
    }

    const std::array<juce::Rectangle<float>, 3> tracks { a.hueTrack, a.saturationTrack, a.brightnessTrack };

    for (int channel = 0; channel < 3; ++channel)
    {
        if (tracks[(size_t) channel].contains (p))
        {
            // Remembering the channel lets the drag go on when the pointer leaves the track. The
            // value jumps to the pressed place at once.
            draggedChannel = channel;
            setColourChannel (channel, p.x);
            return true;
        }
    }

    return false;
}

bool RollDesignModal::dragColourEditor (juce::Point<float> p)
{
    // A held channel goes before a held stop, and then only x counts. False means that neither is
    // held.
    if (draggedChannel >= 0)
    {
        setColourChannel (draggedChannel, p.x);
        return true;
    }

    if (state.draggedStop < 0)
        return false;

    auto stops = getDesignGradientStops();
    const int i = state.draggedStop;

    // The stop list may have become shorter during the drag. A held index that is no longer an
    // inner stop still uses the drag, without reading beyond the list.
    if (i <= 0 || i + 1 >= (int) stops.size())
        return true;

    const auto bar = state.areas.gradientBar;
    const float t = (p.x - bar.getX()) / std::max (1.0f, bar.getWidth());
    const float low = stops[(size_t) i - 1].position + designStopGap;
    const float high = stops[(size_t) i + 1].position - designStopGap;
    // Between neighbours at 0.2 and 0.5 the stop can move from 0.21 to 0.49. When the neighbours
    // are closer than two gaps, low exceeds high, which jlimit doesn't accept, so the stop stays
    // where it is.
    stops[(size_t) i].position = low <= high ? juce::jlimit (low, high, t) : stops[(size_t) i].position;
    setDesignGradientStops (stops);
    return true;
}

void RollDesignModal::setColourChannel (int channel, float x)
{
    const std::array<juce::Rectangle<float>, 3> tracks { state.areas.hueTrack, state.areas.saturationTrack,
                                                         state.areas.brightnessTrack };
    const auto track = tracks[(size_t) juce::jlimit (0, 2, channel)];
    // On a track that starts at 116 and is 200 wide, x = 166 gives 0.25. The width is taken as at
    // least 1, so an empty rectangle doesn't divide by zero, and a result that isn't finite
    // becomes 0.
    float value = (x - track.getX()) / std::max (1.0f, track.getWidth());
    value = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;

    (channel == 0 ? state.designHue : channel == 1 ? state.designSaturation : state.designBrightness) = value;
    // The other two channels come from state and not from the stored colour, as converting a grey
    // or black back from RGB would lose its hue.
    applyDesignColour (juce::Colour::fromHSV (state.designHue, state.designSaturation, state.designBrightness, 1.0f));
}

//==============================================================================
void RollDesignModal::selectDesignColourSlot (int slot)
{
    // The press code sets designColourId and designStopIndex before it calls this, so that the
    // slot is loaded with the intended edit target.
    state.selectSlot (slot, getThemeManager().getCurrentTheme());
}

void RollDesignModal::reloadDesignColour() { state.reload (getThemeManager().getCurrentTheme()); }

std::vector<ColourStop> RollDesignModal::getDesignGradientStops() const
{
    // Read from the theme on every call and returned as a copy: changing the result has no effect
    // until it goes through setDesignGradientStops.
    return designSlotStops (getThemeManager().getCurrentTheme(), state.designSlot);
}

void RollDesignModal::setDesignGradientStops (std::vector<ColourStop> stops)
{
    // An empty list is ignored before the theme becomes Custom, and the front() below relies on
    // that.
    if (stops.empty())
        return;

    makeCurrentThemeCustom();
    auto& themes = getThemeManager();

    if (state.designSlot == designRollSlot)
    {
        themes.setCustomRollStops (stops);

        // One stop is a plain background: no bottom colour
        if (stops.size() < 2)
            themes.setCustomColour ((int) ThemeColourKind::rollBottom, 0);
    }
    else if (state.designSlot == designNotesSlot)
    {
        themes.setCustomNoteStops (stops);
    }
    else
    {
        // Other slots hold one colour, so only the first stop's colour is stored; its position and
        // further stops are dropped.
        themes.setCustomColour (colourSlotKind (state.designSlot), stops.front().colour);
    }
}

void RollDesignModal::applyDesignColour (juce::Colour colour)
{
    // Copied before the edit, because the roll needs the note colours from before it to recolour
    // the notes that carried them. This matters when the edited colour is the note colour itself.
    const auto oldTheme = getThemeManager().getCurrentTheme();

    if (state.designColourId == DesignModalState::editTargetStop)
    {
        auto stops = getDesignGradientStops();

        // An index that no longer fits the stops ends the call before anything is stored, so the
        // theme doesn't become Custom and the roll isn't refreshed.
        if (state.designStopIndex < 0 || state.designStopIndex >= (int) stops.size())
            return;

        stops[(size_t) state.designStopIndex].colour = colour.getARGB();
        setDesignGradientStops (stops);
    }
    else
    {
        makeCurrentThemeCustom();
        getThemeManager().setCustomColour (colourSlotKind (state.designSlot), colour.getARGB());
    }

    canvasSide.themeSwitched ((int) oldTheme.note, (int) oldTheme.getNoteTopColour());
}

} // namespace velmora::ui
