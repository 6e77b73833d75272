/*
 * Keeps the built-in themes as one constant table and serves every question about them from it.
 * themeFromRow turns each row into a Theme, and getBuiltInThemes keeps the finished list for the
 * life of the process. The hidden flag and the look preset never enter a Theme: isHiddenTheme and
 * the preset provider read them straight from the rows. A row's position is its theme index, so
 * the order of the table is part of its meaning. installThemeSettingsHooks connects the presets,
 * the current theme name and the per-theme colour override to the settings.
 */
#include "engine/settings/ThemeManager.h"

#include "engine/settings/AppSettings.h"

// The built-in themes as data: one row per theme, in table order. Index 0 is the default dark theme (and the
// Audio Send's), index 1 the default light theme, index 12 the initial Custom theme (a copy of Midnight).
//
// Dark themes mostly leave the optional colours at 0 (derived); light themes set all of them, with a bright
// button colour so that every button rule takes its bright-button branch.

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// The rows fill this struct by position, so the fields must stay in the order in which getRows
// lists its values. Most neighbours share one type, so swapping two colours still compiles and
// merely paints the wrong parts.
struct BuiltInThemeRow
{
    // Also the key by which builtInThemeLookPreset finds a row, so names must be unique: with
    // duplicates the first row would answer for both.
    const char* name;
    bool hidden; // shown in the Design grid only while current

    std::uint32_t bg, header, accent, accent2, accent3, note, grid, playhead, play;
    // A 0 here means that the theme has no such colour of its own, and the rule that reads it
    // picks another. Midnight's panel is 0, for example, so getPanelColour returns its shaded
    // background, while Verdant's 0xfff8faf7 is returned as it is.
    std::uint32_t button, navBar, laneBg, rulerBg, toolbarBg, topBarBg, rollBottom, panel, trigger;

    float gridOpacityLight, gridOpacityDark;
    ThemeLookPreset preset;
    // Last in the row so that most themes can end with an empty list. Aurora alone fills it, with
    // stops at 0, 0.55 and 1.
    ColourStopList rollStops; // optional; three or more stops
};

// Look presets: { noteShading, noteOutline, bentShading, bentGradient, mpeOutline,
//                 shadowOpacity, shadowDistance, shadeStrength, bendRound }
constexpr ThemeLookPreset noPreset {};
// The presets are filled by position too, in the order given above: five whole numbers, then four
// factors. Several rows share one preset, so a change to darkPreset alters the look of Midnight,
// Nocturne, Graphite, Ember and Slate together.
constexpr ThemeLookPreset darkPreset { 1, 0, 0, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f };
constexpr ThemeLookPreset lightPreset { 1, 0, 0, 0, 0, 0.6818182f, 1.0f, 0.8f, 1.0f };
constexpr ThemeLookPreset paperPreset { 0, 1, 1, 0, 0, 0.4f, 0.6f, 0.7f, 1.0f };
constexpr ThemeLookPreset carbonPreset { 0, 1, 1, 0, 1, 0.5f, 1.0f, 1.0f, 0.5f };
constexpr ThemeLookPreset neonPreset { 3, 0, 2, 3, 1, 1.6f, 1.5f, 1.3f, 1.5f };
constexpr ThemeLookPreset softDarkPreset { 3, 0, 2, 0, 0, 1.2f, 1.2f, 1.0f, 1.2f };

