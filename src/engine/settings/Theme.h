#pragma once

#include "model/notes/types/Maths.h"

#include "model/notes/types/NoteData.h" // ColourStop

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** A list of colour stops, ordered by position (0 = top / start, 1 = bottom / end). */
using ColourStopList = std::vector<ColourStop>;

/** The kinds of colour a theme has, by id. The ids are stable: they name the "custom*" attributes of the
    saved theme state and the Design panel's colour slots.
*/
enum class ThemeColourKind
{
    background = 0, ///< "customBg"
    header = 1, ///< "customHeader"
    accent = 2, ///< "customAccent"
    accent2 = 3, ///< "customAccent2"
    note = 4, ///< "customNote"
    grid = 5, ///< "customGrid"
    playhead = 6, ///< "customPlayhead"
    play = 7, ///< "customPlay"
    button = 8, ///< "customButton" (0 = the theme has no button colour)
    noteTop = 9, ///< "customNoteTop" (0 = derived from the note colour)
    navBar = 10, ///< "customNavBar" (0 = 0xff080d18)
    laneBackground = 11, ///< "customLaneBg" (0 = the shaded background)
    rulerBackground = 12, ///< "customRulerBg" (0 = the header colour)
    toolbarBackground = 13, ///< "customToolbarBg" (0 = the background)
    topBarBackground = 14, ///< "customTopBarBg" (0 = derived from the toolbar)
    rollBottom = 15 ///< "customRollBottom" (0 = no roll gradient)
};

constexpr int numThemeColourKinds = 16;

/** One colour theme: its name, its colours (32-bit ARGB) and its gradients.

    A colour of 0 in one of the optional fields means "none": the getters below derive a colour instead.
    Every colour rule that depends on a theme alone lives here; the rules that depend on the current theme
    live in ThemeManager.
*/
struct Theme
{
    juce::String name;

    std::uint32_t bg = 0xff0f172a; ///< background of the roll and of most panels
    std::uint32_t header = 0xff0a0f1a; ///< ruler / header strip
    std::uint32_t accent = 0xff22c55e;
    std::uint32_t accent2 = 0xff3b82f6;
    std::uint32_t note = 0xff52ba63; ///< base (bottom) note colour
    std::uint32_t grid = 0xff1e293b;
    std::uint32_t playhead = 0xfffbbf24;
    std::uint32_t play = 0xff22c55e; ///< "on" colour: play buttons, lit toggles

    std::uint32_t button = 0; ///< 0 = no button colour of its own
    std::uint32_t noteTop = 0; ///< 0 = derived from the note colour
    std::uint32_t navBar = 0; ///< 0 = 0xff080d18
    std::uint32_t laneBg = 0; ///< 0 = the shaded background
    std::uint32_t rulerBg = 0; ///< 0 = the header colour
    std::uint32_t toolbarBg = 0; ///< 0 = the background
    std::uint32_t topBarBg = 0; ///< 0 = the toolbar colour darkened
    std::uint32_t rollBottom = 0; ///< 0 = no roll gradient

    // Colours that only the built-in table carries (theme files and the saved state don't store them).
    std::uint32_t accent3 = 0; ///< 0 = halfway between accent and accent2
    std::uint32_t panel = 0; ///< 0 = none (see ThemeManager::getPanelColour)
    std::uint32_t trigger = 0; ///< 0 = 0xfff59e0b

    bool noteGradient = true; ///< notes are drawn with a top-to-bottom gradient
    int rollSpan = 0; ///< roll gradient span: 0 the visible view, 1 the full pitch range

    ColourStopList noteStops; ///< kept only with 3 or more stops
    ColourStopList rollStops; ///< kept only with 3 or more stops

    float gridOpacityLight = 0.5f; ///< grid strength when drawn on a light background
    float gridOpacityDark = 0.65f; ///< grid strength when drawn on a dark background

    //==============================================================================
    /** True when the background's HSB brightness is above 0.5. */
    bool isLight() const noexcept;

    /** True when the theme has a button colour whose perceived brightness is above 0.55. */
    bool hasBrightButton() const noexcept;

    /** True when the toolbar colour (or, when that is 0, the background) has a brightness above 0.5. */
    bool hasLightToolbar() const noexcept;

    /** The background darkened: x 0.952381 on light themes, x 0.86956525 on dark ones; alpha kept. */
    std::uint32_t getShadedBackground() const noexcept;

    /** topBarBg, else the toolbar colour (or background) x 0.952381. */
    std::uint32_t getTopBarColour() const noexcept;

