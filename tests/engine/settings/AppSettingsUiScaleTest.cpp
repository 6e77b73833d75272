/*
 * Checks how the interface scale, in percent, is picked for a display and for the program's
 * context. Two free functions turn a display size into a fitted and a recommended scale.
 * settings.scale() then combines these with the stored values: uiScale and uiScaleChosen for the
 * standalone program, and uiScalePlugin, which overrides them inside a plug-in. The tests set the
 * stored values and the context first, then read the effective percentage or its one-line report.
 */
#include "engine/settings/AppSettingsTestSupport.h"

using namespace velmora::engine;

using settingstest::SettingsFolder;

TEST (AppSettingsUiScale, FittedScaleForADisplay)
{
    struct Case
    {
        int width, height, expected;
    };

    // Width and height must both fit: 1880 x 1000 still gets 125, but 1879 x 1080 drops to 100 for
    // one missing pixel of width despite its greater height. A tiny or empty display gives 100,
    // not the 75 that 1366 x 768 gets.
    for (const auto& c : { Case { 1920, 1080, 125 }, Case { 1880, 1000, 125 }, Case { 1879, 1080, 100 },
                           Case { 2560, 1440, 175 }, Case { 3840, 2160, 200 }, Case { 1366, 768, 75 },
                           Case { 1560, 840, 100 }, Case { 200, 200, 100 }, Case { 0, 0, 100 } })
        EXPECT_EQ (fittedUiScaleFor ({ c.width, c.height }), c.expected) << c.width << " x " << c.height;
}

TEST (AppSettingsUiScale, RecommendedScaleForADisplay)
{
    struct Case
    {
        int width, height, expected;
    };

    // Differs from the fitted scale in places: 1366 x 768 gives 100 instead of 75, and 2560 x 1440
    // gives 150 instead of 175.
    for (const auto& c : { Case { 1920, 1080, 125 }, Case { 1366, 768, 100 }, Case { 2560, 1440, 150 },
                           Case { 3840, 2160, 200 }, Case { 150, 150, 100 }, Case { 0, 0, 100 } })
        EXPECT_EQ (recommendedUiScaleFor ({ c.width, c.height }), c.expected) << c.width << " x " << c.height;
}

TEST (AppSettingsUiScale, EffectiveScaleFollowsTheContext)
{
    // The rows below fill these fields by position, so a reordered field changes their meaning. A
    // pluginScale of -1 means that no plug-in scale is set.
    struct Case
    {
        bool plugin;
        int pluginScale, uiScale;
        bool chosen;
        int fitted, pluginDefault, expected;
    };

    const Case cases[] = {
        { false, -1, 150, true, 100, 100, 150 }, // standalone: the stored scale
        { false, 175, 90, false, 100, 100, 90 }, // the plug-in scale plays no part outside a plug-in
        { true, 175, 150, true, 100, 100, 175 }, // plug-in scale set
        { true, -1, 150, true, 125, 100, 125 }, // chosen: no larger than the fit
        { true, -1, 110, true, 125, 100, 110 },
        { true, -1, 150, false, 125, 100, 100 }, // not chosen: the plug-in default
        { true, -1, 150, false, 125, 60, 75 }, // never under 75
    };

    SettingsFolder folder;

    for (const auto& c : cases)
    {
        // A new object for each row, so context, fit and default do not carry over from the row
        // before.
        AppSettings settings (folder.file);
        settings.setInt ("uiScalePlugin", c.pluginScale, false);
        settings.setInt ("uiScale", c.uiScale, false);
        settings.setBool ("uiScaleChosen", c.chosen, false);
        settings.scale().setPluginContext (c.plugin);
        settings.scale().setFittedPluginScale (c.fitted);
        settings.scale().setPluginDefaultScale (c.pluginDefault);

        EXPECT_EQ (settings.scale().getUiScalePercent(), c.expected)
            << c.plugin << " " << c.pluginScale << " " << c.uiScale << " " << c.chosen << " " << c.fitted;
        // The same scale as a factor, for instance 125 percent as 1.25.
        EXPECT_FLOAT_EQ (settings.scale().getUiScale(), (float) c.expected / 100.0f);
    }
}

