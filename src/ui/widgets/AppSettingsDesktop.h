#pragma once

#include "engine/settings/AppSettings.h"

#include <juce_graphics/juce_graphics.h>

namespace juce
{
class Component;
} // namespace juce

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

/** settings.scale().applyUiScaleDefaults with recommendedUiScale() and the size of displayUnderMouse(). */
void applyUiScaleDefaultsForDesktop (AppSettings& settings, bool isPluginWindow);

/** The part of the user's UI scale a component still applies itself: 1 under a transform (the editor's, which
    holds the UI scale, or a window host's) or in a window with a desktop scale of its own, else the user's scale.
    For what shows either inside the editor or in a separate window (a detached page's content).
*/
float uiScaleLeftFor (const juce::Component& component);

} // namespace velmora::ui
