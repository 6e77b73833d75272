/*
 * Tests how the extension catalogue fetches its index, keeps it on disk, lists it and downloads an
 * extension. The first fixture replaces the network with canned answers and records what the
 * catalogue asks of its window, messages, pages and installer; the second swaps in the curl
 * fetcher and a local HTTPS server to test real transfers. Fetches and downloads finish in the
 * background, so a test starts one, pumps the message loop until the catalogue reports it done,
 * and then reads the recorded calls. The folder override has to be set before a catalogue is made,
 * because the settings, the index and the downloads lie under it.
 */
#include "ui/extensions/library/ExtensionCatalogue.h"
#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionJobs.h"
#include "engine/extensions/ExtensionLibrary.h"
#include "engine/settings/AppFolders.h"
#include "model/platform/SafeJson.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include "support/LocalHttpsServer.h"
#include "support/TestSupport.h"

#include <mutex>

using namespace velmora::ui;

namespace
{
// Has the length of a SHA-256 in hex, so it is accepted as a digest, yet it matches none of the
// files served here.
const juce::String catalogueDigest = juce::String::repeatedString ("c", 64);

/** Canned answers by address, each after an optional delay; counts the fetches. */
class CannedFetcher : public HttpsFetcher
{
public:
    HttpsResponse fetch (const HttpsRequest& request, const std::atomic<bool>& stop) override
    {
        HttpsResponse response;
        int delay = 0;

        {
            // Guards the request list and the answers, which the test reads and changes while a
            // fetch may be running. The lock ends before the delay, so count and answer never wait
            // for a slow fetch.
            const std::lock_guard<std::mutex> lock (mutex);
            requests.push_back (request);

            // An address without an answer gets the default response, which the catalogue treats
            // as a failed fetch. Tests of failures simply register nothing.
            if (auto found = answers.find (request.address); found != answers.end())
                response = found->second;

            delay = delayMs;
        }

        // Waits in steps of 5 ms so that a raised stop flag ends even a delay of 5 s almost at
        // once.
        for (int waited = 0; waited < delay && ! stop.load(); waited += 5)
            juce::Thread::sleep (5);

        return response;
    }

    void answer (const juce::String& address, const juce::String& body)
    {
        HttpsResponse response;
        // Both flags are needed for a successful fetch: the connection opened and the whole body
        // arrived.
        response.opened = response.complete = true;
        response.body.append (body.toRawUTF8(), body.getNumBytesAsUTF8());
        const std::lock_guard<std::mutex> lock (mutex);
        answers[address] = response;
    }

    // Counts fetches that have begun, including those still in their delay.
    int count()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return (int) requests.size();
    }

    std::mutex mutex;
    std::map<juce::String, HttpsResponse> answers;
    std::vector<HttpsRequest> requests;
    int delayMs = 0;
};

