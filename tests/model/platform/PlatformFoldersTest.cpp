#include <gtest/gtest.h>

#include "model/platform/PlatformFolders.h"
#include "support/TestSupport.h"

using namespace velmora::model;

using platform::Folders;
using testsupport::ScopedEnvironmentVariable;

TEST (PlatformFolders, AppDataFollowsXdgConfigHome)
{
    testsupport::TemporaryFolder temp;
    ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", temp.folder.getFullPathName());
    ScopedEnvironmentVariable isolate ("VELMORA_ISOLATE", "");

    EXPECT_EQ (Folders::appDataFolder(), temp.folder.getChildFile ("Velmora"));
    EXPECT_EQ (Folders::settingsFolder(), Folders::appDataFolder());
    EXPECT_FALSE (Folders::appDataFolder().exists()) << "asking for a folder must not create it";
}

TEST (PlatformFolders, IsolationSwitchesSettingsToASibling)
{
    testsupport::TemporaryFolder temp;
    ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", temp.folder.getFullPathName());

    struct Case
    {
        const char* value;
        bool isolated;
    };

    for (const auto& c : { Case { "", false }, Case { "0", false }, Case { "1", true }, Case { "yes", true } })
    {
        ScopedEnvironmentVariable isolate ("VELMORA_ISOLATE", c.value);
        EXPECT_EQ (Folders::isIsolated(), c.isolated) << c.value;

        const auto settings = Folders::settingsFolder();
        EXPECT_EQ (settings.getParentDirectory(), Folders::appDataFolder().getParentDirectory()) << c.value;
        EXPECT_EQ (settings == Folders::appDataFolder(), ! c.isolated) << c.value;
    }
}

TEST (PlatformFolders, DocumentsAndDesktopAreAbsolute)
{
    EXPECT_TRUE (juce::File::isAbsolutePath (Folders::documentsFolder().getFullPathName()));
    EXPECT_TRUE (juce::File::isAbsolutePath (Folders::desktopFolder().getFullPathName()));
}

TEST (PlatformFolders, DownloadsFollowUserDirsElseHome)
{
    testsupport::TemporaryFolder temp;
    const auto home = temp.folder.getChildFile ("home");
    const auto config = temp.folder.getChildFile ("config");
    home.createDirectory();
    config.createDirectory();
    ScopedEnvironmentVariable homeVariable ("HOME", home.getFullPathName());
    ScopedEnvironmentVariable configVariable ("XDG_CONFIG_HOME", config.getFullPathName());
    const auto dirs = config.getChildFile ("user-dirs.dirs");

    // No user-dirs file: the home folder
    EXPECT_EQ (Folders::downloadsFolder(), home);

    struct Case
    {
        juce::String line;
        juce::File expected;
        bool make;
    };

    const auto elsewhere = temp.folder.getChildFile ("elsewhere");
    const Case cases[] = {
        { "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"", home.getChildFile ("Fetched"), true },
        { "XDG_DOWNLOAD_DIR=\"$HOME/Missing\"", home, false },
        { "XDG_DOWNLOAD_DIR=\"" + elsewhere.getFullPathName() + "\"", elsewhere, true },
        { "XDG_DOWNLOAD_DIR=\"relative/dl\"", home, false },
        { "XDG_MUSIC_DIR=\"$HOME/Music\"", home, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);

        if (c.make)
            c.expected.createDirectory();

        dirs.replaceWithText ("# written by xdg-user-dirs-update\n" + c.line + "\n");
        EXPECT_EQ (Folders::downloadsFolder(), c.expected);
    }
}
