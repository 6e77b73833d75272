/*
 * Works out where the program keeps its settings, autosaves, themes and documents. Every path
 * except the plug-in scan folders grows from the app-data root or the documents root, and one
 * process-wide override root redirects both. Below the app-data root, a remembered layout decision
 * chooses between the folder nested under the maker's name and the older one directly under the
 * root. An empty juce::File means "no such folder", and the app-data functions hand it on instead
 * of building a path from it. The layout lock may be held while the override lock is taken, so
 * code under the override lock must not ask for the layout.
 */
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppFoldersInternal.h"

#include "model/platform/PlatformFolders.h"

#include <mutex>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
struct OverrideRoot
{
    std::mutex mutex;
    juce::String path;
};

OverrideRoot& overrideRoot()
{
    static OverrideRoot root;
    return root;
}

/** The layout decision, remembered for the app-data root it was made for (tests move the root around). */
struct LayoutDecision
{
    std::mutex mutex;
    juce::String root;
    bool decided = false;
    bool maker = true;
};

LayoutDecision& layoutDecision()
{
    static LayoutDecision decision;
    return decision;
}
} // namespace

//==============================================================================
void setFolderOverrideRoot (const juce::File& root)
{
    // An empty File has an empty path name, so passing one switches the override off again.
    auto& o = overrideRoot();
    const std::lock_guard<std::mutex> guard (o.mutex);
    o.path = root.getFullPathName();
}

juce::File getFolderOverrideRoot()
{
    auto& o = overrideRoot();
    const std::lock_guard<std::mutex> guard (o.mutex);
    return o.path.isEmpty() ? juce::File() : juce::File (o.path);
}

juce::File getAppDataRoot()
{
    if (const auto root = getFolderOverrideRoot(); root != juce::File())
        return root.getChildFile ("AppData");

    const auto system = platform::Folders::userAppDataRoot();
    // A system path that is not absolute becomes the empty File, so that no folder is ever built
    // from a relative path.
    return juce::File::isAbsolutePath (system.getFullPathName()) ? system : juce::File();
}

juce::File getLegacyAppDataFolder()
{
    const auto root = getAppDataRoot();
    return root == juce::File() ? juce::File() : root.getChildFile (platform::Folders::productFolderName);
}

juce::File getMakerAppDataFolder()
{
    const auto root = getAppDataRoot();

    if (root == juce::File())
        return {};

    return root.getChildFile (AppFolders::makerFolderName).getChildFile (platform::Folders::productFolderName);
}

// Tells which layout is in use, deciding at the first call for a given root and then repeating
// that answer. A folder that appears later changes nothing until the root changes or
// setLayoutDecision is called.
bool usesMakerFolders()
{
    const auto root = getAppDataRoot().getFullPathName();
    auto& d = layoutDecision();
    const std::lock_guard<std::mutex> guard (d.mutex);

    if (! d.decided || d.root != root)
    {
        // Until the migration says otherwise, the old layout stays in use while only its folder exists.
        d.root = root;
        d.decided = true;
        // Only the legacy folder present gives false; both present, only the maker folder present,
        // or neither gives true, so a fresh installation starts in the maker layout.
        d.maker = ! (getLegacyAppDataFolder().isDirectory() && ! getMakerAppDataFolder().isDirectory());
    }

    return d.maker;
}

void appfolders::setLayoutDecision (bool maker)
{
    auto& d = layoutDecision();
    const std::lock_guard<std::mutex> guard (d.mutex);
    // The root is stored with the decision because usesMakerFolders decides anew when the two
    // differ, which would discard the value set here.
    d.root = getAppDataRoot().getFullPathName();
    d.decided = true;
    d.maker = maker;
}

juce::File getAppDataFolder() { return usesMakerFolders() ? getMakerAppDataFolder() : getLegacyAppDataFolder(); }

juce::File getSettingsFolder()
{
    const auto appData = getAppDataFolder();

    if (appData == juce::File() || ! platform::Folders::isIsolated())
        return appData;

    // An isolated run gets its own folder beside the app-data folder, and autosaves follow it
    // there. Themes are taken from getAppDataFolder, so they stay shared with normal runs.
    return appData.getSiblingFile (platform::Folders::isolatedFolderName);
}

juce::File getAutosaveFolder()
{
    const auto settings = getSettingsFolder();
    return settings == juce::File() ? juce::File() : settings.getChildFile ("Autosaves");
}

juce::File getThemesFolder()
{
    const auto appData = getAppDataFolder();
    return appData == juce::File() ? juce::File() : appData.getChildFile ("Themes");
}

juce::File appfolders::getDocumentsRoot()
{
    if (const auto root = getFolderOverrideRoot(); root != juce::File())
        return root.getChildFile ("Documents");

    return platform::Folders::documentsFolder();
}

juce::File getUserDocumentsFolder()
{
    return appfolders::getDocumentsRoot()
        .getChildFile (AppFolders::makerFolderName)
        .getChildFile (platform::Folders::productFolderName);
}

namespace
{
// Asking for one of these folders also creates it on disk, parents included. The path is returned
// even when creation fails.
juce::File documentsChildFolder (const char* name)
{
    auto folder = getUserDocumentsFolder().getChildFile (name);
    folder.createDirectory();
    return folder;
}
} // namespace

juce::File getVoicePresetsFolder() { return documentsChildFolder ("Voice Presets"); }

juce::File getVoiceProfilesFolder() { return documentsChildFolder ("Voice Profiles"); }

juce::Array<juce::File> getDefaultScanFolders()
{
    juce::Array<juce::File> folders;
    const auto user = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");

    // The user's folder is listed only if it exists, and comes first. The two system folders are
    // listed unchecked, so whoever scans them must cope with missing ones.
    if (user.isDirectory())
        folders.add (user);

    folders.add (juce::File ("/usr/lib/vst3"));
    folders.add (juce::File ("/usr/local/lib/vst3"));
    return folders;
}

// Pairs each old documents folder with its new place and moves nothing itself. With a product
// folder name of "X", "Documents/X Templates" is paired with "Templates" inside the maker's "X"
// folder. The first pair's target is the parent of the other two targets, which matters to code
// that expects a target not to exist yet.
juce::Array<appfolders::FolderPair> appfolders::getMovedFolders()
{
    const auto documents = getDocumentsRoot();
    const auto product = juce::String (platform::Folders::productFolderName);
    const auto newDocuments = getUserDocumentsFolder();

    juce::Array<FolderPair> pairs;
    pairs.add ({ documents.getChildFile (product), newDocuments });
    pairs.add ({ documents.getChildFile (product + " Templates"), newDocuments.getChildFile ("Templates") });
    pairs.add ({ documents.getChildFile (product + " Recordings"), newDocuments.getChildFile ("Recordings") });
    return pairs;
}

} // namespace velmora::engine
