#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A slice of a ring around a centre: the outer arc from one angle to the other, then the inner arc back, closed.
    Angles in radians from the x axis, y pointing down (so they grow clockwise on screen).
*/
juce::Path makeRingSectorPath (juce::Point<float> centre, float innerRadius, float outerRadius, float fromAngle,
                               float toAngle);

} // namespace velmora::ui
