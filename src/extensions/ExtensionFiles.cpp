/*
 * Keeps the extension files in two places: the extensions themselves under the user's documents,
 * and trust, library settings, stores and log under the app data folder. JSON goes out through one
 * writer and comes in through one reader, which accepts only an object at the root. The library
 * settings sit on top of that pair and carry an unreadable mark, which blocks saving so that a
 * damaged file is not overwritten.
 */
#include "extensions/ExtensionFiles.h"
#include "extensions/ExtensionPackage.h"

#include "app/AppFolders.h"
#include "platform/SafeFileCopy.h"
#include "platform/SafeJson.h"
#include "platform/SafeText.h"

namespace extensions
{
namespace
{
constexpr juce::int64 maxLogBytes = 1048576;
}

juce::File getExtensionsFolder() { return getUserDocumentsFolder().getChildFile ("Extensions"); }

juce::File getExtensionDataFolder() { return getAppDataFolder().getChildFile ("Extensions"); }

juce::File getTrustFile() { return getExtensionDataFolder().getChildFile ("trust.json"); }

juce::File getLibrarySettingsFile() { return getExtensionDataFolder().getChildFile ("library.json"); }

juce::File getStoresFolder() { return getExtensionDataFolder().getChildFile ("Stores"); }

juce::File getExtensionLogFile() { return getAppDataFolder().getChildFile ("Logs").getChildFile ("extensions.log"); }

void appendExtensionLog (const juce::String& line)
{
    const auto log = getExtensionLogFile();
    log.getParentDirectory().createDirectory();

    // Checked before the append, so the log can pass the limit by one line before the next call
    // moves it aside. The move replaces an earlier old.log, so one older log is kept.
    if (log.getSize() > maxLogBytes)
        log.moveFileTo (log.getSiblingFile ("old.log"));

    log.appendText (juce::Time::getCurrentTime().formatted ("%H:%M:%S  ") + line + "\r\n", false, false, "\r\n");
}

juce::String toExtensionJsonText (const juce::var& value)
{
    // Line ends are first reduced to \n, since replacing \n directly would turn an existing \r\n
    // into \r\r\n.
    return juce::JSON::toString (value, false).replace ("\r\n", "\n").replace ("\n", "\r\n");
}

bool writeExtensionJsonFile (const juce::File& file, const juce::var& value)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    return replaceFileWithTextSafely (file, toExtensionJsonText (value));
}

juce::var readExtensionJsonFile (const juce::File& file)
{
    juce::var value;

    // A missing file, a parse failure and a root that is no object (such as an array) all give the
    // same void var.
    if (! file.existsAsFile() || parseJsonSafely (loadTextFileStrictly (file), value).failed()
        || ! extensions::isJsonObject (value))
        return {};

    return value;
}

LibrarySettings readLibrarySettings()
{
    LibrarySettings settings;
    const auto file = getLibrarySettingsFile();

    // A missing or blank file counts as empty settings; text that yields no object marks them
    // unreadable.
    if (file.existsAsFile() && loadTextFileStrictly (file).trim().isNotEmpty())
    {
        settings.values = readExtensionJsonFile (file);
        settings.unreadable = ! extensions::isJsonObject (settings.values);
    }

    // Callers get an object even after a failed read, so they can look up and set properties
    // without checking first.
    if (! extensions::isJsonObject (settings.values))
        settings.values = juce::var (new juce::DynamicObject());

    return settings;
}

juce::var loadLibrarySettings() { return readLibrarySettings().values; }

bool saveLibrarySettings (const juce::var& settings)
{
    // Reads the file again at save time, so damage since the caller's own read also stops the
    // write.
    if (readLibrarySettings().unreadable)
        return false;

    return writeExtensionJsonFile (getLibrarySettingsFile(), settings);
}

bool isDeveloperModeOn()
{
    const auto settings = readLibrarySettings();
    return ! settings.unreadable && (bool) settings.values.getProperty ("devMode", false);
}

juce::String switchDeveloperMode()
{
    auto settings = readLibrarySettings();

    if (settings.unreadable)
        return "Developer Mode stays off: library.json can't be read - mend or remove it";

    // A missing devMode reads as false, so the first switch turns it on. The whole object is
    // written back, which keeps the other settings.
    const bool on = ! (bool) settings.values.getProperty ("devMode", false);
    settings.values.getDynamicObject()->setProperty ("devMode", on);

    if (! saveLibrarySettings (settings.values))
        return "Developer Mode unchanged: library.json couldn't be written";

    return on ? "Developer Mode on: saving your extension's files reloads it, still turned on"
              : "Developer Mode off: changed extension files are reviewed again";
}
} // namespace extensions
