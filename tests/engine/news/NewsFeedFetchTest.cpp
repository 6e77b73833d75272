#include "engine/news/NewsFeed.h"
#include "engine/news/UpdateStatus.h"
#include "engine/settings/AppSettings.h"

#include <gtest/gtest.h>

#include "NewsFeedTestSupport.h"
#include "support/LocalHttpsServer.h"

#include <string>
#include <thread>

using namespace velmora::engine;
using namespace newsfeedtest;

namespace
{
// Eight bytes a PNG starts with and a few more: enough for the feed, which only sniffs the format
juce::MemoryBlock fetchTestPictureBytes (size_t size = 64)
{
    juce::MemoryBlock bytes (size, true);
    const unsigned char signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    bytes.copyFrom (signature, 0, sizeof (signature));
    return bytes;
}
} // namespace

class NewsFeedFetch : public ::testing::Test
{
protected:
    FreshSettings settings;
    testsupport::TemporaryFolder cache;
    UpdateStatus status;
    std::shared_ptr<CannedFetcher> fetcher = std::make_shared<CannedFetcher>();

    std::unique_ptr<NewsFeed> makeFeed()
    {
        return std::make_unique<NewsFeed> (cannedSources (fetcher, cache.folder, status));
    }

    static void startAndWait (NewsFeed& feed, const juce::String& installed = "1.0.0")
    {
        feed.startFetchOnce (installed);
        ASSERT_TRUE (feed.waitForJobs (testsupport::failureBoundMs));
    }
};

//==============================================================================
TEST_F (NewsFeedFetch, TwoCallersStartOneFetchAndSeeTheSameLists)
{
    fetcher->serve (notesAddress, notesResponse ({ "1.0.0" }));
    fetcher->serve (newsAddress, newsResponse ({ newsElement ({ { "id", "a" }, { "title", "A" } }) }));
    auto feed = makeFeed();

    std::thread other ([&] { feed->startFetchOnce ("1.0.0"); });
    feed->startFetchOnce ("1.0.0");
    other.join();
    ASSERT_TRUE (feed->waitForJobs (testsupport::failureBoundMs));

    EXPECT_EQ (fetcher->count (notesAddress), 1);
    EXPECT_EQ (fetcher->count (newsAddress), 1);
    EXPECT_EQ (fetcher->total(), 2);
    EXPECT_EQ (feed->getEntries().size(), 1u);
    EXPECT_EQ (feed->getReleaseNotes ("1.0.0").front().version, "1.0.0");

    feed->startFetchOnce ("1.0.0");
    ASSERT_TRUE (feed->waitForJobs (testsupport::failureBoundMs));
    EXPECT_EQ (fetcher->total(), 2) << "nothing is fetched twice in a process";

    EXPECT_EQ (fetcher->lastRequest (notesAddress).connectTimeoutMs, NewsFeed::feedConnectTimeoutMs);
    EXPECT_EQ (&getNewsFeed(), &getNewsFeed());
}

TEST_F (NewsFeedFetch, FirstLaunchOfflineShowsTheBuiltInHighlightsUnderTheInstalledVersion)
{
    ASSERT_TRUE (getAppSettings().isFirstLaunch());
    auto feed = makeFeed();
    startAndWait (*feed, "0.9.10.8");

    EXPECT_FALSE (feed->hasReleaseNotes());
    EXPECT_EQ (feed->countUnseen(), 0);
    const auto notes = feed->getReleaseNotes ("0.9.10.8");
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].version, "0.9.10.8");
    EXPECT_TRUE (notes[0].releasedOn.isEmpty());
    EXPECT_EQ (notes[0].sections.size(), 3u);
    EXPECT_FALSE (feed->getCacheFile().exists()) << "a failed fetch writes no cache";
    EXPECT_FALSE (status.isNewerReleaseAvailable());
}

TEST_F (NewsFeedFetch, AGoodCacheWithoutNetworkKeepsTheCachedNotes)
{
    const auto text = notesResponse ({ "1.1.0", "1.0.0" });
    ASSERT_TRUE (cache.folder.getChildFile ("release_notes_cache.json").replaceWithText (text));
    auto feed = makeFeed();

    feed->startFetchOnce ("1.0.0");
    EXPECT_TRUE (feed->hasReleaseNotes()) << "the cache is read before any download ends";
    ASSERT_TRUE (feed->waitForJobs (testsupport::failureBoundMs));

    EXPECT_TRUE (feed->hasReleaseNotes());
    EXPECT_EQ (feed->getReleaseNotes ("1.0.0").size(), 2u);
    EXPECT_EQ (feed->getCacheFile().loadFileAsString(), text);
    EXPECT_TRUE (status.isNewerReleaseAvailable());
    EXPECT_EQ (status.getVersionText(), "1.1.0");
}

