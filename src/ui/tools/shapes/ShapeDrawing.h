#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A four-pointed star for handle tips and grips: filled, and outlined when outlineAlpha > 0 (dark green-grey on
    a light theme at 0.7 x outlineAlpha, white on a dark one).
*/
void drawSparkle (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour fill, float outlineAlpha,
                  float outlineThickness);

/** A solid line, or a dashed one (dashes 4 x dashUnit long, gaps 3 x dashUnit). */
void drawGuideLine (juce::Graphics& g, juce::Point<float> start, juce::Point<float> end, juce::Colour colour,
                    float thickness, bool dashed, float dashUnit);

} // namespace velmora::ui
