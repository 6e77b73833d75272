/*
 * Wraps the theme manager's accent value in a juce::Colour, without caching it.
 */
#include "ui/widgets/ThemeAccent.h"

#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::Colour themeAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

} // namespace velmora::ui