TEST_F (NewsFeedFetch, CacheFilesThatAreNoGoodAreIgnored)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
    };

    const Case cases[] = {
        { "a folder", [] (const juce::File& f) { f.createDirectory(); } },
        { "not JSON", [] (const juce::File& f) { f.replaceWithText ("{\"versions\": ["); } },
        { "over 2 MiB",
          [] (const juce::File& f)
          {
              auto text = notesResponse ({ "1.0.0" });
              text << juce::String::repeatedString (" ", (int) NewsFeed::maxCacheBytes);
              f.replaceWithText (text);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = cache.folder.getChildFile ("release_notes_cache.json");
        file.deleteRecursively();
        c.make (file);
        auto feed = makeFeed();
        startAndWait (*feed);
        EXPECT_FALSE (feed->hasReleaseNotes());
    }
}

TEST_F (NewsFeedFetch, ServedNotesReplaceTheListAndAreCachedWithCrLf)
{
    fetcher->serve (notesAddress, notesResponse ({ "1.3.0", "1.2.10", "1.0.0" }));
    auto feed = makeFeed();
    startAndWait (*feed, "1.2.9");

    const auto notes = feed->getReleaseNotes ("1.2.9");
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (notes[0].releasedOn, "2026-12-01");
    EXPECT_EQ (notes[0].sections[0].items[0], "a fix in 1.3.0");

    const auto cached = feed->getCacheFile().loadFileAsString();
    EXPECT_TRUE (cached.contains ("\r\n"));
    EXPECT_FALSE (cached.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_EQ (parseReleaseNotesVersions (cached).size(), 3u);
    EXPECT_EQ (status.getVersionText(), "1.3.0") << "the newest of the newer versions";
    EXPECT_FALSE (cache.folder.findChildFiles (juce::File::findFiles, false, "*.tmp-*").size() > 0);
}

TEST_F (NewsFeedFetch, OversizedResponsesChangeNothing)
{
    // Both are valid JSON, padded past their limits in code points (white space the parser would accept)
    auto notes = notesResponse ({ "2.0.0" });
    notes << juce::String::repeatedString (" ", NewsFeed::maxReleaseNotesChars);
    auto news = newsResponse ({ newsElement ({ { "id", "a" }, { "title", "A" } }) });
    news << juce::String::repeatedString (" ", NewsFeed::maxNewsChars);
    fetcher->serve (notesAddress, notes);
    fetcher->serve (newsAddress, news);

    const auto good = notesResponse ({ "1.0.0" });
    ASSERT_TRUE (cache.folder.getChildFile ("release_notes_cache.json").replaceWithText (good));
    auto feed = makeFeed();
    startAndWait (*feed);

    EXPECT_EQ (feed->getReleaseNotes ("1.0.0").front().version, "1.0.0");
    EXPECT_TRUE (feed->getEntries().empty());
    EXPECT_EQ (feed->getCacheFile().loadFileAsString(), good);
    EXPECT_FALSE (status.isNewerReleaseAvailable());
}

TEST_F (NewsFeedFetch, PicturesAreFetchedOnceCachedAndPrunedWithTheList)
{
    const juce::String pictureAddress = "https://cdn.storage.harrowfen.net/a.png";
    fetcher->serve (pictureAddress, fetchTestPictureBytes());
    fetcher->serve ("https://cdn.storage.harrowfen.net/big.png",
                    fetchTestPictureBytes ((size_t) NewsFeed::maxPictureBytes + 1));
    fetcher->serve ("https://cdn.storage.harrowfen.net/text.png", juce::String ("not a picture"));
    fetcher->serve (
        newsAddress,
        newsResponse (
            { newsElement ({ { "id", "a" }, { "title", "A" }, { "image_url", pictureAddress } }),
              newsElement ({ { "id", "" }, { "title", "dropped" }, { "image_url", pictureAddress + "?2" } }),
              newsElement (
                  { { "id", "big" }, { "title", "B" }, { "image_url", "https://cdn.storage.harrowfen.net/big.png" } }),
              newsElement ({ { "id", "text" },
                             { "title", "T" },
                             { "image_url", "https://cdn.storage.harrowfen.net/text.png" } }) }));
    const auto stale = cache.folder.getChildFile ("news_img_12345.bin");
    ASSERT_TRUE (stale.replaceWithText ("old"));
    const auto keptFolder = cache.folder.getChildFile ("news_img_99.bin");
    ASSERT_TRUE (keptFolder.createDirectory());

    auto feed = makeFeed();
    startAndWait (*feed);

    const auto entries = feed->getEntries();
    ASSERT_EQ (entries.size(), 3u);
    ASSERT_NE (entries[0].image, nullptr);
    EXPECT_EQ (entries[0].image->getSize(), 64u);
    EXPECT_EQ (entries[1].image, nullptr) << "a picture over 2 MiB is refused";
    EXPECT_EQ (entries[2].image, nullptr) << "bytes of no picture format";
    EXPECT_EQ (fetcher->count (pictureAddress + "?2"), 0) << "a dropped element's picture is not fetched";
    EXPECT_EQ (fetcher->lastRequest (pictureAddress).maxBytes, NewsFeed::maxPictureBytes);
    EXPECT_EQ (fetcher->lastRequest (pictureAddress).connectTimeoutMs, NewsFeed::pictureConnectTimeoutMs);

    EXPECT_TRUE (feed->getImageCacheFile (entries[0]).existsAsFile());
    EXPECT_TRUE (feed->getImageCacheFile (entries[2]).existsAsFile()) << "a downloaded file stays all the same";
    EXPECT_FALSE (feed->getImageCacheFile (entries[1]).exists());
    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (keptFolder.isDirectory()) << "folders are not pruned";

    // A copy shares the picture; a second process reads it from the cache
    EXPECT_EQ (feed->getEntries()[0].image.get(), entries[0].image.get());
    auto second = makeFeed();
    startAndWait (*second);
    EXPECT_EQ (fetcher->count (pictureAddress), 1);
    ASSERT_NE (second->getEntries()[0].image, nullptr);

    // An "entries" array that keeps nothing empties the list and the picture cache
    fetcher->serve (newsAddress, newsResponse ({}));
    auto third = makeFeed();
    startAndWait (*third);
    EXPECT_TRUE (third->getEntries().empty());
    EXPECT_TRUE (cache.folder.findChildFiles (juce::File::findFiles, false, "news_img_*.bin").isEmpty());
}

TEST_F (NewsFeedFetch, SeenIdsAreCountedExactlyAndKeepTheNewestTwoHundred)
{
    juce::StringArray seen;

    for (int i = 0; i < 200; ++i)
        seen.add ("old" + juce::String (i));

    seen.add ("A");
    seen.remove (0);
    getAppSettings().setStringList ("seenNewsIds", seen);

    fetcher->serve (newsAddress, newsResponse ({ newsElement ({ { "id", "a" }, { "title", "1" } }),
                                                 newsElement ({ { "id", "A" }, { "title", "2" } }),
                                                 newsElement ({ { "id", "b" }, { "title", "3" } }),
                                                 newsElement ({ { "id", "c" }, { "title", "4" } }) }));
    auto feed = makeFeed();
    startAndWait (*feed);

    EXPECT_EQ (feed->countUnseen(), 3) << "ids compare case-sensitively";
    feed->markAllSeen();
    EXPECT_EQ (feed->countUnseen(), 0);

    const auto stored = getAppSettings().getStringList ("seenNewsIds");
    ASSERT_EQ (stored.size(), 200);
    EXPECT_EQ (stored[0], "old4") << "the three oldest ids went";
    EXPECT_EQ (stored[196], "A");
    EXPECT_EQ (stored[199], "c");

    AppSettings reread (getAppSettings().getSettingsFile());
    EXPECT_EQ (reread.getStringList ("seenNewsIds"), stored) << "saved at once";

    setLastSeenWhatsNewVersion ("1.2.3");
    EXPECT_EQ (AppSettings (getAppSettings().getSettingsFile()).getString ("lastSeenWhatsNewVersion"), "1.2.3");
}

TEST_F (NewsFeedFetch, MarkingSeenWithoutNewsChangesNothing)
{
    auto feed = makeFeed();
    startAndWait (*feed);
    feed->markAllSeen();
    EXPECT_TRUE (getAppSettings().getStringList ("seenNewsIds").isEmpty());
}

TEST_F (NewsFeedFetch, AfterShutdownNoJobStartsAndTheListsAreEmpty)
{
    fetcher->serve (notesAddress, notesResponse ({ "1.0.0" }));
    auto feed = makeFeed();
    startAndWait (*feed);
    ASSERT_TRUE (feed->hasReleaseNotes());

    feed->shutdown();
    EXPECT_FALSE (feed->hasReleaseNotes());
    EXPECT_FALSE (feed->startJob ([] {}));
}

//==============================================================================
TEST (NewsFeedServed, NotesAndNewsArriveFromALocalHttpsServer)
{
    FreshSettings settings;
    testsupport::LocalHttpsServer server;
    ASSERT_TRUE (server.isRunning());
    ASSERT_TRUE (
        server.filesFolder.getChildFile ("notes.json").replaceWithText (notesResponse ({ "1.2.10", "1.2.9" })));
    ASSERT_TRUE (server.filesFolder.getChildFile ("news.json")
                     .replaceWithText (newsResponse ({ newsElement ({ { "id", "n1" },
                                                                      { "title", "Served" },
                                                                      { "cta_label", "Open" },
                                                                      { "cta_url", "https://harrowfen.com/n1" } }) })));
    testsupport::TemporaryFolder cache;
    UpdateStatus status;

    NewsFeed::Sources sources;
    sources.newsAddress = server.address ("/news.json");
    sources.releaseNotesAddress = server.address ("/notes.json");
    sources.caFile = server.caFile;
    sources.cacheFolder = cache.folder;
    sources.updateStatus = &status;
    sources.allowList = { { "harrowfen.com" }, "storage.harrowfen.net" };
    NewsFeed feed (sources);

    feed.startFetchOnce ("1.2.9");
    ASSERT_TRUE (feed.waitForJobs (testsupport::failureBoundMs));

    const auto notes = feed.getReleaseNotes ("1.2.9");
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].version, "1.2.10");
    ASSERT_EQ (feed.getEntries().size(), 1u);
    EXPECT_EQ (feed.getEntries()[0].ctaLabel, "Open");
    EXPECT_EQ (feed.countUnseen(), 1);
    EXPECT_TRUE (feed.getCacheFile().existsAsFile());
    EXPECT_TRUE (status.isNewerReleaseAvailable());
    EXPECT_EQ (status.getVersionText(), "1.2.10");
}

