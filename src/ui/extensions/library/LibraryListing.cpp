/*
 * Turns the downloaded catalogue and the extensions on disk into the cards and texts of the
 * Library window. buildLibraryListing drives it: it builds the cards of the chosen tab, marks the
 * starred ones, collects the categories, then filters, sorts and writes the texts. Categories and
 * counts come from the unfiltered cards, so a search doesn't change them. Gaps in a card are
 * filled from the extension's manifest. Nothing is kept here between two calls; the listing is
 * built anew each time.
 */
#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionLibrary.h"
#include "engine/extensions/ExtensionPackage.h"
#include "engine/extensions/library/CatalogueRecord.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"
#include "ui/extensions/library/ExtensionCatalogue.h"
#include "ui/extensions/library/ExtensionImages.h"

#include <algorithm>
#include <map>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::String listingSeparator = juce::String::fromUTF8 ("  \xc2\xb7  ");

/** The Online tab's cards from the catalogue's records; counts how many the user has. */
std::vector<LibraryItem> onlineLibraryItems (const juce::var& catalogue, const ExtensionLibrary& library,
                                             const juce::String& pagesAddress,
                                             const std::function<juce::Image (const juce::String&)>& getImage)
{
    std::map<juce::String, juce::String> installedVersions;
    // Plain pointers into the library's hosts, used for the pictures further down. They don't
    // outlive this call, during which the library isn't changed.
    std::map<juce::String, const ExtensionHost*> installedHosts;
    std::set<juce::String> waiting;

    for (const auto& host : library.extensions)
    {
        installedVersions[host->id] = host->version;
        installedHosts[host->id] = host.get();
    }

    for (const auto& pending : library.pending)
        waiting.insert (pending.id);

    std::vector<LibraryItem> items;
    const auto* records = catalogue.getProperty ("extensions", {}).getArray();

    // A catalogue that hasn't arrived, or one without an array under "extensions", gives no cards
    // here; setOnlineTexts explains the first case to the user.
    if (records == nullptr)
        return items;

    items.reserve ((size_t) records->size());

    for (const auto& record : *records)
    {
        extensions::CatalogueListing listing;

        // A record that can't be read is left out by itself, and the ones after it still get their
        // cards.
        if (! extensions::readCatalogueListing (record, listing, pagesAddress))
            continue;

        const auto installed = installedVersions.find (listing.id);
        const bool isInstalled = installed != installedVersions.end();
        const bool isWaiting = waiting.count (listing.id) > 0;

        // Withdrawn extensions are listed only to users who have them.
        if (listing.withdrawn.isNotEmpty() && ! isInstalled && ! isWaiting)
            continue;

        LibraryItem item;
        item.id = listing.id;
        item.name = listing.name;
        item.author = listing.author;
        item.category = listing.category;
        item.description = listing.description;
        item.version = listing.version;
        item.page = listing.page;
        item.withdrawn = listing.withdrawn;
        item.download = listing.download;
        item.sha256 = listing.sha256;
        item.thumbnailUrl = listing.thumbnailUrl;
        item.iconUrl = listing.iconUrl;
        item.online = true;

        // Waiting comes before installed: an extension that is loaded and also has a version in
        // review shows "review", and no update is offered for it.
        if (isWaiting)
        {
            item.onlineState = "review";
        }
        else if (isInstalled)
        {
            // An update needs an API level this program supports, a listing that isn't withdrawn
            // and a higher version. With 1.2.0 installed and 1.3.0 listed the card offers 1.3.0;
            // if one condition fails it stays at "installed".
            const bool update = listing.api <= extensions::catalogueApiLevel && listing.withdrawn.isEmpty()
                                && extensions::isNewerVersion (listing.version, installed->second);
            item.onlineState = update ? "update" : "installed";

            if (update)
                item.updateVersion = listing.version;
        }
        else if (listing.api > extensions::catalogueApiLevel)
        {
            // For extensions the user doesn't have. When the API level fits, onlineState isn't set
            // at all, and the view reads an empty state as ready to install.
            item.onlineState = "newer";
        }

        // An empty std::function throws when it is called, so a caller may leave getImage out and
        // the cards then have no downloaded pictures.
        if (getImage != nullptr)
        {
            item.thumbnail = getImage (item.thumbnailUrl);
            item.icon = getImage (item.iconUrl);
        }

        // Falls back to the pictures in the installed folder when neither download is there. The
        // manifest is read into a scratch item because readManifestForItem also writes author and
        // category, which must stay the catalogue's here.
        if (! item.thumbnail.isValid() && ! item.icon.isValid())
            if (auto host = installedHosts.find (item.id); host != installedHosts.end())
            {
                LibraryItem scratch;
                readManifestForItem (host->second->folder, scratch);
                item.thumbnail = scratch.thumbnail;
                item.icon = scratch.icon;
            }

        items.push_back (std::move (item));
    }

    return items;
}

