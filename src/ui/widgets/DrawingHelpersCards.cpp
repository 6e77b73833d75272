/*
 * Paints cards, buttons, segment rows, tick boxes, glows and field boxes straight onto a
 * juce::Graphics. Cards have two faces, the coloured highlight and the theme's plain button;
 * drawCardFrame and drawCardBackground choose between them by the filled or selected flag. A title
 * must go on after its background, because it is drawn on top and its colour is picked against the
 * face beneath. Colours are 32-bit ARGB values, and several functions read a zero alpha byte as no
 * colour given. Nothing is kept between calls.
 */
#include "ui/widgets/DrawingHelpers.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::Colour toColour (std::uint32_t argb) noexcept { return juce::Colour (argb); }

/** The top and bottom colours of the theme's plain button face; the defaults stand in when the theme has no button
    colour.
*/
std::pair<std::uint32_t, std::uint32_t> buttonLookGradient (bool hovered)
{
    const auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();
    // Only the top colour follows the hover flag. The bottom one is the same in both states, so
    // the average taken by getButtonFaceColour moves by about half of the hover change.
    return { hovered ? themes.getButtonColour (light ? 0xffd5dde7 : 0xff121826, true)
                     : themes.getButtonColour (light ? 0xffe2e8f0 : 0xff0a0e18),
             themes.getButtonTextColour (light ? 0xffcbd5e1 : 0xff050810) };
}

/** The theme's plain button face on a path: a gradient from the button colour to its text colour, a sheen line
    along the top and a thin outline.
*/
void drawButtonLook (juce::Graphics& g, const juce::Path& path, bool hovered)
{
    const auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();
    const auto bounds = path.getBounds();

    const auto [top, bottom] = buttonLookGradient (hovered);
    // The default sheen is black at alpha 16 on a light theme and white at alpha 21 on a dark one.
    const auto sheen = themes.getButtonLabelColour (light ? 0x10000000 : 0x15ffffff);
    const auto outline = hovered ? themes.getButtonHoverColour (light ? 0xff7c8aa0 : 0xff64748b)
                                 : themes.getButtonHoverColour (light ? 0xff94a3b8 : 0xff475569);

    g.setGradientFill (
        juce::ColourGradient::vertical (toColour (top), bounds.getY(), toColour (bottom), bounds.getBottom()));
    g.fillPath (path);

    // The sheen is inset by 4 pixels on each side, so a face 20 pixels wide gets a line of 12, and
    // at 8 or less no width would be left.
    if (bounds.getWidth() > 8.0f)
    {
        // The clip has to end with this block: half of the outline stroked below lies outside the
        // path and would be cut off.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (path);
        g.setColour (toColour (sheen));
        g.fillRect (bounds.getX() + 4.0f, bounds.getY() + 0.5f, bounds.getWidth() - 8.0f, 1.0f);
    }

    g.setColour (toColour (outline));
    g.strokePath (path, juce::PathStrokeType (0.8f));
}

/** The readable title colour on a filled card; white on a fully transparent colour. */
std::uint32_t titleColourOn (std::uint32_t fill) noexcept
{
    // The shift leaves the alpha byte: 0x00ff8800 gives 0 and takes white, while 0x01ff8800 gives
    // 1 and has its text colour worked out.
    return (fill >> 24) == 0 ? 0xffffffffu : pickReadableTextColour (fill);
}
} // namespace

void drawCardHighlight (juce::Graphics& g, const juce::Path& path, std::uint32_t colour)
{
    // An empty path has empty bounds, which would put both ends of the gradient at the same point.
    if (path.isEmpty())
        return;

    const auto bounds = path.getBounds();
    const auto top = colourmath::lifted (colour, 0.952381f);
    const auto bottom = colourmath::scaled (colour, 0.7692308f);

    g.setGradientFill (
        juce::ColourGradient::vertical (toColour (top), bounds.getY(), toColour (bottom), bounds.getBottom()));
    g.fillPath (path);

    // The saved state lasts until the function returns, so the caller gets its own clip region
    // back. The clip keeps the line along the top from sticking out at rounded or cut corners.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (path);
    // White at alpha 46 is multiplied by the card colour's own alpha: a half transparent card gets
    // a line of about 23, a fully transparent one gets none.
    g.setColour (
        juce::Colours::white.withAlpha ((juce::uint8) 46).withMultipliedAlpha (toColour (colour).getFloatAlpha()));
    g.fillRect (bounds.getX(), bounds.getY(), bounds.getWidth(), 1.0f);
}

