/*
 * Fetches, caches and hands on the online list of extensions, its pictures and its releases.
 * Transfers share one path: a message-thread method builds the request, startFetchJob gives it to
 * a background job, and the job posts the outcome to catalogueFetched, imageFetched or
 * downloadFinished. A new list or picture leads to rebuildLibraryItems, which joins the catalogue
 * with the installed extensions for the open window. Building that list asks getCatalogueImage for
 * pictures, which may start more jobs. The members have no lock: jobs work on captured copies and
 * touch the object only through a weak reference resolved on the message thread.
 */
#include "ui/extensions/library/ExtensionCatalogue.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionJobs.h"
#include "engine/extensions/ExtensionLibrary.h"
#include "engine/extensions/ExtensionLibraryIndex.h"
#include "engine/extensions/ExtensionReload.h"
#include "engine/extensions/library/CatalogueRecord.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"
#include "ui/extensions/library/ExtensionImages.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// One day: a picture file younger than this is shown without a new fetch.
constexpr juce::int64 catalogueImageFreshMs = 86400 * (juce::int64) 1000;

juce::var newCatalogueObject() { return juce::var (new juce::DynamicObject()); }

/** library.json's "indexNext" in whole milliseconds: 0 when missing or no finite number, held to a range that no
    clock reaches (the file is the user's: a huge number must not overflow the conversion).
*/
juce::int64 storedCatalogueFetchTime (const juce::var& settings)
{
    const auto& value = settings.getProperty ("indexNext", {});

    // Only numeric types count. A number stored as a string gives 0, which lets the next fetch run
    // at once.
    if (! (value.isInt() || value.isInt64() || value.isDouble()))
        return 0;

    const auto number = (double) value;
    return std::isfinite (number) ? (juce::int64) juce::jlimit (-1.0e15, 1.0e15, number) : 0;
}

/** Writes the bytes as the whole file through a temporary sibling that then takes its place. */
bool writeCatalogueFileSafely (const juce::File& file, const juce::MemoryBlock& data)
{
    juce::TemporaryFile temporary (file);
    // The order matters: the target is replaced only after the whole temporary file has been
    // written, so a failed write leaves the old file as it was. TemporaryFile removes its own
    // leftover.
    return writeFileChecked (temporary.getFile(), data.getData(), data.getSize())
           && temporary.overwriteTargetFileWithTemporary();
}

/** The catalogue a text holds: validated, void when it is not one. */
juce::var catalogueFromText (const juce::String& text)
{
    juce::var parsed;

    // Empty text is what a fetch that did not complete passes on, and it takes the same void
    // result as text that is not JSON. The downloaded list and the cached file both go through
    // here, so both meet the same validation.
    if (text.isEmpty() || parseJsonSafely (text, parsed).failed())
        return {};

    return extensions::validateCatalogueIndex (parsed);
}
} // namespace

ExtensionCatalogue::Addresses ExtensionCatalogue::Addresses::fromBuild()
{
    Addresses built;
    built.index = extensionsIndexAddress;
    built.pages = extensionsPageAddress;
    built.site = extensionsSiteAddress;

    if (juce::String (extensionsCaFile).isNotEmpty())
        built.caFile = juce::File (extensionsCaFile);

    // A test run's local catalogue (127.0.0.1 only) takes the index's place, with the certificate it names
    const auto test = extensionsTestCatalogueFromEnvironment();

    // Only the index address and, when named, the certificate file are exchanged; the pages and
    // site addresses stay those of the build.
    if (test.index.isNotEmpty())
    {
        built.index = test.index;

        if (test.caFile != juce::File())
            built.caFile = test.caFile;
    }

    return built;
}

// The library and the jobs are kept by reference, so both must outlive this object.
ExtensionCatalogue::ExtensionCatalogue (ExtensionLibrary& libraryToRead, ExtensionJobs& jobsToUse)
    : library (libraryToRead)
    , jobs (jobsToUse)
    , addresses (Addresses::fromBuild())
    , fetcher (makeCurlHttpsFetcher())
    , lastUpdateResult (newCatalogueObject())
{
}

ExtensionCatalogue::~ExtensionCatalogue() = default;

void ExtensionCatalogue::setServices (Services newServices) { services = std::move (newServices); }

void ExtensionCatalogue::setFetcher (std::shared_ptr<HttpsFetcher> newFetcher)
{
    // A null fetcher is ignored, because jobs dereference the one they captured without a test.
    if (newFetcher != nullptr)
        fetcher = std::move (newFetcher);
}

void ExtensionCatalogue::setAddresses (Addresses newAddresses) { addresses = std::move (newAddresses); }

