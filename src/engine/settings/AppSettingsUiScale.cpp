#include "engine/settings/AppSettingsInternal.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr int minimumScale = 75;
constexpr int maximumScale = 200;
constexpr int scaleSteps[] = { 200, 175, 150, 125, 100 };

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
int AppSettings::getUiScalePercent() const
{
    const juce::ScopedLock sl (state->lock);
    const auto& values = state->values;
    int percent = (int) values["uiScale"];

    if (state->pluginContext)
    {
        const auto pluginScale = (int) values["uiScalePlugin"];

        if (pluginScale >= 0)
            percent = pluginScale;
        else if ((bool) values["uiScaleChosen"])
            percent = juce::jmin (state->fittedPluginScale, (int) values["uiScale"]);
        else
            percent = state->pluginDefaultScale;
    }

    return juce::jlimit (minimumScale, maximumScale, percent);
}

float AppSettings::getUiScale() const { return (float) getUiScalePercent() / 100.0f; }

void AppSettings::setUiScalePercent (int percent)
{
    percent = juce::jlimit (minimumScale, maximumScale, percent);

    {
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
    noteChange();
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
    noteChange();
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
    noteChange();
}

int AppSettings::getPluginDefaultScale() const
{
    const juce::ScopedLock sl (state->lock);
    return state->pluginDefaultScale;
}

void AppSettings::applyUiScaleDefaults (bool isPluginWindow, int recommendedPercent, DisplaySize display)
{
    const juce::ScopedLock sl (state->lock);
    noteChange();
    state->pluginContext = isPluginWindow;

    if (! isPluginWindow)
    {
        if (! (bool) state->values["uiScaleChosen"])
            storeLocked ("uiScale", juce::jlimit (100, maximumScale, recommendedPercent));

        return;
    }

    const auto fitted = fittedUiScaleFor (display);
    state->fittedPluginScale = fitted;
    state->pluginDefaultScale = juce::jlimit (minimumScale, maximumScale, juce::jmin (recommendedPercent, fitted));
}

juce::String AppSettings::appendUiScaleReport() const
{
    const int effective = getUiScalePercent();
    const juce::ScopedLock sl (state->lock);
    const auto& values = state->values;

    return "ui_scale " + juce::String (effective) + " | plugin_context " + juce::String (state->pluginContext ? 1 : 0)
           + " | uiScale " + juce::String ((int) values["uiScale"]) + " chosen "
           + juce::String ((bool) values["uiScaleChosen"] ? 1 : 0) + " | uiScalePlugin "
           + juce::String ((int) values["uiScalePlugin"]) + " | fit " + juce::String (state->fittedPluginScale)
           + " default " + juce::String (state->pluginDefaultScale);
}

} // namespace velmora::engine
