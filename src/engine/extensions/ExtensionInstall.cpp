/*
 * Checks an extension zip and puts its content in the Extensions folder, in two separate steps.
 * inspectExtensionZip only reads: it applies the entry rules, finds the manifest and fills
 * PackageInfo with the prefix, the id and any installed folder of that id. installExtensionZip
 * takes that PackageInfo, opens the archive afresh, unpacks it into a working folder and then
 * swaps that in for the installed version. Both go through checkZipEntry and isIgnoredZipEntry, so
 * a rule changed there applies to both. Problems come back as text, and an empty string means
 * success.
 */
#include "engine/extensions/ExtensionInstall.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionPackage.h"
#include "model/platform/SafeText.h"
#include "model/platform/Trash.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
using namespace extensions;

constexpr int copyBlockBytes = 16384;

// Windows drops a trailing dot or space and reserves device names whatever the extension:
// "aux.json" has the stem "AUX" and is refused. "com1.md" is refused too, while "com10.md" passes
// because its stem has five characters.
bool isWindowsUnusableName (const juce::String& component)
{
    if (component.endsWithChar ('.') || component.endsWithChar (' '))
        return true;

    const auto stem = component.upToFirstOccurrenceOf (".", false, false).toUpperCase();

    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;

    return (stem.startsWith ("COM") || stem.startsWith ("LPT")) && stem.length() == 4
           && juce::CharacterFunctions::isDigit (stem[3]);
}

/** An entry name as the archive holds it is not always valid UTF-8, and the framework's text functions read past
    the end of such text: it is refused before anything looks at it, and shown with its odd bytes as "?".
*/
bool isValidUtf8 (const juce::String& name)
{
    const auto* bytes = name.toRawUTF8();
    return isStrictUtf8 (bytes, strlen (bytes));
}

juce::String printableName (const juce::String& name)
{
    juce::String printable;

    for (const auto* byte = name.toRawUTF8(); *byte != 0; ++byte)
        printable << (static_cast<unsigned char> (*byte) < 0x80 ? juce::String::charToString ((juce::juce_wchar) *byte)
                                                                : juce::String ("?"));

    return printable;
}

juce::String unusualPath (const juce::String& name) { return "it has a file with an unusual path (" + name + ")"; }

bool isImageType (const juce::String& type) { return type == "png" || type == "jpg" || type == "jpeg"; }

/** The rules every package entry must meet, by its name, link flag and size; empty when it does. */
juce::String checkZipEntry (const juce::String& name, bool isLink, juce::int64 size)
{
    if (isLink)
        return name + " is a link - an extension holds only its own files";

    // Parts are split at "/" only, so a backslash has to be refused here: on Windows "a\..\b.js"
    // is a path with a ".." in it, yet the tests below would see one harmless name. A colon could
    // name a drive.
    if (name.isEmpty() || name.startsWithChar ('/') || name.containsAnyOf ("\\:"))
        return unusualPath (name);

    const auto parts = juce::StringArray::fromTokens (name, "/", "");

    // Whole parts are compared, so "a..b.js" is accepted and "a/../b.js" is not. This runs before
    // the Windows test, which would also catch ".." by its trailing dot but give a less fitting
    // reason.
    for (const auto& part : parts)
        if (part == "." || part == "..")
            return "it has a file outside its folder (" + name + ")";

    for (const auto& part : parts)
        if (isWindowsUnusableName (part))
            return "it has a file name Windows can't use (" + name + ")";

    // A name without a dot is taken as its own type: "LICENSE" becomes "license" and is refused.
    const auto type = (name.containsChar ('.') ? name.fromLastOccurrenceOf (".", false, false) : name).toLowerCase();
    const bool image = isImageType (type);

    if (! image && type != "js" && type != "json" && type != "md" && type != "txt")
        return name + " can't be in an extension (only .js, .json, .md, .txt and PNG / JPEG images)";

    // Here the size is the one the archive declares. Installation passes 0 instead and counts the
    // unpacked bytes itself.
    if (image && size > maxZipImageBytes)
        return name + " is over 1 MB";

    return {};
}

juce::String readEntryText (juce::ZipFile& zip, const juce::ZipFile::ZipEntry& entry)
{
    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (entry));

    if (stream == nullptr)
        return {};

    // The manifest counts against the archive's limit like any entry: never read past it.
    juce::MemoryOutputStream text;
    text.writeFromInputStream (*stream, maxZipBytes + 1);
    return stringFromUtf8Strictly (static_cast<const char*> (text.getData()), text.getDataSize());
}

