/*
 * Paints the push button from its glow colour, its primary flag and the hover and press state that
 * JUCE passes in. The setters only store a value and ask for a repaint. Painting runs from back to
 * front: fill, outline, then label.
 */
#include "GlowButton.h"

#include "AppSettings.h"
#include "Fonts.h"

GlowButton::GlowButton (const juce::String& buttonText)
    : juce::Button (buttonText)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void GlowButton::setGlowColour (juce::Colour colour)
{
    glowColour = colour;
    repaint();
}

void GlowButton::setPrimary (bool filled)
{
    primary = filled;
    repaint();
}

void GlowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float s = getAppSettings().getUiScale();
    // The half-pixel inset keeps the one-pixel outline, which is centred on the edge, inside the
    // bounds.
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    const float corner = 4.0f * s;
    const bool lit = highlighted || down;

    if (primary || lit)
    {
        // A primary button is filled already, so it needs the brighter base to show hovering; for
        // the others the fill itself is the sign.
        const auto base = primary && lit ? glowColour.brighter (0.15f) : glowColour;
        g.setGradientFill (juce::ColourGradient::vertical (base, r.getY(), base.darker (0.35f), r.getBottom()));
        g.fillRoundedRectangle (r, corner);
    }
    else
    {
        g.setColour (juce::Colour (0xe0080c14u));
        g.fillRoundedRectangle (r, corner);
    }

    g.setColour (glowColour.withAlpha (lit ? 1.0f : 0.75f));
    g.drawRoundedRectangle (r, corner, 1.0f);

    // White reads on the filled shape, the lightened glow colour on the dark one.
    g.setColour (primary || lit ? juce::Colours::white : glowColour.brighter (0.3f));
    // The font makers apply the UI scale themselves; symbols such as the menu arrow come from the fallback face.
    drawTextWithFallback (g, getButtonText(), makeUiFontSemiBold (12.5f), getLocalBounds().toFloat(),
                          juce::Justification::centred, true);
}
