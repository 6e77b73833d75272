/*
 * Moves the catalogue's data between memory and the app-data folder, and holds two process-wide
 * stores: the user's format choices and the last quick-scan result. Reading goes through a
 * size-limited loader and then a text parser; writing goes through replaceFileText. The format
 * choices are built from the settings on first use and rebuilt when rememberPluginFormat stores a
 * new one. Both stores have their own mutex and are handled as copies. A thread that holds
 * entriesMutex may take the format store's mutex, so code that holds the latter must not ask for
 * entriesMutex.
 */
#include "processor/hosting/PluginCatalog.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"
#include "processor/hosting/HostLoadFiles.h"

#include "model/plugins/PluginCatalogText.h"
#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{
using velmora::model::mergeEntriesByName;

namespace
{
// Limits passed to the loader: 16 MiB for the catalogue's own caches, 1 MiB for a moduleinfo.json,
// which comes with the plug-in.
constexpr juce::int64 maxCatalogueFileBytes = 16 * 1024 * 1024;
constexpr juce::int64 maxModuleInfoBytes = 1024 * 1024;

/** Writes through a hidden temporary file beside the target, then moves it over the target: up to five
    attempts, 100 ms apart, so that a reader in another instance sees the old file or the new one.
*/
bool replaceFileText (const juce::File& target, const juce::String& text)
{
    target.getParentDirectory().createDirectory();
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        // The inner block closes the stream before the move. On an early return the TemporaryFile
        // destructor removes what was written.
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        // Existing CR LF pairs are reduced to LF first; otherwise "\r\n" would end up as "\r\r\n".
        out.writeText (text.replace ("\r\n", "\n").replace ("\n", "\r\n"), false, false, nullptr);
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    if (! temporary.getFile().existsAsFile())
        return false;

    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (temporary.overwriteTargetFileWithTemporary())
            return true;

        // The pause follows the last failed attempt too, so a target that cannot be replaced
        // blocks the calling thread for at least half a second.
        juce::Thread::sleep (100);
    }

    return false;
}

struct FormatPreferencesStore
{
    std::mutex mutex;
    // Tells "read, and the user has no choices" from "not read yet"; an empty map alone could not.
    bool built = false;
    PluginFormatPreferences preferences;
};

FormatPreferencesStore& formatPreferencesStore()
{
    static FormatPreferencesStore store;
    return store;
}

PluginFormatPreferences readFormatPreferencesFromSettings()
{
    PluginFormatPreferences preferences;

    const auto stored = getAppSettings().getValue ("synthFormatPrefs");

    // A setting that is missing or not an object gives a null pointer and so an empty map. Names
    // pass through pluginNameKey, so stored spellings with the same key share one entry, the last
    // one winning.
    if (auto* object = stored.getDynamicObject())
        for (const auto& property : object->getProperties())
            preferences[pluginNameKey (property.name.toString())] = property.value.toString();

    return preferences;
}

juce::File moduleInfoFileOf (const juce::File& path)
{
    // The bundle's Contents/Resources comes first, then the plug-in's top folder. The second
    // answer is not checked, so callers test that the file exists.
    const auto inResources = path.getChildFile ("Contents").getChildFile ("Resources").getChildFile ("moduleinfo.json");
    return inResources.existsAsFile() ? inResources : path.getChildFile ("moduleinfo.json");
}
} // namespace

//==============================================================================
juce::File getQuickScanCacheFile() { return getAppDataFolder().getChildFile ("quick_scan.cache"); }
juce::File getScanResultsFile() { return getAppDataFolder().getChildFile ("scan_results.cache"); }
juce::File getFxCacheFile() { return getAppDataFolder().getChildFile ("fx_cache.txt"); }
juce::File getSynthGuidesFile() { return getAppDataFolder().getChildFile ("synth_guides_remote.json"); }

bool writeSynthGuidesFile (const juce::String& text) { return replaceFileText (getSynthGuidesFile(), text); }

// The caller's list is replaced only when the answer is true; each failing path leaves it as it
// was.
bool readQuickScanCache (const juce::String& signature, juce::Array<PluginListEntry>& out, bool checkSignature)
{
    const auto file = getQuickScanCacheFile();

    if (! file.existsAsFile())
    {
        if (checkSignature)
            writeScanBreadcrumb ("no cache file yet");

        return false;
    }

    const auto read =
        readQuickScanCacheText (loadTextFileStrictly (file, maxCatalogueFileBytes), signature, checkSignature);

    if (read.status == QuickScanCacheText::Status::unreadable)
    {
        writeScanBreadcrumb ("cache file unreadable / old format");
        return false;
    }

    if (read.status == QuickScanCacheText::Status::signatureDiffers)
    {
        writeScanBreadcrumb ("cache signature differs (a scan folder changed since it was written)");
        return false;
    }

    juce::Array<PluginListEntry> kept;

    // exists() accepts folders as well as files, which matters because an LV2 entry's path is its
    // bundle folder.
    for (const auto& entry : read.entries)
        if (entry.path.exists())
            kept.add (entry);

    if (kept.isEmpty())
    {
        writeScanBreadcrumb ("cache listed no plugin that still exists");
        return false;
    }

    // With 12 entry lines read and 10 entries kept, the breadcrumb reports 2 dropped; the 10 are
    // still returned.
    if (checkSignature && kept.size() < read.entryLines)
        writeScanBreadcrumb (juce::String (read.entryLines - kept.size())
                             + " cached entries dropped: their files no longer exist");

    out = std::move (kept);
    return true;
}

