#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Appends to the path one cubic Bézier that approximates the circular arc of the radius from `from` (the path's
    current point) to `to`, turning clockwise (in screen coordinates, y down) when `sweep` is set. The centre is
    chosen as for an SVG arc without the large-arc flag; a radius shorter than half the chord becomes half the
    chord. The control arms are 4/3 x tan (angle / 4) x radius.
*/
void appendSvgArc (juce::Path& path, juce::Point<float> from, juce::Point<float> to, float radius, bool sweep);

} // namespace velmora::ui
