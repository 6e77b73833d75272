#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The current theme's accent colour, read anew on every call. */
juce::Colour themeAccent();

} // namespace velmora::ui
