#include "ui/widgets/DrawingHelpers.h"

#include "engine/settings/Theme.h"
#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void drawToolWindowFrame (juce::Graphics& g, juce::Rectangle<float> bounds, float scale, float footerY)
{
    const auto& theme = getThemeManager();
    const auto body = bounds.withHeight (std::max (bounds.getHeight() - 3.0f * scale, 0.0f));
    const float cut = std::min (10.0f * scale, std::min (body.getWidth(), body.getHeight()) / 2.0f);
    juce::Path shape;
    shape.startNewSubPath (body.getX(), body.getY());
    shape.lineTo (body.getRight() - cut, body.getY());
    shape.lineTo (body.getRight(), body.getY() + cut);
    shape.lineTo (body.getRight(), body.getBottom());
    shape.lineTo (body.getX(), body.getBottom());
    shape.closeSubPath();

    if (theme.isLightTheme())
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x24));
        g.fillPath (shape, juce::AffineTransform::translation (0.0f, 3.0f * scale));
    }
    g.setColour (juce::Colour (theme.getCurrentTheme().getShadedBackground()).withAlpha ((juce::uint8) 0xff));
    g.fillPath (shape);

    const juce::Colour raised (theme.getRaisedColour());
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (shape);
        g.setColour (juce::Colour (theme.getAccentColour()));
        g.fillRect (body.withHeight (3.0f * scale));
        if (footerY > 0.0f)
        {
            g.setColour (raised.withAlpha ((juce::uint8) 0x99));
            g.fillRect (body.getX(), footerY, body.getWidth(), 1.0f);
        }
    }
    g.setColour (raised);
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

void drawGripDots (juce::Graphics& g, juce::Rectangle<float> r, float scale)
{
    g.setColour (juce::Colour (getThemeManager().isLightTheme() ? 0xff777777 : 0xff8896a4));
    const auto c = r.getCentre();
    const float size = 2.0f * scale, step = 4.0f * scale;
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 3; ++row)
        {
            const float x = c.x + ((float) col - 0.5f) * step, y = c.y + ((float) row - 1.0f) * step;
            g.fillRoundedRectangle (juce::Rectangle<float> (size, size).withCentre ({ x, y }), 1.0f);
        }
}

void drawWindowCloseButton (juce::Graphics& g, juce::Rectangle<float> r, float scale, bool hovered)
{
    const auto& theme = getThemeManager();
    g.setColour (juce::Colour (hovered ? theme.getTextColour() : theme.getSecondaryTextColour()));
    const auto c = r.getCentre();
    const float arm = 4.0f * scale, stroke = 1.4f * scale;
    g.drawLine (c.x - arm, c.y - arm, c.x + arm, c.y + arm, stroke);
    g.drawLine (c.x - arm, c.y + arm, c.x + arm, c.y - arm, stroke);
}

} // namespace velmora::ui
