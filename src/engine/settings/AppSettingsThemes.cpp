/*
 * Looks up, stores and moves the appearance overrides that belong to a named theme. A getter asks
 * the theme's stored entry first; without one, many of them turn to the design preset and then to
 * a global setting or a constant. Setters change one theme's entry in a map of theme names while
 * holding owner.state->lock, and save after releasing it. Whole looks are read, replaced, cleared
 * or renamed by walking the table behind themeMapAt. The preset callback is process-wide and has
 * its own mutex, apart from the settings lock.
 */
#include "engine/settings/AppSettingsInternal.h"
#include "model/notes/text/NumberText.h"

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

// A void var is the mark for "nothing stored", so a stored 0 still counts as an entry and stops
// the fallbacks.
bool hasEntry (const juce::var& entry) { return ! entry.isVoid(); }
} // namespace

//==============================================================================
ThemeLookPreset themeDesignPreset (const juce::String& themeName)
{
    // The callback is copied under the mutex and called after it is released. std::mutex is not
    // recursive, so a provider that came back into this function or replaced itself would
    // otherwise deadlock.
    std::function<ThemeLookPreset (const juce::String&)> provider;

    {
        const std::lock_guard<std::mutex> lock (presetMutex);
        provider = presetProvider;
    }

    // Without a provider, or for an empty name, the default-constructed preset is returned and the
    // getters apply their usual tests to it.
    return provider && themeName.isNotEmpty() ? provider (themeName) : ThemeLookPreset();
}

// Passing an empty function detaches the provider. A call already running in themeDesignPreset
// works on its own copy and can finish after the replacement, so whatever the old function
// captured must live that long.
void setThemeDesignPresetProvider (std::function<ThemeLookPreset (const juce::String&)> provider)
{
    const std::lock_guard<std::mutex> lock (presetMutex);
    presetProvider = std::move (provider);
}

//==============================================================================
void LookSettings::setThemeNameProvider (std::function<juce::String()> provider)
{
    // No lock covers this member, unlike the preset provider, so it has to be in place before
    // other threads ask for the theme name.
    themeNameProvider = std::move (provider);
}

bool LookSettings::hasThemeNameProvider() const { return (bool) themeNameProvider; }

// An empty result makes the theme getters skip both stored entries and presets, which leaves the
// global settings or built-in constants.
juce::String LookSettings::getCurrentThemeName() const
{
    return themeNameProvider ? themeNameProvider() : juce::String();
}

// Returns a deep copy, so a caller may edit or keep the result after the lock is gone without
// touching the live settings. Void stands for an empty theme name, a missing map or a theme
// without an entry. The lock is a re-entrant JUCE critical section, which lets methods that
// already hold it call this one.
juce::var LookSettings::themeEntry (const char* mapKey, const juce::String& theme) const
{
    if (theme.isEmpty())
        return {};

    const juce::ScopedLock sl (owner.state->lock);

    if (auto* map = owner.state->values[mapKey].getDynamicObject())
        if (map->hasProperty (theme))
            return deepCopy (map->getProperty (theme));

    return {};
}

// The caller must hold owner.state->lock, because reading the map, changing it and storing it back
// have to count as one step. A void value removes the theme's entry, which switches its getters
// back to their fallbacks. An empty theme name changes nothing.
void LookSettings::setThemeEntryLocked (const char* mapKey, const juce::String& theme, const juce::var& value)
{
    if (theme.isEmpty())
        return;

    // The edit is made on a copy and handed to storeLocked, so the stored map is not altered
    // behind that function's back.
    auto map = deepCopy (owner.readLocked (mapKey));

    // A first override, or a stored value that is no object, starts from an empty map.
    if (map.getDynamicObject() == nullptr)
        map = new juce::DynamicObject();

    if (value.isVoid())
        map.getDynamicObject()->removeProperty (theme);
    else
        map.getDynamicObject()->setProperty (theme, value);

    owner.storeLocked (mapKey, map);
}

//==============================================================================
int LookSettings::getThemeNoteShading() const { return getThemeNoteShading (getCurrentThemeName()); }

// Resolves the mode in three steps: stored entry, preset, global "noteShading". A negative preset
// value means the preset leaves the mode open. Only the preset is limited here: 5 becomes 3, while
// a stored entry is returned as it is.
int LookSettings::getThemeNoteShading (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeNoteShading", theme); hasEntry (entry))
        return (int) entry;

    const auto preset = themeDesignPreset (theme);
    return preset.noteShading >= 0 ? juce::jlimit (0, 3, preset.noteShading) : owner.getInt ("noteShading");
}

