#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velmora::ui
{

/** Draws the outline of a rounded rectangle exactly as juce::Graphics::drawRoundedRectangle does, from a stroked outline
    kept while the rectangle, its corner, its line and the pixel scale stay the same (the panels' fixed card frames).
*/
void drawKeptRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize, float lineThickness);

} // namespace velmora::ui
