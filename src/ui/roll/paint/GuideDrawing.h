#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// One copy of each, shared with the shape editors: defined in ui/tools/shapes/ShapeDrawing.cpp.

/** A straight guide line, or a dashed one (dash 4 x dashScale, gap 3 x dashScale) when dashed is set. */
void drawGuideLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour,
                    float thickness, bool dashed, float dashScale = 1.0f);

/** Fills a four-pointed star (inner radius 0.62 x the outer radius); with an outline alpha above 0 it also
    strokes its outline (dark green-black on light themes at 0.7 x that alpha, white on dark themes).
*/
void drawSparkle (juce::Graphics& g, juce::Point<float> centre, float outerRadius, juce::Colour colour,
                  float outlineAlpha, float outlineThickness);

} // namespace velmora::ui
