/*
 * Draws two small shapes into a JUCE graphics context: a straight line, solid or dashed, and a
 * four-pointed star with an optional outline. Both return before touching the context when their
 * geometry is unusable, and otherwise leave its colour changed for whatever is drawn next.
 */
#include "ui/roll/GuideDrawing.h"

#include "engine/settings/ThemeManager.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void drawGuideLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour,
                    float thickness, bool dashed, float dashScale)
{
    // Written as a negated comparison so that a NaN thickness is rejected along with zero and
    // negative ones; "thickness <= 0" would let NaN through.
    if (! std::isfinite (from.x) || ! std::isfinite (from.y) || ! std::isfinite (to.x) || ! std::isfinite (to.y)
        || ! (thickness > 0.0f))
        return;

    g.setColour (colour);
    const juce::Line<float> line (from, to);

    if (! dashed)
    {
        g.drawLine (line, thickness);
        return;
    }

    // An unusable scale falls back to 1, giving dashes of 4 with gaps of 3; a scale of 2 gives 8
    // and 6.
    const float scale = std::isfinite (dashScale) && dashScale > 0.0f ? dashScale : 1.0f;
    const float dashes[] = { 4.0f * scale, 3.0f * scale };
    g.drawDashedLine (line, dashes, 2, thickness);
}

void drawSparkle (juce::Graphics& g, juce::Point<float> centre, float outerRadius, juce::Colour colour,
                  float outlineAlpha, float outlineThickness)
{
    if (! std::isfinite (centre.x) || ! std::isfinite (centre.y) || ! (outerRadius > 0.0f)
        || ! std::isfinite (outerRadius))
        return;

    // Four outer tips on the axes, four inner corners on the diagonals
    const float inner = outerRadius * 0.62f * 0.70710678f;
    // Runs clockwise from the top tip. With outerRadius 10, inner is about 4.38 on each axis,
    // which puts the inner corners 6.2 from the centre.
    juce::Path star;
    star.startNewSubPath (centre.x, centre.y - outerRadius);
    star.lineTo (centre.x + inner, centre.y - inner);
    star.lineTo (centre.x + outerRadius, centre.y);
    star.lineTo (centre.x + inner, centre.y + inner);
    star.lineTo (centre.x, centre.y + outerRadius);
    star.lineTo (centre.x - inner, centre.y + inner);
    star.lineTo (centre.x - outerRadius, centre.y);
    star.lineTo (centre.x - inner, centre.y - inner);
    star.closeSubPath();

    g.setColour (colour);
    g.fillPath (star);

    if (outlineAlpha > 0.0f && outlineThickness > 0.0f)
    {
        const bool light = getThemeManager().isLightTheme();
        // Light themes take a dark outline at 70% of the requested alpha, others white at full.
        // The clamp matters above 1: 1.2 becomes 0.84 on light and 1.0 on dark.
        const auto outline = light
                                 ? juce::Colour (0xff04140a).withAlpha (juce::jlimit (0.0f, 1.0f, 0.7f * outlineAlpha))
                                 : juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, outlineAlpha));
        g.setColour (outline);
        // The stroke is centred on the star's edge, so the outlined star reaches beyond
        // outerRadius.
        g.strokePath (star, juce::PathStrokeType (outlineThickness));
    }
}

} // namespace velmora::ui