/** The Installed tab's cards: the loaded extensions, those waiting for review, those that failed. */
std::vector<LibraryItem> installedLibraryItems (const juce::var& catalogue, const ExtensionLibrary& library,
                                                const juce::String& pagesAddress)
{
    std::vector<LibraryItem> items;

    const auto mergeRecord = [&catalogue, &pagesAddress] (LibraryItem& item, const juce::String& fingerprint)
    {
        // The record starts with the item's own values and is copied back afterwards, so a field
        // that readCatalogueRecord doesn't touch keeps what the item had.
        extensions::CatalogueRecord record;
        record.page = item.page;
        record.withdrawn = item.withdrawn;
        record.reviewed = item.reviewedRelease;
        extensions::readCatalogueRecord (catalogue, item.id, fingerprint, item.version, record, pagesAddress);
        item.page = record.page;
        item.withdrawn = record.withdrawn;
        item.reviewedRelease = record.reviewed;

        // Version, download and hash are taken over together, so that the hash belongs to the file
        // that is offered.
        if (record.updateVersion.isNotEmpty())
        {
            item.updateVersion = record.updateVersion;
            item.download = record.updateDownload;
            item.sha256 = record.updateSha256;
        }
    };

    for (const auto& host : library.extensions)
    {
        LibraryItem item;
        item.id = host->id;
        item.name = host->name;
        item.version = host->version;
        item.description = host->description;
        item.toolCount = (int) host->entries.size();
        // Has to run before mergeRecord: the manifest may supply a missing version, and
        // mergeRecord passes the version on to the catalogue lookup.
        readManifestForItem (host->folder, item);
        mergeRecord (item, host->fingerprint);
        items.push_back (std::move (item));
    }

    for (const auto& pending : library.pending)
    {
        LibraryItem item;
        item.id = pending.id;
        item.name = pending.name;
        item.version = pending.version;
        item.description = pending.description;
        // Either word makes the status non-empty, which moves the card up in the sort order and
        // takes it out of the "on" count.
        item.status = pending.changed ? "changed" : "review";
        readManifestForItem (pending.folder, item);
        mergeRecord (item, pending.fingerprint);
        // Has to follow mergeRecord, which may just have set it.
        item.updateVersion.clear(); // no update is offered while it waits for review
        items.push_back (std::move (item));
    }

    for (const auto& failed : library.errors)
    {
        LibraryItem item;
        // The folder's name serves as both id and name. As the name is then set,
        // readManifestForItem won't replace it and adds only what else it finds.
        item.id = failed.folderName;
        item.name = failed.folderName;
        item.status = "error";
        item.message = failed.message.upToFirstOccurrenceOf ("\n", false, false)
                           .upToFirstOccurrenceOf ("\r", false, false)
                           .substring (0, 200);
        readManifestForItem (extensions::getExtensionsFolder().getChildFile (failed.folderName), item);
        items.push_back (std::move (item));
    }

    return items;
}