// Runs the message loop instead of just sleeping, so that results posted to the message thread are
// delivered while the test waits. A condition that already holds returns true without dispatching
// anything; false means the time ran out.
bool pumpUntil (const std::function<bool()>& holds, int limitMs = testsupport::failureBoundMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;

    while (! holds())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

class ExtensionCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        velmora::engine::setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
        makeCatalogue();
    }

    void TearDown() override
    {
        // The catalogue was built on the job runner, so it goes first. The folder override is
        // lifted last, when nothing is left that could write to the real folders.
        catalogue.reset();
        jobs.reset();
        velmora::engine::setFolderOverrideRoot ({});
    }

    /** A new extension state's catalogue (what a second roll or a reopened one has), served by the canned fetcher. */
    void makeCatalogue()
    {
        // The old catalogue refers to the old job runner and has to be gone before that is
        // replaced. The library, the fetcher and the folders stay, so stored files and the fetch
        // count carry over to the new catalogue.
        catalogue.reset();
        jobs = std::make_unique<ExtensionJobs>();
        catalogue = std::make_unique<ExtensionCatalogue> (library, *jobs);
        catalogue->setFetcher (fetcher);

        ExtensionCatalogue::Addresses addresses;
        addresses.index = "https://catalogue.test/index.json";
        addresses.pages = "https://catalogue.test/ext/";
        addresses.site = "https://catalogue.test/";
        catalogue->setAddresses (addresses);

        ExtensionCatalogue::Services services;
        // Hands the catalogue the test's view and tells whether a window is open; tests set both
        // fields before they rebuild the list.
        services.getWindowView = [this] (LibraryView& v)
        {
            v = view;
            return windowOpen;
        };
        services.showListing = [this] (const LibraryListing& l)
        {
            listing = l;
            // The count tells a list that was never shown from one that was shown empty.
            ++listings;
        };
        services.showStatus = [this] (const juce::String& text, int) { statuses.add (text); };
        services.showToast = [this] (const juce::String& title, const juce::String& text, int)
        { toasts.add (title + " | " + text); };
        services.openPage = [this] (const juce::String& page) { pages.add (page); };
        services.installExtension = [this] (const juce::File& zip, int mode, const juce::String& id)
        {
            // The size has to be noted during the call, since the downloaded file is deleted once
            // the installer returns.
            installedBytes.push_back (zip.getSize());
            EXPECT_EQ (mode, 1);
            EXPECT_EQ (id, "tool");
            // The var takes shared ownership of the object, so nothing has to delete it. The
            // result always says pending, and carries whatever error the test has set.
            auto* result = new juce::DynamicObject();
            result->setProperty ("install_error", installError);
            result->setProperty ("pending", true);
            return juce::var (result);
        };
        catalogue->setServices (services);
    }

    juce::int64 storedIndexNext()
    {
        // A missing entry reads as 0, a time long past, which holds no fetch back.
        return (juce::int64) (double) velmora::ui::extensions::loadLibrarySettings().getProperty ("indexNext", 0);
    }

    void storeIndexNext (juce::int64 when)
    {
        // Replaces the stored settings with this single entry; whatever else was saved is dropped.
        auto* settings = new juce::DynamicObject();
        settings->setProperty ("indexNext", when);
        ASSERT_TRUE (velmora::ui::extensions::saveLibrarySettings (juce::var (settings)));
    }

    testsupport::TemporaryFolder temp;
    ExtensionLibrary library;
    std::unique_ptr<ExtensionJobs> jobs;
    std::unique_ptr<ExtensionCatalogue> catalogue;
    std::shared_ptr<CannedFetcher> fetcher = std::make_shared<CannedFetcher>();

    LibraryView view;
    bool windowOpen = true;
    LibraryListing listing;
    int listings = 0;
    juce::StringArray statuses, toasts, pages;
    std::vector<juce::int64> installedBytes;
    juce::String installError;
};

const char* const validIndex =
    "{\"format\":1,\"extensions\":[{\"id\":\"tool\",\"name\":\"Tool\",\"latest\":{\"version\":"
    "\"1.0\"}}]}";
} // namespace

TEST_F (ExtensionCatalogueTest, AStoredTimeFarAheadFetchesAtOnceAndOneWithinTheQuarterHourWaits)
{
    fetcher->answer ("https://catalogue.test/index.json", validIndex);
    const auto now = juce::Time::currentTimeMillis();

    // Ten minutes ahead is within the quarter hour that a fetch may set, so the stored time is
    // believed and nothing is requested.
    storeIndexNext (now + 10 * 60 * 1000);
    catalogue->fetchExtensionCatalogue (false);
    EXPECT_FALSE (catalogue->isFetching());
    EXPECT_EQ (fetcher->count(), 0);

    // No fetch stores a time two hours ahead, so it can only come from a changed clock. Obeying it
    // would block the catalogue for all that time.
    storeIndexNext (now + 2 * 3600 * 1000); // a clock turned back
    catalogue->fetchExtensionCatalogue (false);
    EXPECT_TRUE (catalogue->isFetching());
    ASSERT_TRUE (pumpUntil ([this] { return ! catalogue->isFetching(); }));
    EXPECT_EQ (fetcher->count(), 1);
    EXPECT_TRUE (catalogue->getCatalogue().isObject());

    const auto next = storedIndexNext();
    // The exact moment of the fetch is unknown, so the new time is bracketed: not earlier than a
    // pause after the test began, not later than a pause from now.
    EXPECT_GE (next, now + ExtensionCatalogue::fetchPauseMs);
    EXPECT_LE (next, juce::Time::currentTimeMillis() + ExtensionCatalogue::fetchPauseMs);
}

TEST_F (ExtensionCatalogueTest, AStoredTimeThatIsNoSaneNumberDoesNotHoldTheFetch)
{
    // A number too large for a 64-bit integer, a text and a hugely negative number. Each is
    // written over the time that the previous round's fetch stored.
    for (const auto* text : { "{\"indexNext\":1e300}", "{\"indexNext\":\"soon\"}", "{\"indexNext\":-1e300}" })
    {
        // Nothing has been saved under the new root yet, so the folder may not exist.
        velmora::ui::extensions::getLibrarySettingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (velmora::ui::extensions::getLibrarySettingsFile().replaceWithText (text));
        const auto before = fetcher->count();
        catalogue->fetchExtensionCatalogue (false);
        ASSERT_TRUE (pumpUntil ([this] { return ! catalogue->isFetching(); }));
        EXPECT_EQ (fetcher->count(), before + 1) << text;
    }
}

