/*
 * Checks how a note's shadow opacity, shading depth and colours are worked out from the current
 * theme and the app settings. A test builds a theme, makes it current with useTheme, stores
 * overrides and then reads the getters. The getters take no theme, so they answer from whatever
 * was set last, and the order of these calls matters.
 */
#include "support/ThemeTestSupport.h"

#include "ui/widgets/NoteStyle.h"

using namespace velmora::ui;

using themetest::makeTheme;
using themetest::useTheme;

namespace notedesignmetricstest
{
namespace
{
// Without an override the expected shadow opacity is 1.0 on the dark background and 0.6818182 on
// the light one.
constexpr std::uint32_t darkNoteBackground = 0xff0f172a;
constexpr std::uint32_t lightNoteBackground = 0xfff3f7f1;

/** A map entry of one theme, stored as settings.json holds it. */
juce::var themeMap (const juce::String& theme, double value)
{
    // The var holds a counted reference to the object, so the bare new needs no delete.
    auto* object = new juce::DynamicObject();
    object->setProperty (theme, value);
    return juce::var (object);
}

/** Built-in design presets are keyed by the built-in themes' names: the test themes have none. */
class NoteDesignMetrics : public themetest::IsolatedSettings
{
};
} // namespace

TEST_F (NoteDesignMetrics, ShadowOpacityResolution)
{
    const struct
    {
        std::uint32_t background;
        double override; ///< < 0: none
        float expected;
    } cases[] = {
        { lightNoteBackground, -1.0, 0.6818182f }, // light theme, no override, no preset
        { darkNoteBackground, -1.0, 1.0f },
        { darkNoteBackground, 0.0, 0.0f }, // 0 is an override: no shadow
        { lightNoteBackground, 1.5, 1.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.background) + " " + juce::String (c.override));
        auto theme = makeTheme (c.background);
        // The name has to equal the key given to themeMap, since the override is looked up by
        // theme name.
        theme.name = "Metrics";
        useTheme (theme);
        // A row without an override writes an empty map instead of skipping the call, so no entry
        // of an earlier row remains.
        getAppSettings().setValue (
            "themeNoteShadow",
            c.override < 0.0 ? juce::var (new juce::DynamicObject()) : themeMap ("Metrics", c.override), false);
        EXPECT_FLOAT_EQ (getNoteShadowOpacity(), c.expected);
        EXPECT_FLOAT_EQ (getDefaultNoteShadowOpacity(), c.background == lightNoteBackground ? 0.6818182f : 1.0f);
    }
}

TEST_F (NoteDesignMetrics, SwitchingThemesAndChangingTheOverrideTakeEffectOnTheNextRead)
{
    auto dark = makeTheme (darkNoteBackground);
    dark.name = "Night";
    auto light = makeTheme (lightNoteBackground);
    light.name = "Day";

    useTheme (dark);
    getAppSettings().look().setThemeNoteShadow ("Night", 0.25f, false);
    EXPECT_FLOAT_EQ (getNoteShadowOpacity(), 0.25f);

    // The 0.25 is stored under Night, so Day gets the light default, and switching back finds 0.25
    // without setting it again.
    useTheme (light);
    EXPECT_FLOAT_EQ (getNoteShadowOpacity(), 0.6818182f);

    useTheme (dark);
    EXPECT_FLOAT_EQ (getNoteShadowOpacity(), 0.25f);
    // Zero must count as a stored value: taken for a missing entry, it would give the dark default
    // of 1.0.
    getAppSettings().look().setThemeNoteShadow ("Night", 0.0f, false);
    EXPECT_FLOAT_EQ (getNoteShadowOpacity(), 0.0f);
}

TEST_F (NoteDesignMetrics, CurveDepthFallsBackToTheNoteDepthThenTheGlobalDepth)
{
    auto theme = makeTheme (darkNoteBackground);
    theme.name = "Depths";
    useTheme (theme);
    auto& settings = getAppSettings();
    settings.setFloat ("noteShadingDepth", 0.7f, false);

    EXPECT_FLOAT_EQ (getNoteDepth(), 0.7f);
    EXPECT_FLOAT_EQ (getCurveNoteDepth(), 0.7f);

    settings.setValue ("themeShadingDepth", themeMap ("Depths", 1.25), false);
    EXPECT_FLOAT_EQ (getNoteDepth(), 1.25f);
    EXPECT_FLOAT_EQ (getCurveNoteDepth(), 1.25f);

    // This entry wins for curves alone: their depth drops to 0.5 while the note depth stays at
    // 1.25.
    settings.setValue ("themeMpeShadingDepth", themeMap ("Depths", 0.5), false);
    EXPECT_FLOAT_EQ (getNoteDepth(), 1.25f);
    EXPECT_FLOAT_EQ (getCurveNoteDepth(), 0.5f);

    // Strength, distance and round ends: 1.0 without an entry or a preset
    EXPECT_FLOAT_EQ (getNoteShadingStrength(), 1.0f);
    EXPECT_FLOAT_EQ (getCurveNoteShadingStrength(), 1.0f);
    EXPECT_FLOAT_EQ (getNoteShadowDistance(), 1.0f);
    EXPECT_FLOAT_EQ (getCurveRoundEnds(), 1.0f);
}

TEST_F (NoteDesignMetrics, ThemeDesignColoursAndStops)
{
    auto theme = makeTheme (darkNoteBackground);
    theme.note = 0xff52ba63;
    useTheme (theme);

    std::uint32_t top = 0, bottom = 0;
    getThemeDesignColours (top, bottom);
    EXPECT_EQ (top, getThemeNoteTopColour());
    EXPECT_EQ (bottom, 0xff52ba63u);

    const auto stops = getThemeNoteColourStops();
    ASSERT_FALSE (stops.empty());
    EXPECT_EQ (stops.front().colour, top);
    EXPECT_EQ (stops.back().colour, theme.getNoteColour().back().colour);
}

} // namespace notedesignmetricstest
