#include "engine/settings/AppSettingsInternal.h"
#include "model/notes/NumberText.h"

#include <mutex>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
using namespace appsettings;

std::mutex presetMutex;
std::function<ThemeLookPreset (const juce::String&)> presetProvider;

constexpr float lightThemeShadow = 0.6818182f;

bool hasEntry (const juce::var& entry) { return ! entry.isVoid(); }
} // namespace

//==============================================================================
ThemeLookPreset themeDesignPreset (const juce::String& themeName)
{
    std::function<ThemeLookPreset (const juce::String&)> provider;

    {
        const std::lock_guard<std::mutex> lock (presetMutex);
        provider = presetProvider;
    }

    return provider && themeName.isNotEmpty() ? provider (themeName) : ThemeLookPreset();
}

void setThemeDesignPresetProvider (std::function<ThemeLookPreset (const juce::String&)> provider)
{
    const std::lock_guard<std::mutex> lock (presetMutex);
    presetProvider = std::move (provider);
}

//==============================================================================
juce::String AppSettings::getCurrentThemeName() const
{
    return themeNameProvider ? themeNameProvider() : juce::String();
}

juce::var AppSettings::themeEntry (const char* mapKey, const juce::String& theme) const
{
    if (theme.isEmpty())
        return {};

    const juce::ScopedLock sl (state->lock);

    if (auto* map = state->values[mapKey].getDynamicObject())
        if (map->hasProperty (theme))
            return deepCopy (map->getProperty (theme));

    return {};
}

void AppSettings::setThemeEntryLocked (const char* mapKey, const juce::String& theme, const juce::var& value)
{
    if (theme.isEmpty())
        return;

    auto map = deepCopy (readLocked (mapKey));

    if (map.getDynamicObject() == nullptr)
        map = new juce::DynamicObject();

    if (value.isVoid())
        map.getDynamicObject()->removeProperty (theme);
    else
        map.getDynamicObject()->setProperty (theme, value);

    storeLocked (mapKey, map);
}

//==============================================================================
int AppSettings::getThemeNoteShading() const { return getThemeNoteShading (getCurrentThemeName()); }

int AppSettings::getThemeNoteShading (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeNoteShading", theme); hasEntry (entry))
        return (int) entry;

    const auto preset = themeDesignPreset (theme);
    return preset.noteShading >= 0 ? juce::jlimit (0, 3, preset.noteShading) : getInt ("noteShading");
}

void AppSettings::setThemeNoteShading (const juce::String& theme, int mode, bool saveNow)
{
    const bool wasOutlinedBevel = getThemeNoteShading (theme) == 2;

    {
        const juce::ScopedLock sl (state->lock);

        // The older "Bevel with outline" mode keeps its outline when another mode is picked.
        if (wasOutlinedBevel)
            setThemeEntryLocked ("themeNoteOutline", theme, 1);

        setThemeEntryLocked ("themeNoteShading", theme, mode);
    }

    saveIf (saveNow);
}

bool AppSettings::getThemeNoteOutline() const { return getThemeNoteOutline (getCurrentThemeName()); }

bool AppSettings::getThemeNoteOutline (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeNoteOutline", theme); hasEntry (entry))
        return (int) entry >= 1;

    const auto preset = themeDesignPreset (theme);
    return preset.noteOutline >= 0 ? preset.noteOutline >= 1 : getThemeNoteShading (theme) == 2;
}

void AppSettings::setThemeNoteOutline (const juce::String& theme, bool on, bool saveNow)
{
    const bool wasOutlinedBevel = getThemeNoteShading (theme) == 2;

    {
        const juce::ScopedLock sl (state->lock);

        if (wasOutlinedBevel)
            setThemeEntryLocked ("themeNoteShading", theme, 1);

        setThemeEntryLocked ("themeNoteOutline", theme, on ? 1 : 0);
    }

    saveIf (saveNow);
}

