/*
 * Converts a dark-background ARGB value through the shared theme manager, keeping no state here.
 */
#include "ui/widgets/ThemeOverlayColour.h"

#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::Colour themeOverlayColour (juce::uint32 argb)
{
    return juce::Colour (getThemeManager().adaptOverlayColour (argb));
}

} // namespace velmora::ui
