/*
 * Lays out and paints checkbox, title and slider rows down a running y. The constructor turns the
 * font heights and the scale into row metrics, and each row method uses these both to draw and to
 * advance y. The advance stands outside the measureOnly checks, which is what keeps a measuring
 * pass and a drawing pass in step. Rows must therefore be called in the same order with the same
 * metrics in both passes. The free painters below hold no state and can be called on their own.
 */
#include "ui/tuning/CanvasPanelRows.h"

#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace canvaspanel
{
namespace
{
/** The colour with its red, green and blue bytes multiplied by k (truncated), alpha kept. */
juce::Colour panelRowsScaled (juce::Colour c, float k)
{
    // The product is clamped before the cast, so a k above 1 saturates at 255 instead of wrapping.
    // With k = 0.8333333 a byte of 200 becomes 166.
    const auto byte = [k] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) ((float) v * k)); };
    return juce::Colour (byte (c.getRed()), byte (c.getGreen()), byte (c.getBlue()), c.getAlpha());
}

/** Each of the colour's bytes c replaced by 255 - (255 - c) x k, alpha kept. */
juce::Colour panelRowsLightened (juce::Colour c, float k)
{
    // Works on the distance to white: with k = 0.8695652 a byte of 55 is 200 away, keeps 173.9 of
    // that and becomes 81. A byte of 255 stays as it is.
    const auto byte = [k] (juce::uint8 v)
    { return (juce::uint8) juce::jlimit (0, 255, (int) (255.0f - (255.0f - (float) v) * k)); };
    return juce::Colour (byte (c.getRed()), byte (c.getGreen()), byte (c.getBlue()), c.getAlpha());
}

// Perceived brightness from 0 to 1, as the three weights add up to 1. Green counts most: pure
// green gives about 0.83 and pure blue about 0.26, so against the checkbox's limit of 0.6 a green
// accent gets a dark tick and a blue one a white tick.
float panelRowsBrightness (juce::Colour c)
{
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

const juce::Colour panelRowsGrey (0xFF64748B);
} // namespace

