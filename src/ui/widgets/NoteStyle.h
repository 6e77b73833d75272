#pragma once

#include "engine/settings/Theme.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** How a theme colours the roll behind the notes. */
struct NoteStyle
{
    /** The roll's colour list of a theme; never empty:
        - three or more roll stops: those stops;
        - else, when the roll bottom colour is set and differs from the background: (0, background) and
          (1, roll bottom);
        - else (0, background) alone.
    */
    static ColourStopList gradientColours (const Theme& theme);
};

//==============================================================================
// Note colours of the current theme.

/** The first colour of the current theme's note colour list (Theme::getNoteColour). */
std::uint32_t getThemeNoteTopColour();

/** The current theme's note colour. */
std::uint32_t getThemeNoteBottomColour();

/** The current theme's note stops when it has three or more, else an empty list. */
ColourStopList getThemeNoteStops();

/** The current note colour lifted to 255 - (255 - c) x 0.45454544 per channel, at alpha 0.95. */
std::uint32_t getSelectedNoteFillColour();

/** Adds the stops to the gradient, each position clamped to 0.001..0.999 (so that the gradient's own end
    colours stay) and each alpha multiplied by alphaFactor (0..1).
*/
void addInteriorColourStops (juce::ColourGradient& gradient, const ColourStopList& stops, float alphaFactor);

//==============================================================================
// The Design look values of the current theme (per-theme settings, else the theme's preset, else the global
// default; see AppSettings).

float getNoteShadowOpacity(); ///< SHADOW "Opacity", 0..2
float getNoteShadowDistance(); ///< SHADOW "Distance", 0..3 (pixels before zoom scaling)
float getNoteDepth(); ///< NOTES "Depth", 0..2
float getNoteShadingStrength(); ///< NOTES "Strength", 0..2
float getCurveNoteDepth(); ///< CURVE NOTES "Depth", 0..2
float getCurveNoteShadingStrength(); ///< CURVE NOTES "Strength", 0..2
float getCurveRoundEnds();

/** The shadow opacity of the current theme when it has no override: its design preset's when that is 0 or more,
    else 0.6818182 on a light theme (background brightness above 0.5) and 1.0 on a dark one.
*/
float getDefaultNoteShadowOpacity();

/** The current theme's default design colours: top = the first stop of its note colours, bottom = its note
    colour.
*/
void getThemeDesignColours (std::uint32_t& top, std::uint32_t& bottom);

/** The current theme's note colours as (position, colour) stops, in order (never empty). */
ColourStopList getThemeNoteColourStops();

} // namespace velmora::ui
