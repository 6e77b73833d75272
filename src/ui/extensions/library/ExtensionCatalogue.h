#pragma once

#include "model/platform/HttpsFetch.h"
#include "ui/extensions/library/LibraryItem.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::engine
{
class ExtensionJobs;
class ExtensionLibrary;
} // namespace velmora::engine

namespace velmora::ui
{

/** What the Library window shows the list by: its tab (0 Installed, 1 Online), search text, category index, show
    setting (0 all, 1 starred only) and its current category list.
*/
struct LibraryView
{
    int source = 0;
    juce::String searchText;
    int categoryIndex = 0;
    int showFilter = 0;
    juce::StringArray categories;
};

/** What a rebuild gives the Library window: the filtered, sorted cards, the category list ("All" first), the header
    line, the empty-list text and the empty-list button's text (empty: no button).
*/
struct LibraryListing
{
    std::vector<LibraryItem> items;
    juce::StringArray categories;
    juce::String subtitle;
    juce::String emptyText;
    juce::String emptyAction;
};

/** The roll's side of the online extension catalogue, owned by its extension state: the catalogue document and its
    cache file index.json, the fetch with its 15-minute pause (library.json "indexNext"), the Library's list built
    from the catalogue or the installed extensions, the catalogue pictures (memory and disk caches), and the
    downloads of releases with their digest check.

    Network work runs as jobs of the extension state (at most six, shared); a job works on its own copies, gives up
    when the state stops and posts its result to the message thread, where it is dropped once this has gone.
    Everything else is message thread only.
*/
class ExtensionCatalogue
{
public:
    /** What the catalogue asks of the roll and its Library window. Each may be left empty. */
    struct Services
    {
        /** The open Library window's view; false while no window is open (no list is then built). */
        std::function<bool (LibraryView&)> getWindowView;
        /** Hands a rebuilt list to the open window. */
        std::function<void (const LibraryListing&)> showListing;
        std::function<void (const juce::String& text, int milliseconds)> showStatus;
        std::function<void (const juce::String& title, const juce::String& text, int level)> showToast;
        /** Opens a web page in the browser. */
        std::function<void (const juce::String& address)> openPage;
        /** Installs a saved package (mode 1: replace) and answers with the installer's result object
            ("install_error", "pending", "kept_on").
        */
        std::function<juce::var (const juce::File& package, int mode, const juce::String& expectedId)> installExtension;
    };

    /** The catalogue's addresses and the certificates its transfers trust (build settings by default). */
    struct Addresses
    {
        juce::String index, pages, site;
        juce::File caFile;
        static Addresses fromBuild();
    };

    static constexpr juce::int64 maxIndexBytes = 2097152;
    static constexpr juce::int64 maxDownloadBytes = 6291456;
    static constexpr juce::int64 maxImageBytes = 1048576;
    /** The pause after a fetch starts or succeeds before the next unforced fetch, in milliseconds. */
    static constexpr juce::int64 fetchPauseMs = 900000;

    ExtensionCatalogue (ExtensionLibrary& library, ExtensionJobs& jobs);
    ~ExtensionCatalogue();

    /** The services as set: change a copy and set it back to connect one part (the roll, the window). */
    const Services& getServices() const noexcept { return services; }
    void setServices (Services newServices);
    void setFetcher (std::shared_ptr<HttpsFetcher> newFetcher);
    void setAddresses (Addresses newAddresses);
    const Addresses& getAddresses() const noexcept { return addresses; }

    /** Starts a catalogue fetch unless one runs, or unless it is not forced and the pause since the last has not
        passed (a stored time over 15 minutes ahead, a turned-back clock, does not hold it). Returns at once.
    */
    void fetchExtensionCatalogue (bool force);

    /** Rebuilds the list, its categories and texts for the open window and hands them to it; nothing without one.
        The first rebuild reads the cached index.json.
    */
    void rebuildLibraryItems();

    /** The picture to show for a catalogue address now (possibly null), starting a fetch of a fresher one when the
        caches hold none or a stale one.
    */
    juce::Image getCatalogueImage (const juce::String& address);

    /** Downloads a release, checks its SHA-256 against the catalogue's and hands it to the installer. A second
        request for an id whose download runs does nothing.
    */
    void downloadCatalogueExtension (const juce::String& id, const juce::String& name, const juce::String& version,
                                     const juce::String& download, const juce::String& sha256,
                                     const juce::String& page);

    /** Reads the cached index.json into the catalogue once per state: at the first rebuild, or at the first install
        that decides whether an update stays on.
    */
    void readCachedIndex();

    /** The list of the last rebuild (card callbacks address items by their index in it). */
    const std::vector<LibraryItem>& getLibraryItems() const noexcept { return libraryItems; }
    const juce::var& getCatalogue() const noexcept { return catalogue; }
    bool isCatalogueRead() const noexcept { return catalogueRead; }
    bool isFetching() const noexcept { return fetching; }
    const juce::StringArray& getDownloadingIds() const noexcept { return downloadingIds; }
    /** The last download or update attempt: "downloading", "update_error", "updated", "pending", "kept_on". */
    const juce::var& getLastUpdateResult() const noexcept { return lastUpdateResult; }
    /** Replaces the last result (the installer's own update path reports through it too). */
    void setLastUpdateResult (const juce::var& result) { lastUpdateResult = result; }
    int getNumCachedImages() const noexcept { return (int) imageCache.size(); }

    /** The Images cache file of an address: its 64-bit hash (hash * 101 + each code point) in hex, ".img". */
    static juce::File getImageCacheFile (const juce::String& address);

private:
    void catalogueFetched (const juce::String& text);
    void imageFetched (const juce::String& address, const juce::File& cacheFile, const juce::MemoryBlock& data);
    void downloadFinished (const LibraryItem& item, juce::String error, const juce::MemoryBlock& data);
    bool startFetchJob (std::function<void (HttpsFetcher&, const std::atomic<bool>&)> work);

    ExtensionLibrary& library;
    ExtensionJobs& jobs;
    Services services;
    Addresses addresses;
    std::shared_ptr<HttpsFetcher> fetcher;

    juce::var catalogue;
    bool catalogueRead = false;
    bool fetching = false;
    std::vector<LibraryItem> libraryItems;
    std::map<juce::String, juce::Image> imageCache;
    std::set<juce::String> requestedImages;
    juce::StringArray downloadingIds;
    juce::var lastUpdateResult;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ExtensionCatalogue)
    JUCE_DECLARE_NON_COPYABLE (ExtensionCatalogue)
};

/** The whole list a rebuild makes, from its inputs alone: the Online tab from the catalogue (installed versions,
    ids waiting for review), the Installed tab from the library's loaded, pending and failed extensions. Images
    come through getImage (Online tab; may be empty).
*/
LibraryListing buildLibraryListing (const LibraryView& view, const juce::var& catalogue, bool fetching,
                                    const ExtensionLibrary& library, const juce::StringArray& starredIds,
                                    const juce::String& pagesAddress,
                                    const std::function<juce::Image (const juce::String&)>& getImage);

/** Fills an item from an installed extension's folder's "manifest.json"; a manifest that is not an object changes
    nothing.
*/
void readManifestForItem (const juce::File& folder, LibraryItem& item);

} // namespace velmora::ui