bool ExtensionCatalogue::startFetchJob (std::function<void (HttpsFetcher&, const std::atomic<bool>&)> work)
{
    // The job holds its own share of the fetcher, so setFetcher can replace the member while a
    // transfer still runs on the old one. False means that no job was taken; callers then undo
    // whatever they marked as running.
    return jobs.runBackgroundJob (
        [transfer = fetcher, stop = jobs.getStopFlag(), work = std::move (work)]
        {
            // The job may have waited before it ran, so the stop flag is looked at before any
            // network work begins.
            if (! stop->load())
                work (*transfer, *stop);
        });
}

//==============================================================================
void ExtensionCatalogue::fetchExtensionCatalogue (bool force)
{
    if (fetching)
        return;

    auto settings = extensions::loadLibrarySettings();
    const auto now = juce::Time::currentTimeMillis();
    const auto next = storedCatalogueFetchTime (settings);

    // The second test handles a clock that was set back. A stored time 900000 ms ahead still holds
    // the fetch, but one 900001 ms ahead cannot come from a pause begun at this clock and is
    // ignored.
    if (! force && now < next && next - now <= fetchPauseMs)
        return;

    // The pause starts before the fetch, so a failed one also waits unless forced.
    if (auto* object = settings.getDynamicObject())
        object->setProperty ("indexNext", now + fetchPauseMs);

    extensions::saveLibrarySettings (settings);

    fetching = true;
    HttpsRequest request;
    request.address = addresses.index;
    request.connectTimeoutMs = 6000;
    request.totalTimeoutMs = 15000;
    request.maxBytes = maxIndexBytes;
    request.caFile = addresses.caFile;

    const bool started = startFetchJob (
        [request, owner = juce::WeakReference<ExtensionCatalogue> (this)] (HttpsFetcher& transfer,
                                                                           const std::atomic<bool>& stop)
        {
            const auto response = transfer.fetch (request, stop);
            // Only a complete body is decoded; anything else becomes empty text, which
            // catalogueFetched treats as a failure.
            const auto text = response.complete ? stringFromUtf8Strictly (
                                  static_cast<const char*> (response.body.getData()), response.body.getSize())
                                                : juce::String();

            if (! stop.load())
                juce::MessageManager::callAsync (
                    [owner, text]
                    {
                        if (auto* self = owner.get())
                            self->catalogueFetched (text);
                    });
        });

    // No job will post back in this case, so the flag must be cleared here, or later calls would
    // all return at the top.
    if (! started)
        fetching = false;
}

void ExtensionCatalogue::catalogueFetched (const juce::String& text)
{
    // Cleared before any return, so that a failed fetch does not block the next one.
    fetching = false;
    auto fetched = catalogueFromText (text);

    // A failed or invalid answer leaves the catalogue in memory and the cached file as they were.
    if (fetched.isVoid())
        return;

    catalogue = fetched;
    // Also stops readCachedIndex from later putting the older file in place of this newer list.
    catalogueRead = true;

    const auto indexFile = extensions::getExtensionIndexFile();
    indexFile.getParentDirectory().createDirectory();
    replaceFileWithTextSafely (indexFile, text, "\r\n");

    // Loaded again, since the settings may have been changed while the transfer ran. The pause now
    // counts from the arrival: a fetch begun at 0 ms and answered at 10000 ms moves the next one
    // from 900000 to 910000.
    auto settings = extensions::loadLibrarySettings();

    if (auto* object = settings.getDynamicObject())
        object->setProperty ("indexNext", juce::Time::currentTimeMillis() + fetchPauseMs);

    extensions::saveLibrarySettings (settings);
    rebuildLibraryItems();
}

void ExtensionCatalogue::readCachedIndex()
{
    if (catalogueRead)
        return;

    // The file holds a received index with its line breaks made CR LF: up to twice the index's limit.
    catalogueRead = true;
    catalogue = catalogueFromText (loadTextFileStrictly (extensions::getExtensionIndexFile(), 2 * maxIndexBytes));
}

void ExtensionCatalogue::rebuildLibraryItems()
{
    LibraryView view;

    // Leaves before the cached index is read, so no file is touched while there is no window to
    // show the list.
    if (services.getWindowView == nullptr || ! services.getWindowView (view))
        return;

    readCachedIndex();

    auto listing = buildLibraryListing (
        view, catalogue, fetching, library, extensions::starredExtensionIds (extensions::loadLibrarySettings()),
        addresses.pages, [this] (const juce::String& address) { return getCatalogueImage (address); });
    // Stored before the window receives the listing, so an index that comes back from a card
    // already refers to this list.
    libraryItems = listing.items;

    if (services.showListing != nullptr)
        services.showListing (listing);
}