void drawPanelCheckbox (juce::Graphics& g, juce::Rectangle<float> box, bool on, juce::Colour accent, float corner,
                        float s, TickMark tick)
{
    g.setColour (on ? accent : juce::Colour (0xFF334155));
    g.fillRoundedRectangle (box, corner);
    g.setColour (juce::Colour (0x25FFFFFF));
    g.drawRoundedRectangle (box, corner, std::max (0.6f * s, 0.6f));

    if (! on)
        return;

    if (tick == TickMark::glyph)
    {
        // The UI font has no check mark: the symbol fallback draws it
        g.setColour (juce::Colours::white);
        drawTextWithFallback (g, juce::String::charToString ((juce::juce_wchar) 0x2713), makeUiFontSemiBold (9.0f), box,
                              juce::Justification::centred, false);
        return;
    }

    // The width is used for the vertical fractions too, so the tick is in proportion only in a
    // square box. It runs down to the right, then up to the right, with its low point at 0.42,
    // 0.72 of the size.
    const float size = box.getWidth();
    juce::Path path;
    path.startNewSubPath (box.getX() + 0.22f * size, box.getY() + 0.52f * size);
    path.lineTo (box.getX() + 0.42f * size, box.getY() + 0.72f * size);
    path.lineTo (box.getX() + 0.78f * size, box.getY() + 0.30f * size);
    g.setColour (panelRowsBrightness (accent) > 0.6f ? juce::Colour (0xFF0F172A) : juce::Colours::white);
    g.strokePath (path, juce::PathStrokeType (std::max (0.14f * size, 1.6f), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}

void drawPanelSoftShadow (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, int alpha, float radius,
                          float offsetY)
{
    // Three widening layers whose alphas add up to alpha at the shape: drawn directly, nothing to blur
    const auto shifted = area.translated (0.0f, offsetY);
    // Integer division: an alpha of 0x60 (96) gives each layer 32. Values below 3 give 0 and paint
    // no visible shadow.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (alpha / 3)));

    for (int k = 1; k <= 3; ++k)
    {
        // With a radius of 3 the layers grow by 1, 2 and 3 px. The outermost ring is covered by
        // one layer and the shape itself by three, which makes the fade. The corner grows by the
        // same amount so that the layers stay concentric.
        const float grow = radius * (float) k / 3.0f;
        g.fillRoundedRectangle (shifted.expanded (grow), cornerRadius + grow);
    }
}

void drawPanelSliderTrack (juce::Graphics& g, juce::Rectangle<float> track, float fraction, juce::Colour accent,
                           float s)
{
    const float kr = track.getHeight() * 0.5f;
    // A fraction that is NaN or infinite counts as 0. Without this check a NaN could pass through
    // the clamp into the knob's coordinates.
    const float p = juce::jlimit (0.0f, 1.0f, std::isfinite (fraction) ? fraction : 0.0f);
    const float c = track.getY() + kr;
    const float tx = track.getX();
    const float tw = std::max (track.getWidth(), 1.0f);
    const float b = std::max (4.0f * s, 4.0f);

    // The gradient spans twice the bar's height, from c - b to c + b, so the bar shows just its
    // middle half.
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xFF0E1220), 0.0f, c - b, juce::Colour (0xFF1A2030), 0.0f, c + b, false));
    g.fillRoundedRectangle ({ tx, c - b / 2.0f, tw, b }, b / 2.0f);

    // At 0 there is nothing to fill, and the gradient's two end points would coincide. Above 0 the
    // gradient ends at the knob, so the full accent is reached there whatever the fraction.
    if (p > 0.0f)
    {
        g.setGradientFill (
            juce::ColourGradient (panelRowsScaled (accent, 0.8333333f), tx, 0.0f, accent, tx + p * tw, 0.0f, false));
        g.fillRoundedRectangle ({ tx, c - b / 2.0f, p * tw, b }, b / 2.0f);
    }

    // The knob's centre runs over the full track, so the disc sticks out by kr at either end. The
    // caller has to leave that room, as drawPanelSliderRow does.
    const float kx = tx + p * tw;
    const juce::Rectangle<float> knob (kx - kr, c - kr, 2.0f * kr, 2.0f * kr);
    juce::Path disc;
    disc.addEllipse (knob);
    drawPanelSoftShadow (g, knob, kr, 0x60, std::max (3.0f * s, 1.0f), std::max (s, 1.0f));
    g.setGradientFill (juce::ColourGradient (panelRowsLightened (accent, 0.8695652f), 0.0f, knob.getY(),
                                             panelRowsScaled (accent, 0.8333333f), 0.0f, knob.getBottom(), false));
    g.fillPath (disc);
    const float dot = std::max (2.0f * s, 2.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
    g.fillEllipse (kx - dot, c - dot, 2.0f * dot, 2.0f * dot);
}

//==============================================================================
PanelRows::PanelRows (juce::Graphics& graphics, bool measuring, float left, float contentWidth, float top, float scale,
                      juce::Colour accentColour)
    : g (graphics)
    , measureOnly (measuring)
    , x (left)
    , width (contentWidth)
    , y (top)
    , s (scale)
    , accent (accentColour)
    , titleFont (makeUiFontSemiBold (12.0f))
    , rowFont (makeUiFontSemiBold (12.0f))
    , valueFont (makeUiFontSemiBold (11.0f))
    , smallFont (makeUiFont (10.0f))
{
    // The fonts were made at fixed sizes while the paddings and minimum heights follow s. Taking
    // the larger of the two keeps text from being cut off when s is small: a title font 15 high
    // gives 20 at s = 1, and at s = 0.5 still 17.5. These metrics are computed once, so a later
    // change to s or a font does not reach them.
    lineHeight = std::max (5.0f * s + titleFont.getHeight(), 18.0f * s);
    lineGap = 12.0f * s;
    gapAfterLine = 7.0f * s;
    rowHeight = std::max (4.0f * s + rowFont.getHeight(), 16.0f * s);
    boxSize = std::max (0.85f * rowFont.getHeight(), 13.0f * s);
    boxCorner = 2.5f * s;
    boxGap = 9.0f * s;
    subLabelGap = s;
    subLabelHeight = std::max (4.0f * s + smallFont.getHeight(), 14.0f * s);
    knobRadius = std::max (0.6f * smallFont.getHeight(), 7.0f * s);
}