bool writeQuickScanCache (const juce::String& signature, const juce::Array<PluginListEntry>& entries)
{
    return replaceFileText (getQuickScanCacheFile(), formatQuickScanCacheText (signature, entries));
}

juce::Array<PluginListEntry> readScanResults()
{
    const auto file = getScanResultsFile();

    if (! file.existsAsFile())
        return {};

    return readScanResultsText (loadTextFileStrictly (file, maxCatalogueFileBytes));
}

void writeScanResults (const juce::Array<PluginListEntry>& entries)
{
    // The outcome is dropped, so callers do not learn of a failed write.
    replaceFileText (getScanResultsFile(), formatScanResultsText (entries));
}

// Reads the cache file again on each call, so a change on disk counts at once and each lookup
// costs a file read.
FxCacheKind lookUpFxCache (const juce::File& pluginPath)
{
    const auto file = getFxCacheFile();

    if (! file.existsAsFile())
        return FxCacheKind::notListed;

    return lookUpFxCacheText (loadTextFileStrictly (file, maxCatalogueFileBytes), pluginPath.getFullPathName());
}

int readPluginMajorVersion (const juce::File& path)
{
    // Linux plug-in binaries carry no version resource: moduleinfo.json is the one place that names a version.
    const auto info = moduleInfoFileOf (path);

    if (! info.existsAsFile())
        return 0;

    juce::var root;

    if (parseJsonSafely (loadTextFileStrictly (info, maxModuleInfoBytes), root).failed() || ! root.isObject())
        return 0;

    // A missing "Version" becomes empty text here, so majorVersionOf decides that case as well.
    return majorVersionOf (root.getProperty ("Version", {}).toString());
}

bool moduleInfoMarksEffect (const juce::File& path)
{
    const auto info = moduleInfoFileOf (path);
    return info.existsAsFile() && moduleInfoNamesEffect (loadTextFileStrictly (info, maxModuleInfoBytes));
}

PluginFormatPreferences getFormatPreferences()
{
    auto& store = formatPreferencesStore();
    const std::lock_guard<std::mutex> lock (store.mutex);

    // The settings are read with the lock held, so two first callers cannot both build the store.
    // The caller gets a copy and needs no lock to use it.
    if (! store.built)
    {
        store.preferences = readFormatPreferencesFromSettings();
        store.built = true;
    }

    return store.preferences;
}

static void setFormatPreferences (PluginFormatPreferences preferences)
{
    auto& store = formatPreferencesStore();
    const std::lock_guard<std::mutex> lock (store.mutex);
    store.preferences = std::move (preferences);
    // Marks the store as built, so a later getFormatPreferences does not read the settings over
    // these values.
    store.built = true;
}

void mergeEntriesByName (juce::Array<PluginListEntry>& list) { mergeEntriesByName (list, getFormatPreferences()); }

void PluginCatalog::rememberPluginFormat (const PluginListEntry& entry, int format)
{
    const auto key = pluginNameKey (entry.name);

    if (key.isEmpty())
        return;

    auto& settings = getAppSettings();
    // A new object takes the old choices, because juce::var shares its DynamicObject and a change
    // in place would show in other holders of it.
    auto* updated = new juce::DynamicObject();
    const auto current = settings.getValue ("synthFormatPrefs");

    if (auto* object = current.getDynamicObject())
        for (const auto& property : object->getProperties())
            updated->setProperty (property.name, property.value);

    updated->setProperty (key, pluginFormatToken (format));
    settings.setValue ("synthFormatPrefs", juce::var (updated));
    // The store must be renewed before the merge below, which takes its preferences from there.
    setFormatPreferences (readFormatPreferencesFromSettings());

    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
    mergeEntriesByName (entries);
}

//==============================================================================
QuickScanShare& getQuickScanShare()
{
    static QuickScanShare share;
    return share;
}

void publishQuickResults (const juce::String& signature, const juce::Array<PluginListEntry>& entries)
{
    auto& share = getQuickScanShare();
    // Signature, entries and flag change under one lock, so a reader holding it never pairs a new
    // signature with old entries. The running flag and the condition variable are not touched.
    const std::lock_guard<std::mutex> lock (share.mutex);
    share.signature = signature;
    share.entries = entries;
    share.hasResults = true;
}

} // namespace velmora::processor
