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