float PanelRows::drawPanelTextLine (const juce::String& text, bool first)
{
    if (! first)
        y += lineGap;

    if (! measureOnly)
    {
        g.setColour (accent);
        g.setFont (titleFont);
        g.drawText (text, juce::Rectangle<float> (x, y, width, lineHeight), juce::Justification::centredLeft, true);
    }

    // The gap after the title is part of the advance, while the gap before it is added by the next
    // title. With s = 1 and a lineHeight of 18, a first title takes 25 and a later one 37.
    y += lineHeight + gapAfterLine;
    return y;
}

float PanelRows::drawPanelToggleRow (const juce::String& label, const juce::String& subLabel, bool on,
                                     juce::Rectangle<float>& rowArea)
{
    const float labelX = x + boxSize + boxGap;
    const float labelW = std::max (width - boxSize - boxGap, 1.0f);

    if (! measureOnly)
    {
        drawPanelCheckbox (g, { x, y + rowHeight / 2.0f - boxSize / 2.0f, boxSize, boxSize }, on, accent, boxCorner, s,
                           TickMark::glyph);
        g.setColour (juce::Colours::white);
        g.setFont (rowFont);
        g.drawText (label, juce::Rectangle<float> (labelX, y, labelW, rowHeight), juce::Justification::centredLeft,
                    true);
    }

    // Taken before y moves on, so the hit area spans the full width of the checkbox line but
    // leaves out the sub-label below it.
    rowArea = { x, y, width, rowHeight };
    y += rowHeight + subLabelGap;

    if (! measureOnly)
    {
        g.setColour (panelRowsGrey);
        g.setFont (smallFont);
        g.drawText (subLabel, juce::Rectangle<float> (labelX, y, labelW, subLabelHeight),
                    juce::Justification::centredLeft, true);
    }

    y += subLabelHeight;
    return y;
}

float PanelRows::drawPanelSliderRow (const juce::String& label, float value, const juce::String& valueText,
                                     const juce::String& leftEnd, const juce::String& rightEnd,
                                     juce::Rectangle<float>& trackArea, juce::Rectangle<float>& knobRange)
{
    if (! measureOnly)
    {
        const juce::Rectangle<float> line (x, y, width, rowHeight);
        g.setColour (juce::Colours::white);
        g.setFont (rowFont);
        g.drawText (label, line, juce::Justification::centredLeft, true);
        g.setFont (valueFont);
        g.drawText (valueText, line, juce::Justification::centredRight, true);
    }

    y += rowHeight + 2.0f * s;
    // With s = 1, k = 7 and y now at 118, the press area covers 116 to 134 and the knob 118 to
    // 132. The label line above ends at 116 and the end labels start at 134, so the press area
    // touches both without overlapping them.
    const float k = knobRadius;
    trackArea = { x, y - 2.0f * s, width, 2.0f * k + 4.0f * s };
    // Inset by the knob's radius so that the disc stays inside the row: a width of 200 with k = 7
    // leaves a span of 186, and at fraction 1 the knob's right edge lands on x + 200. A press has
    // to be mapped to a value over this span, not over the wider trackArea.
    knobRange = { x + k, y, std::max (width - 2.0f * k, 1.0f), 2.0f * k };

    if (! measureOnly)
        drawPanelSliderTrack (g, knobRange, value, accent, s);

    y += 2.0f * k + 2.0f * s;

    if (! measureOnly)
    {
        g.setColour (panelRowsGrey);
        g.setFont (smallFont);
        g.drawText (leftEnd, juce::Rectangle<float> (x, y, width / 2.0f, subLabelHeight),
                    juce::Justification::centredLeft, true);
        g.drawText (rightEnd, juce::Rectangle<float> (x + width / 2.0f, y, width / 2.0f, subLabelHeight),
                    juce::Justification::centredRight, true);
    }

    y += subLabelHeight;
    return y;
}
} // namespace canvaspanel

} // namespace velmora::ui