// The table is a function-local static: it is built on the first call, with thread-safe
// initialisation, and the returned reference stays valid until the program shuts down. Static
// objects in other source files can therefore call this during start-up without depending on
// initialisation order. Add a theme at the end, since inserting one earlier shifts the indices
// after it, including the Custom slot at 12.
const std::vector<BuiltInThemeRow>& getRows()
{
    // clang-format off
    //                name        hidden  bg          header      accent      accent2     accent3     note        grid        playhead    play
    //                            button      navBar      laneBg      rulerBg     toolbarBg   topBarBg    rollBottom  panel       trigger
    static const std::vector<BuiltInThemeRow> rows {
        { "Midnight", false,  0xff0f172a, 0xff0a0f1a, 0xff22c55e, 0xff3b82f6, 0xffa855f7, 0xff52ba63, 0xff1e293b, 0xfffbbf24, 0xff22c55e,
                              0,          0,          0,          0,          0,          0,          0,          0,          0xfff59e0b,
          0.5f, 0.65f, darkPreset, {} },
        { "Verdant",  false,  0xfff3f7f1, 0xffe2eadf, 0xff16a34a, 0xff2563eb, 0xff9333ea, 0xff4caf64, 0xffd3ddd0, 0xffd97706, 0xff16a34a,
                              0xfffdfefc, 0xffe6ede3, 0xffeaf0e7, 0xffdce6d8, 0xffeef3eb, 0xffe4ebe1, 0,          0xfff8faf7, 0xffd97706,
          0.5f, 0.65f, lightPreset, {} },
        { "Nocturne", false,  0xff13122b, 0xff0c0b1e, 0xff818cf8, 0xffc084fc, 0xff38bdf8, 0xff7c83f2, 0xff24224a, 0xfffacc15, 0xff818cf8,
                              0,          0xff08071a, 0,          0,          0,          0,          0xff0d0c1f, 0,          0xfff472b6,
          0.5f, 0.65f, darkPreset, {} },
        { "Graphite", false,  0xff1c1d20, 0xff141518, 0xff38bdf8, 0xfff59e0b, 0xffa3e635, 0xff5aa9e6, 0xff2c2e33, 0xfff97316, 0xff22d3ee,
                              0xff2a2c31, 0xff111214, 0,          0,          0xff202226, 0,          0,          0,          0xfff59e0b,
          0.5f, 0.6f, darkPreset, {} },
        { "Abyss",    false,  0xff0a1c24, 0xff061318, 0xff2dd4bf, 0xff0ea5e9, 0xff818cf8, 0xff2bb6a3, 0xff14323d, 0xfffbbf24, 0xff2dd4bf,
                              0,          0xff05101a, 0,          0,          0,          0,          0xff06131a, 0,          0xfff59e0b,
          0.5f, 0.65f, softDarkPreset, {} },
        { "Dusk",     false,  0xff1f1426, 0xff160e1c, 0xfff472b6, 0xfffb923c, 0xffa78bfa, 0xffe16aa6, 0xff33233d, 0xfffde68a, 0xfff472b6,
                              0,          0xff100a15, 0,          0,          0,          0,          0xff170f1d, 0,          0xfffb923c,
          0.5f, 0.65f, softDarkPreset, {} },
        { "Paper",    false,  0xfff7f7f5, 0xffe7e7e4, 0xff2563eb, 0xffdb2777, 0xff059669, 0xff4b7bec, 0xffdcdcd8, 0xffdc2626, 0xff2563eb,
                              0xffffffff, 0xffebebe8, 0xffefefec, 0xffe1e1dd, 0xfff0f0ed, 0xffe6e6e3, 0,          0xfffbfbfa, 0xffea580c,
          0.45f, 0.65f, paperPreset, {} },
        { "Dune",     false,  0xfff6efe3, 0xffe9dcc6, 0xffc2410c, 0xff0f766e, 0xffa16207, 0xffe07b39, 0xffe2d5bf, 0xffb91c1c, 0xffc2410c,
                              0xfffffaf2, 0xffeee3d1, 0xfff1e8da, 0xffe5d7c0, 0xfff2eadc, 0xffe8dcc8, 0,          0xfffbf7f0, 0xffb45309,
          0.5f, 0.65f, lightPreset, {} },
        { "Frost",    false,  0xffeef4fa, 0xffdae5f0, 0xff0284c7, 0xff7c3aed, 0xff0d9488, 0xff3b9ede, 0xffcfdce9, 0xffe11d48, 0xff0284c7,
                              0xfff8fbfe, 0xffe1eaf3, 0xffe6eef6, 0xffd6e2ee, 0xffe8f0f7, 0xffdde7f1, 0,          0xfff6f9fc, 0xffea580c,
          0.5f, 0.65f, lightPreset, {} },
        { "Ember",    true,   0xff1e1410, 0xff150d0a, 0xfff97316, 0xffef4444, 0xfffacc15, 0xffe8793a, 0xff34231b, 0xfffde047, 0xfff97316,
                              0,          0xff0f0806, 0,          0,          0,          0,          0xff150e0b, 0,          0xfffacc15,
          0.5f, 0.65f, darkPreset, {} },
        { "Slate",    true,   0xff1e2530, 0xff161b23, 0xff60a5fa, 0xff94a3b8, 0xff34d399, 0xff6b8fb8, 0xff2c3544, 0xfffbbf24, 0xff60a5fa,
                              0xff28303c, 0xff12161c, 0,          0,          0,          0,          0,          0,          0xfff59e0b,
          0.5f, 0.6f, darkPreset, {} },
        { "Neon",     true,   0xff0b0614, 0xff07030d, 0xff39ff14, 0xffff2bd6, 0xff00e5ff, 0xff00e5ff, 0xff1f1433, 0xffffea00, 0xff39ff14,
                              0,          0xff05020a, 0,          0,          0,          0,          0xff120a22, 0,          0xffff2bd6,
          0.5f, 0.7f, neonPreset, {} },
        { "Custom",   false,  0xff0f172a, 0xff0a0f1a, 0xff22c55e, 0xff3b82f6, 0xffa855f7, 0xff52ba63, 0xff1e293b, 0xfffbbf24, 0xff22c55e,
                              0,          0,          0,          0,          0,          0,          0,          0,          0xfff59e0b,
          0.5f, 0.65f, noPreset, {} },
        { "Aurora",   false,  0xff0c1a1a, 0xff071212, 0xff4ade80, 0xffc084fc, 0xff22d3ee, 0xff34d399, 0xff1a3030, 0xfff0abfc, 0xff4ade80,
                              0,          0xff061010, 0,          0,          0,          0,          0xff160f26, 0,          0xfff0abfc,
          0.5f, 0.65f, softDarkPreset,
          { { 0.0f, 0xff0c1a1a }, { 0.55f, 0xff0e1a24 }, { 1.0f, 0xff160f26 } } },
        { "Blossom",  false,  0xfffbf1f4, 0xfff1dde4, 0xffdb2777, 0xff7c3aed, 0xff0891b2, 0xffec6f9c, 0xffeed6de, 0xff7c3aed, 0xffdb2777,
                              0xfffffafc, 0xfff5e4ea, 0xfff7e9ee, 0xfff0dbe2, 0xfff8ecf0, 0xfff3e1e7, 0,          0xfffdf8fa, 0xffea580c,
          0.5f, 0.65f, lightPreset, {} },
        { "Carbon",   false,  0xff0b0b0c, 0xff050506, 0xffe5e7eb, 0xfff43f5e, 0xfffacc15, 0xffd4d4d8, 0xff1c1c1f, 0xfff43f5e, 0xffe5e7eb,
                              0xffe5e7eb, 0xff050506, 0,          0,          0xff0f0f11, 0,          0,          0,          0xfffacc15,
          0.5f, 0.55f, carbonPreset, {} },
        { "Lagoon",   false,  0xffedf8f7, 0xffd6ecea, 0xff0d9488, 0xff2563eb, 0xffd97706, 0xff26b3a4, 0xffcde6e3, 0xffe11d48, 0xff0d9488,
                              0xfff7fdfc, 0xffdff1ef, 0xffe4f3f1, 0xffd3e9e6, 0xffe7f5f3, 0xffdaeeec, 0,          0xfff5fbfb, 0xffd97706,
          0.5f, 0.65f, lightPreset, {} },
        { "Solar",    false,  0xfffdf8e6, 0xfff4e7b8, 0xffca8a04, 0xffdc2626, 0xff2563eb, 0xfff0b429, 0xfff0e4bd, 0xffdc2626, 0xffca8a04,
                              0xfffffcf0, 0xfff7ecc8, 0xfffaf1d6, 0xfff2e3b0, 0xfffbf3da, 0xfff5e9bf, 0,          0xfffffbef, 0xffea580c,
          0.5f, 0.65f, lightPreset, {} },
    };
    // clang-format on

    return rows;
}