TEST_F (ExtensionCatalogueTest, AFailedFetchWaitsAQuarterHourUnlessForced)
{
    const auto before = juce::Time::currentTimeMillis();
    catalogue->fetchExtensionCatalogue (false); // no answer: the fetch fails
    ASSERT_TRUE (pumpUntil ([this] { return ! catalogue->isFetching(); }));

    EXPECT_TRUE (catalogue->getCatalogue().isVoid());
    EXPECT_FALSE (velmora::ui::extensions::getExtensionIndexFile().exists());
    // The pause is stored after a failure too; otherwise each opening of the list would ask an
    // unreachable server again.
    EXPECT_GE (storedIndexNext(), before + ExtensionCatalogue::fetchPauseMs);

    catalogue->fetchExtensionCatalogue (false);
    EXPECT_FALSE (catalogue->isFetching());
    EXPECT_EQ (fetcher->count(), 1);

    // Forcing skips the stored time, which still lies almost a quarter hour ahead.
    catalogue->fetchExtensionCatalogue (true);
    EXPECT_TRUE (catalogue->isFetching());
    ASSERT_TRUE (pumpUntil ([this] { return ! catalogue->isFetching(); }));
    EXPECT_EQ (fetcher->count(), 2);
}

TEST_F (ExtensionCatalogueTest, AValidIndexIsKeptAndANewStateShowsItBeforeAnyFetch)
{
    fetcher->answer ("https://catalogue.test/index.json", validIndex);
    catalogue->fetchExtensionCatalogue (true);
    ASSERT_TRUE (pumpUntil ([this] { return ! catalogue->isFetching(); }));

    const auto indexFile = velmora::ui::extensions::getExtensionIndexFile();
    ASSERT_TRUE (indexFile.existsAsFile());
    // The file keeps the server's text unchanged rather than a rewritten form of the parsed data.
    EXPECT_EQ (indexFile.loadFileAsString(), juce::String (validIndex));
    EXPECT_FALSE (indexFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.tmp*").size() > 0);

    makeCatalogue();
    view.source = 1;
    catalogue->rebuildLibraryItems();

    // Still the one fetch from before the rebuild, so the list below was read from the kept file.
    EXPECT_EQ (fetcher->count(), 1);
    ASSERT_EQ (listing.items.size(), 1u);
    EXPECT_EQ (listing.items[0].id, "tool");
    // The separator is a middle dot given as UTF-8 bytes, and needs fromUTF8 because a plain
    // juce::String literal is taken as ASCII.
    EXPECT_EQ (listing.subtitle, "Small tools that add to Velmora, reviewed by Harrowfen"
                                     + juce::String::fromUTF8 ("  \xc2\xb7  ") + "1 available");
}

TEST_F (ExtensionCatalogueTest, AnInvalidDocumentChangesNothing)
{
    for (const auto* body : { "{\"format\":2,\"extensions\":[]}", "not json", "" })
    {
        fetcher->answer ("https://catalogue.test/index.json", body);
        // Forced, so that a wait stored in the round before cannot keep this document from being
        // fetched.
        catalogue->fetchExtensionCatalogue (true);
        ASSERT_TRUE (pumpUntil ([this] { return ! catalogue->isFetching(); }));
        EXPECT_TRUE (catalogue->getCatalogue().isVoid()) << body;
        EXPECT_FALSE (velmora::ui::extensions::getExtensionIndexFile().exists()) << body;
        EXPECT_EQ (listings, 0) << body;
    }
}

TEST_F (ExtensionCatalogueTest, NoWindowMeansNoList)
{
    windowOpen = false;
    catalogue->rebuildLibraryItems();
    EXPECT_EQ (listings, 0);
    // Without a window the rebuild stops before it even reads the kept index.
    EXPECT_FALSE (catalogue->isCatalogueRead());
}

TEST_F (ExtensionCatalogueTest, PressingInstallTwiceStartsOneDownload)
{
    // Keeps the first download running while the second press arrives; without the delay it could
    // already be over.
    fetcher->delayMs = 300;
    catalogue->downloadCatalogueExtension ("tool", "Tool", "1.2", "https://dl.test/tool.zip", catalogueDigest, {});
    catalogue->downloadCatalogueExtension ("tool", "Tool", "1.2", "https://dl.test/tool.zip", catalogueDigest, {});

    EXPECT_EQ (catalogue->getDownloadingIds(), juce::StringArray ("tool"));
    EXPECT_TRUE ((bool) catalogue->getLastUpdateResult().getProperty ("downloading", false));
    EXPECT_EQ (statuses, juce::StringArray ("Downloading Tool 1.2..."));

    ASSERT_TRUE (pumpUntil ([this] { return catalogue->getDownloadingIds().isEmpty(); }));
    // Counted only after the download has ended, so a second fetch that started late would show as
    // well.
    EXPECT_EQ (fetcher->count(), 1);
    // The canned fetcher had nothing for the address: no stream.
    EXPECT_EQ (catalogue->getLastUpdateResult().getProperty ("update_error", {}).toString(), "couldn't download it");
    EXPECT_EQ (toasts, juce::StringArray ("Couldn't update Tool | Opening its page so you can download it (couldn't "
                                          "download it)."));
    // The call named no page of its own, so the address is built from the pages address and the
    // id.
    EXPECT_EQ (pages, juce::StringArray ("https://catalogue.test/ext/tool"));
}

TEST_F (ExtensionCatalogueTest, ARecordWithoutADownloadOrDigestOpensItsPage)
{
    // Each round leaves out one of the two: first the digest, then the download address. Either
    // gap is enough to refuse, and here the page given in the call is the one opened.
    for (auto [download, digest] :
         { std::pair<juce::String, juce::String> { "https://dl.test/t.zip", "" }, { "", catalogueDigest } })
    {
        toasts.clear();
        pages.clear();
        catalogue->downloadCatalogueExtension ("tool", "Tool", "1.2", download, digest, "https://site.test/tool");
        EXPECT_EQ (toasts, juce::StringArray ("Can't install Tool here | Opening its page so you can download it."));
        EXPECT_EQ (pages, juce::StringArray ("https://site.test/tool"));
        EXPECT_EQ (catalogue->getLastUpdateResult().getProperty ("update_error", {}).toString(),
                   "the list has no download for it");
        EXPECT_TRUE (catalogue->getDownloadingIds().isEmpty());
    }

    EXPECT_EQ (fetcher->count(), 0);
}

TEST_F (ExtensionCatalogueTest, ABusyJobRunnerRefusesTheDownload)
{
    fetcher->delayMs = 5000;

    // Fills every job slot, and the long delay keeps them filled for the checks below. The ids
    // must differ, because a second download of an id already under way starts nothing.
    for (int i = 0; i < ExtensionJobs::maxJobs; ++i)
        catalogue->downloadCatalogueExtension ("t" + juce::String (i), "T", "1", "https://dl.test/x", catalogueDigest,
                                               {});

    statuses.clear();
    catalogue->downloadCatalogueExtension ("tool", "Tool", "1", "https://dl.test/x", catalogueDigest, {});
    // The download is announced before the runner is asked for a slot, so the refusal comes as a
    // second status.
    EXPECT_EQ (statuses, juce::StringArray ("Downloading Tool 1...", "Busy downloading - try again in a moment"));
    EXPECT_FALSE (catalogue->getDownloadingIds().contains ("tool"));
    EXPECT_EQ (catalogue->getDownloadingIds().size(), ExtensionJobs::maxJobs);
    // The refusal is only a status; the last result still reads as downloading and holds no error
    // from it.
    EXPECT_TRUE ((bool) catalogue->getLastUpdateResult().getProperty ("downloading", false));
}

//==============================================================================
namespace
{
class CatalogueDownloadTest : public ExtensionCatalogueTest
{
protected:
    void SetUp() override
    {
        ExtensionCatalogueTest::SetUp();
        // Has to follow the base SetUp, which creates the catalogue with the canned fetcher.
        catalogue->setFetcher (makeCurlHttpsFetcher());
        auto addresses = catalogue->getAddresses();
        // The local server's certificate is signed by its own authority, which curl knows only
        // through this file.
        addresses.caFile = server.caFile;
        catalogue->setAddresses (addresses);
    }

    /** Serves a file of the size; its SHA-256 as lower-case hex. */
    juce::String serve (const juce::String& name, size_t size)
    {
        juce::MemoryBlock data (size);

        // Repeatable bytes that are not all alike: byte 37 is 259, stored as 3. The digest is the
        // same in every run.
        for (size_t i = 0; i < size; ++i)
            static_cast<juce::uint8*> (data.getData())[i] = (juce::uint8) (i * 7);

        EXPECT_TRUE (server.filesFolder.getChildFile (name).replaceWithData (data.getData(), data.getSize()));
        return juce::SHA256 (data).toHexString().toLowerCase();
    }

    void download (const juce::String& name, const juce::String& digest)
    {
        catalogue->downloadCatalogueExtension ("tool", "Tool", "1.2", server.address ("/" + name), digest, {});
        // A failed ASSERT leaves only this helper, so after a timeout the calling test still runs
        // its own checks.
        ASSERT_TRUE (pumpUntil ([this] { return catalogue->getDownloadingIds().isEmpty(); }));
    }

    juce::String updateError() { return catalogue->getLastUpdateResult().getProperty ("update_error", {}).toString(); }

    // Counts files and folders at any depth, so a partial download left in a subfolder is found
    // too.
    int filesInDownloads()
    {
        return velmora::ui::extensions::getExtensionDownloadsFolder()
            .findChildFiles (juce::File::findFilesAndDirectories, true)
            .size();
    }

    testsupport::LocalHttpsServer server;
};
} // namespace

TEST_F (CatalogueDownloadTest, AZipOfExactlySixMebibytesInstallsAndOneByteMoreDoesNot)
{
    ASSERT_TRUE (server.isRunning());

    // 6 * 1024 * 1024 = 6291456, the largest size allowed. The argument is evaluated before the
    // call, so serve has written the file by the time the download asks for it.
    download ("limit.zip", serve ("limit.zip", 6291456));
    EXPECT_EQ (updateError(), juce::String());
    EXPECT_TRUE ((bool) catalogue->getLastUpdateResult().getProperty ("updated", false));
    EXPECT_TRUE ((bool) catalogue->getLastUpdateResult().getProperty ("pending", false));
    ASSERT_EQ (installedBytes.size(), 1u);
    EXPECT_EQ (installedBytes[0], 6291456);
    EXPECT_EQ (filesInDownloads(), 0);

    download ("over.zip", serve ("over.zip", 6291457));
    EXPECT_EQ (updateError(), "the download didn't finish");
    // Still the one install from before: the larger file never reached the installer, although its
    // digest was right.
    EXPECT_EQ (installedBytes.size(), 1u);
    EXPECT_EQ (filesInDownloads(), 0);
}

TEST_F (CatalogueDownloadTest, ADigestMismatchSavesNothingAndOpensThePage)
{
    ASSERT_TRUE (server.isRunning());
    // The real digest is dropped on purpose; the download below is given one that does not match.
    serve ("other.zip", 1000);
    download ("other.zip", catalogueDigest);

    EXPECT_EQ (updateError(), "the download didn't match the reviewed release");
    EXPECT_EQ (toasts, juce::StringArray ("Couldn't update Tool | Opening its page so you can download it (the "
                                          "download didn't match the reviewed release)."));
    EXPECT_EQ (pages, juce::StringArray ("https://catalogue.test/ext/tool"));
    EXPECT_TRUE (installedBytes.empty());
    EXPECT_EQ (filesInDownloads(), 0);
}

TEST_F (CatalogueDownloadTest, EmptyBodiesAndInstallerErrorsAreReported)
{
    ASSERT_TRUE (server.isRunning());
    // The digest is the right one for an empty body, so the error can only be about the length and
    // not about a mismatch.
    download ("bytes/0", juce::SHA256 (juce::MemoryBlock()).toHexString());
    EXPECT_EQ (updateError(), "the download was empty");

    installError = "its manifest.json isn't valid";
    download ("good.zip", serve ("good.zip", 100));
    EXPECT_EQ (updateError(), "its manifest.json isn't valid");
    // The installer's other fields are passed on next to its error, so pending is still true.
    EXPECT_TRUE ((bool) catalogue->getLastUpdateResult().getProperty ("pending", false));
    // The downloaded file is removed when the installer refuses it, just as after a success.
    EXPECT_EQ (filesInDownloads(), 0);
}

TEST_F (CatalogueDownloadTest, ARedirectToPlainHttpIsNoDownload)
{
    ASSERT_TRUE (server.isRunning());
    // The digest plays no part: the redirect is refused before there is a body to compare.
    download ("redirect-http", catalogueDigest);
    EXPECT_EQ (updateError(), "couldn't download it");
    EXPECT_TRUE (installedBytes.empty());
}
