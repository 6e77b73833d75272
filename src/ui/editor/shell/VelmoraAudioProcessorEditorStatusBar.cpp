/*
 * Draws the status line as one of two shapes: a hint pill at the left, or a two-line readout card
 * centred on centreX when the glyph is the readout's. setStatus and clearStatus record what is
 * wanted, tick moves the fades one step per timer tick, and paint draws the text still held, so a
 * cleared line stays readable while it fades. Painting also records shownArea, which the timer
 * tests against the mouse to set hoverTarget for the next fade step.
 */
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using StatusBar = VelmoraAudioProcessorEditor::StatusBar;

namespace
{
// JUCE compares the shared pixel data behind the two images, not the pixels, so an identical
// picture in a new image counts as a change.
bool sameImage (const juce::Image& a, const juce::Image& b) { return a == b; }

struct BarColours
{
    juce::Colour text, accent, background;
    bool light = false;
};

/** Text, accent and background of the pill and the card, before the fade. */
BarColours barColours()
{
    const auto& tm = getThemeManager();
    const auto& theme = tm.getCurrentTheme();
    BarColours c;
    c.light = tm.isLightTheme();
    c.text = juce::Colour (c.light ? 0xFF243130 : 0xFFE2E8F0);

    auto accent = juce::Colour (theme.accent);
    const float r = accent.getFloatRed(), g = accent.getFloatGreen(), b = accent.getFloatBlue();

    // Weighted brightness from 0 to 1; accents under 0.45 move about 47% of the way to white. Pure
    // blue gives sqrt(0.068) = 0.26, so its channels 0, 0, 255 become 121, 121, 255, while pure
    // red gives 0.49 and stays.
    if (std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) < 0.45f)
    {
        const auto lift = [] (juce::uint8 v)
        { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - v) * 0.5263158f); };
        accent =
            juce::Colour (lift (accent.getRed()), lift (accent.getGreen()), lift (accent.getBlue()), accent.getAlpha());
    }

    c.accent = juce::Colour (tm.darkenForLightTheme (accent.getARGB()));

    if (c.light)
        c.background = juce::Colour (theme.hasBrightButton() ? theme.getButtonOrDefaultColour() : 0xFFF3F5F8)
                           .withAlpha ((juce::uint8) 245);
    else
        c.background = juce::Colour (0xD9000000);

    return c;
}

// Painted from back to front: glow, fill, outline. Each takes the fade e, so they fade together,
// and the half-pixel inset keeps the 1 px outline inside r.
void paintCardBase (juce::Graphics& g, juce::Rectangle<float> r, float e, const BarColours& c)
{
    fillGlowPill (g, r, 4.0f, e);
    g.setColour (c.background.withMultipliedAlpha (e));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (juce::Colour (getThemeManager().getFieldColour()).withMultipliedAlpha (e));
    g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);
}

// Polynomial hash over the characters: "Ab" gives 65 * 101 + 98 = 6663 and an empty string 0. Long
// strings wrap round, which is well defined for unsigned values.
std::uint64_t stringHash (const juce::String& s) noexcept
{
    std::uint64_t h = 0;

    for (auto p = s.getCharPointer(); ! p.isEmpty();)
        h = h * 101u + (std::uint64_t) p.getAndAdvance();

    return h;
}

std::uint64_t signExtended (int v) noexcept { return (std::uint64_t) (std::int64_t) v; }

int roundToInt32 (float v) noexcept
{
    // Casting NaN or an out-of-range float to int is undefined in C++, hence this test and the
    // clamp below. The clamp works in double because a float cannot hold 2147483647 exactly.
    if (! std::isfinite (v))
        return 0;

    return (int) juce::jlimit (-2147483648.0, 2147483647.0, (double) std::round (v));
}
} // namespace

//==============================================================================
void StatusBar::setStatus (const juce::String& newGlyph, const juce::String& newText, const juce::Image& newIcon)
{
    // Recorded before the early return: a line that comes back while fading out matches what is
    // still shown, and only the renewed request makes tick raise its opacity again.
    requestedGlyph = newGlyph;
    requestedText = newText;
    requestedIcon = newIcon;

    if (glyph == newGlyph && text == newText && sameImage (icon, newIcon))
        return;

    glyph = newGlyph;
    text = newText;
    icon = newIcon;
    opacity = 1.0f;
    repaint();
}

// Drops the request only; the shown glyph, text and icon stay for tick to fade out.
void StatusBar::clearStatus()
{
    requestedGlyph = {};
    requestedText = {};
    requestedIcon = {};
}

