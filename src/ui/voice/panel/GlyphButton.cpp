/*
 * Draws a button whose face is a vector glyph picked by an integer kind, so it needs no font or
 * image. The setter stores the kind and asks for a repaint; painting reads it back and lays the
 * shape out in fractions of the current size, so glyphs follow a resize. Two kinds finish early,
 * and the rest share a speaker body.
 */
#include "ui/voice/panel/GlyphButton.h"

#include "ui/widgets/DrawingHelpers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void GlyphButton::setGlyph (int kind)
{
    if (kind == glyph)
        return;

    glyph = kind;
    repaint();
}

void GlyphButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    drawFieldBox (g, { 0.0f, 0.0f, w, h }, false, highlighted || down);

    // The margins mirror each other, which centres the glyph box: at width 40 it runs from 12 to
    // 28.
    const float x0 = 0.3f * w, y0 = 0.28f * h;
    const float gw = std::max (0.4f * w, 0.0f), gh = std::max (0.44f * h, 0.0f);
    const float cy = y0 + gh * 0.5f;

    // The button's own colour, else its look-and-feel's: never a parent's
    const auto colour = isColourSpecified (juce::TextButton::textColourOffId)
                            ? findColour (juce::TextButton::textColourOffId)
                            : getLookAndFeel().findColour (juce::TextButton::textColourOffId);
    g.setColour (colour);

    if (glyph == play)
    {
        juce::Path triangle;
        triangle.addTriangle (x0, y0, x0, y0 + gh, x0 + gw, cy);
        g.fillPath (triangle);
        return;
    }

    if (glyph == pauseBars)
    {
        g.fillRect (juce::Rectangle<float> (x0, y0, 0.34f * gw, gh));
        g.fillRect (juce::Rectangle<float> (x0 + gw - 0.34f * gw, y0, 0.34f * gw, gh));
        return;
    }

    // Any kind not handled above gets this body, so an unknown value ends up as the slashed
    // speaker.
    juce::Path body;
    body.addRectangle (x0, cy - 0.2f * gh, 0.21f * gw, 0.4f * gh);
    body.startNewSubPath (x0 + 0.21f * gw, cy);
    body.lineTo (x0 + 0.51f * gw, y0);
    body.lineTo (x0 + 0.51f * gw, y0 + gh);
    body.closeSubPath();
    g.fillPath (body);

    const float wx = x0 + 0.57f * gw;

    if (glyph == speaker)
    {
        for (const float radius : { 0.15f * gw, 0.30f * gw })
        {
            juce::Path wave;
            // JUCE measures arc angles clockwise from twelve o'clock; 0.7 to 2.44 centres on 1.57,
            // so the waves open rightwards.
            wave.addCentredArc (wx, cy, radius, radius, 0.0f, 0.7f, 2.44f, true);
            g.strokePath (wave, juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        return;
    }

    g.drawLine (wx, cy - 0.24f * gh, wx + 0.26f * gw, cy + 0.24f * gh, 1.4f);
}

} // namespace velmora::ui