int AppSettings::getThemeBentShading() const { return getThemeBentShading (getCurrentThemeName()); }

int AppSettings::getThemeBentShading (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeBentShading", theme); hasEntry (entry))
        return (int) entry;

    const auto preset = themeDesignPreset (theme);
    return preset.bentShading >= 0 ? juce::jlimit (0, 2, preset.bentShading) : getInt ("bentNoteShading");
}

void AppSettings::setThemeBentShading (const juce::String& theme, int mode, bool saveNow)
{
    {
        const juce::ScopedLock sl (state->lock);
        setThemeEntryLocked ("themeBentShading", theme, mode);
    }

    saveIf (saveNow);
}

int AppSettings::getThemeBentGradient() const { return getThemeBentGradient (getCurrentThemeName()); }

int AppSettings::getThemeBentGradient (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeBentGradient", theme); hasEntry (entry))
        return (int) entry;

    const auto preset = themeDesignPreset (theme);
    return preset.bentGradient >= 0 ? juce::jlimit (0, 3, preset.bentGradient) : getInt ("bentGradient");
}

bool AppSettings::getThemeMpeOutline() const { return getThemeMpeOutline (getCurrentThemeName()); }

bool AppSettings::getThemeMpeOutline (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeMpeOutline", theme); hasEntry (entry))
        return (int) entry >= 1;

    return themeDesignPreset (theme).mpeOutline >= 1;
}

//==============================================================================
float AppSettings::getThemeShadingDepth (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeShadingDepth", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    return getFloat ("noteShadingDepth");
}

void AppSettings::setThemeShadingDepth (const juce::String& theme, float depth, bool saveNow)
{
    const auto oldDepth = getThemeShadingDepth (theme);
    const bool hasOwnMpeDepth = hasEntry (themeEntry ("themeMpeShadingDepth", theme));

    {
        const juce::ScopedLock sl (state->lock);

        // Curve notes used to follow the notes' depth: keep what they showed.
        if (! hasOwnMpeDepth)
            setThemeEntryLocked ("themeMpeShadingDepth", theme, (double) oldDepth);

        setThemeEntryLocked ("themeShadingDepth", theme, (double) depth);
    }

    saveIf (saveNow);
}

float AppSettings::getThemeMpeShadingDepth (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeMpeShadingDepth", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    return getThemeShadingDepth (theme);
}

void AppSettings::setThemeMpeShadingDepth (const juce::String& theme, float depth, bool saveNow)
{
    {
        const juce::ScopedLock sl (state->lock);
        setThemeEntryLocked ("themeMpeShadingDepth", theme, (double) depth);
    }

    saveIf (saveNow);
}

float AppSettings::getThemeShadeStrength (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeShadeStrength", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    const auto preset = themeDesignPreset (theme);
    return preset.shadeStrength >= 0.0f ? juce::jlimit (0.0f, 2.0f, preset.shadeStrength) : 1.0f;
}

void AppSettings::setThemeShadeStrength (const juce::String& theme, float strength, bool saveNow)
{
    {
        const juce::ScopedLock sl (state->lock);
        setThemeEntryLocked ("themeShadeStrength", theme, (double) strength);
    }

    saveIf (saveNow);
}

float AppSettings::getThemeMpeShadeStrength (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeMpeShadeStrength", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    const auto preset = themeDesignPreset (theme);
    return preset.shadeStrength >= 0.0f ? juce::jlimit (0.0f, 2.0f, preset.shadeStrength) : 1.0f;
}

void AppSettings::setThemeMpeShadeStrength (const juce::String& theme, float strength, bool saveNow)
{
    {
        const juce::ScopedLock sl (state->lock);
        setThemeEntryLocked ("themeMpeShadeStrength", theme, (double) strength);
    }

    saveIf (saveNow);
}

float AppSettings::getThemeBendRound (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeBendRound", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    const auto preset = themeDesignPreset (theme);
    return preset.bendRound >= 0.0f ? juce::jlimit (0.0f, 2.0f, preset.bendRound) : 1.0f;
}