    /** The button colour, else 0xffe2e8f0 on a light theme and 0xff0a0e18 on a dark one. */
    std::uint32_t getButtonOrDefaultColour() const noexcept;

    std::uint32_t getGridColour() const noexcept { return grid; }
    std::uint32_t getNavBarColour() const noexcept; ///< navBar, else 0xff080d18
    std::uint32_t getLaneBackground() const noexcept; ///< laneBg, else the shaded background
    std::uint32_t getRulerBackground() const noexcept; ///< rulerBg, else the header colour
    std::uint32_t getToolbarColour() const noexcept; ///< toolbarBg, else the background
    std::uint32_t getAccent3Colour() const noexcept; ///< accent3, else halfway between the accents
    std::uint32_t getTriggerColour() const noexcept; ///< trigger, else 0xfff59e0b

    /** The note top colour: noteTop, else the note colour lifted to 255 - (255 - c) x 0.8333333. */
    std::uint32_t getNoteTopColour() const noexcept;

    /** The note fill as colour stops; never empty.
        - no gradient flag: one stop (0, note);
        - gradient flag and fewer than 3 stops: (0, top) and (1, note);
        - otherwise the theme's own stops.
    */
    ColourStopList getNoteColour() const;

    /** Sorts the stops by position and stores them: the first becomes the note top colour and the last the
        note colour; the gradient flag is set when there are two or more stops; three or more stops are also
        kept as the stop list (fewer clear it). An empty list changes nothing.
    */
    void setNoteStops (ColourStopList stops);

    /** Sorts the stops by position and stores them: the first becomes the background and the last the roll
        bottom colour; three or more stops are also kept as the stop list (fewer clear it). An empty list
        changes nothing.
    */
    void setRollStops (ColourStopList stops);

    /** The colour of one kind (0..15); 0 for any other kind. */
    std::uint32_t getColour (int kind) const noexcept;

    /** Stores the colour of one kind (0..15); other kinds are ignored. Returns false when ignored. */
    bool setColour (int kind, std::uint32_t colour) noexcept;

    bool operator== (const Theme& other) const;
    bool operator!= (const Theme& other) const { return ! operator== (other); }
};

//==============================================================================
/** Small colour arithmetic shared by the colour rules. Every function keeps the alpha channel. */
namespace colourmath
{
/** Perceived brightness sqrt (0.241 r^2 + 0.691 g^2 + 0.068 b^2), channels 0..1. */
float perceived (std::uint32_t argb) noexcept;

/** HSB brightness: the largest of red, green and blue over 255. */
float brightness (std::uint32_t argb) noexcept;

/** Each channel c becomes c x k (truncated, limited to 0..255). */
std::uint32_t scaled (std::uint32_t argb, float k) noexcept;

/** Each channel c becomes 255 - (255 - c) x k (truncated, limited to 0..255). */
std::uint32_t lifted (std::uint32_t argb, float k) noexcept;

/** Each channel moves the fraction t (0..1) of the way toward the target colour's channel. */
std::uint32_t mixed (std::uint32_t argb, std::uint32_t target, float t) noexcept;

/** The colour with its alpha replaced (0..1). */
std::uint32_t withAlpha (std::uint32_t argb, float alpha) noexcept;
} // namespace colourmath

//==============================================================================
/** The text form of a colour stop list: per stop the position with exactly four decimals, a colon and the
    colour as lower-case hexadecimal without leading zeros, joined by ","; "" for an empty list.
*/
juce::String colourStopsToString (const ColourStopList& stops);

/** Reads the text form. Entries are split at ","; an entry is used only when it holds a ':' after at least one
    character: the part before it is a decimal position limited to 0..1, the part after it a hexadecimal colour.
    Other entries are skipped; the order stays as written. At most maxColourStopsInText stops are read.
*/
ColourStopList colourStopsFromString (const juce::String& text);

/** The most stops the text reader keeps; the rest of a longer text is ignored. */
constexpr int maxColourStopsInText = 64;

/** Stable sort of stops by position. */
void sortColourStops (ColourStopList& stops);

/** Colours as theme files and the theme state write them: lower-case hexadecimal, no prefix, no leading
    zeros (0 is "0").
*/
juce::String colourToHexText (std::uint32_t argb);

/** Reads a colour written as hexadecimal text (an optional "#" or "0x" is skipped). Returns false, leaving
    colour unchanged, when the text is empty, holds anything but hexadecimal digits, or has more than 8 digits.
*/
bool colourFromHexText (const juce::String& text, std::uint32_t& colour);

} // namespace velmora::engine
