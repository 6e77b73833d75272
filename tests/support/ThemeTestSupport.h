#pragma once

#include <gtest/gtest.h>

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "support/TestSupport.h"

#include <memory>

using namespace velmora::engine;

namespace themetest
{
/** Puts the process-wide theme table back to its first-use state. */
inline void resetThemeTable()
{
    auto& table = getThemeManager();
    table.setCustomTheme (getBuiltInThemes()[(size_t) ThemeManager::customThemeIndex]);
    table.setCurrentThemeIndex (0);
    table.setLightnessOffset (0.0f);
}

/** Makes a theme current through the Custom slot. */
inline void useTheme (const Theme& theme)
{
    getThemeManager().setCustomTheme (theme);
    getThemeManager().setCurrentThemeIndex (ThemeManager::customThemeIndex);
}

inline Theme makeTheme (std::uint32_t background, std::uint32_t button = 0)
{
    Theme t;
    t.name = "Test";
    t.bg = background;
    t.button = button;
    return t;
}

/** Settings and folders in a temporary folder; the theme table reset before and after. */
class IsolatedSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setFolderOverrideRoot (temp.folder);
        AppSettings::resetInstanceForTests();
        installThemeSettingsHooks();
        resetThemeTable();
    }

    void TearDown() override
    {
        resetThemeTable();
        AppSettings::resetInstanceForTests();
        setFolderOverrideRoot ({});
    }

    testsupport::TemporaryFolder temp;
    testsupport::ScopedEnvironmentVariable config { "XDG_CONFIG_HOME",
                                                    temp.folder.getChildFile ("config").getFullPathName() };
    testsupport::ScopedEnvironmentVariable home { "HOME", temp.folder.getChildFile ("home").getFullPathName() };
    testsupport::ScopedEnvironmentVariable isolate { "VELMORA_ISOLATE", "" };
};
} // namespace themetest