// Copies a row field by field, so a colour added to BuiltInThemeRow has no effect until it gets a
// line here as well.
Theme themeFromRow (const BuiltInThemeRow& row)
{
    Theme t;
    t.name = row.name;
    t.bg = row.bg;
    t.header = row.header;
    t.accent = row.accent;
    t.accent2 = row.accent2;
    t.accent3 = row.accent3;
    t.note = row.note;
    t.grid = row.grid;
    t.playhead = row.playhead;
    t.play = row.play;
    t.button = row.button;
    t.navBar = row.navBar;
    t.laneBg = row.laneBg;
    t.rulerBg = row.rulerBg;
    t.toolbarBg = row.toolbarBg;
    t.topBarBg = row.topBarBg;
    t.rollBottom = row.rollBottom;
    t.panel = row.panel;
    t.trigger = row.trigger;
    t.gridOpacityLight = row.gridOpacityLight;
    t.gridOpacityDark = row.gridOpacityDark;
    // The rows have no column for these two, so each built-in theme starts with the note gradient
    // on and a roll span of 0.
    t.noteGradient = true;
    t.rollSpan = 0;

    // A shorter list counts as no stops and leaves the Theme's own default in place.
    if (row.rollStops.size() >= 3)
        t.setRollStops (row.rollStops);

    return t;
}
} // namespace