TEST (AppSettingsUiScale, SetterStoresWhereTheContextSays)
{
    SettingsFolder folder;
    AppSettings settings (folder.file);

    // Above the upper limit, so 200 is stored. The call also marks the scale as chosen, which
    // later keeps defaults from replacing it.
    settings.scale().setUiScalePercent (300);
    EXPECT_EQ (settings.getInt ("uiScale"), 200);
    EXPECT_TRUE (settings.getBool ("uiScaleChosen"));
    EXPECT_EQ ((int) folder.read()["uiScale"], 200) << "saved at once";

    settings.scale().setPluginContext (true);
    // In a plug-in the value goes to uiScalePlugin, raised from 50 to the minimum of 75. The
    // standalone uiScale must keep its 200, since both contexts share one settings file.
    settings.scale().setUiScalePercent (50);
    EXPECT_EQ (settings.getInt ("uiScalePlugin"), 75);
    EXPECT_EQ (settings.getInt ("uiScale"), 200);
    EXPECT_EQ (settings.scale().getUiScalePercent(), 75);
}

TEST (AppSettingsUiScale, DefaultsForTheContext)
{
    SettingsFolder folder;

    {
        AppSettings settings (folder.file);
        // The display fits 125, so the recommended 150 is lowered to 125 as the plug-in default.
        // With no plug-in scale set and none chosen, that default is also the effective scale.
        settings.scale().applyUiScaleDefaults (true, 150, { 1920, 1080 });
        EXPECT_TRUE (settings.scale().isPluginContext());
        EXPECT_EQ (settings.scale().getFittedPluginScale(), 125);
        EXPECT_EQ (settings.scale().getPluginDefaultScale(), 125);
        EXPECT_EQ (settings.scale().getUiScalePercent(), 125);

        settings.scale().applyUiScaleDefaults (true, 100, {});
        EXPECT_EQ (settings.scale().getFittedPluginScale(), 100) << "no display";
        EXPECT_EQ (settings.scale().getPluginDefaultScale(), 100);
    }
    {
        // Uses the same file as the block above. That block never calls setUiScalePercent, so no
        // scale counts as chosen yet and the recommendations can still take effect.
        AppSettings settings (folder.file);
        settings.scale().applyUiScaleDefaults (false, 75, {});
        EXPECT_EQ (settings.getInt ("uiScale"), 100) << "the recommendation is kept within 100..200";
        // Replaces the 100 applied just before, because an applied default does not count as a
        // choice.
        settings.scale().applyUiScaleDefaults (false, 175, {});
        EXPECT_EQ (settings.scale().getUiScalePercent(), 175);

        // 90 is accepted from the user although a recommendation would be raised to 100.
        settings.scale().setUiScalePercent (90);
        settings.scale().applyUiScaleDefaults (false, 175, {});
        EXPECT_EQ (settings.scale().getUiScalePercent(), 90) << "a chosen scale stays";
    }
}

TEST (AppSettingsUiScale, TheReportLineSaysHowTheScaleWasChosen)
{
    struct Case
    {
        bool plugin;
        int pluginScale, uiScale;
        bool chosen;
        int fitted, pluginDefault;
        const char* expected;
    };

    // In the first row the chosen 150 is cut to the fit of 125. In the second nothing is chosen,
    // and the default of 60 appears as 75 because the minimum applies to it as well.
    const Case cases[] = {
        { true, -1, 150, true, 125, 100,
          "ui_scale 125 | plugin_context 1 | uiScale 150 chosen 1 | uiScalePlugin -1 | fit 125 default 100" },
        { true, -1, 150, false, 125, 60,
          "ui_scale 75 | plugin_context 1 | uiScale 150 chosen 0 | uiScalePlugin -1 | fit 125 default 75" },
        { false, 175, 90, false, 100, 100,
          "ui_scale 90 | plugin_context 0 | uiScale 90 chosen 0 | uiScalePlugin 175 | fit 100 default 100" },
        { true, 175, 150, true, 100, 100,
          "ui_scale 175 | plugin_context 1 | uiScale 150 chosen 1 | uiScalePlugin 175 | fit 100 default 100" },
    };

    SettingsFolder folder;

    for (const auto& c : cases)
    {
        AppSettings settings (folder.file);
        settings.setInt ("uiScalePlugin", c.pluginScale, false);
        settings.setInt ("uiScale", c.uiScale, false);
        settings.setBool ("uiScaleChosen", c.chosen, false);
        settings.scale().setPluginContext (c.plugin);
        settings.scale().setFittedPluginScale (c.fitted);
        settings.scale().setPluginDefaultScale (c.pluginDefault);

        // The whole line is compared, so a change to its wording, spacing or field order needs
        // these rows changed too.
        EXPECT_EQ (settings.scale().appendUiScaleReport(), juce::String (c.expected));
    }
}