//==============================================================================
juce::File ExtensionCatalogue::getImageCacheFile (const juce::String& address)
{
    juce::uint64 hash = 0;

    // Unsigned arithmetic wraps on overflow, so a long address is no problem. The text "ab" gives
    // 97 * 101 + 98 = 9895, and so the file "26a7.img". The name holds only hex digits, whatever
    // characters the address has. Changing the formula would orphan the files already stored.
    for (auto c : address)
        hash = hash * 101 + (juce::uint64) c;

    return extensions::getExtensionImagesFolder().getChildFile (juce::String::toHexString ((juce::int64) hash)
                                                                + ".img");
}

juce::Image ExtensionCatalogue::getCatalogueImage (const juce::String& address)
{
    if (address.isEmpty())
        return {};

    // A null picture found here is an answer too: it ends the search without a new fetch.
    if (auto found = imageCache.find (address); found != imageCache.end())
        return found->second;

    juce::Image image;
    const auto cacheFile = getImageCacheFile (address);

    if (cacheFile.existsAsFile())
    {
        juce::MemoryBlock data;

        // The size is tested before loading, so an oversized file is never read into memory; it
        // counts as no picture.
        if (cacheFile.getSize() <= maxImageBytes && cacheFile.loadFileAsData (data))
            image = extensions::decodeImageSafely (data);

        // Kept even when stale or null. Later calls then end at the memory cache, while this one
        // goes on to fetch a fresher picture if the file is a day old or more. A file time ahead
        // of the clock gives a negative age and counts as fresh.
        imageCache[address] = image;

        const auto age = juce::Time::currentTimeMillis() - cacheFile.getLastModificationTime().toMilliseconds();

        if (age < catalogueImageFreshMs)
            return image;
    }

    // While a first fetch is under way the memory cache has no entry yet, and each rebuild asks
    // again; this keeps it to one transfer per address.
    if (requestedImages.count (address) > 0)
        return image;

    HttpsRequest request;
    request.address = address;
    request.connectTimeoutMs = 6000;
    request.totalTimeoutMs = 15000;
    request.maxBytes = maxImageBytes;
    request.caFile = addresses.caFile;

    const bool started = startFetchJob (
        [request, cacheFile, owner = juce::WeakReference<ExtensionCatalogue> (this)] (HttpsFetcher& transfer,
                                                                                      const std::atomic<bool>& stop)
        {
            auto response = transfer.fetch (request, stop);

            // A picture that was cut off is dropped whole, so part of one is never decoded or
            // stored.
            if (! response.complete)
                response.body.reset();

            if (! stop.load())
                juce::MessageManager::callAsync (
                    [owner, address = request.address, cacheFile, data = std::move (response.body)]
                    {
                        if (auto* self = owner.get())
                            self->imageFetched (address, cacheFile, data);
                    });
        });

    // Noted only when a job was taken, so an address with no cached file is tried again at the
    // next rebuild if the jobs were busy.
    if (started)
        requestedImages.insert (address);

    return image;
}

void ExtensionCatalogue::imageFetched (const juce::String& address, const juce::File& cacheFile,
                                       const juce::MemoryBlock& data)
{
    // Decoded before anything is saved, so only bytes that give a valid picture reach the disk
    // cache.
    const auto image = extensions::decodeImageSafely (data);

    if (image.isValid())
    {
        cacheFile.getParentDirectory().createDirectory();
        writeCatalogueFileSafely (cacheFile, data);
        imageCache[address] = image;
    }
    else if (auto found = imageCache.find (address); found == imageCache.end() || ! found->second.isValid())
    {
        // The null entry records the failure and stops rebuilds from asking again. A valid older
        // picture is left in place by the condition above, so a failed refresh does not blank a
        // card.
        imageCache[address] = juce::Image();
    }

    rebuildLibraryItems();
}

