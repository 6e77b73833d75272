/*
 * Works out the interface scale in percent, from the stored choices and the size of the display.
 * Standalone and plugin windows keep separate choices, and pluginContext decides which of them is
 * read and written. applyUiScaleDefaults prepares the context and the fallback values, after which
 * getUiScalePercent combines them on each call. Choices go into the stored settings, while the
 * context, fitted scale and plugin default live in members guarded by the same lock.
 */
#include "engine/settings/AppSettingsInternal.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr int minimumScale = 75;
constexpr int maximumScale = 200;
constexpr int scaleSteps[] = { 200, 175, 150, 125, 100 };

// A side of 200 or less is treated as no usable measurement, and both functions below then answer
// 100.
bool isUsableDisplay (DisplaySize display) { return display.width > 200 && display.height > 200; }
} // namespace

//==============================================================================
int fittedUiScaleFor (DisplaySize display)
{
    if (! isUsableDisplay (display))
        return 100;

    for (auto n : scaleSteps)
        if (display.width >= 1280 * n / 100 + 280 && display.height >= 640 * n / 100 + 200)
            return n;

    return minimumScale;
}

// Uses shares of the display in place of fixed margins, and is usually stricter on large ones:
// 2560 by 1440 fits 175 above, but gets 150 here because 2240 exceeds 85 percent of the width.
// When no step fits the answer is 100, not the minimum of 75.
int recommendedUiScaleFor (DisplaySize display)
{
    if (! isUsableDisplay (display))
        return 100;

    for (auto n : scaleSteps)
        if (1280.0 * n / 100.0 <= 0.85 * display.width && 800.0 * n / 100.0 <= 0.95 * display.height)
            return n;

    return 100;
}

//==============================================================================
int UiScaleSettings::getUiScalePercent() const
{
    const juce::ScopedLock sl (owner.state->lock);
    const auto& values = owner.state->values;
    int percent = (int) values["uiScale"];

    if (pluginContext)
    {
        const auto pluginScale = (int) values["uiScalePlugin"];

        // A negative value means no choice was made for plugins. The standalone choice is then
        // used up to the fitted scale, so 150 with a fit of 125 gives 125. Without either choice
        // the plugin default applies.
        if (pluginScale >= 0)
            percent = pluginScale;
        else if ((bool) values["uiScaleChosen"])
            percent = juce::jmin (fittedPluginScale, (int) values["uiScale"]);
        else
            percent = pluginDefaultScale;
    }

    return juce::jlimit (minimumScale, maximumScale, percent);
}

float UiScaleSettings::getUiScale() const { return (float) getUiScalePercent() / 100.0f; }

// A choice made in a plugin leaves the standalone value and its chosen flag alone. The standalone
// branch sets the flag, which stops applyUiScaleDefaults from overwriting the value.
void UiScaleSettings::setUiScalePercent (int percent)
{
    percent = juce::jlimit (minimumScale, maximumScale, percent);

    {
        const juce::ScopedLock sl (owner.state->lock);

        if (pluginContext)
        {
            owner.storeLocked ("uiScalePlugin", percent);
        }
        else
        {
            owner.storeLocked ("uiScale", percent);
            owner.storeLocked ("uiScaleChosen", true);
        }
    }

    owner.save();
}

void UiScaleSettings::setPluginContext (bool isPluginWindow)
{
    const juce::ScopedLock sl (owner.state->lock);
    pluginContext = isPluginWindow;
    owner.noteChange();
}

bool UiScaleSettings::isPluginContext() const
{
    const juce::ScopedLock sl (owner.state->lock);
    return pluginContext;
}

void UiScaleSettings::setFittedPluginScale (int percent)
{
    const juce::ScopedLock sl (owner.state->lock);
    fittedPluginScale = juce::jlimit (minimumScale, maximumScale, percent);
    owner.noteChange();
}

int UiScaleSettings::getFittedPluginScale() const
{
    const juce::ScopedLock sl (owner.state->lock);
    return fittedPluginScale;
}

void UiScaleSettings::setPluginDefaultScale (int percent)
{
    const juce::ScopedLock sl (owner.state->lock);
    pluginDefaultScale = juce::jlimit (minimumScale, maximumScale, percent);
    owner.noteChange();
}

int UiScaleSettings::getPluginDefaultScale() const
{
    const juce::ScopedLock sl (owner.state->lock);
    return pluginDefaultScale;
}

void UiScaleSettings::applyUiScaleDefaults (bool isPluginWindow, int recommendedPercent, DisplaySize display)
{
    const juce::ScopedLock sl (owner.state->lock);
    owner.noteChange();
    pluginContext = isPluginWindow;

    if (! isPluginWindow)
    {
        // The recommendation is stored without marking it as chosen, so a later call may replace
        // it. Its lower limit is 100, although a user may choose 75.
        if (! (bool) owner.state->values["uiScaleChosen"])
            owner.storeLocked ("uiScale", juce::jlimit (100, maximumScale, recommendedPercent));

        return;
    }

    const auto fitted = fittedUiScaleFor (display);
    fittedPluginScale = fitted;
    // The default stays within the fit. On 1366 by 768 a recommendation of 100 meets a fit of 75,
    // and 75 is used.
    pluginDefaultScale = juce::jlimit (minimumScale, maximumScale, juce::jmin (recommendedPercent, fitted));
}

// Lists the effective scale beside the inputs that led to it; a negative uiScalePlugin shows that
// no plugin choice exists. The nested locking is allowed because the lock is re-entrant.
juce::String UiScaleSettings::appendUiScaleReport() const
{
    const int effective = getUiScalePercent();
    const juce::ScopedLock sl (owner.state->lock);
    const auto& values = owner.state->values;

    return "ui_scale " + juce::String (effective) + " | plugin_context " + juce::String (pluginContext ? 1 : 0)
           + " | uiScale " + juce::String ((int) values["uiScale"]) + " chosen "
           + juce::String ((bool) values["uiScaleChosen"] ? 1 : 0) + " | uiScalePlugin "
           + juce::String ((int) values["uiScalePlugin"]) + " | fit " + juce::String (fittedPluginScale) + " default "
           + juce::String (pluginDefaultScale);
}

} // namespace velmora::engine