// Reduces the gradient to one colour, halfway between top and bottom, so that drawCardTitle has a
// single background to measure contrast against. It shares buttonLookGradient with the painted
// face, so a change there reaches both.
std::uint32_t getButtonFaceColour (bool hovered)
{
    const auto [top, bottom] = buttonLookGradient (hovered);
    return juce::Colour (top).interpolatedWith (juce::Colour (bottom), 0.5f).getARGB();
}

// Builds its path from the rectangle and style, then paints one of the two faces. The colour
// counts only when filled and the hover flag only when not, so a filled card looks the same under
// the mouse.
void drawCardFrame (juce::Graphics& g, juce::Rectangle<float> r, bool filled, std::uint32_t colour, CardStyle style,
                    bool hovered)
{
    const auto path = makeCardFramePath (r, style);

    if (path.isEmpty())
        return;

    if (filled)
        drawCardHighlight (g, path, colour);
    else
        drawButtonLook (g, path, hovered);
}

// Works on a path the caller has already built; the rectangle has no effect on the result. A
// selected card returns early with the highlight, so hovering does not change it.
void drawCardBackground (juce::Graphics& g, const juce::Path& outline, juce::Rectangle<float> r, bool selected,
                         std::uint32_t colour, bool hovered)
{
    juce::ignoreUnused (r);

    if (outline.isEmpty())
        return;

    if (selected)
    {
        drawCardHighlight (g, outline, colour);
        return;
    }

    drawButtonLook (g, outline, hovered);

    // withAlpha replaces the alpha of the colour, so the zero check must come first: 0x00ff0000
    // would otherwise turn into a visible red tint.
    if (hovered && (colour >> 24) != 0)
    {
        g.setColour (toColour (colour).withAlpha (0.1f));
        g.fillPath (outline);
        g.setColour (toColour (colour).withAlpha (0.55f));
        g.strokePath (outline, juce::PathStrokeType (0.8f));
    }
}

void drawCardTitle (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, bool selected, bool enabled,
                    float fontHeight, std::uint32_t colour)
{
    if (text.isEmpty() || r.isEmpty())
        return;

    const auto& themes = getThemeManager();
    const auto font = makeLabelFontSemiBold (fontHeight);
    const auto area = r.reduced (2.0f, 0.0f);

    // A selected title lies on the card colour and is matched to that. A card that is selected but
    // disabled falls through to the dimmed hint colour in the last branch.
    if (selected && enabled)
    {
        const auto textColour = titleColourOn (colour);

        // Only light text gets a shadow, a black copy at 40 percent one pixel lower. It must be
        // drawn before the title, which then covers it.
        if (colourmath::perceived (textColour) > 0.5f)
        {
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
            drawTextWithFallback (g, text, font, area.translated (0.0f, 1.0f), juce::Justification::centred);
        }

        g.setColour (toColour (textColour));
    }
    else if (enabled)
    {
        // On the theme's button face, which a bright-button theme makes light on a dark theme
        g.setColour (toColour (ensureContrast (themes.getTextColour(), getButtonFaceColour())));
    }
    else
    {
        g.setColour (toColour (themes.getHintTextColour()).withMultipliedAlpha (0.5f));
    }

    drawTextWithFallback (g, text, font, area, juce::Justification::centred);
}

// Draws background and title together. A selected card on a light theme is finished here with
// white text over a shadow; the other cases leave the title to drawCardTitle, with enabled fixed
// to true.
void drawCard (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool selected,
               std::uint32_t colour, float scale, float fontHeight, bool hovered)
{
    const bool light = getThemeManager().isLightTheme();
    // drawCardHighlight applies the same factor again for the lower end of its gradient, so on a
    // light theme the bottom of a selected card has been scaled twice.
    const auto cardColour = (selected && light) ? colourmath::scaled (colour, 0.7692308f) : colour;
    const auto outline = makeCardPath (r, CardStyle::single, scale);

    drawCardBackground (g, outline, r, selected, cardColour, hovered);

    if (selected && light)
    {
        const auto font = makeLabelFontSemiBold (fontHeight);
        const auto area = r.reduced (2.0f, 0.0f);

        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
        drawTextWithFallback (g, text, font, area.translated (0.0f, scale), juce::Justification::centred);
        g.setColour (juce::Colours::white);
        drawTextWithFallback (g, text, font, area, juce::Justification::centred);
        return;
    }

    drawCardTitle (g, text, r, selected, true, fontHeight, cardColour);
}

