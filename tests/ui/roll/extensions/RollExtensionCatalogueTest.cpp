/*
 * Checks that a roll going away mid-download takes the download with it. A fake fetcher holds the
 * transfer open, so the roll can be destroyed while its job is surely still running. The fetcher
 * is shared with the test and outlives the roll, which lets its flags be read afterwards. Before
 * that, the same roll shows that a reload lists its extensions in a window reported as open.
 */
#include "support/PianoRollTestSupport.h"

#include "engine/extensions/ExtensionFiles.h"
#include "support/TestSupport.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/panels/RollStatusLine.h"

#include <juce_cryptography/juce_cryptography.h>

using namespace velmora::ui;

namespace
{
/** Holds every transfer until it is told to stop, then answers with the bytes. */
class HeldTransfer : public HttpsFetcher
{
public:
    HttpsResponse fetch (const HttpsRequest&, const std::atomic<bool>& stop) override
    {
        started = true;

        // The transfer ends only through the stop flag; if the roll never raised it, this loop
        // would not return.
        while (! stop.load())
            juce::Thread::sleep (2);

        stopped = true;
        HttpsResponse response;
        response.opened = response.complete = true;
        // These bytes match the digest given with the download, so a mismatch can't be why no file
        // is saved.
        response.body.append ("zip", 3);
        return response;
    }

    std::atomic<bool> started { false }, stopped { false };
};
} // namespace

TEST (RollExtensionCatalogue, ADownloadSaysSoOnTheRollAndIsDroppedWhenTheRollGoes)
{
    testsupport::TemporaryFolder home;
    velmora::engine::setFolderOverrideRoot (home.folder);

    auto transfer = std::make_shared<HeldTransfer>();

    {
        NoteSequence store;
        PianoRollEditor roll (store);
        roll.setSize (1046, 588);
        roll.getInstalledExtensions().loadExtensions (false);
        auto* state = roll.getInstalledExtensions().getExtensionState();
        ASSERT_NE (state, nullptr);
        state->catalogue.setFetcher (transfer);

        int listings = 0;
        // Starts from the services already set, so those not replaced here stay as they were.
        auto services = state->catalogue.getServices();
        services.getWindowView = [] (LibraryView& view)
        {
            view.source = 0;
            return true;
        };
        services.showListing = [&listings] (const LibraryListing& listing)
        {
            ++listings;
            EXPECT_EQ (listing.subtitle, "Nothing installed yet");
        };
        state->catalogue.setServices (services);

        // A reload lists what it found in the open window.
        roll.getInstalledExtensions().loadExtensions (true);
        EXPECT_EQ (listings, 1);

        const auto digest = juce::SHA256 (juce::MemoryBlock ("zip", 3)).toHexString();
        state->catalogue.downloadCatalogueExtension ("tool", "Tool", "1.2", "https://dl.test/tool.zip", digest, {});
        EXPECT_EQ (roll.getStatusLine().read(), "Downloading Tool 1.2...");
        // Without this wait the roll could go before the fetch began, and stopped would stay
        // false.
        ASSERT_TRUE (testsupport::waitUntil ([&transfer] { return transfer->started.load(); }));
    }

    // The roll went: its jobs stopped, the transfer gave up, and nothing was saved.
    EXPECT_TRUE (transfer->stopped.load());
    // Gives any callback already posted its turn before the file is looked for.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (velmora::ui::extensions::getExtensionDownloadsFolder().getChildFile ("tool.zip").exists());
    velmora::engine::setFolderOverrideRoot ({});
}
