/*
 * Answers how notes and the roll behind them look under the current theme. Colours come from the
 * theme object, while shadow, depth and strength come from the app settings under the theme's
 * name. Each call reads both again and returns values, so callers hold no reference into a theme,
 * but must ask again after a theme or setting changes.
 */
#include "ui/widgets/NoteStyle.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

ColourStopList NoteStyle::gradientColours (const Theme& theme)
{
    // One or two roll stops do not count as a gradient; such a theme falls through to its bottom
    // colour.
    if (theme.rollStops.size() >= 3)
        return theme.rollStops;

    if (theme.rollBottom != 0 && theme.rollBottom != theme.bg)
        return { { 0.0f, theme.bg }, { 1.0f, theme.rollBottom } };

    // A lone stop means a flat roll, so callers cannot count on a second one.
    return { { 0.0f, theme.bg } };
}

//==============================================================================
std::uint32_t getThemeNoteTopColour() { return getThemeManager().getCurrentTheme().getNoteColour().front().colour; }

std::uint32_t getThemeNoteBottomColour() { return getThemeManager().getCurrentTheme().note; }

ColourStopList getThemeNoteStops()
{
    auto& stops = getThemeManager().getCurrentTheme().noteStops;
    return stops.size() >= 3 ? stops : ColourStopList();
}

std::uint32_t getSelectedNoteFillColour()
{
    auto note = getThemeManager().getCurrentTheme().note;
    // A channel of 64 becomes about 168: 255 - 191 x 0.45454544.
    return colourmath::withAlpha (colourmath::lifted (note, 0.45454544f), 0.95f);
}

void addInteriorColourStops (juce::ColourGradient& gradient, const ColourStopList& stops, float alphaFactor)
{
    // A factor that is not finite counts as 1, since clamping would not turn a NaN into a number.
    auto factor = std::isfinite (alphaFactor) ? juce::jlimit (0.0f, 1.0f, alphaFactor) : 1.0f;

    for (auto& stop : stops)
    {
        // A position of 0 becomes 0.001 and 1 becomes 0.999, but NaN and infinity both land in the
        // middle.
        auto position = std::isfinite (stop.position) ? juce::jlimit (0.001f, 0.999f, stop.position) : 0.5f;
        gradient.addColour ((double) position, juce::Colour (stop.colour).withMultipliedAlpha (factor));
    }
}

//==============================================================================
float getNoteShadowOpacity()
{
    return getAppSettings().look().getThemeNoteShadow (getCurrentThemeName(), getThemeManager().isLightTheme());
}

float getNoteShadowDistance() { return getAppSettings().look().getThemeShadowDist (getCurrentThemeName()); }
float getNoteDepth() { return getAppSettings().look().getThemeShadingDepth (getCurrentThemeName()); }
float getNoteShadingStrength() { return getAppSettings().look().getThemeShadeStrength (getCurrentThemeName()); }
float getCurveNoteDepth() { return getAppSettings().look().getThemeMpeShadingDepth (getCurrentThemeName()); }
float getCurveNoteShadingStrength() { return getAppSettings().look().getThemeMpeShadeStrength (getCurrentThemeName()); }
float getCurveRoundEnds() { return getAppSettings().look().getThemeBendRound (getCurrentThemeName()); }

float getDefaultNoteShadowOpacity()
{
    // A negative preset opacity means none is given; 0 is a real value and turns the default
    // shadow off.
    if (const auto preset = themeDesignPreset (getCurrentThemeName()); preset.shadowOpacity >= 0.0f)
        return juce::jlimit (0.0f, 2.0f, preset.shadowOpacity);

    return getThemeManager().isLightTheme() ? 0.6818182f : 1.0f;
}

void getThemeDesignColours (std::uint32_t& top, std::uint32_t& bottom)
{
    top = getThemeNoteTopColour();
    bottom = getThemeNoteBottomColour();
}

ColourStopList getThemeNoteColourStops() { return getThemeManager().getCurrentTheme().getNoteColour(); }

} // namespace velmora::ui
