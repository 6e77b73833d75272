/*
 * Chooses the UI scale in percent, with separate stored choices for the plug-in window and the
 * ordinary one. Two functions turn a display size into a scale: one finds the largest step that
 * fits, the other a recommended step. The defaults methods put their results into the shared
 * state, and getUiScalePercent() picks from that state on each call. The plug-in flag decides
 * which choice is read or written, so it has to be set first. The shared state is accessed under
 * its lock.
 */
#include "app/AppSettingsInternal.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
constexpr int minimumScale = 75;
constexpr int maximumScale = 200;
constexpr int scaleSteps[] = { 200, 175, 150, 125, 100 };

// Also turns down the empty rectangle that stands for no display; both scale functions then answer
// 100.
bool isUsableDisplay (juce::Rectangle<int> area) { return area.getWidth() > 200 && area.getHeight() > 200; }
} // namespace

//==============================================================================
int fittedUiScaleFor (juce::Rectangle<int> displayArea)
{
    if (! isUsableDisplay (displayArea))
        return 100;

    // The steps fall, so the first that fits is the largest. On 1920 x 1080, 150 needs a width of
    // 1920 + 280 = 2200 and fails; 125 needs 1880 x 1000 and is returned.
    for (auto n : scaleSteps)
        if (displayArea.getWidth() >= 1280 * n / 100 + 280 && displayArea.getHeight() >= 640 * n / 100 + 200)
            return n;

    // Reached when the display is narrower than 1560 or lower than 840, the needs of the 100 step.
    return minimumScale;
}

int recommendedUiScaleFor (juce::Rectangle<int> displayArea)
{
    if (! isUsableDisplay (displayArea))
        return 100;

    // On 2560 x 1440 the limits are 2176 and 1368. 175 needs a width of 2240 and fails; 150 needs
    // 1920 x 1200 and is returned. Unlike the fitted scale, the result never drops below 100.
    for (auto n : scaleSteps)
        if (1280.0 * n / 100.0 <= 0.85 * displayArea.getWidth() && 800.0 * n / 100.0 <= 0.95 * displayArea.getHeight())
            return n;

    return 100;
}

DisplayInfo displayUnderMouse()
{
    DisplayInfo info;
    auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForPoint (juce::Desktop::getMousePosition());

    // The pointer may lie on no known display. If there is no primary one either, info.valid keeps
    // its default and the caller has to test it.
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
        return recommendedUiScaleFor (display->totalArea);

    return 100;
}

//==============================================================================
int AppSettings::getUiScalePercent() const
{
    const juce::ScopedLock sl (state->lock);
    const auto& values = state->values;
    int percent = (int) values["uiScale"];

    if (state->pluginContext)
    {
        // A plug-in choice of 0 or more wins; a negative value means none was made. Next comes the
        // ordinary window's choice, held down to what fits: 150 chosen with 125 fitted gives 125.
        // Without any choice the plug-in default applies.
        const auto pluginScale = (int) values["uiScalePlugin"];

        if (pluginScale >= 0)
            percent = pluginScale;
        else if ((bool) values["uiScaleChosen"])
            percent = juce::jmin (state->fittedPluginScale, (int) values["uiScale"]);
        else
            percent = state->pluginDefaultScale;
    }

    // Stored values are limited on reading too, so an entry of 300 yields 200.
    return juce::jlimit (minimumScale, maximumScale, percent);
}

float AppSettings::getUiScale() const { return (float) getUiScalePercent() / 100.0f; }

void AppSettings::setUiScalePercent (int percent)
{
    percent = juce::jlimit (minimumScale, maximumScale, percent);

    {
        // The inner block ends the lock's scope before save() runs. A plug-in choice leaves the
        // ordinary window's two entries untouched.
        const juce::ScopedLock sl (state->lock);

        if (state->pluginContext)
        {
            storeLocked ("uiScalePlugin", percent);
        }
        else
        {
            storeLocked ("uiScale", percent);
            storeLocked ("uiScaleChosen", true);
        }
    }

    save();
}

void AppSettings::setPluginContext (bool isPluginWindow)
{
    const juce::ScopedLock sl (state->lock);
    state->pluginContext = isPluginWindow;
}

bool AppSettings::isPluginContext() const
{
    const juce::ScopedLock sl (state->lock);
    return state->pluginContext;
}

void AppSettings::setFittedPluginScale (int percent)
{
    const juce::ScopedLock sl (state->lock);
    state->fittedPluginScale = juce::jlimit (minimumScale, maximumScale, percent);
}

int AppSettings::getFittedPluginScale() const
{
    const juce::ScopedLock sl (state->lock);
    return state->fittedPluginScale;
}

void AppSettings::setPluginDefaultScale (int percent)
{
    const juce::ScopedLock sl (state->lock);
    state->pluginDefaultScale = juce::jlimit (minimumScale, maximumScale, percent);
}

int AppSettings::getPluginDefaultScale() const
{
    const juce::ScopedLock sl (state->lock);
    return state->pluginDefaultScale;
}

void AppSettings::applyUiScaleDefaults (bool isPluginWindow, int recommendedPercent, juce::Rectangle<int> displayArea)
{
    const juce::ScopedLock sl (state->lock);
    state->pluginContext = isPluginWindow;

    if (! isPluginWindow)
    {
        // The recommendation is refreshed on each call until the user has chosen a scale. Its
        // lower limit is 100 here, not the general minimum of 75.
        if (! (bool) state->values["uiScaleChosen"])
            storeLocked ("uiScale", juce::jlimit (100, maximumScale, recommendedPercent));

        return;
    }

    const auto fitted = fittedUiScaleFor (displayArea);
    state->fittedPluginScale = fitted;
    // A recommendation of 150 on a display that fits 125 gives a default of 125.
    state->pluginDefaultScale = juce::jlimit (minimumScale, maximumScale, juce::jmin (recommendedPercent, fitted));
}

void AppSettings::applyUiScaleDefaultsForDesktop (bool isPluginWindow)
{
    const auto display = displayUnderMouse();
    // The recommendation comes from the primary display, the fit from the one under the mouse.
    // With no display the empty rectangle makes the fitted scale 100.
    applyUiScaleDefaults (isPluginWindow, recommendedUiScale(), display.valid ? display.area : juce::Rectangle<int>());
}
