/*
 * Paints the shared window frame in separate steps that the calling window combines in its own
 * paint. paintBody fills the whole window and so has to come first, with the title, grip and close
 * box drawn over it. Each function leaves its own colour or font set in the graphics context, so a
 * caller sets its own again afterwards.
 */
#include "ui/tools/ToolWindowFrame.h"

#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace toolframe
{
void paintBody (juce::Graphics& g, float w, float h, Body style, float scale)
{
    const float line = scale;
    // Inset by half the outline's width so the stroke stays inside the window: at scale 2 the body
    // starts at 1 and the line covers 0 to 2.
    const juce::Rectangle<float> body (line / 2.0f, line / 2.0f, w - line, h - line);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0e1220), 0.0f, juce::Colour (0xff060a12), h));
    g.fillRoundedRectangle (body, 5.0f * scale);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (body, 5.0f * scale, line);
    if (style != Body::lined)
        return;
    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (5.0f, 0.0f, std::max (w - 10.0f, 0.0f), 1.0f);
}

void paintTitle (juce::Graphics& g, const juce::String& title, juce::Rectangle<float> area)
{
    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (20.0f));
    g.drawText (title, area, juce::Justification::centredLeft, false);
}

void paintGripDots (juce::Graphics& g, juce::Point<float> firstDot)
{
    g.setColour (juce::Colour (0x40ffffff));
    // The dots cover 19 by 9 in all: 2 x 8 + 3 across and 6 + 3 down.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 2; ++row)
            g.fillEllipse (firstDot.x + 8.0f * (float) col, firstDot.y + 6.0f * (float) row, 3.0f, 3.0f);
}

void paintCloseBox (juce::Graphics& g, juce::Rectangle<float> box, bool hovered)
{
    g.setColour (hovered ? juce::Colours::white : juce::Colour (0xff64748b));
    // The UI font has no cross: it comes from the symbol fallback
    drawTextWithFallback (g, juce::String::fromUTF8 ("\xe2\x9c\x95"), makeUiFontSemiBold (13.0f), box,
                          juce::Justification::centred, false);
}
} // namespace toolframe

} // namespace velmora::ui
