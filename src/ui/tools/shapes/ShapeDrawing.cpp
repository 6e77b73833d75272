/*
 * Paints the small marks of the shape tools through stateless functions, a four-pointed star and a
 * straight line that may be dashed. Both leave the context's colour changed, so a caller sets its
 * own before drawing on.
 */
#include "ui/tools/shapes/ShapeDrawing.h"

#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void drawSparkle (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour fill, float outlineAlpha,
                  float outlineThickness)
{
    juce::Path star;
    // The notches sit at 0.62 of the radius: a radius of 10 gives tips at 10 and notches at 6.2.
    star.addStar (centre, 4, radius * 0.62f, radius, 0.0f);

    if (g.getClipBounds().isEmpty() || star.isEmpty())
        return;

    g.setColour (fill);
    g.fillPath (star);

    if (outlineAlpha <= 0.0f)
        return;

    const bool light = getThemeManager().isLightTheme();
    // The clamp keeps the product within a byte: 0.8 on a light theme becomes 0.56, then 143.
    const float alpha = juce::jlimit (0.0f, 1.0f, light ? 0.7f * outlineAlpha : outlineAlpha);
    const auto byte = (juce::uint8) juce::roundToInt (alpha * 255.0f);
    g.setColour (light ? juce::Colour ((juce::uint8) 4, (juce::uint8) 20, (juce::uint8) 10, byte)
                       : juce::Colour ((juce::uint8) 255, (juce::uint8) 255, (juce::uint8) 255, byte));
    g.strokePath (star,
                  juce::PathStrokeType (outlineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void drawGuideLine (juce::Graphics& g, juce::Point<float> start, juce::Point<float> end, juce::Colour colour,
                    float thickness, bool dashed, float dashUnit)
{
    g.setColour (colour);
    const juce::Line<float> line (start, end);

    if (dashed)
    {
        // Lengths alternate drawn and skipped, so a dashUnit of 2 gives 8 on and 6 off.
        const float dashes[] = { 4.0f * dashUnit, 3.0f * dashUnit };
        g.drawDashedLine (line, dashes, 2, thickness);
    }
    else
    {
        g.drawLine (line, thickness);
    }
}

} // namespace velmora::ui