void LookSettings::setThemeNoteShading (const juce::String& theme, int mode, bool saveNow)
{
    // Must be read before the write below, which would hide the old mode. Reading it ahead of the
    // lock also keeps the preset provider from being called from here with the settings locked.
    const bool wasOutlinedBevel = getThemeNoteShading (theme) == 2;

    {
        const juce::ScopedLock sl (owner.state->lock);

        // The older "Bevel with outline" mode keeps its outline when another mode is picked.
        if (wasOutlinedBevel)
            setThemeEntryLocked ("themeNoteOutline", theme, 1);

        setThemeEntryLocked ("themeNoteShading", theme, mode);
    }

    owner.saveIf (saveNow);
}

bool LookSettings::getThemeNoteOutline() const { return getThemeNoteOutline (getCurrentThemeName()); }

// Mode 2 implies an outline only when neither an entry nor the preset decides. With mode 2 and a
// preset outline of 0 the answer is false; with a preset outline of -1 it is true.
bool LookSettings::getThemeNoteOutline (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeNoteOutline", theme); hasEntry (entry))
        return (int) entry >= 1;

    const auto preset = themeDesignPreset (theme);
    return preset.noteOutline >= 0 ? preset.noteOutline >= 1 : getThemeNoteShading (theme) == 2;
}

void LookSettings::setThemeNoteOutline (const juce::String& theme, bool on, bool saveNow)
{
    const bool wasOutlinedBevel = getThemeNoteShading (theme) == 2;

    {
        const juce::ScopedLock sl (owner.state->lock);

        // Mode 2 carries an outline of its own, so it is split into plain mode 1 plus the separate
        // flag. Switching the outline off in mode 2 stores shading 1 and outline 0; leaving the
        // mode at 2 would keep the two settings in conflict.
        if (wasOutlinedBevel)
            setThemeEntryLocked ("themeNoteShading", theme, 1);

        setThemeEntryLocked ("themeNoteOutline", theme, on ? 1 : 0);
    }

    owner.saveIf (saveNow);
}

int LookSettings::getThemeBentShading() const { return getThemeBentShading (getCurrentThemeName()); }

int LookSettings::getThemeBentShading (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeBentShading", theme); hasEntry (entry))
        return (int) entry;

    const auto preset = themeDesignPreset (theme);
    // A preset of 4 is limited to 2, and -1 falls through to the global "bentNoteShading". The
    // upper limit is one lower than for the note shading mode.
    return preset.bentShading >= 0 ? juce::jlimit (0, 2, preset.bentShading) : owner.getInt ("bentNoteShading");
}

void LookSettings::setThemeBentShading (const juce::String& theme, int mode, bool saveNow)
{
    {
        const juce::ScopedLock sl (owner.state->lock);
        setThemeEntryLocked ("themeBentShading", theme, mode);
    }

    owner.saveIf (saveNow);
}

int LookSettings::getThemeBentGradient() const { return getThemeBentGradient (getCurrentThemeName()); }

int LookSettings::getThemeBentGradient (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeBentGradient", theme); hasEntry (entry))
        return (int) entry;

    const auto preset = themeDesignPreset (theme);
    // Same order as the other modes, with 0 to 3 as the range for a preset value.
    return preset.bentGradient >= 0 ? juce::jlimit (0, 3, preset.bentGradient) : owner.getInt ("bentGradient");
}

bool LookSettings::getThemeMpeOutline() const { return getThemeMpeOutline (getCurrentThemeName()); }

bool LookSettings::getThemeMpeOutline (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeMpeOutline", theme); hasEntry (entry))
        return (int) entry >= 1;

    // There is no global setting behind this one: an unset preset value such as -1 fails the test
    // and reads as off.
    return themeDesignPreset (theme).mpeOutline >= 1;
}

