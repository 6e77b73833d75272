/*
 * Keeps a list of news entries and a list of release notes, filled from a local cache and from
 * HTTPS fetches on worker threads. startFetchOnce() shows the cached notes first, then starts one
 * job for each list; a job swaps its finished list in under listLock and raises listGeneration,
 * while the getters hand out copies. threadLock guards the workers and idleLock the count of
 * running jobs. The jobs use this object, so shutdown() raises the stop flag and joins them before
 * the lists are cleared.
 */
#include "engine/news/NewsFeed.h"

#include "engine/news/UpdateStatus.h"
#include "engine/settings/AppSettings.h"
#include "model/platform/RegularFile.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeText.h"

#include <set>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// With a 100 ms pause before every attempt but the first, a write that keeps failing sleeps 400 ms
// in total, on the thread that called it.
constexpr int newsCacheWriteAttempts = 5;
constexpr int newsCacheWritePauseMs = 100;
// The most bytes a text of so many code points can take in UTF-8
constexpr juce::int64 newsMaxUtf8BytesPerChar = 4;

// The bytes of a picture format the drawing layer decodes: PNG, JPEG or GIF
bool newsBytesLookLikePicture (const juce::MemoryBlock& bytes)
{
    const auto* b = static_cast<const unsigned char*> (bytes.getData());
    const auto n = bytes.getSize();

    // Each length test comes before its byte tests, so a short or empty block is never read past
    // its end.
    return (n >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
           || (n >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff)
           || (n >= 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8');
}

// Bytes as the whole of a file through a temporary sibling moved into its place, a few attempts apart
bool newsWriteBytesSafely (const juce::File& target, const juce::MemoryBlock& bytes)
{
    for (int attempt = 0; attempt < newsCacheWriteAttempts; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (newsCacheWritePauseMs);

        if (! target.getParentDirectory().createDirectory())
            continue;

        // The random name keeps two writers from sharing a temporary file, and the same folder
        // lets the finished file be moved into place without crossing drives.
        const auto temp = target.getSiblingFile (target.getFileName() + ".tmp-" + juce::Uuid().toString());
        // The target is replaced only after a complete write, so a failed attempt leaves the old
        // file there.
        const bool ok = writeFileChecked (temp, bytes.getData(), bytes.getSize()) && temp.replaceFileIn (target);

        if (ok)
            return true;

        // Removes what a failed write or move left behind, since the next attempt uses a new name.
        temp.deleteFile();
    }

    return false;
}

bool newsWriteTextSafely (const juce::File& target, const juce::String& text)
{
    for (int attempt = 0; attempt < newsCacheWriteAttempts; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (newsCacheWritePauseMs);

        if (replaceFileWithTextSafely (target, text, "\r\n"))
            return true;
    }

    return false;
}

// A cache file's bytes when it is a regular file of 1 to maxBytes bytes (checked again after reading)
std::optional<juce::MemoryBlock> newsReadCacheBytes (const juce::File& file, juce::int64 maxBytes)
{
    if (! platform::isRegularFile (file))
        return std::nullopt;

    // Checked before loading, so an oversized file is not read into memory; the second check
    // covers a file that changed in between.
    const auto size = file.getSize();

    if (size <= 0 || size > maxBytes)
        return std::nullopt;

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes) || bytes.getSize() == 0 || (juce::int64) bytes.getSize() > maxBytes)
        return std::nullopt;

    return bytes;
}
} // namespace

//==============================================================================
NewsFeed::NewsFeed()
    : NewsFeed (Sources::fromBuild())
{
}

NewsFeed::NewsFeed (Sources sourcesToUse)
    : sources (std::move (sourcesToUse))
{
    // Filled in when the caller gave none, because fetchText() uses the fetcher without a null
    // check.
    if (sources.fetcher == nullptr)
        sources.fetcher = makeCurlHttpsFetcher();

    // Made before the feed is complete, the process-wide status outlives the process-wide feed's workers
    if (sources.updateStatus == nullptr)
        sources.updateStatus = &getUpdateStatus();
}

NewsFeed::~NewsFeed() { shutdown(); }

juce::File NewsFeed::getCacheFile() const { return sources.cacheFolder.getChildFile ("release_notes_cache.json"); }

juce::File NewsFeed::getImageCacheFile (const NewsEntry& entry) const
{
    return sources.cacheFolder.getChildFile (getNewsImageCacheFileName (entry));
}

//==============================================================================
void NewsFeed::startFetchOnce (const juce::String& runningVersion)
{
    // The exchange lets exactly one caller through, even when several threads call at once.
    if (fetchStarted.exchange (true))
        return;

    // Set before the cache is parsed and the jobs start: reportNewerRelease() reads it on both
    // paths without a lock.
    installedVersion = runningVersion;

    // Runs on the calling thread, so cached notes are available when this method returns, even
    // without a network.
    if (const auto cached = newsReadCacheBytes (getCacheFile(), maxCacheBytes))
        parseReleaseNotes (stringFromUtf8Strictly (static_cast<const char*> (cached->getData()), cached->getSize()));

    startJob ([this] { fetchNews(); });
    startJob ([this] { fetchReleaseNotes(); });
}

