/*
 * Checks how a theme's look values are resolved, stored and moved about through settings.look(). A
 * getter tries the theme's own entry first, then the design preset, then the global setting or a
 * built-in default. The preset comes from a process-wide provider, which ScopedPreset installs for
 * one test and removes again. The later tests cover setters that adjust related values, whole
 * looks handled as JSON objects, and the size limit on maps loaded from a file.
 */
#include "engine/settings/AppSettingsTestSupport.h"

using namespace velmora::engine;

using settingstest::json;
using settingstest::object;
using settingstest::SettingsFolder;

namespace
{
/** Installs a design preset for the theme "Preset" while it lives. */
struct ScopedPreset
{
    // The preset is captured by value, so the provider stays valid after the caller's copy is
    // gone. Names other than "Preset" get a default ThemeLookPreset, which makes the getters fall
    // through to the global value.
    explicit ScopedPreset (ThemeLookPreset preset)
    {
        setThemeDesignPresetProvider ([preset] (const juce::String& name)
                                      { return name == "Preset" ? preset : ThemeLookPreset(); });
    }

    // Without this the provider would outlive the test and change the fallbacks seen by later
    // tests in the same process.
    ~ScopedPreset() { setThemeDesignPresetProvider (nullptr); }
};
} // namespace

TEST (AppSettingsThemeLook, GettersFallBackFromThemeToPresetToGlobal)
{
    SettingsFolder folder;
    AppSettings settings (folder.file);
    ThemeLookPreset preset;
    preset.noteShading = 3;
    preset.shadowOpacity = 0.4f;
    preset.shadowDistance = 2.0f;
    preset.shadeStrength = 1.5f;
    ScopedPreset scoped (preset);

    // Both are global values without a theme name. "Plain" has no entry and no preset, so it shows
    // them, while "Preset" must skip the global 2 and answer 3.
    settings.setInt ("noteShading", 2, false);
    settings.setDouble ("noteShadingDepth", 1.5, false);

    EXPECT_EQ (settings.look().getThemeNoteShading ("Plain"), 2) << "global";
    EXPECT_TRUE (settings.look().getThemeNoteOutline ("Plain")) << "shading 2 is the old outlined bevel";
    EXPECT_EQ (settings.look().getThemeNoteShading ("Preset"), 3) << "preset";
    EXPECT_FALSE (settings.look().getThemeNoteOutline ("Preset"));
    // The flag selects between two defaults for a theme with neither entry nor preset: about 0.68
    // for true and 1.0 for false. The preset's 0.4 replaces the first of them.
    EXPECT_FLOAT_EQ (settings.look().getThemeNoteShadow ("Plain", true), 0.6818182f);
    EXPECT_FLOAT_EQ (settings.look().getThemeNoteShadow ("Plain", false), 1.0f);
    EXPECT_FLOAT_EQ (settings.look().getThemeNoteShadow ("Preset", true), 0.4f);
    EXPECT_FLOAT_EQ (settings.look().getThemeShadowDist ("Preset"), 2.0f);
    EXPECT_FLOAT_EQ (settings.look().getThemeShadeStrength ("Preset"), 1.5f);
    EXPECT_FLOAT_EQ (settings.look().getThemeShadeStrength ("Plain"), 1.0f);
    // No curve-note depth is stored, so the getter ends at the global noteShadingDepth of 1.5.
    EXPECT_FLOAT_EQ (settings.look().getThemeMpeShadingDepth ("Plain"), 1.5f) << "the notes' depth";
    EXPECT_FLOAT_EQ (settings.look().getThemeGridOpacity ("Plain"), 0.65f);
    EXPECT_FALSE (settings.look().getThemeMpeOutline ("Plain"));

    // All three levels now hold a different value: entry 1, preset 3, global 2.
    settings.look().setThemeNoteShading ("Preset", 1);
    EXPECT_EQ (settings.look().getThemeNoteShading ("Preset"), 1) << "the theme's own entry wins";

    // The current theme comes from the provider.
    settings.look().setThemeNameProvider ([] { return juce::String ("Preset"); });
    // Getters called without a name ask the provider. The 1 is the entry stored above and the 2.0
    // comes from the preset, so the full fallback order holds here too.
    EXPECT_EQ (settings.look().getThemeNoteShading(), 1);
    EXPECT_FLOAT_EQ (settings.look().getThemeShadowDist(), 2.0f);
}