void StatusBar::tick()
{
    const float target = hoverTarget ? 1.0f : 0.0f;

    if (std::abs (hoverLevel - target) > 0.001f)
    {
        // Covers a quarter of the remaining distance per tick (0, 0.25, 0.44, ...). The snap below
        // ends the approach, and with it the repaints.
        hoverLevel += (target - hoverLevel) * 0.25f;

        if (std::abs (hoverLevel - target) <= 0.001f)
            hoverLevel = target;

        repaint();
    }

    // New text starts at full opacity in setStatus, so this rise serves a line requested again in
    // mid-fade.
    if (requestedText.isNotEmpty() && opacity < 1.0f)
    {
        opacity = std::min (1.0f, opacity + 0.1f);
        repaint();
    }
    else if (requestedText.isEmpty() && opacity > 0.0f)
    {
        // A full fade takes 17 ticks, as 16 steps of 0.06 reach only 0.96.
        opacity -= 0.06f;

        if (opacity <= 0.0f)
        {
            opacity = 0.0f;
            // With the text gone, the same line set again counts as new and appears at full
            // opacity at once.
            glyph = {};
            text = {};
        }

        repaint();
    }
}

float StatusBar::getEffectiveOpacity() const noexcept
{
    // The readout rests at half strength and reaches full strength under the mouse: opacity 0.8 at
    // hover level 0.5 gives 0.8 * 0.75 = 0.6.
    return glyph == readoutGlyph() ? opacity * (0.5f + 0.5f * hoverLevel) : opacity;
}

std::uint64_t StatusBar::getContentHash() const
{
    std::uint64_t h = 0x14650FB0739D0383ull;
    // Opacity counts in thousandths and the centre in whole pixels, so smaller changes leave the
    // hash alone. The icon counts by its height, 0 for none.
    const std::uint64_t values[] = { stringHash (text), stringHash (glyph),
                                     signExtended (roundToInt32 (getEffectiveOpacity() * 1000.0f)),
                                     signExtended (roundToInt32 (centreX)),
                                     icon.isValid() ? (std::uint64_t) icon.getHeight() : 0u };

    for (auto v : values)
        h = (h ^ v) * 0x100000001B3ull;

    // Setting the lowest bit means the result is never 0.
    return h | 1u;
}

//==============================================================================
void StatusBar::paint (juce::Graphics& g)
{
    ++paintCount;

    if (text.isEmpty() || opacity <= 0.0f)
    {
        // An empty area stops the timer from seeing a hover on a card that is not drawn, and the
        // zero width lets the next readout start at its own size.
        shownArea = {};
        cardWidth = 0.0f;
        return;
    }

    const float e = getEffectiveOpacity();

    if (glyph == readoutGlyph())
        paintReadout (g, e);
    else
        paintHint (g, e);
}

void StatusBar::paintReadout (juce::Graphics& g, float e)
{
    juce::StringArray mainParts, keyParts;

    // "Cmaj7 | C E G | Key C" puts "Cmaj7   C E G" on the upper line and "Key C" on the lower one.
    // The test for "Key" is case-sensitive.
    for (auto part : juce::StringArray::fromTokens (text, "|", {}))
    {
        part = part.trim();

        if (part.isNotEmpty())
            (part.startsWith ("Key") ? keyParts : mainParts).add (part);
    }

    auto mainLine = mainParts.joinIntoString ("   ");
    const auto keyLine = keyParts.joinIntoString ("   ");

    if (mainLine.isEmpty())
        mainLine = juce::String::charToString ((juce::juce_wchar) 0x2014);

    const auto mainFont = makeUiFontSemiBold (11.5f);
    const auto keyFont = makeUiFont (10.5f);
    const float barWidth = (float) getWidth(), barHeight = (float) getHeight();
    const float cardHeight = 2.0f * 3.0f + 2.0f * 16.0f;
    // The card only grows while readouts follow one another, so changing chords do not make its
    // edges jump. A hint or an empty paint resets it.
    cardWidth = std::max (
        24.0f + std::max (getTextWidthWithFallback (mainFont, mainLine), getTextWidthWithFallback (keyFont, keyLine)),
        cardWidth);
    const float c = std::min (cardWidth, barWidth);
    // centreX is in the bar's own coordinates. A negative or non-finite value falls back to the
    // bar's middle, and the clamp keeps the card inside: centre 280 with a 120 px card in a 300 px
    // bar gives x = 180, not 220.
    const float middle = centreX >= 0.0f && std::isfinite (centreX) ? centreX : barWidth / 2.0f;
    const float x = juce::jlimit (0.0f, std::max (0.0f, barWidth - c), middle - c / 2.0f);
    const float y = barHeight - cardHeight - 3.0f;
    shownArea = { x, y, c, cardHeight };

    const auto colours = barColours();
    paintCardBase (g, shownArea, e, colours);

    const float lineWidth = std::max (c - 16.0f, 0.0f);
    g.setColour (colours.text.withMultipliedAlpha (e));
    drawTextWithFallback (g, mainLine, mainFont, { x + 8.0f, y + 3.0f, lineWidth, 16.0f }, juce::Justification::centred,
                          true);
    g.setColour (colours.accent.withMultipliedAlpha (0.9f * e));
    drawTextWithFallback (g, keyLine, keyFont, { x + 8.0f, y + 19.0f, lineWidth, 16.0f }, juce::Justification::centred,
                          true);
}