int NewsFeed::countUnseen() const
{
    // Read before listLock is taken, so the settings are not accessed while the list is held. Ids
    // are compared with case.
    const auto seen = getAppSettings().getStringList ("seenNewsIds");
    const std::lock_guard<std::mutex> hold (listLock);
    int unseen = 0;

    for (const auto& entry : entries)
        if (! seen.contains (entry.id, false))
            ++unseen;

    return unseen;
}

void NewsFeed::markAllSeen()
{
    // Works on a copy, so the workers can swap in new entries while the settings are updated.
    const auto copy = getEntries();

    if (copy.empty())
        return;

    auto& settings = getAppSettings();
    auto seen = settings.getStringList ("seenNewsIds");

    for (const auto& entry : copy)
        if (! seen.contains (entry.id, false))
            seen.add (entry.id);

    // New ids are added at the end, so the oldest go first: three ids over the limit remove the
    // first three.
    if (seen.size() > maxSeenIds)
        seen.removeRange (0, seen.size() - maxSeenIds);

    settings.setStringList ("seenNewsIds", seen);
}

std::vector<ReleaseNotesVersion> NewsFeed::getReleaseNotes (const juce::String& installed) const
{
    {
        // The lock ends with this block; the built-in fallback is made without it and is not
        // stored, so hasReleaseNotes() stays false.
        const std::lock_guard<std::mutex> hold (listLock);

        if (! versions.empty())
            return versions;
    }

    ReleaseNotesVersion builtIn;
    builtIn.version = installed;
    builtIn.sections = makeBuiltInHighlights();
    return { std::move (builtIn) };
}

std::vector<NewsEntry> NewsFeed::getEntries() const
{
    const std::lock_guard<std::mutex> hold (listLock);
    return entries;
}

bool NewsFeed::hasReleaseNotes() const
{
    const std::lock_guard<std::mutex> hold (listLock);
    return ! versions.empty();
}

//==============================================================================
bool NewsFeed::parseReleaseNotes (const juce::String& text)
{
    auto list = parseReleaseNotesVersions (text);

    // A text without any version changes nothing: the list shown so far stays and no newer release
    // is reported.
    if (list.empty())
        return false;

    // Has to come before the move, which empties list.
    reportNewerRelease (list);
    replaceVersions (std::move (list));
    return true;
}

void NewsFeed::replaceVersions (std::vector<ReleaseNotesVersion> newVersions)
{
    {
        const std::lock_guard<std::mutex> hold (listLock);
        // The old list ends up in newVersions and is destroyed after the lock is released, which
        // keeps the locked part short.
        versions.swap (newVersions);
    }

    // Raised after the swap, so a reader that sees the new number also finds the new list.
    ++listGeneration;
}

void NewsFeed::reportNewerRelease (const std::vector<ReleaseNotesVersion>& list)
{
    if (installedVersion.isEmpty())
        return;

    const ReleaseNotesVersion* newest = nullptr;

    // The order of the list does not matter: with 2.1 installed and 2.3, 2.0, 2.2 listed, 2.3 is
    // reported.
    for (const auto& version : list)
        if (isVersionNewer (version.version, installedVersion)
            && (newest == nullptr || isVersionNewer (version.version, newest->version)))
            newest = &version;

    if (newest != nullptr)
        sources.updateStatus->setNewerRelease (newest->version);
}

HttpsResponse NewsFeed::fetchText (const juce::String& address, int connectTimeoutMs, juce::int64 maxBytes)
{
    if (address.isEmpty() || shuttingDown.load())
        return {};

    HttpsRequest request;
    request.address = address;
    request.connectTimeoutMs = connectTimeoutMs;
    request.maxBytes = maxBytes;
    request.caFile = sources.caFile;
    // The flag is passed itself, not its value, so a transfer already running can notice a later
    // shutdown.
    return sources.fetcher->fetch (request, shuttingDown);
}

void NewsFeed::fetchReleaseNotes()
{
    // The transfer is limited in bytes and the text in characters: a limit of 1000 characters lets
    // 4000 bytes through, and the length check below then refuses 2000 plain ASCII letters.
    const auto response =
        fetchText (sources.releaseNotesAddress, feedConnectTimeoutMs, maxReleaseNotesChars * newsMaxUtf8BytesPerChar);

    if (! response.opened || ! response.complete)
        return;

    const auto text =
        stringFromUtf8Strictly (static_cast<const char*> (response.body.getData()), response.body.getSize());

    // Only a text that parsed is cached, so a bad answer cannot replace good notes on disk.
    if (text.length() > maxReleaseNotesChars || ! parseReleaseNotes (text))
        return;

    // A failed write leaves the cache as it was
    newsWriteTextSafely (getCacheFile(), text);
}

