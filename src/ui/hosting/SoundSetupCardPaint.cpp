// The set-up card's drawing: the dimmed window, the card with its cut corner and accent band, the section headings,
// the bend and route tiles, the advice and instruction texts, and the buttons.

#include "ui/hosting/SoundSetupCard.h"

#include "ui/hosting/SoundSetupCardTexts.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace soundsetup;

namespace
{
// Has to equal the scale in updateLayout, because the offsets here are added to rectangles made
// there.
float cardUiScale() { return 1.0f; } // the card shows over the editor, inside its transform

juce::Colour colour (std::uint32_t argb) { return juce::Colour (argb); }

// The drawing half of wrappedHeight: the same wrap mode, minimum width and font give the same line
// breaks. The area is stretched to the text's height when it is lower, so a longer text runs on
// below it.
void drawWrapped (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                  juce::Colour textColour)
{
    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (text, font, textColour);
    juce::TextLayout laidOut;
    laidOut.createLayout (attributed, std::max (1.0f, area.getWidth()));
    laidOut.draw (g, area.withHeight (std::max (area.getHeight(), laidOut.getHeight())));
}

// Draws the heading and, in the space left on its right, a thin rule up to the end of the width.
void drawHeading (juce::Graphics& g, const juce::String& text, float x, float top, float width)
{
    auto& themes = getThemeManager();
    const float s = cardUiScale();
    const auto line = juce::Rectangle<float> (x, top + 12.0f * s, width, 14.0f * s);
    const auto font = makeUiFontSemiBold (12.5f);
    g.setFont (font);
    g.setColour (colour (themes.getAccentColour()));
    g.drawText (text, line, juce::Justification::centredLeft, false);

    // Adds 1.2 per character to the measured width before the gap of 10: for "SOUND" that is 6 +
    // 10, so the rule starts 16 past the measured text.
    const float textWidth = getTextWidthWithFallback (font, text) + 1.2f * s * (float) text.length();
    const float from = line.getX() + textWidth + 10.0f * s;

    // A heading that fills the width gets no rule, which would otherwise have a negative length.
    if (from < line.getRight())
    {
        g.setColour (colour (themes.getRaisedColour()).withAlpha (themes.isLightTheme() ? 0.8f : 0.6f));
        // The rounded y puts the rule, 1 high, on a whole row instead of smearing it over two.
        g.fillRect (juce::Rectangle<float> (from, std::round (line.getCentreY()), line.getRight() - from, 1.0f));
    }
}

/** One bend stroke: flat at a to 38 % of the span, an S-curve to b at 70 %, flat to the end. */
void drawBendStroke (juce::Graphics& g, float left, float right, float a, float b, juce::Colour strokeColour)
{
    const float span = right - left;
    juce::Path path;
    path.startNewSubPath (left, a);
    path.lineTo (left + 0.38f * span, a);
    // Both control points lie at 54 %, halfway between 38 % and 70 %, each at the height of its
    // own end. The curve therefore leaves and arrives level and meets the flat parts without a
    // corner.
    path.cubicTo (left + 0.54f * span, a, left + 0.54f * span, b, left + 0.70f * span, b);
    path.lineTo (right, b);
    g.setColour (strokeColour);
    g.strokePath (
        path, juce::PathStrokeType (4.0f * cardUiScale(), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// Paints from back to front and takes its positions from layout, so updateLayout has to run first,
// as paint sees to.
void SoundSetupCard::paintCard (juce::Graphics& g) const
{
    auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();
    const float s = cardUiScale();
    const auto& l = layout;
    const auto shaded = colour (themes.getCurrentTheme().getShadedBackground());

    // Dims the whole component, not just the card's surroundings; the card is then painted over
    // it.
    g.fillAll (juce::Colours::black.withAlpha (0.45f));

    juce::Path outline;
    const auto c = l.card;
    outline.startNewSubPath (c.getX(), c.getY());
    outline.lineTo (c.getRight() - 12.0f * s, c.getY());
    outline.lineTo (c.getRight(), c.getY() + 12.0f * s);
    outline.lineTo (c.getRight(), c.getBottom());
    outline.lineTo (c.getX(), c.getBottom());
    outline.closeSubPath();

    // The shadow is the card's own outline moved down by 3 (light theme) or 6 (dark), and must
    // come before the fill that covers its upper part.
    g.setColour (juce::Colours::black.withAlpha (light ? 0.16f : 0.4f));
    g.fillPath (outline, juce::AffineTransform::translation (0.0f, (light ? 3.0f : 6.0f) * s));
    g.setColour (light ? juce::Colours::white.interpolatedWith (shaded, 0.12f) : shaded);
    g.fillPath (outline);

    {
        // The clip makes the band follow the cut corner: at its lower edge, 3 down, it ends 9
        // short of the card's right side. The saved state drops the clip again, which would
        // otherwise cut the outer half of the border.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (outline);
        g.setColour (colour (themes.getAccentColour()));
        g.fillRect (c.withHeight (3.0f * s));
    }

    auto raised = colour (themes.getRaisedColour());
    // On a light theme the border takes two thirds of the raised colour's brightness, so 0.9
    // becomes 0.6 and stands out from the nearly white card.
    g.setColour (light ? raised.withMultipliedBrightness (2.0f / 3.0f) : raised);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    // Header: the title and the close box
    const float x = c.getX() + margin * s, inner = innerWidth * s;
    g.setFont (makeUiFontSemiBold (18.75f));
    g.setColour (colour (themes.getTextColour()));
    // The title gives up 20 on the right, which leaves 4 between it and the close box of 16.
    g.drawText ("Set up your sound", juce::Rectangle<float> (x, c.getY() + 17.0f * s, inner - 20.0f * s, 22.0f * s),
                juce::Justification::centredLeft, true);

    // The cross spans 8 in a box of 16, so a click up to 4 beside its strokes still closes the
    // card.
    const auto centre = l.closeBox.getCentre();
    const float arm = 4.0f * s;
    g.setColour (colour (themes.getSecondaryTextColour()));
    g.drawLine (centre.x - arm, centre.y - arm, centre.x + arm, centre.y + arm, 1.4f * s);
    g.drawLine (centre.x - arm, centre.y + arm, centre.x + arm, centre.y - arm, 1.4f * s);

    drawHeading (g, "HOW BENDS REACH YOUR SYNTH", x, l.headingY[0], inner);

    for (int tile = 0; tile < 2; ++tile)
        paintBendTile (g, tile);

    // The advice with its dot
    g.setColour (colour (light ? 0xffd18a00 : 0xfffbbf24));
    // The dot is centred 6 below the advice's top, beside its first line; it ends at x + 6 and the
    // text starts at x + 14.
    g.fillEllipse (x + 1.0f * s, l.advice.getY() + 6.0f * s - 2.5f * s, 5.0f * s, 5.0f * s);
    drawWrapped (g, getBendAdvice(), adviceFont(), l.advice, colour (themes.getSecondaryTextColour()));

    drawHeading (g, "SOUND", x, l.headingY[1], inner);

    for (int tile = 0; tile < 3; ++tile)
        paintRouteTile (g, tile);

    if (! l.instruction.isEmpty())
        drawWrapped (g, getInstruction(), instructionFont(), l.instruction, colour (themes.getSecondaryTextColour()));

    paintButtons (g);
}

// Works down the tile by slicing strips off the top of inside, so the order of the slices is the
// order on screen. Padding, strokes, title and gaps take 83 of the fixed 128 in updateLayout,
// which leaves 45, or three text rows of 15; more rows would need a larger figure there.
void SoundSetupCard::paintBendTile (juce::Graphics& g, int tile) const
{
    auto& themes = getThemeManager();
    const float s = cardUiScale();
    const auto area = layout.bendTiles[tile];
    // The hover ids 0 and 1 are the tile indices themselves, so no offset is needed here.
    const bool selected = tile == getBendMode(), hovered = hoverId == tile;
    const auto outline = makeCardPath (area, CardStyle::single, s);
    drawSelectableCard (g, outline, area, selected, themes.getAccentColour(), s, themes.isLightTheme(), hovered);

    auto inside = area.reduced (10.0f * s);
    const auto band = inside.removeFromTop (32.0f * s);
    const auto note = colour (themes.getCurrentTheme().note).withMultipliedAlpha (selected ? 1.0f : 0.45f);
    // Heights are counted down from e in steps of k. The lowest stroke ends at 2.5 + 3 x 9.5 = 31
    // of the band's 32.
    const float e = band.getY() + 2.5f * s, k = 9.5f * s;
    const float left = band.getX() + 2.0f * s, right = band.getRight() - 2.0f * s;

    // MPE shows three notes going their own ways: one rises by k, one stays level, one falls by
    // 0.8 k. The pitch wheel shows two notes that both rise by exactly k, since one wheel bends
    // them together.
    if (tile == 0)
    {
        drawBendStroke (g, left, right, e + k, e, note);
        drawBendStroke (g, left, right, e + 1.6f * k, e + 1.6f * k, note.withMultipliedAlpha (0.85f));
        drawBendStroke (g, left, right, e + 2.2f * k, e + 3.0f * k, note.withMultipliedAlpha (0.95f));
    }
    else
    {
        drawBendStroke (g, left, right, e + 1.1f * k, e + 0.1f * k, note);
        drawBendStroke (g, left, right, e + 2.6f * k, e + 1.6f * k, note.withMultipliedAlpha (0.85f));
    }

    inside.removeFromTop (6.0f * s);
    const auto text = colour (themes.getTextColour());
    const auto secondary = colour (themes.getSecondaryTextColour());
    g.setFont (makeUiFontSemiBold (15.625f));
    g.setColour (selected ? text : text.withAlpha (0.8f));
    g.drawText (bendTiles[tile].title, inside.removeFromTop (16.0f * s), juce::Justification::centredLeft, true);
    inside.removeFromTop (4.0f * s);

    g.setFont (makeUiFont (13.75f));

    // Each row has a dot 4 wide and its text 10 in; a text too wide for its single line is
    // squeezed to 85 % at most.
    for (const auto* line : bendTiles[tile].lines)
    {
        auto row = inside.removeFromTop (15.0f * s);
        g.setColour (selected ? colour (themes.getAccentColour()) : secondary.withAlpha (0.7f));
        g.fillEllipse (row.getX(), row.getCentreY() - 2.0f * s, 4.0f * s, 4.0f * s);
        g.setColour (selected ? text.withAlpha (0.85f) : secondary);
        g.drawFittedText (line, row.withTrimmedLeft (10.0f * s).toNearestInt(), juce::Justification::centredLeft, 1,
                          0.85f);
    }

    inside.removeFromTop (std::min (5.0f * s, inside.getHeight()));
    // Must use the width that updateLayout measured the examples with; a narrower one could add
    // lines and push the text out of the tile.
    drawWrapped (g, bendTiles[tile].examples, exampleFont(), inside.withWidth (exampleWrap * s),
                 colour (themes.getHintTextColour()));
}

// The title and subtitle share the 38 that the padding leaves of the tile's 50: 17 for the title,
// 21 for up to two subtitle lines.
void SoundSetupCard::paintRouteTile (juce::Graphics& g, int tile) const
{
    static constexpr const char* titles[] = { "Hosted instrument", "MIDI out", "MIDI FX" };
    static constexpr CardStyle styles[] = { CardStyle::first, CardStyle::middle, CardStyle::last };
    auto& themes = getThemeManager();
    const float s = cardUiScale();
    const auto area = layout.routeTiles[tile];
    // Route tiles carry the hover ids 2 to 4, so tile 1 is lit by id 3.
    const bool selected = tile == selectedRoute, hovered = hoverId == tile + 2;
    drawSelectableCard (g, makeCardPath (area, styles[tile], s), area, selected, themes.getAccentColour(), s,
                        themes.isLightTheme(), hovered);

    // Built on each call, unlike the static titles, because the "MIDI out" text depends on
    // isStandalone.
    const juce::String subtitles[] = { "a synth inside Velmora",
                                       isStandalone ? "to a MIDI port or another app" : "to a synth on another track",
                                       "on a synth's own track" };
    auto inside = area.reduced (8.0f * s, 6.0f * s);
    const auto text = colour (themes.getTextColour());
    g.setFont (makeUiFontSemiBold (15.0f));
    g.setColour (selected ? text : text.withAlpha (0.8f));
    g.drawFittedText (titles[tile], inside.removeFromTop (std::min (17.0f * s, inside.getHeight())).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.8f);
    g.setFont (makeUiFont (13.125f));
    g.setColour (colour (themes.getSecondaryTextColour()));
    g.drawFittedText (subtitles[tile], inside.toNearestInt(), juce::Justification::topLeft, 2);
}

void SoundSetupCard::paintButtons (juce::Graphics& g) const
{
    auto& themes = getThemeManager();
    const float s = cardUiScale();
    // The main button has no hover id, so its highlight comes from the mouse position at the
    // moment of painting.
    drawCard (g, layout.mainButton, getMainButtonText(), true, themes.getAccentColour(), s, 15.0f,
              layout.mainButton.contains (getMouseXYRelative().toFloat()));

    g.setFont (makeUiFontSemiBold (14.375f));
    g.setColour (colour (hoverId == 9 ? themes.getTextColour() : themes.getSecondaryTextColour()));
    g.drawText ("NOT NOW", layout.notNow, juce::Justification::centredLeft, false);

    // The rectangle is filled only for the "MIDI out" route, so this one test keeps the button off
    // the other two.
    if (! layout.dawGuides.isEmpty())
        drawCard (g, layout.dawGuides, "DAW GUIDES", false, themes.getAccentColour(), s, 14.375f, hoverId == 10);
}

} // namespace velmora::ui