void AppSettings::setThemeBendRound (const juce::String& theme, float amount, bool saveNow)
{
    {
        const juce::ScopedLock sl (state->lock);
        setThemeEntryLocked ("themeBendRound", theme, (double) amount);
    }

    saveIf (saveNow);
}

float AppSettings::getThemeNoteShadow (const juce::String& theme, bool lightTheme) const
{
    if (const auto entry = themeEntry ("themeNoteShadow", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    const auto preset = themeDesignPreset (theme);

    if (preset.shadowOpacity >= 0.0f)
        return juce::jlimit (0.0f, 2.0f, preset.shadowOpacity);

    return lightTheme ? lightThemeShadow : 1.0f;
}

void AppSettings::setThemeNoteShadow (const juce::String& theme, float opacity, bool saveNow)
{
    {
        const juce::ScopedLock sl (state->lock);
        setThemeEntryLocked ("themeNoteShadow", theme, (double) opacity);
    }

    saveIf (saveNow);
}

float AppSettings::getThemeShadowDist() const { return getThemeShadowDist (getCurrentThemeName()); }

float AppSettings::getThemeShadowDist (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeShadowDist", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    const auto preset = themeDesignPreset (theme);
    return preset.shadowDistance > 0.0f ? juce::jlimit (0.0f, 3.0f, preset.shadowDistance) : 1.0f;
}

void AppSettings::setThemeShadowDist (const juce::String& theme, float distance, bool saveNow)
{
    {
        const juce::ScopedLock sl (state->lock);
        setThemeEntryLocked ("themeShadowDist", theme, (double) distance);
    }

    saveIf (saveNow);
}

float AppSettings::getThemeGridOpacity (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeGridOpacity", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    return 0.65f;
}

void AppSettings::setThemeGridOpacity (const juce::String& theme, float opacity)
{
    {
        const juce::ScopedLock sl (state->lock);
        storeLocked ("gridOpacity", (double) opacity);
        setThemeEntryLocked ("themeGridOpacity", theme, (double) opacity);
    }

    save();
}

void AppSettings::setThemeGridTone (const juce::String& theme, float tone, bool saveNow)
{
    {
        const juce::ScopedLock sl (state->lock);
        setThemeEntryLocked ("themeGridTone", theme, (double) tone);
    }

    saveIf (saveNow);
}

//==============================================================================
juce::uint32 AppSettings::getThemeExprColour (const juce::String& theme, int slot) const
{
    if (slot < 1 || slot > 6)
        return 0;

    const juce::ScopedLock sl (state->lock);
    auto& cache = state->exprColourCache;

    if (! cache.valid || cache.theme != theme)
    {
        cache.theme = theme;
        cache.colours.fill (0);

        const auto slots = themeEntry ("themeExprColour", theme);

        if (auto* object = slots.getDynamicObject())
            for (int s = 1; s <= 6; ++s)
                if (juce::uint32 argb = 0; readColour (object->getProperty (juce::String (s)), argb))
                    cache.colours[(size_t) s] = argb;

        cache.valid = true;
    }

    return cache.colours[(size_t) slot];
}

void AppSettings::setThemeExprColour (const juce::String& theme, int slot, juce::uint32 argb, bool saveNow)
{
    if (slot < 1 || slot > 6 || theme.isEmpty())
        return;

    {
        const juce::ScopedLock sl (state->lock);
        auto slots = themeEntry ("themeExprColour", theme);

        if (slots.getDynamicObject() == nullptr)
            slots = new juce::DynamicObject();

        auto& props = *slots.getDynamicObject();
        const juce::Identifier name { juce::String (slot) };

        if (argb == 0)
            props.removeProperty (name);
        else
            props.setProperty (name, colourToVar (argb));

        // A theme without any override keeps no entry
        setThemeEntryLocked ("themeExprColour", theme, props.getProperties().isEmpty() ? juce::var() : slots);
    }

    saveIf (saveNow);
}

//==============================================================================
juce::var AppSettings::getThemeLook (const juce::String& theme) const
{
    auto* look = new juce::DynamicObject();
    juce::var lookVar (look);

    for (int i = 0; i < numThemeMaps(); ++i)
    {
        const auto& map = themeMapAt (i);

        if (const auto entry = themeEntry (map.mapKey, theme); hasEntry (entry))
            look->setProperty (map.lookKey, entry);
    }

    return lookVar;
}

void AppSettings::setThemeLook (const juce::String& theme, const juce::var& look)
{
    auto* object = look.getDynamicObject();

    if (object == nullptr || theme.isEmpty())
        return;

    {
        const juce::ScopedLock sl (state->lock);

        // The look replaces whatever the name held, so nothing of an earlier theme of that name lingers.
        for (int i = 0; i < numThemeMaps(); ++i)
        {
            const auto& map = themeMapAt (i);
            setThemeEntryLocked (map.mapKey, theme,
                                 object->hasProperty (map.lookKey) ? object->getProperty (map.lookKey) : juce::var());
        }
    }

    save();
}

void AppSettings::clearThemeLook (const juce::String& theme, bool saveNow)
{
    if (theme.isEmpty())
        return;

    {
        const juce::ScopedLock sl (state->lock);

        for (int i = 0; i < numThemeMaps(); ++i)
            setThemeEntryLocked (themeMapAt (i).mapKey, theme, {});
    }

    saveIf (saveNow);
}

void AppSettings::renameThemeSettings (const juce::String& oldName, const juce::String& newName)
{
    if (oldName.isEmpty() || newName.isEmpty() || oldName == newName)
        return;

    {
        const juce::ScopedLock sl (state->lock);

        for (int i = 0; i < numThemeMaps(); ++i)
        {
            const auto& map = themeMapAt (i);
            const auto entry = themeEntry (map.mapKey, oldName);
            setThemeEntryLocked (map.mapKey, newName, entry);
            setThemeEntryLocked (map.mapKey, oldName, {});
        }

        state->designThemeEditIndex = -1;
        noteChange();
        state->designThemeEditName.clear();
    }

    save();
}

void AppSettings::resetThemeLook (const juce::String& theme)
{
    if (theme.isEmpty())
        return;

    const auto preset = themeDesignPreset (theme);

    const auto presetOrNone = [] (int value) { return value >= 0 ? juce::var (value) : juce::var(); };

    {
        const juce::ScopedLock sl (state->lock);
        setThemeEntryLocked ("themeNoteShading", theme, presetOrNone (preset.noteShading));
        setThemeEntryLocked ("themeNoteOutline", theme, presetOrNone (preset.noteOutline));
        setThemeEntryLocked ("themeBentShading", theme, presetOrNone (preset.bentShading));
        setThemeEntryLocked ("themeMpeOutline", theme, presetOrNone (preset.mpeOutline));
        setThemeEntryLocked ("themeBentGradient", theme, presetOrNone (preset.bentGradient));
        setThemeEntryLocked ("themeShadeStrength", theme, 1.0);
        setThemeEntryLocked ("themeMpeShadeStrength", theme, 1.0);

        for (auto* key : { "themeShadingDepth", "themeMpeShadingDepth", "themeNoteShadow", "themeShadowDist",
                           "themeBendRound", "themeExprColour" })
            setThemeEntryLocked (key, theme, {});
    }

    save();
}

//==============================================================================
void AppSettings::setDesignThemeEdit (int index, const juce::String& name)
{
    const juce::ScopedLock sl (state->lock);
    noteChange();
    state->designThemeEditIndex = index;
    state->designThemeEditName = name;
}

int AppSettings::getDesignThemeEditIndex() const
{
    const juce::ScopedLock sl (state->lock);
    return state->designThemeEditIndex;
}

} // namespace velmora::engine
