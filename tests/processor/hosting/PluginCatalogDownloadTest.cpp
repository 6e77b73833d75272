#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/hosting/PluginCatalog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace velmora::processor;

namespace
{
/** tests/scripts/http-test-server.py on 127.0.0.1 for the life of the object: the files put under filesFolder,
    the script's stalling, short and refused answers, and a log of the paths asked for.
*/
class LocalHttpServer
{
public:
    LocalHttpServer()
    {
        filesFolder.createDirectory();
        const auto script = testsupport::sourceFolder().getChildFile ("tests/scripts/http-test-server.py");
        const auto portFile = folder.getChildFile ("port");

        if (! server.start (juce::StringArray { "python3", script.getFullPathName(), folder.getFullPathName(),
                                                portFile.getFullPathName() },
                            0))
            return;

        testsupport::waitUntil ([&] { return portFile.existsAsFile() || ! server.isRunning(); });
        port = portFile.loadFileAsString().getIntValue();
    }

    ~LocalHttpServer()
    {
        server.kill();
        folder.deleteRecursively();
    }

    juce::String address (const juce::String& path) const { return "http://127.0.0.1:" + juce::String (port) + path; }

    bool wasAskedFor (const juce::String& path) const
    {
        return juce::StringArray::fromLines (folder.getChildFile ("requests.log").loadFileAsString()).contains (path);
    }

    const juce::File folder { testsupport::createUniqueTemporaryFolder ("velmora-http") };
    const juce::File filesFolder { folder.getChildFile ("files") };
    int port = 0;

private:
    juce::ChildProcess server;
};

const juce::String unitSeparator = juce::String::charToString (0x1f);

/** A guide feed with LF line ends and a character beyond ASCII. */
const juce::String feedBody =
    juce::String (juce::CharPointer_UTF8 ("{\n"
                                          "  \"entries\": [\n"
                                          "    {\"name\": \"Quillwave Synth\", \"tier\": \"verified\",\n"
                                          "     \"steps\": [\"Turn on MPE\", \"Bend \xc2\xb1"
                                          "48\"]}\n"
                                          "  ]\n"
                                          "}\n"));

const juce::String oldFileText = R"([{"name": "quillwave synth", "tier": "compatible", "notes": "Old notes"}])";

void pumpMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

/** Pumps the message loop until the condition holds; false at the failure bound. */
bool pumpMessagesUntil (const std::function<bool()>& holds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) testsupport::failureBoundMs;

    while (! holds())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

/** A fresh app-data folder holding an old guide file, a local feed server, and a catalogue listing one synth that
    both name.
*/
struct GuideDownload : ::testing::Test
{
    void SetUp() override
    {
        setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
        getAppDataFolder().createDirectory();
        getAppSettings().setStringList ("customScanPaths", {});
        getAppSettings().setValue ("synthTierOverrides", juce::var (new juce::DynamicObject()));
        getSynthGuidesFile().replaceWithText (oldFileText);
        ASSERT_GT (server.port, 0);
    }

    void TearDown() override
    {
        catalogue.reset();
        PluginCatalog::setGuideFeedAddress (std::nullopt);
        setFolderOverrideRoot ({});
    }

    /** A catalogue with the download started from address (its guides arrive only while the message loop runs),
        listing the synth as the cached guides rate it, its change callback counted.
    */
    void startCatalogue (const juce::String& address)
    {
        PluginCatalog::setGuideFeedAddress (address);
        catalogue = std::make_unique<PluginCatalog>();
        catalogue->ensureGuidesLoaded();
        PluginListEntry entry;
        entry.name = "Quillwave Synth";
        entry.path = temp.folder.getChildFile ("Quillwave Synth.vst3");
        entry.format = PluginListEntry::vst3;
        catalogue->deliverEntries ({ entry });
        catalogue->setChangeCallback ([counter = changes] { ++*counter; });
    }

