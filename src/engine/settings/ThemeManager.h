#pragma once

#include "engine/settings/Theme.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

//==============================================================================
/**
    The process-wide table of colour themes: 17 built-in themes and the user's "Custom" theme at index 12,
    the index of the current theme, and the colour rules that derive text, panel and button colours from the
    current theme.

    Message thread only (the editor factory, which also runs there, reads the theme file when a window opens).
*/
class ThemeManager
{
public:
    static constexpr int numThemes = 18;
    static constexpr int customThemeIndex = 12;
    static constexpr int defaultDarkThemeIndex = 0; ///< "Midnight"
    static constexpr int defaultLightThemeIndex = 1; ///< "Verdant"

    /** The largest "current-theme.xml" that is read (bytes); larger files are refused. */
    static constexpr juce::int64 maxStateFileBytes = 256 * 1024;

    /** Builds the table from the built-in themes; the current index is 0. */
    ThemeManager();

    //==============================================================================
    int getNumThemes() const noexcept { return (int) themes.size(); }

    /** The theme at an index (clamped into the table). */
    const Theme& getTheme (int index) const noexcept;

    int getCurrentThemeIndex() const noexcept { return currentIndex; }

    /** Selects the theme at the index; an index outside the table is ignored. */
    void setCurrentThemeIndex (int index);

    const Theme& getCurrentTheme() const noexcept { return themes[(size_t) currentIndex]; }
    juce::String getCurrentThemeName() const { return getCurrentTheme().name; }

    const Theme& getCustomTheme() const noexcept { return themes[(size_t) customThemeIndex]; }
    bool isCustomThemeCurrent() const noexcept { return currentIndex == customThemeIndex; }

    /** True for built-in themes that the Design grid shows only while they are current ("Ember", "Slate",
        "Neon").
    */
    bool isHiddenTheme (int index) const noexcept;

    /** True when the name equals (ignoring case and surrounding blanks) "Custom" or the name of any built-in
        theme other than the Custom slot. Saved themes may not take such a name.
    */
    bool isBuiltInThemeName (const juce::String& name) const;

    /** Index of the first table entry whose name equals the name ignoring case; -1 when none. */
    int indexOfTheme (const juce::String& name) const;

    //==============================================================================
    /** Custom slot setters. Each writes the Custom entry (whichever theme is current) and marks a change. */

    /** Stores a colour of one kind (0..15) in the Custom theme; kinds outside 0..15 are ignored. For the
        background (kind 0), when the Custom theme has no lane colour yet, the shaded background is first
        stored as its lane colour so that the lanes keep their look.
    */
    void setCustomColour (int kind, std::uint32_t colour);

    void setCustomName (const juce::String& name);
    void setCustomNoteGradient (bool on);
    void setCustomRollSpan (int span); ///< clamped 0..1
    void setCustomNoteStops (ColourStopList stops); ///< as Theme::setNoteStops
    void setCustomRollStops (ColourStopList stops); ///< as Theme::setRollStops

    /** Replaces the whole Custom entry (its name included). */
    void setCustomTheme (const Theme& theme);

    /** Copies the current theme's colours, flags and stops into the Custom slot under the name "Custom" and
        makes it current; does nothing when Custom is already current. (The look settings are copied by the
        free function makeCurrentThemeCustom.)
    */
    void copyCurrentThemeToCustom();

    //==============================================================================
    /** The "changed" flag: set by every change of the current index or of the Custom theme; painters that
        cache theme colours clear it once they have re-read them.
    */
    bool isChanged() const noexcept { return changed; }
    void setChanged (bool isNowChanged) noexcept { changed = isNowChanged; }

    /** The lightness offset, -1..1: how far the grid colours are mixed toward white (positive) or black. */
    float getLightnessOffset() const noexcept { return lightnessOffset; }
    void setLightnessOffset (float offset);

    //==============================================================================
    /** A new "Theme" element: "skinIndex", the Custom theme's colours ("customBg" ... "customRollBottom"), its
        name ("customName"), gradient flag ("customNoteGradient"), roll span ("customRollSpan") and, when it has
        them, its stops ("customNoteStops", "customRollStops").
    */
    std::unique_ptr<juce::XmlElement> writeState() const;

    /** Applies a "Theme" element written by writeState. Missing or unreadable attributes keep their present
        values; a skin index outside the table keeps the current theme. Any element is safe to pass.
    */
    void readState (const juce::XmlElement& element);
    void readState (const juce::XmlElement* element);

    /** "current-theme.xml" in the settings folder. */
    static juce::File getStateFile();

    /** Reads a theme state file and applies it. Fails (changing nothing) when the file is missing, is a folder,
        is larger than maxStateFileBytes or is not XML; the message says why.
    */
    bool loadStateFile (const juce::File& file, juce::String& error);

    /** Writes writeState() as XML to a temporary file beside the target and moves it over the target, so
        that a reader never sees half a file. Returns false with a message when that fails.
    */
    bool saveStateFile (const juce::File& file, juce::String& error) const;

    /** The XML text that saveStateFile writes (for callers that compare before writing). */
    juce::String getStateText() const;

