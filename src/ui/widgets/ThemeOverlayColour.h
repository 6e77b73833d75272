#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A colour written for a dark background as the current theme shows it: unchanged on dark themes, re-derived for
    a light background on light ones (ThemeManager::adaptOverlayColour). Read anew on every call.
*/
juce::Colour themeOverlayColour (juce::uint32 argb);

} // namespace velmora::ui
