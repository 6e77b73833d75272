/*
 * Draws a chip's face, sheen and outline in that order, each over the last. It keeps no state and
 * asks the theme only for a selected chip that brings no outline colour.
 */
#include "ui/widgets/MeterBar.h"

#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void drawMeterBar (juce::Graphics& g, juce::Rectangle<float> bounds, bool selected, bool hovered,
                   std::uint32_t outlineColour)
{
    // Strokes are centred on this edge, so the 0.8 pixel outline stays inside the bounds.
    const auto r = bounds.reduced (0.5f);

    if (r.isEmpty())
        return;

    g.setGradientFill (juce::ColourGradient (juce::Colour (hovered ? 0xff141420 : 0xff0f0f14), 0.0f, r.getY(),
                                             juce::Colour (hovered ? 0xff0f0f18 : 0xff0a0a10), 0.0f, r.getBottom(),
                                             false));
    g.fillRoundedRectangle (r, 2.0f);

    g.setColour (juce::Colour (0x10ffffff));
    // Under 4 pixels of width the line becomes empty instead of negative.
    g.fillRect (r.getX() + 2.0f, r.getY(), std::max (r.getWidth() - 4.0f, 0.0f), 1.0f);

    if (selected)
    {
        g.setColour (juce::Colour (outlineColour != 0 ? outlineColour : getThemeManager().getAccentColour()));
        g.drawRoundedRectangle (r, 2.0f, 1.5f);
    }
    else
    {
        g.setColour (juce::Colour (hovered ? 0xff3a3a48 : 0xff252530));
        g.drawRoundedRectangle (r, 2.0f, 0.8f);
    }
}

} // namespace velmora::ui
