/*
 * Paints a link toggle in layers, an accent plate only while linked and the chain glyph over it.
 * The accent is read from the theme at each paint and nothing is cached, so a theme change shows
 * at the next repaint.
 */
#include "ui/widgets/LinkToggleLook.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace VoiceStyle
{
juce::Colour LinkLnF::glyphColour (bool linked, bool hovered, bool enabled)
{
    const auto colour =
        linked ? juce::Colour (getThemeManager().getAccentColour()) : juce::Colour (hovered ? 0xffa0aec0 : 0xff555568);
    return enabled ? colour : colour.withMultipliedAlpha (0.5f);
}

void LinkLnF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const float side = std::min (bounds.getWidth(), bounds.getHeight());

    // Also ends the paint of a toggle without a size.
    if (side < 2.0f)
        return;

    const bool linked = button.getToggleState();
    const bool enabled = button.isEnabled();
    const auto square = juce::Rectangle<float> (side, side).withCentre (bounds.getCentre());

    if (linked)
    {
        g.setColour (juce::Colour (getThemeManager().getAccentColour()).withAlpha (enabled ? 0.16f : 0.08f));
        g.fillRoundedRectangle (square.reduced (0.5f), 3.0f);
    }

    // The inset is 12 % per side: a 20 pixel square leaves the glyph 15.2 pixels.
    drawLinkIcon (g, square.reduced (side * 0.12f), glyphColour (linked, highlighted || down, enabled).getARGB());
}
} // namespace VoiceStyle

} // namespace velmora::ui