//==============================================================================
void ExtensionCatalogue::downloadCatalogueExtension (const juce::String& id, const juce::String& name,
                                                     const juce::String& version, const juce::String& download,
                                                     const juce::String& sha256, const juce::String& page)
{
    if (downloadingIds.contains (id))
        return;

    // Carries what the job and downloadFinished need, so neither has to look in the catalogue,
    // which may have been replaced by then.
    LibraryItem item;
    item.id = id;
    item.name = name;
    item.updateVersion = version;
    item.download = download;
    item.sha256 = sha256;
    item.page = page.isNotEmpty() ? page : addresses.pages + id;

    lastUpdateResult = newCatalogueObject();

    // Without a digest there is nothing to check the bytes against, so no transfer starts and the
    // page is opened instead.
    if (download.isEmpty() || sha256.isEmpty())
    {
        lastUpdateResult.getDynamicObject()->setProperty ("update_error", "the list has no download for it");

        if (services.showToast != nullptr)
            services.showToast ("Can't install " + name + " here", "Opening its page so you can download it.", 5);

        if (services.openPage != nullptr)
            services.openPage (item.page);

        return;
    }

    // Entered before the job starts and taken out again in downloadFinished, or below when no job
    // was taken.
    downloadingIds.add (id);
    lastUpdateResult.getDynamicObject()->setProperty ("downloading", true);

    if (services.showStatus != nullptr)
        services.showStatus ("Downloading " + name + " " + version + "...", 3000);

    HttpsRequest request;
    request.address = download;
    request.connectTimeoutMs = 8000;
    request.totalTimeoutMs = 60000;
    request.maxBytes = maxDownloadBytes;
    request.caFile = addresses.caFile;

    const bool started = startFetchJob (
        [request, item, owner = juce::WeakReference<ExtensionCatalogue> (this)] (HttpsFetcher& transfer,
                                                                                 const std::atomic<bool>& stop)
        {
            auto response = transfer.fetch (request, stop);
            juce::String error;

            // Tested from the earliest failure to the latest, so the message names the first thing
            // that went wrong. The computed digest is lower-case hex and item.sha256 is compared
            // as it stands, so it has to be lower case too.
            if (! response.opened)
                error = "couldn't download it";
            else if (! response.complete)
                error = "the download didn't finish";
            else if (response.body.isEmpty())
                error = "the download was empty";
            else if (juce::SHA256 (response.body).toHexString().toLowerCase() != item.sha256)
                error = "the download didn't match the reviewed release";

            // Data that comes with an error is never written.
            if (error.isNotEmpty())
                response.body.reset();

            if (! stop.load())
                juce::MessageManager::callAsync (
                    [owner, item, error, data = std::move (response.body)]
                    {
                        if (auto* self = owner.get())
                            self->downloadFinished (item, error, data);
                    });
        });

    if (! started)
    {
        downloadingIds.removeString (id);

        if (services.showStatus != nullptr)
            services.showStatus ("Busy downloading - try again in a moment", 2500);
    }
}

void ExtensionCatalogue::downloadFinished (const LibraryItem& item, juce::String error, const juce::MemoryBlock& data)
{
    // Removed first, whatever the outcome, so that the same extension can be requested again.
    downloadingIds.removeString (item.id);
    lastUpdateResult = newCatalogueObject();
    auto* result = lastUpdateResult.getDynamicObject();

    if (error.isEmpty())
    {
        // Any error from the job skips this block, so the installer only sees bytes whose digest
        // matched.
        const auto folder = extensions::getExtensionDownloadsFolder();
        const auto zip = folder.getChildFile (item.id + ".zip");

        if (! folder.createDirectory() || ! writeCatalogueFileSafely (zip, data))
        {
            error = "couldn't save the download";
            zip.deleteFile();
        }
        else
        {
            juce::var installed;

            // Passing the id lets the installer compare the package with the extension that was
            // asked for. Without an installer the answer is a plain string, which is read below as
            // an error.
            if (services.installExtension != nullptr)
                installed = services.installExtension (zip, 1, item.id);
            else
                installed = "couldn't install it here";

            // The package is needed only during the install call, so it goes whether that
            // succeeded or not.
            zip.deleteFile();
            // A string answer is itself the error; otherwise "install_error" is used, and a
            // missing or empty one means success.
            error =
                installed.isString() ? installed.toString() : installed.getProperty ("install_error", {}).toString();

            // Copied before the error is looked at, so "pending" and "kept_on" are reported
            // alongside either outcome.
            if (installed.hasProperty ("pending"))
                result->setProperty ("pending", installed.getProperty ("pending", {}));

            if (installed.hasProperty ("kept_on"))
                result->setProperty ("kept_on", installed.getProperty ("kept_on", {}));
        }
    }

    if (error.isEmpty())
    {
        result->setProperty ("updated", true);
        return;
    }

    // Errors from the transfer, the saving and the installer all end here: the result records the
    // text, and the user is sent to the extension's page to download it by hand.
    result->setProperty ("update_error", error);

    if (services.showToast != nullptr)
        services.showToast ("Couldn't update " + item.name, "Opening its page so you can download it (" + error + ").",
                            6);

    if (services.openPage != nullptr)
        services.openPage (item.page);
}

} // namespace velmora::ui
