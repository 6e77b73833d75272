#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A rectangle as the [x, y, width, height] list that a component's "state" property holds for a test to read
    where it laid out a control it paints itself. */
inline juce::var shownArea (juce::Rectangle<float> r)
{
    return juce::var (juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() });
}

} // namespace velmora::ui
