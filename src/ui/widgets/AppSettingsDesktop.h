#pragma once

#include "engine/settings/AppSettings.h"

#include <juce_graphics/juce_graphics.h>

// The desktop's displays for the UI-scale settings. Message thread only.

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
/** The display under the mouse pointer (else the main display). `area` is its total area in the
    framework's logical pixels (the coordinates windows are sized in); `valid` is false without a display.
*/
struct DisplayInfo
{
    bool valid = false;
    juce::Rectangle<int> area;
    double scale = 1.0;
    double dpi = 96.0;
};

/** The display under the mouse pointer, else the main display. */
DisplayInfo displayUnderMouse();

/** The recommended UI scale (percent) of the main display: 100 when no display is larger than 200 x 200. */
int recommendedUiScale();

/** settings.applyUiScaleDefaults with recommendedUiScale() and the size of displayUnderMouse(). */
void applyUiScaleDefaultsForDesktop (AppSettings& settings, bool isPluginWindow);

} // namespace velmora::ui
