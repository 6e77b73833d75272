#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class AppSettings;

//==============================================================================
/**
    The per-theme look of the settings (AppSettings::look()): the maps from theme name to the notes' shading,
    outlines, depths, shadows, grid and lane colours, the current theme's name, and the design modal's transient
    edit state.

    Each map is a JSON key of settings.json holding an object from theme name to a value ("themeExprColour": theme
    name to an object "1".."6" to ARGB). The getters without a name use the current theme (the theme name provider)
    and are for the message thread. Every other function may be called from any thread but the audio thread: the
    values and the group's own state are guarded by the settings' lock, and every change moves the settings'
    change count.
*/
class LookSettings
{
public:
    /** Installs the function that yields the current theme's name (nullptr removes it). Message thread. */
    void setThemeNameProvider (std::function<juce::String()> provider);

    /** True when a theme name provider is installed. */
    bool hasThemeNameProvider() const;

    /** The current theme's name from the provider, or "" without one. */
    juce::String getCurrentThemeName() const;

    int getThemeNoteShading() const;
    int getThemeNoteShading (const juce::String& theme) const;
    void setThemeNoteShading (const juce::String& theme, int mode, bool saveNow = true);
    bool getThemeNoteOutline() const;
    bool getThemeNoteOutline (const juce::String& theme) const;
    void setThemeNoteOutline (const juce::String& theme, bool on, bool saveNow = true);
    int getThemeBentShading() const;
    int getThemeBentShading (const juce::String& theme) const;
    void setThemeBentShading (const juce::String& theme, int mode, bool saveNow = true);
    int getThemeBentGradient() const;
    int getThemeBentGradient (const juce::String& theme) const;
    bool getThemeMpeOutline() const;
    bool getThemeMpeOutline (const juce::String& theme) const;
    float getThemeShadingDepth (const juce::String& theme) const;

    /** Clamps 0..2; the first write for a theme without its own MPE depth copies the old depth there. */
    void setThemeShadingDepth (const juce::String& theme, float depth, bool saveNow = true);
    float getThemeMpeShadingDepth (const juce::String& theme) const;
    void setThemeMpeShadingDepth (const juce::String& theme, float depth, bool saveNow = true);
    float getThemeShadeStrength (const juce::String& theme) const;
    void setThemeShadeStrength (const juce::String& theme, float strength, bool saveNow = true);
    float getThemeMpeShadeStrength (const juce::String& theme) const;
    void setThemeMpeShadeStrength (const juce::String& theme, float strength, bool saveNow = true);
    float getThemeBendRound (const juce::String& theme) const;
    void setThemeBendRound (const juce::String& theme, float amount, bool saveNow = true);

    /** The theme's shadow opacity, else its preset, else 0.6818182 on light themes and 1 on dark ones. */
    float getThemeNoteShadow (const juce::String& theme, bool lightTheme) const;
    void setThemeNoteShadow (const juce::String& theme, float opacity, bool saveNow = true);
    float getThemeShadowDist() const;
    float getThemeShadowDist (const juce::String& theme) const;
    void setThemeShadowDist (const juce::String& theme, float distance, bool saveNow = true);
    float getThemeGridOpacity (const juce::String& theme) const;

    /** Clamps 0..1 and stores it for the theme and as "gridOpacity"; saves. */
    void setThemeGridOpacity (const juce::String& theme, float opacity);
    void setThemeGridTone (const juce::String& theme, float tone, bool saveNow = true);

    /** The theme's expression colour for slot 1..6, 0 when none. */
    juce::uint32 getThemeExprColour (const juce::String& theme, int slot) const;
    void setThemeExprColour (const juce::String& theme, int slot, juce::uint32 argb, bool saveNow = true);

    /** A new object with the theme's look values ("noteShading", "noteOutline", "bentShading",
        "bentGradient", "mpeOutline", "shadingDepth", "mpeShadingDepth", "shadeStrength", "mpeShadeStrength",
        "shadowDist", "bendRound", "noteShadow", "gridOpacity", "gridTone", "laneColours"); only stored ones.
    */
    juce::var getThemeLook (const juce::String& theme) const;

    /** Makes the object's values the theme's look: values the object lacks are removed for that name, so
        nothing of an earlier theme of the same name lingers. Nothing for a non-object or an empty name. Saves.
    */
    void setThemeLook (const juce::String& theme, const juce::var& look);

    /** Removes every look value stored under the name; saves when asked; nothing for "". */
    void clearThemeLook (const juce::String& theme, bool saveNow);

    /** Moves every look value from one name to another, clears the design-theme edit state; saves. */
    void renameThemeSettings (const juce::String& oldName, const juce::String& newName);

    /** Shading, outlines and gradient take the preset's values, both strengths become 1, the other
        overrides of the theme are removed; saves.
    */
    void resetThemeLook (const juce::String& theme);

    /** The design modal's transient edit state (never saved). */
    void setDesignThemeEdit (int index, const juce::String& name);
    int getDesignThemeEditIndex() const;

private:
    friend class AppSettings;

    explicit LookSettings (AppSettings& settings) noexcept
        : owner (settings)
    {
    }

    /** A deep copy of the theme's entry in the map, void when it has none. */
    juce::var themeEntry (const char* mapKey, const juce::String& theme) const;

    /** Sets (or, with a void value, removes) the theme's entry in the map; the caller holds the lock. */
    void setThemeEntryLocked (const char* mapKey, const juce::String& theme, const juce::var& value);

    /** Forgets the cached lane colours; the caller holds the lock. */
    void dropColourCacheLocked() noexcept { colourCache.valid = false; }

    AppSettings& owner;

    /** Message thread, like the getters that ask it. */
    std::function<juce::String()> themeNameProvider;

    // Guarded by the settings' lock
    int designThemeEditIndex = -1;
    juce::String designThemeEditName;

    /** The lane colours of the theme last asked for (index = slot 1..6, 0 = none); any change of
        "themeExprColour" clears `valid`.
    */
    struct ColourCache
    {
        juce::String theme;
        std::array<juce::uint32, 7> colours {};
        bool valid = false;
    };

    mutable ColourCache colourCache;

    JUCE_DECLARE_NON_COPYABLE (LookSettings)
};

} // namespace velmora::engine