TEST (NewsFeedServed, TheBuildsAddressesAreRestoredAndATestRunMayPointThemAtTheLoopbackOnly)
{
    {
        const auto built = NewsFeed::Sources::fromBuild();
        EXPECT_TRUE (built.newsAddress.startsWith ("https://"));
        EXPECT_TRUE (built.releaseNotesAddress.startsWith ("https://"));
        EXPECT_NE (built.newsAddress, built.releaseNotesAddress);
    }

    // The running program restores them; the library that holds them has them only scrambled
    juce::MemoryBlock library;
    ASSERT_TRUE (testsupport::buildFolder().getChildFile ("libvelmora_engine.a").loadFileAsData (library));
    const std::string bytes (static_cast<const char*> (library.getData()), library.getSize());

    for (const auto& address :
         { NewsFeed::Sources::fromBuild().newsAddress, NewsFeed::Sources::fromBuild().releaseNotesAddress })
        EXPECT_EQ (bytes.find (address.toStdString()), std::string::npos) << address;

    testsupport::ScopedEnvironmentVariable news ("VELMORA_NEWS_TEST_NEWS", "https://127.0.0.1:4443/news.json");
    testsupport::ScopedEnvironmentVariable notes ("VELMORA_NEWS_TEST_NOTES", "https://evil.net/notes.json");
    testsupport::ScopedEnvironmentVariable ca ("VELMORA_NEWS_TEST_CA", "/tmp/ca.pem");
    const auto test = NewsFeed::Sources::fromBuild();
    EXPECT_EQ (test.newsAddress, "https://127.0.0.1:4443/news.json");
    EXPECT_TRUE (test.releaseNotesAddress.isEmpty()) << "only the loopback address counts";
    EXPECT_EQ (test.caFile, juce::File ("/tmp/ca.pem"));
}

TEST_F (NewsFeedFetch, ANoteTextOfExactlyTheLimitIsCachedWithEveryLoneLineFeedMadeCrLf)
{
    // JSON white space of every kind of line end after the document, padded to the limit exactly
    auto notes = notesResponse ({ "1.1.0" }) + "\n \r\n \r \n\n";
    notes << juce::String::repeatedString (" ", NewsFeed::maxReleaseNotesChars - notes.length());
    ASSERT_EQ (notes.length(), NewsFeed::maxReleaseNotesChars);
    fetcher->serve (notesAddress, notes);
    auto feed = makeFeed();
    startAndWait (*feed);

    const auto raw = notes.toStdString();
    std::string expected;
    expected.reserve (raw.size() + 16);

    for (size_t i = 0; i < raw.size(); ++i)
    {
        if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r'))
            expected += '\r';

        expected += raw[i];
    }

    EXPECT_EQ (feed->getReleaseNotes ("1.0.0").front().version, "1.1.0");
    const auto cached = feed->getCacheFile().loadFileAsString();
    EXPECT_EQ ((size_t) cached.length(), expected.size());
    EXPECT_TRUE (cached.toStdString() == expected)
        << "a lone CR stays, CR LF is not doubled, every lone LF becomes CR LF";
}