TEST (AppSettingsThemeLook, SettersKeepRelatedValuesConsistent)
{
    SettingsFolder folder;
    AppSettings settings (folder.file);

    // Leaving the old outlined bevel keeps the outline.
    settings.look().setThemeNoteShading ("T", 2);
    // Mode 2 implies an outline. Going to 0 would lose it, so the setter has to store the outline
    // separately.
    settings.look().setThemeNoteShading ("T", 0);
    EXPECT_TRUE (settings.look().getThemeNoteOutline ("T"));

    // Switching the outline while on the old mode turns the mode into a plain bevel.
    settings.look().setThemeNoteShading ("U", 2);
    // Mode 2 cannot be shown without its outline, so switching the outline off must also move the
    // mode from 2 to 1. Otherwise the getter would go on reporting an outline.
    settings.look().setThemeNoteOutline ("U", false);
    EXPECT_EQ (settings.look().getThemeNoteShading ("U"), 1);
    EXPECT_FALSE (settings.look().getThemeNoteOutline ("U"));

    // The first depth write keeps what the curve notes showed.
    settings.look().setThemeShadingDepth ("V", 0.5f);
    EXPECT_FLOAT_EQ (settings.look().getThemeMpeShadingDepth ("V"), 1.0f);
    // The first write pinned the curve notes at 1.0, the depth they had been showing. This second
    // write must change the note depth alone, leaving 1.0 and 1.8 side by side.
    settings.look().setThemeShadingDepth ("V", 1.8f);
    EXPECT_FLOAT_EQ (settings.look().getThemeMpeShadingDepth ("V"), 1.0f);
    EXPECT_FLOAT_EQ (settings.look().getThemeShadingDepth ("V"), 1.8f);

    // 3.0 is limited to 1.0, and the global gridOpacity reads the same limited number.
    settings.look().setThemeGridOpacity ("V", 3.0f);
    EXPECT_FLOAT_EQ (settings.look().getThemeGridOpacity ("V"), 1.0f);
    EXPECT_DOUBLE_EQ (settings.getDouble ("gridOpacity"), 1.0);

    settings.look().setThemeBentShading ("V", 9);
    EXPECT_EQ (settings.look().getThemeBentShading ("V"), 2) << "clamped";
}

TEST (AppSettingsThemeLook, LookObjectsCopyRenameClearAndReset)
{
    SettingsFolder folder;
    AppSettings settings (folder.file);
    ThemeLookPreset preset;
    // The one value this preset sets; the other look values of "Preset" fall back to their
    // defaults.
    preset.bentGradient = 2;
    ScopedPreset scoped (preset);

    settings.look().setThemeNoteShading ("Mine", 3);
    settings.look().setThemeShadowDist ("Mine", 2.5f);
    settings.look().setThemeExprColour ("Mine", 2, 0xffabcdefu);

    const auto look = settings.look().getThemeLook ("Mine");
    EXPECT_EQ ((int) look["noteShading"], 3);
    EXPECT_DOUBLE_EQ ((double) look["shadowDist"], 2.5);
    // 0xffabcdef is 4289449455, too large for a signed 32-bit int, so it is read as int64. Lane
    // colours are keyed by the expression number as text.
    EXPECT_EQ ((juce::int64) look["laneColours"]["2"], (juce::int64) 0xffabcdefu);
    EXPECT_FALSE (look.hasProperty ("bendRound")) << "only stored values";

    // noteShadow is absent from the copied look. If setThemeLook merged instead of replacing, this
    // 0.2 would remain and the JSON texts would differ.
    settings.look().setThemeNoteShadow ("Copy", 0.2f);
    settings.look().setThemeLook ("Copy", look);
    EXPECT_EQ (json (settings.look().getThemeLook ("Copy")), json (look)) << "the look replaces what the name held";
    EXPECT_EQ (settings.look().getThemeExprColour ("Copy", 2), 0xffabcdefu);

    settings.look().setThemeLook ("", look);
    // A look that is not an object leaves the theme with nothing stored. getThemeLook still
    // returns an empty object rather than a void var, which is why the result can be dereferenced
    // directly.
    settings.look().setThemeLook ("Other", juce::var (5));
    EXPECT_EQ (settings.look().getThemeLook ("Other").getDynamicObject()->getProperties().size(), 0);

    // Renaming moves the values: the new name has the same JSON and the old one is left empty.
    settings.look().renameThemeSettings ("Copy", "Renamed");
    EXPECT_EQ (json (settings.look().getThemeLook ("Renamed")), json (look));
    EXPECT_EQ (settings.look().getThemeLook ("Copy").getDynamicObject()->getProperties().size(), 0);

    settings.look().clearThemeLook ("Renamed", true);
    EXPECT_EQ (settings.look().getThemeLook ("Renamed").getDynamicObject()->getProperties().size(), 0);

    settings.look().setThemeGridOpacity ("Preset", 0.3f);
    settings.look().setThemeBendRound ("Preset", 0.2f);
    settings.look().setThemeShadeStrength ("Preset", 0.1f);
    // Bend round and shade strength lose their overrides and return to 1.0, as the preset does not
    // set them. The gradient was never overridden, so its 2 comes from the preset.
    settings.look().resetThemeLook ("Preset");
    EXPECT_EQ (settings.look().getThemeBentGradient ("Preset"), 2) << "the preset's value";
    EXPECT_FLOAT_EQ (settings.look().getThemeShadeStrength ("Preset"), 1.0f);
    EXPECT_FLOAT_EQ (settings.look().getThemeBendRound ("Preset"), 1.0f) << "override removed";
    EXPECT_FLOAT_EQ (settings.look().getThemeGridOpacity ("Preset"), 0.3f) << "grid opacity is not part of the reset";
}

TEST (AppSettingsThemeLook, MapsAreBoundedWhenRead)
{
    SettingsFolder folder;
    auto* map = new juce::DynamicObject();
    juce::var mapVar (map);

    // 1000 distinct names, well over the limit of 256, so loading has to drop entries. Which ones
    // are kept is not checked.
    for (int i = 0; i < 1000; ++i)
        map->setProperty ("theme " + juce::String (i), 1);

    const auto settings = folder.loadWith (object ({ { "themeNoteShading", mapVar } }));
    EXPECT_LE (settings->getValue ("themeNoteShading").getDynamicObject()->getProperties().size(), 256);
}