// Marks selection with accent details on the plain button face rather than with a filled card,
// which is why drawCardBackground gets false for selected in both branches.
void drawSelectableCard (juce::Graphics& g, const juce::Path& outline, juce::Rectangle<float> r, bool selected,
                         std::uint32_t accent, float scale, bool lightTheme, bool hovered)
{
    if (! selected)
    {
        drawCardBackground (g, outline, r, false, accent, hovered);
        return;
    }

    // Hover is passed as false so that its tint and outline do not add to the selection tint and
    // outline drawn below.
    drawCardBackground (g, outline, r, false, accent, false);

    // The same check in drawCardBackground ends only that call, so it is needed again here.
    if (outline.isEmpty())
        return;

    const auto bounds = outline.getBounds();
    const auto accentColour = toColour (accent);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);
        g.setColour (accentColour.withAlpha (lightTheme ? 0.1f : 0.08f));
        g.fillPath (outline);
        g.setColour (accentColour);
        // withTop keeps the bottom edge where it is, which leaves a strip: with the bottom at 40
        // and a scale of 1.5 it runs from 37 to 40. The clip trims its ends to the corners of the
        // card.
        g.fillRect (bounds.withTop (bounds.getBottom() - 2.0f * scale));
    }

    g.setColour (accentColour.withAlpha ((juce::uint8) 0xd9));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

// Draws a row of joined cards. The areas array must hold at least count entries, and so must
// enabledFlags unless it is null, which means that all segments are enabled. An index of -1 for
// selected or hovered matches no segment.
void drawSegmentedControl (juce::Graphics& g, const juce::Rectangle<float>* areas, int count, int selectedIndex,
                           const juce::StringArray& labels, const bool* enabledFlags, std::uint32_t colour,
                           int hoveredIndex, float fontHeight)
{
    if (areas == nullptr)
        return;

    for (int i = 0; i < count; ++i)
    {
        const auto area = areas[i];
        // Only the outer ends of the row are rounded: four segments become first, middle, middle,
        // last; two become first and last.
        const auto style = count == 1
                               ? CardStyle::single
                               : (i == 0 ? CardStyle::first : (i == count - 1 ? CardStyle::last : CardStyle::middle));
        const bool enabled = enabledFlags == nullptr || enabledFlags[i];
        const bool selected = i == selectedIndex && enabled;

        // Hover shows only on an enabled segment that is not the selected one.
        if (i == hoveredIndex && enabled && i != selectedIndex)
            drawCardFrame (g, area, false, colour, style, true);
        else
            drawCardFrame (g, area, selected, colour, style, false);

        if (i > 0)
        {
            const auto top = area.getY() + 2.0f;
            const auto bottom = area.getBottom() - 2.0f;

            // The divider stops 2 pixels short at both ends, so a segment 4 pixels high or less
            // has none.
            if (bottom > top)
            {
                g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
                // The cast drops the fraction, so an edge at 10.7 puts the line at 10 and it stays
                // one crisp pixel wide on an unscaled context.
                g.fillRect (juce::Rectangle<float> ((float) (int) area.getX(), top, 1.0f, bottom - top));
            }
        }

        // StringArray returns an empty string for an index past its end, and drawCardTitle skips
        // empty text, so too few labels leave segments blank.
        drawCardTitle (g, labels[i], area, selected, enabled, fontHeight, colour);
    }
}

