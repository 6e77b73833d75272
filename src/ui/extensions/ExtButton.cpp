/*
 * Paints the push button of an extension panel and the small line icons that go on it. A plain
 * button leaves its face and label to GlowButton; with an icon or the quiet look the base label is
 * blanked, and paint draws icon and text itself, centred as one group. The public fields icon and
 * quiet steer both paths, so they have to be set before setText, which reads them to decide
 * whether the base label is filled.
 */
#include "ui/extensions/ExtButton.h"

#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

ExtButton::ExtButton()
    : GlowButton (juce::String())
{
}

ExtButton::~ExtButton() = default;

void ExtButton::setText (const juce::String& newText)
{
    // The text is kept even while the base label is blank, because paint draws from it. An icon
    // set afterwards would show the text twice, once from the base label and once from paint,
    // until setText is called again.
    text = newText;
    setButtonText (icon.isEmpty() && ! quiet ? text : juce::String());
}

void ExtButton::mouseEnter (const juce::MouseEvent& e)
{
    GlowButton::mouseEnter (e);
    // The text colour in paint depends on isMouseOver, so entering and leaving both need a redraw.
    repaint();
}

void ExtButton::mouseExit (const juce::MouseEvent& e)
{
    GlowButton::mouseExit (e);
    repaint();
}

void ExtButton::paint (juce::Graphics& g)
{
    if (! quiet)
        GlowButton::paint (g);

    // GlowButton has already drawn the label of a plain button, so going on would draw it a second
    // time.
    if (icon.isEmpty() && ! quiet)
        return;

    const auto font = primary ? makeUiFontSemiBold (12.5f) : makeUiFont (quiet ? 11.5f : 12.5f);
    const auto colour =
        isMouseOver() || primary ? juce::Colours::white : juce::Colour (quiet ? 0xff94a3b8u : 0xffcbd5e1u);
    // The slot holds the 12 px icon and a 6 px gap before the text.
    const float iconSlot = icon.isNotEmpty() ? 18.0f : 0.0f;
    const float width = (float) getWidth();
    // In a very narrow button this limit turns negative, hence the clamps to 0 below. Example: 100
    // px wide with an icon and 40 px of text gives left = (100 - 18 - 40) / 2 = 21, so the icon
    // starts at 21 and the text at 39.
    const float textWidth = juce::jmin (width - iconSlot - 8.0f, font.getStringWidthFloat (text));
    const float left = (width - iconSlot - juce::jmax (0.0f, textWidth)) * 0.5f;

    if (icon.isNotEmpty())
        drawExtIcon (g, icon, { left, (float) getHeight() * 0.5f - 6.0f, 12.0f, 12.0f }, colour);

    g.setFont (font);
    g.setColour (colour);
    // The 2 extra pixels absorb the rounding to whole pixels; text that is still too wide is
    // squeezed to no less than 0.8 of its width before it is cut.
    g.drawFittedText (
        text,
        juce::Rectangle<float> (left + iconSlot, 0.0f, juce::jmax (0.0f, textWidth) + 2.0f, (float) getHeight())
            .toNearestInt(),
        juce::Justification::centredLeft, 1, 0.8f);
}

bool isKnownIcon (const juce::String& name)
{
    // These names must match the branches of drawExtIcon: a name added only here would pass the
    // check and leave an empty slot before the button's text.
    static const char* const names[] = { "dice",  "undo",  "redo", "play",  "plus",
                                         "minus", "clear", "copy", "paste", "star" };

    return std::any_of (std::begin (names), std::end (names), [&name] (const char* n) { return name == n; });
}

void drawExtIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area, juce::Colour colour)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto at = [&] (float fx, float fy) { return juce::Point<float> (x + fx * w, y + fy * h); };
    const juce::PathStrokeType stroke (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (colour);

    const auto outline = [&g] (float rx, float ry, float rw, float rh, float thickness)
    { g.drawRect (juce::Rectangle<float> (rx, ry, juce::jmax (0.0f, rw), juce::jmax (0.0f, rh)), thickness); };
    const auto triangle = [&g] (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
    {
        juce::Path path;
        path.addTriangle (a, b, c);
        g.fillPath (path);
    };

    if (name == "dice")
    {
        outline (x + 1.0f, y + 1.0f, w - 2.0f, h - 2.0f, 1.3f);

        for (const float f : { 0.3f, 0.5f, 0.7f })
            g.fillEllipse (juce::Rectangle<float> (2.4f, 2.4f).withCentre (at (f, f)));
    }
    else if (name == "undo" || name == "redo")
    {
        const bool redo = name == "redo";
        // Redo is the undo arrow mirrored left to right: x 0.22 becomes 0.78 while y stays.
        const auto p = [&] (float a, float b) { return at (redo ? 1.0f - a : a, b); };
        juce::Path path;
        path.startNewSubPath (p (0.22f, 0.38f));
        path.lineTo (p (0.62f, 0.38f));
        path.quadraticTo (p (0.92f, 0.38f), p (0.92f, 0.64f));
        path.quadraticTo (p (0.92f, 0.9f), p (0.62f, 0.9f));
        path.lineTo (p (0.4f, 0.9f));
        g.strokePath (path, stroke);
        triangle (p (0.04f, 0.38f), p (0.3f, 0.14f), p (0.3f, 0.62f));
    }
    else if (name == "play")
    {
        triangle (at (0.25f, 0.15f), at (0.25f, 0.85f), at (0.85f, 0.5f));
    }
    else if (name == "minus" || name == "plus")
    {
        g.fillRect (juce::Rectangle<float> (x + 1.0f, y + 0.5f * h - 0.7f, w - 2.0f, 1.4f));

        if (name == "plus")
            g.fillRect (juce::Rectangle<float> (x + 0.5f * w - 0.7f, y + 1.0f, 1.4f, h - 2.0f));
    }
    else if (name == "clear")
    {
        // Square caps carry the strokes half a line width, 0.7 px, past their end points.
        const juce::PathStrokeType square (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::square);
        juce::Path path;
        path.startNewSubPath (x + 2.0f, y + 2.0f);
        path.lineTo (x + w - 2.0f, y + h - 2.0f);
        path.startNewSubPath (x + w - 2.0f, y + 2.0f);
        path.lineTo (x + 2.0f, y + h - 2.0f);
        g.strokePath (path, square);
    }
    else if (name == "copy")
    {
        outline (x + 1.0f, y + 1.0f, 0.62f * w, 0.62f * h, 1.2f);
        outline (x + 0.36f * w, y + 0.36f * h, 0.62f * w, 0.62f * h, 1.2f);
    }
    else if (name == "paste")
    {
        outline (x + 1.5f, y + 2.0f, w - 3.0f, h - 3.0f, 1.2f);
        g.fillRect (juce::Rectangle<float> (x + 0.32f * w, y + 0.5f, 0.36f * w, 3.0f));
    }
    else if (name == "star")
    {
        juce::Path path;
        // Both radii come from the width alone, so the area should be about as high as it is wide.
        path.addStar (area.getCentre(), 5, 0.22f * w, 0.5f * w);
        g.fillPath (path);
    }
}

} // namespace velmora::ui