juce::File replacedFolderFor (const juce::String& id)
{
    return getExtensionDataFolder()
        .getChildFile ("Replaced")
        .getChildFile (id + " " + juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H%M%S"));
}

/** Renames, or copies and deletes; the source stays when the copy fails. */
bool moveFolder (const juce::File& from, const juce::File& to)
{
    if (from.moveFileTo (to))
        return true;

    if (! from.copyDirectoryTo (to))
    {
        to.deleteRecursively();
        return false;
    }

    from.deleteRecursively();
    return true;
}
} // namespace

bool isIgnoredZipEntry (const juce::String& name)
{
    // Folder entries can be left out because installation creates the parent folder of each file
    // it writes.
    if (name.startsWith ("__MACOSX/") || name.endsWithChar ('/'))
        return true;

    return isSystemClutterFile (name.fromLastOccurrenceOf ("/", false, false));
}

juce::String inspectExtensionZip (const juce::File& zipFile, PackageInfo& info)
{
    // Cleared first so that nothing from an earlier inspection remains; after a failure it may be
    // partly filled.
    info = {};

    if (zipFile == juce::File() || zipFile.isDirectory() || ! zipFile.exists())
        return "the file isn't there";

    juce::ZipFile zip (zipFile);

    if (zip.getNumEntries() == 0)
        return "it isn't a zip, or it's empty";

    if (zip.getNumEntries() > maxZipEntries)
        return "it has more than " + juce::String (maxZipEntries) + " files";

    juce::StringArray names;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);

        if (! isValidUtf8 (entry->filename))
            return unusualPath (printableName (entry->filename));

        if (isIgnoredZipEntry (entry->filename))
            continue;

        if (const auto problem = checkZipEntry (entry->filename, entry->isSymbolicLink, entry->uncompressedSize);
            problem.isNotEmpty())
            return problem;

        info.totalSize += entry->uncompressedSize;

        if (info.totalSize > maxZipBytes)
            return "it's over 5 MB";

        names.add (entry->filename);
    }

    const juce::String noManifest = "there's no manifest.json in it - is it a Velmora extension?";

    if (names.isEmpty())
        return noManifest;

    // Without a manifest at the top, the package must sit in one top folder. For
    // "my-tool/manifest.json" and "my-tool/main.js" the prefix becomes "my-tool/"; a further entry
    // such as "notes.txt" outside that folder makes the archive be refused.
    if (! names.contains ("manifest.json"))
    {
        if (! names[0].containsChar ('/'))
            return noManifest;

        info.prefix = names[0].upToFirstOccurrenceOf ("/", true, false);

        for (const auto& name : names)
            if (! name.startsWith (info.prefix))
                return noManifest;

        if (! names.contains (info.prefix + "manifest.json"))
            return noManifest;
    }

    info.fileCount = names.size();

    const auto* manifestEntry = zip.getEntry (info.prefix + "manifest.json");
    const auto manifest = manifestEntry != nullptr ? parseManifest (
                              [&]
                              {
                                  const auto text = readEntryText (zip, *manifestEntry);
                                  return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
                              }())
                                                   : juce::var();

    if (! isJsonObject (manifest))
        return "its manifest.json isn't valid";

    info.id = manifestText (manifest, "id");

    if (! isValidExtensionId (info.id))
        return "its manifest.json id isn't valid (lowercase letters, digits, - or _)";

    info.name = (manifest.hasProperty ("name") ? manifestText (manifest, "name") : info.id).substring (0, 80);
    info.version = manifestText (manifest, "version").substring (0, 20);
    info.api = (int) manifest.getProperty ("api", 0);

    const auto root = getExtensionsFolder();

    // Installed extensions are found by the id in their manifest, not by folder name, so a renamed
    // folder is still recognised and is the one replaced.
    for (const auto& folder :
         root.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::yes))
    {
        const auto installed = readExtensionJsonFile (folder.getChildFile ("manifest.json"));

        if (manifestText (installed, "id") == info.id)
        {
            info.existingFolder = folder;
            info.installedVersion = manifestText (installed, "version");
        }
    }

    // A new extension is installed in a folder named by its id, so a folder of that name holding
    // something else would be in the way.
    if (info.existingFolder == juce::File() && root.getChildFile (info.id).exists())
        return "Extensions already has a folder named \"" + info.id + "\" that isn't this extension";

    return {};
}