//==============================================================================
float LookSettings::getThemeShadingDepth (const juce::String& theme) const
{
    // An entry that exists but cannot be read as a number gives 0 and does not fall back to the
    // global depth. Presets play no part in this value.
    if (const auto entry = themeEntry ("themeShadingDepth", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    return owner.getFloat ("noteShadingDepth");
}

void LookSettings::setThemeShadingDepth (const juce::String& theme, float depth, bool saveNow)
{
    // Both values are taken before anything is written, since getThemeMpeShadingDepth falls back
    // to the depth that is about to change. With both showing 0.5 and no MPE entry, setting 0.8
    // stores 0.5 for MPE and 0.8 for the notes. A later call finds the MPE entry and leaves it
    // alone.
    const auto oldDepth = getThemeShadingDepth (theme);
    const bool hasOwnMpeDepth = hasEntry (themeEntry ("themeMpeShadingDepth", theme));

    {
        const juce::ScopedLock sl (owner.state->lock);

        // Curve notes used to follow the notes' depth: keep what they showed.
        if (! hasOwnMpeDepth)
            setThemeEntryLocked ("themeMpeShadingDepth", theme, (double) oldDepth);

        setThemeEntryLocked ("themeShadingDepth", theme, (double) depth);
    }

    owner.saveIf (saveNow);
}

float LookSettings::getThemeMpeShadingDepth (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeMpeShadingDepth", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    // Until a theme has its own MPE depth it follows the note depth, including that getter's
    // fallback to the global value.
    return getThemeShadingDepth (theme);
}

void LookSettings::setThemeMpeShadingDepth (const juce::String& theme, float depth, bool saveNow)
{
    {
        const juce::ScopedLock sl (owner.state->lock);
        setThemeEntryLocked ("themeMpeShadingDepth", theme, (double) depth);
    }

    owner.saveIf (saveNow);
}

// A preset of 0 is a real choice and gives 0; a negative one means unset and gives the neutral 1.
// Values above 2 are cut to 2.
float LookSettings::getThemeShadeStrength (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeShadeStrength", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    const auto preset = themeDesignPreset (theme);
    return preset.shadeStrength >= 0.0f ? juce::jlimit (0.0f, 2.0f, preset.shadeStrength) : 1.0f;
}

void LookSettings::setThemeShadeStrength (const juce::String& theme, float strength, bool saveNow)
{
    {
        const juce::ScopedLock sl (owner.state->lock);
        setThemeEntryLocked ("themeShadeStrength", theme, (double) strength);
    }

    owner.saveIf (saveNow);
}

float LookSettings::getThemeMpeShadeStrength (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeMpeShadeStrength", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    // Reads the same preset field as the note strength, so a preset of 0.6 gives 0.6 for both. A
    // stored note strength does not carry over: the two entries are independent.
    const auto preset = themeDesignPreset (theme);
    return preset.shadeStrength >= 0.0f ? juce::jlimit (0.0f, 2.0f, preset.shadeStrength) : 1.0f;
}

void LookSettings::setThemeMpeShadeStrength (const juce::String& theme, float strength, bool saveNow)
{
    {
        const juce::ScopedLock sl (owner.state->lock);
        setThemeEntryLocked ("themeMpeShadeStrength", theme, (double) strength);
    }

    owner.saveIf (saveNow);
}

float LookSettings::getThemeBendRound (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeBendRound", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    const auto preset = themeDesignPreset (theme);
    // Zero is accepted from the preset here too; only a negative value leads to the default of 1.
    return preset.bendRound >= 0.0f ? juce::jlimit (0.0f, 2.0f, preset.bendRound) : 1.0f;
}

void LookSettings::setThemeBendRound (const juce::String& theme, float amount, bool saveNow)
{
    {
        const juce::ScopedLock sl (owner.state->lock);
        setThemeEntryLocked ("themeBendRound", theme, (double) amount);
    }

    owner.saveIf (saveNow);
}

// The lightTheme flag matters only when neither an entry nor the preset supplies an opacity. It
// picks the weaker default for light themes and does not scale a chosen value.
float LookSettings::getThemeNoteShadow (const juce::String& theme, bool lightTheme) const
{
    if (const auto entry = themeEntry ("themeNoteShadow", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    const auto preset = themeDesignPreset (theme);

    if (preset.shadowOpacity >= 0.0f)
        return juce::jlimit (0.0f, 2.0f, preset.shadowOpacity);

    return lightTheme ? lightThemeShadow : 1.0f;
}

void LookSettings::setThemeNoteShadow (const juce::String& theme, float opacity, bool saveNow)
{
    {
        const juce::ScopedLock sl (owner.state->lock);
        setThemeEntryLocked ("themeNoteShadow", theme, (double) opacity);
    }

    owner.saveIf (saveNow);
}

float LookSettings::getThemeShadowDist() const { return getThemeShadowDist (getCurrentThemeName()); }

float LookSettings::getThemeShadowDist (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeShadowDist", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    const auto preset = themeDesignPreset (theme);
    // Zero counts as unset here, unlike the tests for the other preset values: 0 gives 1, and 4 is
    // limited to 3. A stored entry of 0 is still returned as 0.
    return preset.shadowDistance > 0.0f ? juce::jlimit (0.0f, 3.0f, preset.shadowDistance) : 1.0f;
}

void LookSettings::setThemeShadowDist (const juce::String& theme, float distance, bool saveNow)
{
    {
        const juce::ScopedLock sl (owner.state->lock);
        setThemeEntryLocked ("themeShadowDist", theme, (double) distance);
    }

    owner.saveIf (saveNow);
}

float LookSettings::getThemeGridOpacity (const juce::String& theme) const
{
    if (const auto entry = themeEntry ("themeGridOpacity", theme); hasEntry (entry))
        return narrowToFloat (readVarNumber (entry).value_or (0.0), 0.0f);

    // The fallback is a constant; the global "gridOpacity" written by the setter is not consulted.
    return 0.65f;
}

void LookSettings::setThemeGridOpacity (const juce::String& theme, float opacity)
{
    {
        const juce::ScopedLock sl (owner.state->lock);
        // The global value is updated together with the theme's entry. For an empty theme name
        // this is the part that still takes effect, as setThemeEntryLocked then returns early.
        owner.storeLocked ("gridOpacity", (double) opacity);
        setThemeEntryLocked ("themeGridOpacity", theme, (double) opacity);
    }

    owner.save();
}

void LookSettings::setThemeGridTone (const juce::String& theme, float tone, bool saveNow)
{
    {
        const juce::ScopedLock sl (owner.state->lock);
        setThemeEntryLocked ("themeGridTone", theme, (double) tone);
    }

    owner.saveIf (saveNow);
}

//==============================================================================
juce::uint32 LookSettings::getThemeExprColour (const juce::String& theme, int slot) const
{
    if (slot < 1 || slot > 6)
        return 0;

    // The cache is rewritten from this const method, so the lock protects it as well as the
    // settings. A change to stored colours becomes visible only once cache.valid has been cleared.
    const juce::ScopedLock sl (owner.state->lock);
    auto& cache = colourCache;

    if (! cache.valid || cache.theme != theme)
    {
        cache.theme = theme;
        // Clearing first makes missing or unreadable slots read as 0 and keeps the previous
        // theme's colours out. The slot number is used directly as the index, so element 0 stays
        // unused.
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

void LookSettings::setThemeExprColour (const juce::String& theme, int slot, juce::uint32 argb, bool saveNow)
{
    if (slot < 1 || slot > 6 || theme.isEmpty())
        return;

    {
        const juce::ScopedLock sl (owner.state->lock);
        // themeEntry returns a copy, so the edits below reach the settings only through
        // setThemeEntryLocked. Holding the lock from this read to that write keeps another slot's
        // change from being lost.
        auto slots = themeEntry ("themeExprColour", theme);

        if (slots.getDynamicObject() == nullptr)
            slots = new juce::DynamicObject();

        auto& props = *slots.getDynamicObject();
        const juce::Identifier name { juce::String (slot) };

        // Zero deletes the slot's override, matching what the getter returns for a slot that has
        // none.
        if (argb == 0)
            props.removeProperty (name);
        else
            props.setProperty (name, colourToVar (argb));

        // A theme without any override keeps no entry
        setThemeEntryLocked ("themeExprColour", theme, props.getProperties().isEmpty() ? juce::var() : slots);
    }

    owner.saveIf (saveNow);
}

//==============================================================================
juce::var LookSettings::getThemeLook (const juce::String& theme) const
{
    auto* look = new juce::DynamicObject();
    // The var takes shared ownership at once, so the object is released on every way out.
    juce::var lookVar (look);

    for (int i = 0; i < numThemeMaps(); ++i)
    {
        const auto& map = themeMapAt (i);

        if (const auto entry = themeEntry (map.mapKey, theme); hasEntry (entry))
            look->setProperty (map.lookKey, entry);
    }

    return lookVar;
}

// A look that is not an object is ignored and leaves the theme as it was, whereas an empty object
// clears every map in the table for that theme.
void LookSettings::setThemeLook (const juce::String& theme, const juce::var& look)
{
    auto* object = look.getDynamicObject();

    if (object == nullptr || theme.isEmpty())
        return;

    {
        const juce::ScopedLock sl (owner.state->lock);

        // The look replaces whatever the name held, so nothing of an earlier theme of that name lingers.
        for (int i = 0; i < numThemeMaps(); ++i)
        {
            const auto& map = themeMapAt (i);
            setThemeEntryLocked (map.mapKey, theme,
                                 object->hasProperty (map.lookKey) ? object->getProperty (map.lookKey) : juce::var());
        }
    }

    owner.save();
}

// Afterwards the getters answer from presets, global settings or constants, as for a theme that
// was never customised.
void LookSettings::clearThemeLook (const juce::String& theme, bool saveNow)
{
    if (theme.isEmpty())
        return;

    {
        const juce::ScopedLock sl (owner.state->lock);

        for (int i = 0; i < numThemeMaps(); ++i)
            setThemeEntryLocked (themeMapAt (i).mapKey, theme, {});
    }

    owner.saveIf (saveNow);
}

void LookSettings::renameThemeSettings (const juce::String& oldName, const juce::String& newName)
{
    // The test for equal names protects the data: the loop writes the new name and then removes
    // the old one, so with both the same it would delete the entry just written.
    if (oldName.isEmpty() || newName.isEmpty() || oldName == newName)
        return;

    {
        const juce::ScopedLock sl (owner.state->lock);

        for (int i = 0; i < numThemeMaps(); ++i)
        {
            const auto& map = themeMapAt (i);
            const auto entry = themeEntry (map.mapKey, oldName);
            // A void entry is passed on as well, which removes a leftover under the new name. The
            // result is the old theme's set, not a mixture of both.
            setThemeEntryLocked (map.mapKey, newName, entry);
            setThemeEntryLocked (map.mapKey, oldName, {});
        }

        // The design edit is dropped on a rename, whichever theme it named, so that it cannot keep
        // pointing at the old name.
        designThemeEditIndex = -1;
        owner.noteChange();
        designThemeEditName.clear();
    }

    owner.save();
}

// Writes the preset's modes as explicit entries and removes most other overrides. Grid opacity and
// grid tone are not touched.
void LookSettings::resetThemeLook (const juce::String& theme)
{
    if (theme.isEmpty())
        return;

    const auto preset = themeDesignPreset (theme);

    // A negative preset value becomes void and so removes the entry. Storing -1 itself would be
    // taken as a real mode by the getters.
    const auto presetOrNone = [] (int value) { return value >= 0 ? juce::var (value) : juce::var(); };

    {
        const juce::ScopedLock sl (owner.state->lock);
        setThemeEntryLocked ("themeNoteShading", theme, presetOrNone (preset.noteShading));
        setThemeEntryLocked ("themeNoteOutline", theme, presetOrNone (preset.noteOutline));
        setThemeEntryLocked ("themeBentShading", theme, presetOrNone (preset.bentShading));
        setThemeEntryLocked ("themeMpeOutline", theme, presetOrNone (preset.mpeOutline));
        setThemeEntryLocked ("themeBentGradient", theme, presetOrNone (preset.bentGradient));
        // These are stored, not removed, so both strengths read 1 even when the preset has a
        // shadeStrength of its own.
        setThemeEntryLocked ("themeShadeStrength", theme, 1.0);
        setThemeEntryLocked ("themeMpeShadeStrength", theme, 1.0);

        // With these entries gone, MPE depth follows note depth again, and shadow, distance and
        // bend rounding return to the preset or their defaults.
        for (auto* key : { "themeShadingDepth", "themeMpeShadingDepth", "themeNoteShadow", "themeShadowDist",
                           "themeBendRound", "themeExprColour" })
            setThemeEntryLocked (key, theme, {});
    }

    owner.save();
}

//==============================================================================
void LookSettings::setDesignThemeEdit (int index, const juce::String& name)
{
    const juce::ScopedLock sl (owner.state->lock);
    owner.noteChange();
    designThemeEditIndex = index;
    designThemeEditName = name;
}

int LookSettings::getDesignThemeEditIndex() const
{
    const juce::ScopedLock sl (owner.state->lock);
    return designThemeEditIndex;
}

} // namespace velmora::engine