void StatusBar::paintHint (juce::Graphics& g, float e)
{
    cardWidth = 0.0f;
    const float barWidth = (float) getWidth(), barHeight = (float) getHeight();
    // The hint uses the bottom 22 px. In the 42 px bar that placeStatusBar sets, t is 20, and the
    // space above is there for the taller readout card.
    const float r = std::min (22.0f, barHeight);
    const float t = barHeight - r;
    const bool hasIcon = icon.isValid();
    float width = 8.0f + (hasIcon ? 16.0f + 10.0f : 0.0f);

    const auto plainFont = makeUiFont (11.0f);
    const auto titleFont = makeUiFontBold (11.5f);
    // The search starts at the second character, so a title has at least one. "Draw | Click |
    // Drag" gives the title "Draw:" and the pieces "Click" and "Drag"; text without a bar is drawn
    // as one plain run.
    const int bar = text.indexOfChar (1, '|');
    juce::String title;
    juce::StringArray pieces;
    float titleBox = 0.0f, separatorWidth = 0.0f;
    const juce::String separator ("  |  ");

    if (bar < 0)
    {
        width += getTextWidthWithFallback (plainFont, text);
        fittedParts = 0;
    }
    else
    {
        title = text.substring (0, bar).trimEnd() + ":";
        titleBox = getTextWidthWithFallback (titleFont, title) + 7.0f;
        width += titleBox;
        pieces = juce::StringArray::fromTokens (text.substring (bar + 1).trimStart(), "|", {});
        separatorWidth = getTextWidthWithFallback (plainFont, separator);

        const float available = barWidth - width - 12.0f;
        float sum = 0.0f;
        fittedParts = 0;

        for (int i = 0; i < pieces.size(); ++i)
        {
            const float next =
                sum + getTextWidthWithFallback (plainFont, pieces[i].trim()) + (i > 0 ? separatorWidth : 0.0f);

            // Pieces are kept whole, and the first that does not fit ends the row even if a later
            // one is shorter. With 200 px free, a 15 px separator and pieces of 90, 80 and 60, the
            // sums are 90, 185 and 260, so two are drawn.
            if (next > available)
                break;

            sum = next;
            ++fittedParts;
        }

        width += sum;
    }

    const float pillWidth = std::min (12.0f + width, barWidth);
    shownArea = { 0.0f, t + 1.0f, pillWidth, std::max (r - 4.0f, 0.0f) };

    const auto colours = barColours();
    paintCardBase (g, shownArea, e, colours);

    float x = 4.0f;

    if (hasIcon)
    {
        const juce::Rectangle<float> slot (4.0f + 6.0f, t + (r - 16.0f) / 2.0f, 16.0f, 16.0f);

        // In a light theme the icon serves as a mask filled with the text colour; otherwise it
        // keeps its own colours and takes only the fade.
        if (colours.light)
        {
            g.setColour (colours.text.withMultipliedAlpha (e));
            g.drawImage (icon, slot, juce::RectanglePlacement::centred, true);
        }
        else
        {
            g.setOpacity (e);
            g.drawImage (icon, slot, juce::RectanglePlacement::centred, false);
        }

        x += 16.0f + 10.0f;
    }
    else
    {
        x += 8.0f;
    }

    // x is captured by reference, so each box starts where the previous item ended; advance x only
    // after drawing.
    const auto row = [&] (float boxWidth) { return juce::Rectangle<float> (x, t, boxWidth, r); };

    if (bar < 0)
    {
        g.setColour (colours.text.withMultipliedAlpha (e));
        drawTextWithFallback (g, text, plainFont, row (std::max (barWidth - x, 0.0f)), juce::Justification::centredLeft,
                              true);
        return;
    }

    g.setColour (colours.accent.withMultipliedAlpha (e));
    drawTextWithFallback (g, title, titleFont, row (titleBox), juce::Justification::centredLeft, false);
    x += titleBox;

    for (int i = 0; i < fittedParts; ++i)
    {
        if (i > 0)
        {
            g.setColour (colours.accent.withMultipliedAlpha (0.9f * e));
            drawTextWithFallback (g, separator, plainFont, row (separatorWidth), juce::Justification::centredLeft,
                                  false);
            x += separatorWidth;
        }

        const auto piece = pieces[i].trim();
        const float pieceWidth = getTextWidthWithFallback (plainFont, piece);
        g.setColour (colours.text.withMultipliedAlpha (e));
        // The box has 2 px to spare, but x advances by the measured width alone, which keeps the
        // row in step with the sum that sized the pill.
        drawTextWithFallback (g, piece, plainFont, row (pieceWidth + 2.0f), juce::Justification::centredLeft, false);
        x += pieceWidth;
    }
}

} // namespace velmora::ui