    PluginListEntry listedSynth() const
    {
        const auto entries = catalogue->getEntries();
        return entries.isEmpty() ? PluginListEntry() : entries.getFirst();
    }

    static juce::MemoryBlock fileBytes()
    {
        juce::MemoryBlock bytes;
        getSynthGuidesFile().loadFileAsData (bytes);
        return bytes;
    }

    static juce::MemoryBlock utf8Bytes (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    testsupport::TemporaryFolder temp;
    LocalHttpServer server;
    std::unique_ptr<PluginCatalog> catalogue;
    std::shared_ptr<std::atomic<int>> changes = std::make_shared<std::atomic<int>> (0);
};
} // namespace

//==============================================================================
TEST (GuideFeedAddress, TestRunsDownloadNothingAndTheEnvironmentNamesOnlyThisMachine)
{
    // The run's environment turns the download off for every catalogue the tests make, in this process and the
    // processes it starts; the build's own feed is never asked.
    const char* fromRun = std::getenv ("VELMORA_SYNTH_GUIDES_ADDRESS");
    ASSERT_NE (fromRun, nullptr);
    EXPECT_STREQ (fromRun, "");
    EXPECT_EQ (PluginCatalog::getGuideFeedAddress(), "");

    juce::String buildFeed;

    {
        const testsupport::ScopedEnvironmentVariable variable ("VELMORA_SYNTH_GUIDES_ADDRESS", {});
        unsetenv ("VELMORA_SYNTH_GUIDES_ADDRESS");
        buildFeed = PluginCatalog::getGuideFeedAddress();
    }

    EXPECT_TRUE (buildFeed.startsWith ("https://")) << buildFeed;

    struct Case
    {
        const char* environment;
        juce::String feed;
    };

    for (const auto& c :
         { Case { " ", "" }, Case { "http://127.0.0.1:8080/guides.json", "http://127.0.0.1:8080/guides.json" },
           Case { "https://127.0.0.1/guides.json", "https://127.0.0.1/guides.json" },
           Case { "https://mirror.example/guides.json", buildFeed },
           Case { "http://127.0.0.1.example/guides.json", buildFeed },
           Case { "http://127.0.0.1@example.org/guides.json", buildFeed },
           Case { "http://127.0.0.1:123456/guides.json", buildFeed }, Case { "file:///tmp/guides.json", buildFeed } })
    {
        const testsupport::ScopedEnvironmentVariable variable ("VELMORA_SYNTH_GUIDES_ADDRESS", c.environment);
        EXPECT_EQ (PluginCatalog::getGuideFeedAddress(), c.feed) << c.environment;

        // What the process sets wins over the environment until it is dropped.
        PluginCatalog::setGuideFeedAddress ("http://127.0.0.1:9/set.json");
        EXPECT_EQ (PluginCatalog::getGuideFeedAddress(), "http://127.0.0.1:9/set.json") << c.environment;
        PluginCatalog::setGuideFeedAddress (std::nullopt);
        EXPECT_EQ (PluginCatalog::getGuideFeedAddress(), c.feed) << c.environment;
    }
}

TEST_F (GuideDownload, ArrivedGuidesReclassifyTheListAndReplaceTheFile)
{
    server.filesFolder.getChildFile ("guides.json").replaceWithText (feedBody);
    startCatalogue (server.address ("/guides.json"));

    // The cached file applies at once, the download's guides when they arrive.
    EXPECT_EQ (listedSynth().tier, PluginListEntry::basicMidiOnly);
    EXPECT_EQ (listedSynth().notes, "Old notes");
    ASSERT_TRUE (pumpMessagesUntil ([this] { return changes->load() > 0; }));
    pumpMessagesFor (200);

    EXPECT_EQ (changes->load(), 1);
    EXPECT_EQ (listedSynth().tier, PluginListEntry::mpeCompatible);
    EXPECT_EQ (listedSynth().notes, "Turn on MPE" + unitSeparator
                                        + juce::String (juce::CharPointer_UTF8 ("Bend \xc2\xb1"
                                                                                "48")));
    EXPECT_EQ (catalogue->copyGuides().size(), 1u);
    EXPECT_EQ (fileBytes(), utf8Bytes (feedBody.replace ("\n", "\r\n")));
}

TEST_F (GuideDownload, AFailedOrRefusedDownloadChangesNothing)
{
    juce::String oversized ("[");
    oversized << juce::String::repeatedString (" ", 1024 * 1024) << "]";

    for (const auto& [name, text] : { std::pair<const char*, juce::String> { "not-json.json", "<html>hello</html>" },
                                      { "no-entries.json", R"({"guides": []})" },
                                      { "empty.json", "" },
                                      { "oversized.json", oversized } })
        server.filesFolder.getChildFile (name).replaceWithText (text);

    const auto local = [this] (const char* path) { return server.address (path); };
    const auto guidesFile = getSynthGuidesFile().getFullPathName();

    struct Case
    {
        juce::String address;
        juce::String askedPath; // empty: the server is never asked
    };

    // An empty guide list from a refused or cut-short answer would clear the synth's notes if it were applied.
    for (const auto& c :
         { Case { local ("/missing.json"), "/missing.json" }, Case { local ("/gone"), "/gone" },
           Case { local ("/short"), "/short" }, Case { local ("/not-json.json"), "/not-json.json" },
           Case { local ("/no-entries.json"), "/no-entries.json" }, Case { local ("/empty.json"), "/empty.json" },
           Case { local ("/oversized.json"), "/oversized.json" }, Case { "file://" + guidesFile, {} },
           Case { "ftp://127.0.0.1/guides.json", {} }, Case { {}, {} } })
    {
        getSynthGuidesFile().replaceWithText (oldFileText);
        changes->store (0);
        startCatalogue (c.address);

        if (c.askedPath.isNotEmpty())
            EXPECT_TRUE (pumpMessagesUntil ([&] { return server.wasAskedFor (c.askedPath); })) << c.address;

        pumpMessagesFor (500);

        EXPECT_EQ (changes->load(), 0) << c.address;
        EXPECT_EQ (listedSynth().tier, PluginListEntry::basicMidiOnly) << c.address;
        EXPECT_EQ (listedSynth().notes, "Old notes") << c.address;
        EXPECT_EQ (fileBytes(), utf8Bytes (oldFileText)) << c.address;
        catalogue.reset();
    }
}

TEST_F (GuideDownload, ACatalogueDestroyedWhileTheFeedStallsEndsPromptlyAndDropsTheArrival)
{
    for (const juce::String path : { "/stall-headers", "/stall-body" })
    {
        changes->store (0);
        startCatalogue (server.address (path));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return server.wasAskedFor (path); })) << path;
        juce::Thread::sleep (100);

        // Without the cancel, the transfer would give up only after its 3 s of silence.
        const auto before = juce::Time::getMillisecondCounterHiRes();
        catalogue.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 2000.0) << path;

        pumpMessagesFor (300);
        EXPECT_EQ (changes->load(), 0) << path;
        EXPECT_EQ (fileBytes(), utf8Bytes (oldFileText)) << path;
    }
}

TEST_F (GuideDownload, GuidesThatArriveAfterTheCatalogueWentAreDropped)
{
    server.filesFolder.getChildFile ("guides.json").replaceWithText (feedBody);
    const auto expected = utf8Bytes (feedBody.replace ("\n", "\r\n"));
    startCatalogue (server.address ("/guides.json"));

    // The file is written just before the arrival is posted; the message loop does not run until the catalogue
    // has gone.
    ASSERT_TRUE (testsupport::waitUntil ([&] { return fileBytes() == expected; }));
    juce::Thread::sleep (100);
    EXPECT_EQ (listedSynth().notes, "Old notes");
    catalogue.reset();
    pumpMessagesFor (300);

    EXPECT_EQ (changes->load(), 0);
}