    //==============================================================================
    // Colour rules of the current theme. Colours are 32-bit ARGB; every rule keeps the alpha of its input.

    bool isLightTheme() const noexcept; ///< the current background's HSB brightness is above 0.5

    std::uint32_t getAccentColour() const noexcept { return getCurrentTheme().accent; }
    std::uint32_t getAccent2Colour() const noexcept { return getCurrentTheme().accent2; }
    std::uint32_t getAccent3Colour() const noexcept { return getCurrentTheme().getAccent3Colour(); }
    std::uint32_t getPlayColour() const noexcept { return getCurrentTheme().play; }
    std::uint32_t getPlayheadColour() const noexcept { return getCurrentTheme().playhead; }
    std::uint32_t getTriggerColour() const noexcept { return getCurrentTheme().getTriggerColour(); }

    std::uint32_t getTextColour() const noexcept; ///< 0xff111111 light, 0xfff1f5f9 dark
    std::uint32_t getSecondaryTextColour() const noexcept; ///< 0xff555555 light, 0xffb0bec5 dark
    std::uint32_t getHintTextColour() const noexcept; ///< 0xff777777 light, 0xff8896a4 dark

    /** The background lifted on dark themes (255 - (255 - c) x 0.9090909) or lowered on light ones (x 0.89285713). */
    std::uint32_t getRaisedColour() const noexcept;

    /** The background with each channel raised to 255 - (255 - c) x 0.89285713. */
    std::uint32_t getLiftedBackground() const noexcept;

    /** 0xffeff0f2 when the shaded background is light, else the shaded background x 0.7407407. */
    std::uint32_t getSunkenColour() const noexcept;

    /** The background lifted (dark themes) or lowered (light ones) by 0.8474576. */
    std::uint32_t tintedBackground() const noexcept;

    /** The theme's panel colour, else its shaded background. */
    std::uint32_t getPanelColour() const noexcept;

    /** Input-field fill: the button colour (else 0xffe5e7eb light / 0xff1e293b dark), x 0.862069 on light themes. */
    std::uint32_t getFieldColour() const noexcept;

    /** Floating labels and panels: light themes the panel colour (else 0xfff3f5f8) at alpha 0.96; dark 0xd9000000. */
    std::uint32_t getFloatingPanelColour() const noexcept;

    //==============================================================================
    // Button family. Each returns defaultColour when the current theme has no button colour.

    /** The button colour; with adjust, a bright button x 200/207 and a dark one lifted by 25/28. */
    std::uint32_t getButtonColour (std::uint32_t defaultColour, bool adjust = false) const noexcept;

    /** Bright button: the button colour; dark: the button colour x 20/27. */
    std::uint32_t getButtonTextColour (std::uint32_t defaultColour) const noexcept;

    /** Bright button: x 50/57; dark: moved 26 % of the way toward white. */
    std::uint32_t getButtonHoverColour (std::uint32_t defaultColour) const noexcept;

    /** Bright button: x 200/207; dark: x 10/13. */
    std::uint32_t getButtonHoverShadeColour (std::uint32_t defaultColour) const noexcept;

    /** The 1-px sheen on a button: transparent on a bright button, white at alpha 0x15 on a dark one. */
    std::uint32_t getButtonLabelColour (std::uint32_t defaultColour) const noexcept;

    /** defaultColour unless the theme has a bright button; then the button colour (or the fixed default
        button colour) x 25/33.
    */
    std::uint32_t getDisabledIconColour (std::uint32_t defaultColour) const noexcept;

    /** Bright-button themes 0xff0d1513 hovered / 0xff3d4a47; others white / 0xffb4b4b4. */
    std::uint32_t getNavIconColour (bool hovered) const noexcept;

    /** Icons drawn on buttons: on bright-button themes getNavIconColour; elsewhere the default (brightened
        toward white by a fifth when hovered).
    */
    std::uint32_t getIconColour (std::uint32_t defaultColour, bool hovered) const noexcept;

    /** The play colour when its brightness differs from the face's by 0.28 or more; otherwise 0xfff1f5f9 on a
        dark face (brightness below 0.5) and 0xff15171a on a light one.
    */
    std::uint32_t getContrastingPlayColour (std::uint32_t faceColour) const noexcept;

    //==============================================================================
    // Light-theme adaptors. On a dark theme each returns its input (or the tint toward the background where
    // noted), so that fixed colours written for dark themes stay right there.

    /** On light themes the colour x 0.8474576, step by step, until its perceived brightness is at most 0.42. */
    std::uint32_t darkenForLightTheme (std::uint32_t colour) const noexcept;
    std::uint32_t adaptColour (std::uint32_t colour) const noexcept { return darkenForLightTheme (colour); }

    /** On light themes a colour meant for a dark background re-derived for a light one:
        - grey overlays (white or black at any alpha) swap roles: a light grey becomes a dark grey of the same
          alpha and a dark grey becomes a soft light one (darker overlays become lighter panels);
        - opaque or translucent dark surfaces (brightness below 0.35) become light surfaces: their brightness
          is mirrored (1 - b), kept above the background's, with their saturation reduced to a third;
        - other colours keep their hue, lose a little saturation and are darkened until they read on the
          background (as darkenForLightTheme).
    */
    std::uint32_t adaptOverlayColour (std::uint32_t colour) const noexcept;

