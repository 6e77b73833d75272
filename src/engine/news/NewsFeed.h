#pragma once

#include <juce_core/juce_core.h>

#include "model/platform/HttpsFetch.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class UpdateStatus;

/** One news item of the feed. Texts are cut to their limits when read; ctaUrl and imageUrl are empty unless they
    pass the allow-list, and ctaLabel is empty whenever ctaUrl is.
*/
struct NewsEntry
{
    static constexpr int maxIdLength = 64;
    static constexpr int maxTitleLength = 140;
    static constexpr int maxBodyLength = 2000;
    static constexpr int maxLabelLength = 40;
    static constexpr int maxImageUrlLength = 400;

    juce::String id;
    juce::String title;
    /** Plain text, no markup. */
    juce::String body;
    /** Shown as it is; never read as a date. */
    juce::String dateLabel;
    juce::String ctaLabel;
    juce::String ctaUrl;
    juce::String ctaDestLabel;
    juce::String imageUrl;
    /** The picture's bytes as downloaded (PNG, JPEG or GIF; at most 2 MiB), null when there is none. Shared by the
        feed and every copy of the entry and never changed; the drawing layer decodes them (ui::getNewsPicture).
    */
    std::shared_ptr<const juce::MemoryBlock> image;
};

/** A titled group of change items of one release (the title may be empty). */
struct ReleaseNotesSection
{
    static constexpr int maxTitleLength = 40;
    static constexpr int maxItemLength = 400;

    juce::String title;
    juce::StringArray items;
};

/** The notes of one released version: never an empty version, never without sections. */
struct ReleaseNotesVersion
{
    static constexpr int maxVersionLength = 24;
    static constexpr int maxReleasedOnLength = 24;
    static constexpr int maxBodyLength = 60000;

    juce::String version;
    /** Shown as it is; may be empty. */
    juce::String releasedOn;
    std::vector<ReleaseNotesSection> sections;
};

//==============================================================================
/** The sections of a release-notes body: lines (LF, CR or CR LF) trimmed, empty ones skipped; "## " opens a
    section, "- " starts an item, any other line is an item as written; items before the first heading form an
    untitled section. At most 31 sections (a heading met after 30 complete ones is a last one, without items) and
    400 item lines.
*/
std::vector<ReleaseNotesSection> parseReleaseNotesBody (const juce::String& body);

/** The versions of a release-notes response ({"versions": [{"version", "released_on", "body"}, ...]}), at most 15,
    in feed order; empty when the text is not such JSON or yields no version.
*/
std::vector<ReleaseNotesVersion> parseReleaseNotesVersions (const juce::String& text);

/** The entries of a news response ({"entries": [...]}), at most 25, without their pictures; nothing when the text
    is not a JSON object whose "entries" is an array (an array that yields no entry gives an empty list). Links and
    picture addresses the allow-list refuses are left empty.
*/
struct NewsAllowList;
std::optional<std::vector<NewsEntry>> parseNewsEntries (const juce::String& text, const NewsAllowList& allowList);

/** The three sections shown when no release notes are known. */
std::vector<ReleaseNotesSection> makeBuiltInHighlights();

//==============================================================================
/** The allowed hosts of news links and pictures: the maker's two web domains (and their subdomains) for links,
    those and the subdomains of the feed service's storage domain for pictures. Build settings by default.
*/
struct NewsAllowList
{
    juce::StringArray linkDomains;
    juce::String pictureDomain;

    /** The build's domains (VELMORA_NEWS_LINK_DOMAINS, VELMORA_NEWS_PICTURE_DOMAIN). */
    static const NewsAllowList& fromBuild();

    /** "https://", then a host (user information and port left out, compared in lower case) that is one of the
        link domains or ends with "." and one of them.
    */
    bool allowsLink (const juce::String& address) const;
    /** allowsLink, or an https address whose host ends with "." and the picture domain. */
    bool allowsPicture (const juce::String& address) const;

    /** The lower-cased host of an "https://" address (user information and port left out); empty otherwise. */
    static juce::String getHttpsHost (const juce::String& address);
};

/** The link rule with the build's domains: checked when a news entry is read and again when its button is clicked. */
bool isAllowedNewsLink (const juce::String& address);

/** The picture-address rule with the build's domains. */
bool isAllowedNewsImageUrl (const juce::String& address);

//==============================================================================
/** Major, minor, patch and build of a version text: the first four "."-separated parts, each its leading decimal
    number (white space and a sign allowed before the digits), 0 when there is none or the part is missing.
*/
std::array<int, 4> parseVersionNumber (const juce::String& version);

/** True when version a is greater than b at the first of the four numbers that differ. */
bool isVersionNewer (const juce::String& a, const juce::String& b);

/** Stores "lastSeenWhatsNewVersion" and saves the settings (message thread). */
void setLastSeenWhatsNewVersion (const juce::String& version);

/** The release-notes cache file, "release_notes_cache.json" in the app-data folder. */
juce::File getReleaseNotesCacheFile();

/** The picture cache file of an entry's id and imageUrl: "news_img_" + the signed 64-bit hash of id + "|" +
    imageUrl (h = h * 101 + each code point) in decimal + ".bin", in the app-data folder.
*/
juce::File getNewsImageCacheFile (const NewsEntry& entry);

/** The name of getNewsImageCacheFile (the folder left out). */
juce::String getNewsImageCacheFileName (const NewsEntry& entry);