void setOnlineTexts (LibraryListing& listing, const juce::var& catalogue, bool fetching,
                     const std::vector<LibraryItem>& unfiltered, const ExtensionLibrary& library)
{
    // A void catalogue means there is no list yet: fetching tells whether one is still on its way
    // or the attempt is over. Only in the second case is the site offered as a way out.
    if (catalogue.isVoid())
    {
        listing.subtitle = fetching ? "Loading Harrowfen's extension list..." : "The extension list isn't available";
        listing.emptyText = fetching ? "Loading the list..."
                                     : "Couldn't reach the extension list. You can browse and download extensions "
                                       "on the site.";
        listing.emptyAction = (! listing.items.empty() || fetching) ? juce::String() : juce::String ("Browse the site");
        return;
    }

    const auto count = (int) unfiltered.size();
    // Counts the three states that mean the user has the extension, the one waiting for review
    // included.
    const auto installed = (int) std::count_if (
        unfiltered.begin(), unfiltered.end(),
        [] (const LibraryItem& item)
        { return item.onlineState == "installed" || item.onlineState == "update" || item.onlineState == "review"; });

    // Looks at the library as well as at the count: someone whose extensions are all absent from
    // the catalogue gets "12 in ..." with "0 installed" and not the introduction for newcomers.
    if (installed > 0 || ! library.extensions.empty() || ! library.pending.empty())
        listing.subtitle =
            juce::String (count) + " in Harrowfen's list" + listingSeparator + juce::String (installed) + " installed";
    else
        listing.subtitle = "Small tools that add to Velmora, reviewed by Harrowfen" + listingSeparator
                           + juce::String (count) + " available";

    listing.emptyText = "No extensions here match. The site may have more.";
    listing.emptyAction = listing.items.empty() ? juce::String ("Browse the site") : juce::String();
}

void setInstalledTexts (LibraryListing& listing, const std::vector<LibraryItem>& unfiltered)
{
    // Nothing is installed at all. When a filter has merely hidden the cards, emptyText isn't set
    // here, and LibraryItemsView has a default text for that.
    if (unfiltered.empty())
    {
        listing.emptyText =
            "No extensions installed yet. Extensions are small tools that add to Velmora - generators, "
            "expression shapes, checks, file formats. The Online tab lists the ones Harrowfen reviewed.";
        listing.emptyAction = "Show Online";
        listing.subtitle = "Nothing installed yet";
        return;
    }

    int on = 0, waiting = 0, errors = 0, updates = 0, starred = 0;

    for (const auto& item : unfiltered)
    {
        // An item falls into exactly one of on, waiting and errors, while updates and starred are
        // counted on top. Three loaded extensions, one with an update, one in review and two
        // starred read "3 on", "1 waiting for review", "1 update", "2 in the quick menu".
        on += item.status.isEmpty() ? 1 : 0;
        waiting += (item.status.isNotEmpty() && item.status != "error") ? 1 : 0;
        errors += item.status == "error" ? 1 : 0;
        updates += item.updateVersion.isNotEmpty() ? 1 : 0;
        starred += item.starred ? 1 : 0;
    }

    auto line = juce::String (on) + " on";

    if (waiting > 0)
        line << listingSeparator << waiting << " waiting for review";

    if (errors > 0)
        line << listingSeparator << errors << " with errors";

    if (updates > 0)
        line << listingSeparator << updates << (updates == 1 ? " update" : " updates");

    line << listingSeparator << starred << " in the quick menu";
    listing.subtitle = line;
}
} // namespace

