/*
 * Connects the UI-scale settings to the desktop's displays. The recommended scale comes from the
 * main display, while the size handed to the settings is that of the display under the pointer, so
 * the two can differ with several monitors. Without a display, the result stays marked invalid and
 * an empty size is passed on.
 */
#include "ui/widgets/AppSettingsDesktop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
DisplaySize sizeOf (juce::Rectangle<int> area) { return { area.getWidth(), area.getHeight() }; }
} // namespace

DisplayInfo displayUnderMouse()
{
    DisplayInfo info;
    auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForPoint (juce::Desktop::getMousePosition());

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    if (display != nullptr)
    {
        info.valid = true;
        info.area = display->totalArea;
        info.scale = display->scale;
        info.dpi = display->dpi;
    }

    return info;
}

int recommendedUiScale()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return recommendedUiScaleFor (sizeOf (display->totalArea));

    return 100;
}

void applyUiScaleDefaultsForDesktop (AppSettings& settings, bool isPluginWindow)
{
    const auto display = displayUnderMouse();
    settings.scale().applyUiScaleDefaults (isPluginWindow, recommendedUiScale(),
                                           display.valid ? sizeOf (display.area) : DisplaySize {});
}

float uiScaleLeftFor (const juce::Component& component)
{
    const auto globalScale = juce::Desktop::getInstance().getGlobalScaleFactor();

    // The walk starts at the component itself. One transform, or one desktop window whose scale
    // differs from the global one by over 0.001, means scaling is already applied higher up.
    for (const auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->getTransform().isIdentity()
            || (c->isOnDesktop() && std::abs (c->getDesktopScaleFactor() - globalScale) > 1.0e-3f))
            return 1.0f;

    return getAppSettings().scale().getUiScale();
}

} // namespace velmora::ui
