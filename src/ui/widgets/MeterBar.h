#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A small dark chip: a vertical gradient from 0xff141420 to 0xff0f0f18 while hovered, else from 0xff0f0f14 to
    0xff0a0a10 (bounds inset by 0.5, corner 2), a 1-pixel 0x10ffffff sheen line at the top inset 2 pixels, and an
    outline of corner 2: 1.5 pixels in the outline colour (the theme's accent when it is 0) when selected, else
    0.8 pixels in 0xff3a3a48 while hovered or 0xff252530.
*/
void drawMeterBar (juce::Graphics& g, juce::Rectangle<float> bounds, bool selected, bool hovered,
                   std::uint32_t outlineColour = 0);

} // namespace velmora::ui