juce::String installExtensionZip (const juce::File& zipFile, const PackageInfo& info, const MoveToTrash& moveToTrash)
{
    // The id becomes part of the paths below, one of which is deleted recursively, so it is
    // checked before any of them is built.
    if (! isValidExtensionId (info.id))
        return "its manifest.json id isn't valid (lowercase letters, digits, - or _)";

    juce::ZipFile zip (zipFile);
    const auto root = getExtensionsFolder();
    root.createDirectory();

    // Unpacking happens away from the Extensions folder, so a failure part way leaves the
    // installed version untouched. Remains of an earlier attempt with the same id are deleted
    // first.
    const auto unpack = getExtensionDataFolder().getChildFile ("Installing").getChildFile (info.id);
    unpack.deleteRecursively();

    if (! unpack.createDirectory())
        return "couldn't make a folder to unpack it in";

    // Error returns from here until the new version is moved into place go through fail, so that
    // the working folder is cleared with them.
    const auto fail = [&] (const juce::String& message)
    {
        unpack.deleteRecursively();
        return message;
    };

    if (zip.getNumEntries() > maxZipEntries)
        return fail ("it has more than " + juce::String (maxZipEntries) + " files");

    juce::int64 total = 0;
    juce::HeapBlock<char> buffer (copyBlockBytes);

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        const auto& name = entry->filename;

        if (! isValidUtf8 (name))
            return fail (unusualPath (printableName (name)));

        // Entries outside the prefix are passed over here, whereas the inspection refuses the
        // archive for them.
        if (isIgnoredZipEntry (name) || ! name.startsWith (info.prefix))
            continue;

        // The archive may differ from the one inspected: every rule holds again, by what really inflates.
        if (const auto problem = checkZipEntry (name, entry->isSymbolicLink, 0); problem.isNotEmpty())
            return fail (problem);

        // With the prefix "my-tool/", the entry "my-tool/main.js" becomes "main.js", so the files
        // land directly in the working folder.
        const auto rel = name.substring (info.prefix.length());
        const auto destination = unpack.getChildFile (rel);

        // The resolved path is tested as well as the name, before any folder or file is created
        // for it.
        if (rel.isEmpty() || ! destination.isAChildOf (unpack))
            return fail ("it has a file outside its folder");

        destination.getParentDirectory().createDirectory();
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        std::unique_ptr<juce::FileOutputStream> out (destination.createOutputStream (copyBlockBytes));

        if (in == nullptr || out == nullptr || out->failedToOpen())
            return fail ("couldn't unpack " + name);

        const auto type = name.fromLastOccurrenceOf (".", false, false).toLowerCase();
        const auto entryLimit = isImageType (type) ? maxZipImageBytes : maxZipBytes;
        juce::int64 written = 0;

        for (;;)
        {
            const auto got = in->read (buffer.get(), copyBlockBytes);

            if (got <= 0)
                break;

            // Counted and tested before the write, so a block that crosses a limit does not reach
            // the file.
            written += got;
            total += got;

            if (written > entryLimit)
                return fail (entryLimit == maxZipImageBytes ? name + " is over 1 MB" : "it's over 5 MB unpacked");

            if (total > maxZipBytes)
                return fail ("it's over 5 MB unpacked");

            if (! out->write (buffer.get(), (size_t) got))
                return fail ("couldn't unpack " + name);
        }

        // Bytes still in the stream's buffer are written out only here, so a full disk may first
        // show in the status after the flush.
        out->flush();

        if (out->getStatus().failed())
            return fail ("couldn't unpack " + name);
    }

    if (! unpack.getChildFile ("manifest.json").existsAsFile())
        return fail ("there's no manifest.json in it");

    // A new extension goes to a folder named by its id, an update to the folder it already has,
    // even if that one is named otherwise.
    auto target = root.getChildFile (info.id);
    juce::File aside;

    if (info.existingFolder.isDirectory())
    {
        target = info.existingFolder;
        aside = replacedFolderFor (info.id);
        aside.getParentDirectory().createDirectory();

        if (! moveFolder (target, aside))
            return fail ("couldn't move the installed version aside");
    }

    if (target != unpack)
    {
        if (target.exists()
            && (target.isDirectory() ? target.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0 : true))
            target.deleteRecursively();

        if (! moveFolder (unpack, target))
        {
            if (aside != juce::File())
                moveFolder (aside, target);

            return "couldn't copy it into the Extensions folder";
        }
    }

    // The result of trashing is not looked at: the new version is in place by now, so the
    // installation has succeeded either way.
    if (aside != juce::File())
    {
        const auto trash = moveToTrash ? moveToTrash : [] (const juce::File& f) { return trash::moveToTrash (f); };
        trash (aside);
    }

    return {};
}

} // namespace velmora::engine
