#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class AppSettings;

//==============================================================================
/** A display's size in the framework's logical pixels (the coordinates windows are sized in); 0 x 0 when
    there is no display. The desktop's displays are read by AppSettingsDesktop.h.
*/
struct DisplaySize
{
    int width = 0;
    int height = 0;
};

/** The recommendation for a display of this logical size: the largest of 100, 125, 150, 175 and 200
    at which a 1280 x 800 window takes at most 85 % of the width and 95 % of the height (at least 100).
*/
int recommendedUiScaleFor (DisplaySize display);

/** The fitted plug-in scale for a display: the largest of 200, 175, 150, 125 and 100 for which the display
    is at least 1280 * n / 100 + 280 wide and 640 * n / 100 + 200 high, else 75; a display of 200 x 200
    or less (or none: 0 x 0) gives 100.
*/
int fittedUiScaleFor (DisplaySize display);

//==============================================================================
/**
    The UI scale of the settings (AppSettings::scale()): the stored "uiScale", "uiScaleChosen" and "uiScalePlugin"
    and the transient context the editor factory sets when a window opens (plug-in window or not, the fitted and
    the default plug-in scale; never saved).

    Any thread but the audio thread: the values and the group's context are guarded by the settings' lock, and
    every change moves the settings' change count.
*/
class UiScaleSettings
{
public:
    /** The effective UI scale in percent, 75..200: in a plug-in window `uiScalePlugin` when >= 0, else
        min(fitted scale, `uiScale`) when `uiScaleChosen` is set, else the plug-in default; outside a
        plug-in window `uiScale`.
    */
    int getUiScalePercent() const;

    /** getUiScalePercent() / 100. */
    float getUiScale() const;

    /** Clamps to 75..200; in a plug-in window stores `uiScalePlugin`, else stores `uiScale` and sets
        `uiScaleChosen`; saves.
    */
    void setUiScalePercent (int percent);

    /** The transient context the editor factory sets when a window opens (never saved). */
    void setPluginContext (bool isPluginWindow);
    bool isPluginContext() const;
    void setFittedPluginScale (int percent);
    int getFittedPluginScale() const;
    void setPluginDefaultScale (int percent);
    int getPluginDefaultScale() const;

    /** Sets the UI-scale defaults for the context. Standalone: when `uiScaleChosen` is off, `uiScale` =
        the recommendation clamped to 100..200 (in memory). Plug-in: the fitted scale n for the display
        and the plug-in default max(75, min(recommended, n)).
    */
    void applyUiScaleDefaults (bool isPluginWindow, int recommendedPercent, DisplaySize display);

    /** How the UI scale was chosen, as one line of the window report: "ui_scale " effective " | plugin_context "
        0/1 " | uiScale " n " chosen " 0/1 " | uiScalePlugin " n " | fit " n " default " n.
    */
    juce::String appendUiScaleReport() const;

private:
    friend class AppSettings;

    explicit UiScaleSettings (AppSettings& settings) noexcept
        : owner (settings)
    {
    }

    AppSettings& owner;

    // Guarded by the settings' lock
    bool pluginContext = false;
    int fittedPluginScale = 100;
    int pluginDefaultScale = 100;

    JUCE_DECLARE_NON_COPYABLE (UiScaleSettings)
};

} // namespace velmora::engine