void NewsFeed::fetchNews()
{
    const auto response = fetchText (sources.newsAddress, feedConnectTimeoutMs, maxNewsChars * newsMaxUtf8BytesPerChar);

    if (! response.opened || ! response.complete)
        return;

    const auto text =
        stringFromUtf8Strictly (static_cast<const char*> (response.body.getData()), response.body.getSize());

    if (text.length() > maxNewsChars)
        return;

    auto parsed = parseNewsEntries (text, sources.allowList);

    // An unreadable feed leaves both the entries and the picture cache as they were.
    if (! parsed.has_value())
        return;

    // Each picture is complete or absent before its entry becomes visible
    for (auto& entry : *parsed)
        loadEntryImage (entry);

    pruneImageCache (*parsed);

    {
        const std::lock_guard<std::mutex> hold (listLock);
        entries.swap (*parsed);
    }

    ++listGeneration;
}

// Prefers the cached picture to a fetch. On any failure the entry simply keeps no image and is
// still shown.
void NewsFeed::loadEntryImage (NewsEntry& entry)
{
    if (entry.imageUrl.isEmpty())
        return;

    const auto file = getImageCacheFile (entry);
    auto bytes = newsReadCacheBytes (file, maxPictureBytes);

    if (! bytes.has_value())
    {
        // The address passed the allow-list when the entry was read; asked again here so that no other entry's
        // address is ever fetched
        if (shuttingDown.load() || ! sources.allowList.allowsPicture (entry.imageUrl))
            return;

        auto response = fetchText (entry.imageUrl, pictureConnectTimeoutMs, maxPictureBytes);

        // A picture over the limit is refused whole, never kept cut short
        if (! response.opened || ! response.complete || response.body.getSize() == 0)
            return;

        // The result is ignored on purpose, as the picture is used from memory either way; it must
        // precede the move, which empties the body.
        newsWriteBytesSafely (file, response.body);
        bytes = std::move (response.body);
    }

    // Entry copies from getEntries() share these constant bytes instead of duplicating the
    // picture.
    if (newsBytesLookLikePicture (*bytes))
        entry.image = std::make_shared<const juce::MemoryBlock> (std::move (*bytes));
}

void NewsFeed::pruneImageCache (const std::vector<NewsEntry>& kept)
{
    std::set<juce::String> keptNames;

    for (const auto& entry : kept)
        if (entry.imageUrl.isNotEmpty())
            keptNames.insert (getNewsImageCacheFileName (entry));

    // The name pattern spares the release notes cache in the same folder. A picture still named by
    // an entry is kept even if its fetch failed this time.
    for (const auto& file : sources.cacheFolder.findChildFiles (juce::File::findFiles, false, "news_img_*.bin"))
        if (keptNames.count (file.getFileName()) == 0)
            file.deleteFile();
}

//==============================================================================
bool NewsFeed::startJob (std::function<void()> job)
{
    // Held from the flag check until the worker is stored; shutdown() sets the flag under the same
    // lock, so no worker can be added after it has collected them.
    const std::lock_guard<std::mutex> hold (threadLock);

    if (shuttingDown.load())
        return false;

    {
        const std::lock_guard<std::mutex> idle (idleLock);
        // Counted before the thread exists, or waitForJobs() could see 0 for a job about to start.
        ++runningJobs;
    }

    const auto finished = [this]
    {
        {
            const std::lock_guard<std::mutex> idle (idleLock);
            --runningJobs;
        }

        idleChanged.notify_all();
    };

    try
    {
        workers.emplace_back (
            [job = std::move (job), finished]
            {
                // No exception leaves a worker
                try
                {
                    job();
                }
                catch (...)
                {
                }

                finished();
            });
    }
    catch (...)
    {
        // No thread could be started: the job is dropped, as after shutdown
        finished();
        return false;
    }

    return true;
}

bool NewsFeed::waitForJobs (int timeoutMs)
{
    std::unique_lock<std::mutex> idle (idleLock);
    // Returns at once when nothing runs, and false if jobs remain at the timeout; it does not stop
    // them.
    return idleChanged.wait_for (idle, std::chrono::milliseconds (timeoutMs), [this] { return runningJobs == 0; });
}

// Can be called again, as the destructor does: the second call finds no workers. It must not be
// called from a job, whose thread would then join itself.
void NewsFeed::shutdown()
{
    std::vector<std::thread> joining;

    {
        const std::lock_guard<std::mutex> hold (threadLock);
        shuttingDown.store (true);
        joining.swap (workers);
    }

    // Transfers in flight see the stop flag and give up soon
    for (auto& worker : joining)
        if (worker.joinable())
            worker.join();

    // Cleared after the joins, since a job still finishing could fill the lists again.
    const std::lock_guard<std::mutex> hold (listLock);
    entries.clear();
    versions.clear();
}

//==============================================================================
NewsFeed& getNewsFeed()
{
    static NewsFeed feed;
    return feed;
}

} // namespace velmora::engine
