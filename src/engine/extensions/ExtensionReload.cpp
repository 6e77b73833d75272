/*
 * Turns the state of the extensions folder and of a loaded library into values that a caller can
 * compare, show or save. Comparing two folder stamps tells whether a script or JSON file changed,
 * and the fingerprint kept by each loaded host then tells which extensions differ from what was
 * loaded. The notice functions build their texts from those results and change nothing. The
 * starred list lives in a settings value the caller passes in; only the first load writes it to
 * disk here.
 */
#include "engine/extensions/ExtensionReload.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionPackage.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
namespace
{
void stampFolder (const juce::File& folder, const juce::File& root, juce::String& stamp)
{
    auto children =
        folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
    // The order findChildFiles returns is not guaranteed, so without the sort an unchanged folder
    // could give a different stamp.
    children.sort();

    for (const auto& child : children)
    {
        // Linked folders are not entered, so a link that points back up the tree cannot make the
        // recursion endless.
        if (child.isDirectory() && ! isLink (child))
        {
            stampFolder (child, root, stamp);
            continue;
        }

        const auto name = child.getFileName().toLowerCase();

        if (! name.endsWith (".js") && ! name.endsWith (".json"))
            continue;

        // The size stands beside the time, so a rewrite that keeps the time still shows when the
        // length differs.
        stamp << child.getRelativePathFrom (root) << ":" << child.getLastModificationTime().toMilliseconds() << ":"
              << child.getSize() << ";";
    }
}
} // namespace

juce::String extensionFolderStamp()
{
    const auto root = getExtensionsFolder();
    juce::String stamp;

    if (root.isDirectory())
        stampFolder (root, root, stamp);

    return stamp;
}

juce::StringArray starredExtensionIds (const juce::var& librarySettings)
{
    juce::StringArray ids;

    if (const auto* starred = librarySettings.getProperty ("starred", {}).getArray())
        for (const auto& id : *starred)
            ids.add (id.toString());

    return ids;
}

bool toggleStarredExtension (juce::var& librarySettings, const juce::String& id)
{
    auto ids = starredExtensionIds (librarySettings);
    const bool starring = ! ids.contains (id);

    if (starring)
        ids.add (id);
    else
        ids.removeString (id);

    // A value that is not an object has no properties to set, so a new object takes its place; an
    // existing object keeps its other keys.
    if (librarySettings.getDynamicObject() == nullptr || librarySettings.isArray())
        librarySettings = juce::var (new juce::DynamicObject());

    juce::Array<juce::var> list;

    for (const auto& starred : ids)
        list.add (starred);

    librarySettings.getDynamicObject()->setProperty ("starred", list);
    return starring;
}

void finishExtensionLoad (const ExtensionLibrary& library)
{
    // Only a missing file is written, so an extension unstarred later is not starred again by the
    // next load.
    if (! getLibrarySettingsFile().existsAsFile())
    {
        juce::Array<juce::var> starred;

        for (const auto& host : library.extensions)
            starred.add (host->id);

        auto* settings = new juce::DynamicObject();
        settings->setProperty ("starred", starred);
        writeExtensionJsonFile (getLibrarySettingsFile(), juce::var (settings));
    }

    for (const auto& error : library.errors)
        appendExtensionLog (error.folderName + " did not load: " + error.message);
}

juce::StringArray findReplacedExtensions (ExtensionLibrary& library, bool developerMode)
{
    juce::StringArray names;

    for (const auto& host : library.extensions)
    {
        // A vanished folder does not count as replaced, and testing for it first means no
        // fingerprint is taken of it.
        if (! host->folder.isDirectory() || fingerprintFolder (host->folder) == host->fingerprint)
            continue;

        // Outside developer mode the short circuit reports the name at once, without asking the
        // library to re-approve anything.
        if (! developerMode || ! library.retrustIfIdentityUnchanged (host->id))
            names.add (host->name);
    }

    return names;
}

ReloadNotice describeWatchReload (const juce::StringArray& replaced, const ExtensionLibrary& library)
{
    // One name gives "A was replaced", two give "A, B were replaced"; load errors go unmentioned
    // in this case.
    if (! replaced.isEmpty())
        return { ReloadNotice::Kind::toast,
                 replaced.joinIntoString (", ") + (replaced.size() == 1 ? " was replaced" : " were replaced"),
                 "Its files are different now - review it in the Extensions Library before it runs again." };

    if (library.errors.empty())
        return { ReloadNotice::Kind::status, "Extensions reloaded (a file changed)", {} };

    const auto& first = library.errors.front();
    return { ReloadNotice::Kind::toast, first.folderName + " didn't load",
             first.message.upToFirstOccurrenceOf ("\n", false, false).substring (0, 160) };
}

juce::String describeMenuReload (const ExtensionLibrary& library)
{
    juce::String text = "Extensions reloaded: " + juce::String ((int) library.extensions.size()) + " loaded";

    if (! library.errors.empty())
        text << ", " << (int) library.errors.size() << " with errors";

    return text;
}
} // namespace extensions

} // namespace velmora::engine