    /** Mixed toward white by the lightness offset when it is above 0.001, toward black by its size when below
        -0.001, else unchanged.
    */
    std::uint32_t applyLightnessOffset (std::uint32_t colour) const noexcept;

    /** The colour's hue and saturation at brightness min (background brightness + 0.06, its own). */
    std::uint32_t tintTowardsBackground (std::uint32_t colour) const noexcept;

    std::uint32_t getPanelTopColour (std::uint32_t colour) const noexcept; ///< light 0xffffffff, dark tinted
    std::uint32_t getPanelBottomColour (std::uint32_t colour) const noexcept; ///< light 0xfff8fafc, dark tinted
    std::uint32_t getHoverFillColour (std::uint32_t colour,
                                      bool highlighted) const noexcept; ///< light 0xffeef2f7 / 0xfff3f5f8, dark tinted
    std::uint32_t getLightThemeTextColour (std::uint32_t colour) const noexcept; ///< light 0xffd3d9e1, dark tinted
    std::uint32_t getMutedTextColour (std::uint32_t colour) const noexcept; ///< light 0xff5b6675, dark tinted
    std::uint32_t getDimTextColour (std::uint32_t colour) const noexcept; ///< light 0xff8a94a3, dark tinted
    std::uint32_t getStrongTextColour (std::uint32_t colour) const noexcept; ///< light 0xff1f2937, dark unchanged
    std::uint32_t getDividerColour (std::uint32_t colour) const noexcept; ///< light 0x1a000000, dark unchanged
    std::uint32_t getHighlightLineColour (std::uint32_t colour) const noexcept; ///< light 0x99ffffff, dark unchanged
    std::uint32_t getShadowColour (std::uint32_t colour) const noexcept; ///< light alpha x 0.3, dark unchanged

private:
    void markChanged() noexcept { changed = true; }
    Theme& customTheme() noexcept { return themes[(size_t) customThemeIndex]; }

    bool changed = false;
    std::vector<Theme> themes;
    int currentIndex = 0;
    float lightnessOffset = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (ThemeManager)
};

/** The process-wide theme table, built on first use (thread-safe creation). */
ThemeManager& getThemeManager();

/** The current theme's name: the key of the per-theme look settings. */
juce::String getCurrentThemeName();

/** Makes the current theme the Custom theme: unless Custom is already current, copies the current theme's
    look settings to the name "Custom" (in the settings), its colours, flags and stops into the Custom slot
    named "Custom", and makes that slot current.
*/
void makeCurrentThemeCustom();

/** The built-in themes in table order (index 12 is the initial Custom theme). */
const std::vector<Theme>& getBuiltInThemes();

/** The first call of getThemeManager installs, in the settings object, the theme code's parts of the look
    settings: the design presets of the built-in themes (themeDesignPreset), the theme-name provider
    (LookSettings::setThemeNameProvider, when none is set) and the default colour override hook (when none is set),
    which answers the settings' per-theme expression colour of the current theme. None of them captures
    anything. Call this directly to install them again (tests that reset the settings do).
*/
void installThemeSettingsHooks();

//==============================================================================
// Colour helpers that don't depend on a theme (or only on the current theme's background).

/** A colour with the given colour's brightness and alpha, the current background's hue, and saturation =
    its saturation x clamp (background saturation / 0.45, 0, 1.3), at most 1.
*/
std::uint32_t tintToThemeHue (std::uint32_t colour);

/** The colour when its brightness differs from the background's by at least 0.3, else 0xff1e293b (on a
    light background) or 0xffe2e8f0 (on a dark one).
*/
std::uint32_t ensureContrast (std::uint32_t colour, std::uint32_t background) noexcept;

/** Near-black 0xff05070a or the light text colour 0xfff1f5f9, whichever contrasts more with the fill. */
std::uint32_t pickReadableTextColour (std::uint32_t fill) noexcept;

/** For text on a light header: a colour of saturation below 0.25 is replaced by the fallback (or 0xff111111
    when the fallback's saturation is also below 0.25); then, at most 12 times, while the perceived brightness
    is above 0.55, its HSB brightness is multiplied by 0.9.
*/
std::uint32_t darkenUntilReadable (std::uint32_t colour, std::uint32_t fallback) noexcept;

/** The fixed colours of the small shared widgets. */
namespace widgetColours
{
constexpr std::uint32_t border() noexcept { return 0xff252530; }
constexpr std::uint32_t raisedBorder() noexcept { return 0xff3a3a48; }
constexpr std::uint32_t lightText() noexcept { return 0xffcbd5e1; }
constexpr std::uint32_t softText() noexcept { return 0xffa0aec0; }
constexpr std::uint32_t mutedText() noexcept { return 0xff555568; }
} // namespace widgetColours

} // namespace velmora::engine
