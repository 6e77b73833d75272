/*
 * Works out the user's folders from environment variables, JUCE's special locations and the
 * user-dirs.dirs file. The settings and download lookups both start from userAppDataRoot(), so
 * XDG_CONFIG_HOME moves them together. Nothing is cached: each call reads the environment or the
 * disk again.
 */
#include "model/platform/PlatformFolders.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
juce::File Folders::userAppDataRoot()
{
    // The XDG base-directory variable wins when it names an absolute folder; JUCE itself only reads
    // user-dirs.dirs.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    // An unset, empty or relative value falls through to JUCE's location.
    if (juce::File::isAbsolutePath (configHome))
        return juce::File (configHome);

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File Folders::appDataFolder() { return userAppDataRoot().getChildFile (productFolderName); }

bool Folders::isIsolated()
{
    // Trimmed first, so " 0 " counts as off, while "false" counts as on.
    const auto value = juce::SystemStats::getEnvironmentVariable ("VELMORA_ISOLATE", {}).trim();
    return value.isNotEmpty() && value != "0";
}

juce::File Folders::settingsFolder()
{
    return isIsolated() ? userAppDataRoot().getChildFile (isolatedFolderName) : appDataFolder();
}

juce::File Folders::documentsFolder() { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory); }

juce::File Folders::desktopFolder() { return juce::File::getSpecialLocation (juce::File::userDesktopDirectory); }

juce::File Folders::downloadsFolder()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto dirs = userAppDataRoot().getChildFile ("user-dirs.dirs");

    // A small text file of NAME="value" lines; a larger one is no user-dirs file
    if (dirs.existsAsFile() && dirs.getSize() <= 65536)
    {
        juce::StringArray lines;
        lines.addLines (dirs.loadFileAsString());

        for (const auto& line : lines)
        {
            const auto trimmed = line.trim();

            // A line commented out with # fails this prefix test too.
            if (! trimmed.startsWith ("XDG_DOWNLOAD_DIR="))
                continue;

            auto value = trimmed.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();

            // 5 is the length of "$HOME": with the home /home/u, "$HOME/Downloads" becomes
            // "/home/u/Downloads".
            if (value.startsWith ("$HOME"))
                value = home.getFullPathName() + value.substring (5);

            // A value that names no existing folder does not end the search; a later line may
            // still match, and after the last one the home folder is returned.
            if (juce::File::isAbsolutePath (value))
                if (const juce::File folder (value); folder.isDirectory())
                    return folder;
        }
    }

    return home;
}
} // namespace platform

} // namespace velmora::model