void drawTickBox (juce::Graphics& g, juce::Rectangle<float> r, bool ticked, std::uint32_t colour)
{
    drawCardFrame (g, r, ticked, colour, CardStyle::single, false);

    if (! ticked || r.getWidth() <= 0.0f)
        return;

    // The tick is laid out on a grid of 14 units across the width. In a box 28 wide a unit is 2
    // pixels and the tick runs from (6, 14) over (12, 20) to (22, 7). The height plays no part.
    const auto d = r.getWidth() / 14.0f;
    const auto x = r.getX(), y = r.getY();

    juce::Path tick;
    tick.startNewSubPath (x + 3.0f * d, y + 7.0f * d);
    tick.lineTo (x + 6.0f * d, y + 10.0f * d);
    tick.lineTo (x + 11.0f * d, y + 3.5f * d);

    g.setColour (toColour (pickReadableTextColour (colour)));
    g.strokePath (tick, juce::PathStrokeType (1.8f * d, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void fillGlowPill (juce::Graphics& g, juce::Rectangle<float> r, float cornerRadius, float strength)
{
    if (r.isEmpty() || strength <= 0.0f)
        return;

    const auto overlay = toColour (getThemeManager().adaptOverlayColour (0xff000000));
    const auto alpha = juce::jlimit (0.0f, 1.0f, 0.3f * strength);
    constexpr int rings = 3;

    // Three widening layers whose alphas add up to the full alpha over the pill: the glow keeps that strength
    // up to the pill's edge and fades out over the 3 pixels beyond it.
    const auto layerAlpha = 1.0f - std::pow (1.0f - alpha, 1.0f / (float) rings);

    for (int ring = rings; ring >= 1; --ring)
    {
        const auto grow = (float) ring;
        g.setColour (overlay.withAlpha (layerAlpha));
        // At 2.5 pixels outside the pill one layer covers, at 1.5 two, inside all three. The
        // corner radius grows with the ring so that the arcs stay concentric.
        g.fillRoundedRectangle (r.expanded (grow), juce::jmax (0.0f, cornerRadius) + grow);
    }
}

void drawFieldBox (juce::Graphics& g, juce::Rectangle<float> area, bool active, bool hovered,
                   std::uint32_t outlineColour)
{
    // The half pixel inset puts the outline on pixel centres: an area from 10 to 110 gives a box
    // from 10.5 to 109.5. The lower limit of 0 stops tiny areas from giving a negative size.
    const juce::Rectangle<float> box (area.getX() + 0.5f, area.getY() + 0.5f, std::max (area.getWidth() - 1.0f, 0.0f),
                                      std::max (area.getHeight() - 1.0f, 0.0f));
    const auto top = juce::Colour (hovered ? 0xff141420 : 0xff0f0f14);
    const auto bottom = juce::Colour (hovered ? 0xff0f0f18 : 0xff0a0a10);
    g.setGradientFill (juce::ColourGradient (top, box.getX(), box.getY(), bottom, box.getX(), box.getBottom(), false));
    g.fillRoundedRectangle (box, 2.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x10));
    g.fillRect (juce::Rectangle<float> (area.getX() + 2.5f, area.getY() + 0.5f,
                                        std::max (area.getWidth() - 1.0f, 0.0f) - 4.0f, 1.0f));

    if (active)
    {
        // A transparent outline colour stands for the theme's accent. Hovering changes only the
        // fill of an active box, not its outline.
        const auto colour = (outlineColour >> 24) == 0 ? getThemeManager().getAccentColour() : outlineColour;
        g.setColour (juce::Colour (colour));
        g.drawRoundedRectangle (box, 2.0f, 1.5f);
    }
    else
    {
        g.setColour (juce::Colour (hovered ? 0xff3a3a48 : 0xff252530));
        g.drawRoundedRectangle (box, 2.0f, 0.8f);
    }
}

void drawCheckBoxFrame (juce::Graphics& g, juce::Rectangle<float> area, std::uint32_t colour)
{
    const juce::Rectangle<float> box (area.getX() + 0.5f, area.getY() + 0.5f, std::max (area.getWidth() - 1.0f, 0.0f),
                                      std::max (area.getHeight() - 1.0f, 0.0f));
    g.setColour (juce::Colour (0xff07070c));
    g.fillRoundedRectangle (box, 2.0f);
    // The colour's own alpha only decides whether it is used; the outline then gets a fixed 45
    // percent.
    g.setColour ((colour >> 24) != 0 ? juce::Colour (colour).withAlpha ((juce::uint8) 0x73)
                                     : juce::Colour (0xff252530));
    g.drawRoundedRectangle (box, 2.0f, 0.8f);
}

juce::String makeRangeTooltip (const juce::String& description, const juce::String& lowest, const juce::String& highest,
                               const juce::String& footer)
{
    // The parts are joined as they come: an empty footer still leaves its blank line, and any unit
    // must already be in the two values.
    return description + "\n\nLowest:  " + lowest + "\nHighest:  " + highest + "\n\n" + footer;
}

} // namespace velmora::ui
