/*
 * Draws a small button whose look follows a few stored values: icon points, glyph text and the
 * selected and framed flags. The setters store a value and ask for a repaint, and paintButton then
 * layers frame, ink colour and icon, taking the colours from the theme manager at each paint, so a
 * theme change needs only a repaint.
 */
#include "ui/widgets/WaveformIconButton.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

WaveformIconButton::WaveformIconButton()
    : juce::Button ({})
{
}

void WaveformIconButton::setIconPoints (std::vector<juce::Point<float>> points)
{
    iconPoints = std::move (points);
    repaint();
}

void WaveformIconButton::setGlyph (const juce::String& glyph)
{
    glyphText = glyph;
    repaint();
}

void WaveformIconButton::setSelected (bool selected)
{
    // An unchanged state costs no repaint, so callers may set it repeatedly.
    if (selected == selectedFlag)
        return;
    selectedFlag = selected;
    repaint();
}

void WaveformIconButton::setFramed (bool framed)
{
    framedFlag = framed;
    repaint();
}

void WaveformIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& theme = getThemeManager();
    const juce::Colour accent (theme.getAccentColour());
    // The half-pixel inset keeps the 1-pixel outline, which is centred on its path, inside the
    // component.
    const auto bounds = getLocalBounds().toFloat().reduced (0.5f);

    if (framedFlag)
    {
        auto fill = juce::Colour (theme.getPanelColour()).withAlpha (1.0f);
        if (selectedFlag)
            fill = fill.interpolatedWith (accent, 0.22f);
        if (highlighted || down)
            fill = fill.brighter (down ? 0.15f : 0.08f);
        g.setColour (fill);
        g.fillRoundedRectangle (bounds, 2.5f);
        g.setColour (selectedFlag ? accent : juce::Colour (theme.getRaisedColour()).withAlpha (1.0f));
        g.drawRoundedRectangle (bounds, 2.5f, 1.0f);
    }

    const auto ink =
        selectedFlag ? accent : juce::Colour (highlighted ? theme.getTextColour() : theme.getSecondaryTextColour());
    g.setColour (ink);

    if (iconPoints.size() >= 2)
    {
        // The side margin is 15% of the width but at least 4: a width of 39 gives 5.85, one of 19
        // gives 4.
        const auto area = bounds.reduced (std::max (4.0f, bounds.getWidth() * 0.15f), 4.0f);
        juce::Path icon;
        for (size_t i = 0; i < iconPoints.size(); ++i)
        {
            const auto p = iconPoints[i];
            const float x = area.getX() + juce::jlimit (0.0f, 1.0f, p.x) * area.getWidth();
            // Screen y grows downwards, so y is subtracted: 1 lands on the top edge of the area,
            // -1 on the bottom, and values beyond are clamped.
            const float y = area.getCentreY() - juce::jlimit (-1.0f, 1.0f, p.y) * area.getHeight() / 2.0f;
            if (i == 0)
                icon.startNewSubPath (x, y);
            else
                icon.lineTo (x, y);
        }
        g.strokePath (icon, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }

    // Reached with fewer than two points, since a single point makes no line.
    if (glyphText.isNotEmpty())
    {
        g.setFont (makeUiFontSemiBold (12.0f));
        g.drawText (glyphText, bounds, juce::Justification::centred, false);
    }
}

} // namespace velmora::ui