LibraryListing buildLibraryListing (const LibraryView& view, const juce::var& catalogue, bool fetching,
                                    const ExtensionLibrary& library, const juce::StringArray& starredIds,
                                    const juce::String& pagesAddress,
                                    const std::function<juce::Image (const juce::String&)>& getImage)
{
    const bool online = view.source == 1;
    auto unfiltered = online ? onlineLibraryItems (catalogue, library, pagesAddress, getImage)
                             : installedLibraryItems (catalogue, library, pagesAddress);

    // Done before filtering and sorting, because both look at the star.
    for (auto& item : unfiltered)
        item.starred = starredIds.contains (item.id);

    LibraryListing listing;
    // Index 0 is no category but the choice of all, so real ones start at 1, in the order in which
    // they first appear.
    listing.categories.add ("All");

    for (const auto& item : unfiltered)
        if (item.category.isNotEmpty() && ! listing.categories.contains (item.category))
            listing.categories.add (item.category);

    const auto search = view.searchText.trim().toLowerCase();
    // An index left over from another tab or an older list may be out of range: with four entries,
    // index 4 counts as no category and hides nothing.
    const bool hasCategory = view.categoryIndex >= 1 && view.categoryIndex < listing.categories.size();
    const auto category = hasCategory ? listing.categories[view.categoryIndex] : juce::String();

    listing.items.reserve (unfiltered.size());

    for (const auto& item : unfiltered)
    {
        // The filter for starred cards works on the Installed tab only; the Online tab ignores it.
        if (! online && view.showFilter == 1 && ! item.starred)
            continue;

        if (hasCategory && item.category != category)
            continue;

        // The fields are joined with spaces and searched as one lower-case text, so "curve" finds
        // a card by its name, description, author or category. An empty search lets every card
        // through.
        if (search.isNotEmpty()
            && ! (item.name + " " + item.description + " " + item.author + " " + item.category)
                     .toLowerCase()
                     .contains (search))
            continue;

        listing.items.push_back (item);
    }

    // Starred cards come first, then those with a status, then the rest by name without regard to
    // case. A starred "Zoom", a "Mix" in review, "beta" and "Alpha" give Zoom, Mix, Alpha, beta.
    // Equal names keep the order they were built in.
    std::stable_sort (listing.items.begin(), listing.items.end(),
                      [] (const LibraryItem& a, const LibraryItem& b)
                      {
                          if (a.starred != b.starred)
                              return a.starred;

                          if (a.status.isEmpty() != b.status.isEmpty())
                              return a.status.isNotEmpty();

                          return a.name.compareIgnoreCase (b.name) < 0;
                      });

    if (online)
        setOnlineTexts (listing, catalogue, fetching, unfiltered, library);
    else
        setInstalledTexts (listing, unfiltered);

    return listing;
}

void readManifestForItem (const juce::File& folder, LibraryItem& item)
{
    const auto manifestFile = folder.getChildFile ("manifest.json");
    juce::var manifest;

    // A missing, unreadable or malformed manifest leaves the item as it came in, so callers set
    // what they know beforehand and need no result.
    if (! manifestFile.existsAsFile()
        || parseJsonSafely (loadTextFileStrictly (manifestFile, 1048576), manifest).failed()
        || ! extensions::isJsonObject (manifest) || manifest.isArray())
        return;

    // Name, description and version are filled in only when the caller left them empty. The
    // folder's name stands in when the manifest has no "name".
    if (item.name.isEmpty())
        item.name = manifest.hasProperty ("name") ? manifest.getProperty ("name", {}).toString() : folder.getFileName();

    // Author and category, like the pictures below, replace what the item had. They are cut to 60
    // and 30 characters, so a manifest can't flood the card's meta line.
    item.author = extensions::manifestText (manifest, "author").substring (0, 60);
    item.category = extensions::manifestText (manifest, "category").substring (0, 30);

    if (item.description.isEmpty())
        item.description = extensions::manifestText (manifest, "description");

    if (item.version.isEmpty())
        item.version = extensions::manifestText (manifest, "version");

    item.thumbnail = extensions::loadExtensionImage (folder, extensions::manifestText (manifest, "thumbnail"));
    item.icon = extensions::loadExtensionImage (folder, extensions::manifestText (manifest, "icon"));
}

} // namespace velmora::ui