// Callers share this one constant list, so a theme that is to be edited has to be copied out of it
// first.
const std::vector<Theme>& getBuiltInThemes()
{
    // The lambda runs once, in the static's initialiser, which lets the list be filled in a loop
    // and still be const.
    static const std::vector<Theme> themes = []
    {
        std::vector<Theme> list;

        for (auto& row : getRows())
            list.push_back (themeFromRow (row));

        // Checked in debug builds only. The count catches a row added without raising numThemes;
        // the name check catches a row inserted or removed before index 12, which would make the
        // Custom setters write into another theme.
        jassert ((int) list.size() == ThemeManager::numThemes);
        jassert (list[(size_t) ThemeManager::customThemeIndex].name == "Custom");
        return list;
    }();

    return themes;
}

namespace
{
// The comparison is exact, including case, unlike ThemeManager::indexOfTheme. "Carbon" gives
// carbonPreset, whereas "carbon", a saved theme's name or an empty name gives a default
// ThemeLookPreset.
ThemeLookPreset builtInThemeLookPreset (const juce::String& themeName)
{
    auto& rows = getRows();

    // The Custom slot is skipped because its content is the user's, so the name "Custom" ends at
    // the default preset below.
    for (size_t i = 0; i < rows.size(); ++i)
        if ((int) i != ThemeManager::customThemeIndex && themeName == rows[i].name)
            return rows[i].preset;

    return {};
}
} // namespace

void installThemeSettingsHooks()
{
    // Set on every call, unlike the two hooks below, which keep whatever is already installed.
    setThemeDesignPresetProvider (&builtInThemeLookPreset);

    auto& settings = getAppSettings();

    // The lambda asks for the name each time it is called, so the look settings follow a theme
    // switch without being told.
    if (! settings.look().hasThemeNameProvider())
        settings.look().setThemeNameProvider ([] { return getCurrentThemeName(); });

    // This must stay a reference: the assignment below has to reach the shared hook and not a
    // local copy.
    auto& hook = getColourOverrideHook();

    if (! hook)
        hook = [] (int role) { return getAppSettings().look().getThemeExprColour (getCurrentThemeName(), role); };
}

// Gives the row's fixed flag and takes no account of which theme is current; the caller combines
// the two. The range is tested before the row is read, so -1 or 18 gives false. Indices 9, 10 and
// 11 give true.
bool ThemeManager::isHiddenTheme (int index) const noexcept
{
    auto& rows = getRows();
    return index >= 0 && index < (int) rows.size() && index != customThemeIndex && rows[(size_t) index].hidden;
}

} // namespace velmora::engine