//==============================================================================
/** The program's news and release notes: one per process (getNewsFeed), shared by every editor in it.

    The first startFetchOnce reads the release-notes cache on the calling thread, then starts two worker threads,
    one fetching the news (and their pictures), one the release notes (then written to the cache). Each feed is
    fetched once per process; nothing is retried. The workers swap a finished list in under listLock; everything
    else (the settings included) is message thread work. Copies handed out never change with later swaps.

    The workers are joined at shutdown (the destructor), which also stops transfers in flight.
*/
class NewsFeed
{
public:
    static constexpr int maxReleaseNotesChars = 1200000;
    static constexpr int maxNewsChars = 64000;
    static constexpr juce::int64 maxCacheBytes = 2097152;
    static constexpr juce::int64 maxPictureBytes = 2097152;
    static constexpr int maxVersions = 15;
    static constexpr int maxEntries = 25;
    static constexpr int maxCompleteSections = 30;
    static constexpr int maxItemLines = 400;
    static constexpr int maxSeenIds = 200;
    static constexpr int feedConnectTimeoutMs = 4000;
    static constexpr int pictureConnectTimeoutMs = 6000;

    /** Where the feed fetches from and keeps its caches. */
    struct Sources
    {
        juce::String newsAddress;
        juce::String releaseNotesAddress;
        /** Certificates to trust instead of the system's store (tests' local server); empty for the system's. */
        juce::File caFile;
        /** The folder of the release-notes cache and the picture files. */
        juce::File cacheFolder;
        /** What performs the transfers (the libcurl fetcher unless a test gives its own). */
        std::shared_ptr<model::HttpsFetcher> fetcher;
        /** The status told of a newer release; null for the process-wide one. */
        UpdateStatus* updateStatus = nullptr;
        NewsAllowList allowList;

        /** The build's addresses and domains, the app-data folder and the libcurl fetcher. A Standalone test run
            may point the feeds at a local server (127.0.0.1 only) with VELMORA_NEWS_TEST_NEWS,
            VELMORA_NEWS_TEST_NOTES and VELMORA_NEWS_TEST_CA.
        */
        static Sources fromBuild();
    };

    NewsFeed();
    explicit NewsFeed (Sources sources);
    ~NewsFeed();

    //==============================================================================
    /** The first call reads the release-notes cache (at most 2 MiB) and starts the two jobs; later calls return
        at once. installedVersion is the running program's version: release notes listing a newer one report it to
        the update status.
    */
    void startFetchOnce (const juce::String& installedVersion);
    bool isFetchStarted() const noexcept { return fetchStarted.load(); }

    /** The entries whose id is not in "seenNewsIds". */
    int countUnseen() const;
    /** Adds every entry's id to "seenNewsIds" (the 200 most recent kept) and saves; nothing without entries. */
    void markAllSeen();

    /** A copy of the versions, or one version of installedVersion with the built-in highlights when none. */
    std::vector<ReleaseNotesVersion> getReleaseNotes (const juce::String& installedVersion) const;
    /** A copy of the entries (their pictures shared). */
    std::vector<NewsEntry> getEntries() const;
    bool hasReleaseNotes() const;

    /** Moves on every time a list is swapped in. */
    int getListGeneration() const noexcept { return listGeneration.load(); }

    //==============================================================================
    /** Parses a release-notes response; when it yields a version, replaces the versions and returns true. */
    bool parseReleaseNotes (const juce::String& text);

    /** The jobs (run on the workers; public for tests). */
    void fetchReleaseNotes();
    void fetchNews();
    /** Fills the entry's picture from the picture cache or by download (at most 2 MiB). */
    void loadEntryImage (NewsEntry& entry);

    /** Runs the callable on a new worker thread unless the feed is shutting down; false when it did not start. */
    bool startJob (std::function<void()> job);

    /** Waits until no job runs (tests); false when the time ran out first. */
    bool waitForJobs (int timeoutMs);

    /** Stops the feed: no job starts and no picture is fetched after it; the workers are joined and the lists
        cleared. The destructor calls it.
    */
    void shutdown();

    const Sources& getSources() const noexcept { return sources; }
    juce::File getCacheFile() const;
    juce::File getImageCacheFile (const NewsEntry& entry) const;

private:
    model::HttpsResponse fetchText (const juce::String& address, int connectTimeoutMs, juce::int64 maxBytes);
    void replaceVersions (std::vector<ReleaseNotesVersion> newVersions);
    void reportNewerRelease (const std::vector<ReleaseNotesVersion>& list);
    void pruneImageCache (const std::vector<NewsEntry>& kept);

    Sources sources;

    mutable std::mutex listLock;
    std::vector<NewsEntry> entries;
    std::vector<ReleaseNotesVersion> versions;
    std::atomic<int> listGeneration { 0 };

    std::atomic<bool> fetchStarted { false };
    std::atomic<bool> shuttingDown { false };
    juce::String installedVersion;

    std::mutex threadLock;
    std::vector<std::thread> workers;
    std::mutex idleLock;
    std::condition_variable idleChanged;
    int runningJobs = 0;

    JUCE_DECLARE_NON_COPYABLE (NewsFeed)
};

/** The process-wide feed, created on first use (thread-safe); shut down and destroyed at process end. */
NewsFeed& getNewsFeed();

} // namespace velmora::engine
