/*
 * Sorts the extension folders into loaded, failed and pending by comparing each package's
 * fingerprint with the one recorded for its id in the trust file. Approving, forgetting and
 * re-approving only rewrite that record, after reading it afresh from disk; the three lists stay
 * as they are until the next scan.
 */
#include "engine/extensions/ExtensionLibrary.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionPackage.h"

#include <algorithm>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
const char* const idRuleMessage = "manifest.json: the id must be lowercase letters, digits, - or _ (e.g. \"my-tool\")";

// Takes both list kinds: pending items are held by value, loaded hosts by pointer, so the type
// test picks "." or "->" at compile time. Names that differ only in case keep the order in which
// their folders were found.
template <typename List>
void sortByName (List& list)
{
    std::stable_sort (list.begin(), list.end(),
                      [] (const auto& a, const auto& b)
                      {
                          const auto& nameA = [] (const auto& x) -> const juce::String&
                          {
                              if constexpr (std::is_same_v<std::decay_t<decltype (x)>, PendingExtension>)
                                  return x.name;
                              else
                                  return x->name;
                          }(a);
                          const auto& nameB = [] (const auto& x) -> const juce::String&
                          {
                              if constexpr (std::is_same_v<std::decay_t<decltype (x)>, PendingExtension>)
                                  return x.name;
                              else
                                  return x->name;
                          }(b);
                          return nameA.compareIgnoreCase (nameB) < 0;
                      });
}
} // namespace

// Whatever is not a JSON object becomes an empty one. No id then counts as approved, and the
// callers can use getDynamicObject() without a null check.
void ExtensionLibrary::loadTrust()
{
    trust = extensions::readExtensionJsonFile (extensions::getTrustFile());

    if (! extensions::isJsonObject (trust))
        trust = juce::var (new juce::DynamicObject());
}

void ExtensionLibrary::saveTrust()
{
    if (extensions::isJsonObject (trust))
        extensions::writeExtensionJsonFile (extensions::getTrustFile(), trust);
}

// Clearing the list destroys the loaded hosts, so a pointer to one must not be kept across a scan.
// Without an Extensions folder all three lists end up empty.
void ExtensionLibrary::scan (const HostCallbacks& callbacks)
{
    using namespace extensions;

    extensions.clear();
    errors.clear();
    pending.clear();

    const auto root = getExtensionsFolder();

    if (! root.isDirectory())
        return;

    loadTrust();
    juce::StringArray seen;

    for (const auto& folder :
         root.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::yes))
    {
        const auto folderName = folder.getFileName();

        // Links and folders without a manifest are passed over silently; the refusals further down
        // leave an entry in errors.
        if (isLink (folder) || ! folder.getChildFile ("manifest.json").existsAsFile())
            continue;

        // The limits come before the read, so a folder that breaks them is not read as a package.
        if (const auto limits = checkFolderLimits (folder); limits.isNotEmpty())
        {
            errors.push_back ({ folderName, limits });
            continue;
        }

        // One read of the package: the fingerprint, and the manifest and scripts that loading runs.
        const auto package = readPackageFiles (folder, true);
        const auto* manifestBytes = package.findScript ("manifest.json");
        const auto manifest = manifestBytes != nullptr ? parseManifest (*manifestBytes) : juce::var();
        const auto id = manifestText (manifest, "id");

        if (! extensions::isJsonObject (manifest) || id.isEmpty())
        {
            errors.push_back ({ folderName, "manifest.json is missing an id, or is not valid JSON" });
            continue;
        }

        if (! isValidExtensionId (id))
        {
            errors.push_back ({ folderName, idRuleMessage });
            continue;
        }

        if (seen.contains (id))
        {
            errors.push_back ({ folderName, "another extension folder already has the id \"" + id + "\"" });
            continue;
        }

        // The first folder found with an id keeps it, even if it then ends up pending or fails to
        // load. A later folder with the same id is refused.
        seen.add (id);
        const auto approval = trust.getProperty (juce::Identifier (id), {}).toString();

        // An id without an approval reads as empty text here, which is also how "changed" tells a
        // new package from one approved with other files.
        if (approval != package.fingerprint)
        {
            PendingExtension item;
            item.folder = folder;
            item.id = id;
            item.name = manifest.hasProperty ("name") ? manifestText (manifest, "name") : id;
            item.version = manifestText (manifest, "version");
            item.description = manifestText (manifest, "description");
            item.fingerprint = package.fingerprint;
            item.changed = approval.isNotEmpty();
            item.permissions = readPermissions (manifest);
            item.files = package.files;
            item.totalSize = package.totalSize;
            pending.push_back (std::move (item));
            continue;
        }

        auto host = std::make_unique<ExtensionHost>();
        // Kept on the host because retrustIfIdentityUnchanged later compares the folder with these
        // two.
        host->fingerprint = package.fingerprint;
        host->files = package.files;
        juce::String error;

        if (host->load (folder, callbacks, error, &package))
            extensions.push_back (std::move (host));
        else
            errors.push_back ({ folderName, error });
    }

    sortByName (extensions);
    sortByName (pending);
}

// The folder is fingerprinted again, since its files may have changed while the item was on
// display. The item must also still be pending with the same id and path, so one left over from an
// earlier scan is refused if its package is no longer listed.
bool ExtensionLibrary::approve (const PendingExtension& item)
{
    if (extensions::fingerprintFolder (item.folder) != item.fingerprint)
        return false;

    const auto found = std::find_if (
        pending.begin(), pending.end(),
        [&] (const PendingExtension& p)
        { return p.id == item.id && p.folder.getFullPathName().equalsIgnoreCase (item.folder.getFullPathName()); });

    if (found == pending.end())
        return false;

    loadTrust();
    trust.getDynamicObject()->setProperty (juce::Identifier (item.id), item.fingerprint);
    saveTrust();
    return true;
}

// A host that is already loaded stays in the list and keeps its place until the next scan.
void ExtensionLibrary::forget (const juce::String& id)
{
    if (id.isEmpty())
        return;

    loadTrust();
    trust.getDynamicObject()->removeProperty (juce::Identifier (id));
    saveTrust();
}

// Works only for an extension the last scan loaded; a pending or failed one gives false.
bool ExtensionLibrary::retrustIfIdentityUnchanged (const juce::String& id)
{
    const auto found = std::find_if (extensions.begin(), extensions.end(),
                                     [&] (const std::unique_ptr<ExtensionHost>& host) { return host->id == id; });

    if (found == extensions.end() || ! (*found)->folder.isDirectory())
        return false;

    const auto& host = **found;
    juce::StringArray files;
    const auto fingerprint = extensions::fingerprintFolder (host.folder, &files);

    // Nothing to record: the approval that let the host load already has this fingerprint.
    if (fingerprint == host.fingerprint)
        return true;

    const auto manifest = extensions::readExtensionJsonFile (host.folder.getChildFile ("manifest.json"));

    // An edit inside an existing script passes. A file added, removed or renamed, or a version
    // going from 1.0 to 1.1, gives false and leaves the old approval, so the next scan lists the
    // package as changed.
    if (files != host.files || extensions::manifestText (manifest, "id") != host.id
        || extensions::manifestText (manifest, "name") != host.name
        || extensions::manifestText (manifest, "version") != host.version)
        return false;

    loadTrust();
    trust.getDynamicObject()->setProperty (juce::Identifier (id), fingerprint);
    saveTrust();
    return true;
}

} // namespace velmora::engine
