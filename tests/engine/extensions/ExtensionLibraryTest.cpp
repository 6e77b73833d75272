#include "engine/extensions/ExtensionTestSupport.h"

#include <cstdlib>

#include "engine/extensions/ExtensionLibrary.h"
#include "engine/extensions/ExtensionLibraryIndex.h"
#include "engine/extensions/ExtensionPackage.h"
#include "engine/io/LoopbackAddress.h"

using namespace velmora::engine;

using namespace extensions;

namespace
{
class Library : public ExtensionFolders
{
protected:
    juce::File writeTool (const juce::String& folderName, const juce::String& id, const juce::String& name,
                          const juce::String& version = "1.0")
    {
        juce::StringPairArray files;
        files.set ("manifest.json",
                   "{\"id\":\"" + id + "\",\"name\":\"" + name + "\",\"version\":\"" + version + "\"}");
        files.set ("main.js", "vlm.command({id:'c', run: function(){ return 1; }});");
        return writePackage (folderName, files);
    }

    void approveAll()
    {
        library.scan ({});
        const auto pending = library.pending;

        for (const auto& item : pending)
            ASSERT_TRUE (library.approve (item)) << item.id;

        library.scan ({});
    }

    ExtensionLibrary library;
};
} // namespace

TEST_F (Library, NewPackagesWaitForReviewAndLoadOnceApproved)
{
    library.scan ({});
    EXPECT_TRUE (library.pending.empty()); // no Extensions folder at all

    writeTool ("b-folder", "beta", "beta");
    writeTool ("a-folder", "alpha", "Alpha");
    getExtensionsFolder().getChildFile ("not-a-package").createDirectory();
    library.scan ({});
    ASSERT_EQ (library.pending.size(), 2u);
    EXPECT_EQ (library.pending[0].name, "Alpha");
    EXPECT_FALSE (library.pending[0].changed);
    EXPECT_TRUE (library.extensions.empty());
    EXPECT_TRUE (library.errors.empty());

    approveAll();
    ASSERT_EQ (library.extensions.size(), 2u);
    EXPECT_EQ (library.extensions[0]->name, "Alpha");
    EXPECT_EQ (library.extensions[1]->name, "beta");
    EXPECT_EQ (library.extensions[0]->fingerprint.length(), 64);
    EXPECT_EQ (library.extensions[0]->files, juce::StringArray ({ "main.js", "manifest.json" }));

    // An edit sends it back to review as changed; renaming the folder keeps it loaded.
    getExtensionsFolder().getChildFile ("b-folder").getChildFile ("main.js").appendText ("\n");
    getExtensionsFolder().getChildFile ("a-folder").moveFileTo (getExtensionsFolder().getChildFile ("renamed"));
    library.scan ({});
    ASSERT_EQ (library.extensions.size(), 1u);
    EXPECT_EQ (library.extensions[0]->id, "alpha");
    ASSERT_EQ (library.pending.size(), 1u);
    EXPECT_TRUE (library.pending[0].changed);

    library.forget ("alpha");
    library.scan ({});
    EXPECT_TRUE (library.extensions.empty());
    EXPECT_EQ (library.pending.size(), 2u);
}

TEST_F (Library, RefusedFoldersBecomeErrorEntries)
{
    writeTool ("first", "same", "First");
    approveAll();
    writeTool ("second", "same", "Second");
    juce::StringPairArray bad;
    bad.set ("manifest.json", "{\"name\":\"no id\"}");
    writePackage ("noid", bad);
    bad.set ("manifest.json", "{\"id\":\"Bad Id\"}");
    writePackage ("badid", bad);
    library.scan ({});

    juce::StringArray messages;

    for (const auto& error : library.errors)
        messages.add (error.folderName + ": " + error.message);

    messages.sort (false);
    EXPECT_EQ (messages,
               juce::StringArray ({
                   "badid: manifest.json: the id must be lowercase letters, digits, - or _ (e.g. \"my-tool\")",
                   "noid: manifest.json is missing an id, or is not valid JSON",
                   "second: another extension folder already has the id \"same\"",
               }))
        << messages.joinIntoString ("\n").toStdString();
}

TEST_F (Library, LoadingRunsTheBytesThatWereApproved)
{
    const auto folder = writeTool ("t", "tool", "Tool");
    library.scan ({});
    ASSERT_EQ (library.pending.size(), 1u);
    const auto reviewed = library.pending[0];

    // Changed after the review: the approval is refused and trust.json stays as it was.
    folder.getChildFile ("main.js").replaceWithText ("vlm.command({id:'c', run: function(){ return 2; }});");
    EXPECT_FALSE (library.approve (reviewed));
    EXPECT_FALSE (getTrustFile().exists());

    library.scan ({});
    ASSERT_TRUE (library.approve (library.pending[0]));
    library.scan ({});
    ASSERT_EQ (library.extensions.size(), 1u);
    juce::String error;
    EXPECT_EQ ((int) library.extensions[0]->runCommand ("c", {}, {}, error), 2);
}

TEST_F (Library, TrustFileThatIsNoObjectApprovesNothing)
{
    writeTool ("t", "tool", "Tool");
    approveAll();
    ASSERT_EQ (library.extensions.size(), 1u);
    EXPECT_TRUE (getTrustFile().loadFileAsString().contains ("\r\n"));

    getTrustFile().replaceWithText ("[\"tool\"]");
    library.scan ({});
    EXPECT_TRUE (library.extensions.empty());
    EXPECT_EQ (library.pending.size(), 1u);
}

TEST_F (Library, DeveloperModeReapprovesOnlyAnUnchangedIdentity)
{
    const auto folder = writeTool ("t", "tool", "Tool");
    approveAll();
    ASSERT_EQ (library.extensions.size(), 1u);

    EXPECT_TRUE (library.retrustIfIdentityUnchanged ("tool")); // nothing changed
    folder.getChildFile ("main.js").appendText ("// edit\n");
    EXPECT_TRUE (library.retrustIfIdentityUnchanged ("tool"));
    library.scan ({});
    EXPECT_EQ (library.extensions.size(), 1u);

    folder.getChildFile ("extra.js").replaceWithText ("");
    EXPECT_FALSE (library.retrustIfIdentityUnchanged ("tool"));
    folder.getChildFile ("extra.js").deleteFile();
    folder.getChildFile ("manifest.json").replaceWithText ("{\"id\":\"tool\",\"name\":\"Tool\",\"version\":\"2.0\"}");
    EXPECT_FALSE (library.retrustIfIdentityUnchanged ("tool"));
    EXPECT_FALSE (library.retrustIfIdentityUnchanged ("unknown"));
}

TEST_F (Library, UnreadableLibrarySettingsAreKeptAndDeveloperModeReadsOff)
{
    EXPECT_FALSE (isDeveloperModeOn());
    EXPECT_EQ (switchDeveloperMode(), "Developer Mode on: saving your extension's files reloads it, still turned on");
    EXPECT_TRUE (isDeveloperModeOn());
    EXPECT_EQ (switchDeveloperMode(), "Developer Mode off: changed extension files are reviewed again");
    EXPECT_FALSE (isDeveloperModeOn());

    getLibrarySettingsFile().replaceWithText ("{\"devMode\": true, \"starred\": [\"a\"");
    EXPECT_FALSE (isDeveloperModeOn());
    EXPECT_TRUE (readLibrarySettings().unreadable);
    EXPECT_FALSE (saveLibrarySettings (juce::JSON::parse ("{\"devMode\":true}")));
    EXPECT_TRUE (switchDeveloperMode().startsWith ("Developer Mode stays off"));
    EXPECT_EQ (getLibrarySettingsFile().loadFileAsString(), "{\"devMode\": true, \"starred\": [\"a\"");
}

TEST (ExtensionsTestCatalogue, IsHonouredOnlyForTheLocalHttpsAddress)
{
    const struct
    {
        const char* address;
        bool local;
    } cases[] = {
        { "https://127.0.0.1/index.json", true },
        { "https://127.0.0.1:8443/files/index.json", true },
        { "https://127.0.0.1:1/", true },
        { "http://127.0.0.1:8443/index.json", false },
        { "https://127.0.0.1", false },
        { "https://127.0.0.1:/index.json", false },
        { "https://127.0.0.1:123456/index.json", false },
        { "https://127.0.0.1.example.com/index.json", false },
        { "https://127.0.0.1@example.com/index.json", false },
        { "https://127.0.0.1:8443@example.com/index.json", false },
        { "https://127.0.0.10/index.json", false },
        { "https://localhost/index.json", false },
        { "https://extensions.velmora.app/index.json", false },
        { "HTTPS://127.0.0.1/index.json", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        EXPECT_EQ (isLoopbackAddress (c.address, false), c.local);

        // Any other address leaves the build's settings in force: no index and no certificate
        const auto test = readExtensionsTestCatalogue (c.address, "/tmp/cert.pem");
        EXPECT_EQ (test.index, c.local ? juce::String (c.address) : juce::String());
        EXPECT_EQ (test.caFile, c.local ? juce::File ("/tmp/cert.pem") : juce::File());
    }

    // A relative certificate path is not taken
    EXPECT_EQ (readExtensionsTestCatalogue ("https://127.0.0.1/index.json", "cert.pem").caFile, juce::File());
}

TEST (ExtensionsTestCatalogue, ComesFromTheEnvironmentOnlyForTheLocalAddress)
{
    const juce::String indexName ("VELMORA_EXTENSIONS_TEST_INDEX"), caName ("VELMORA_EXTENSIONS_TEST_CA");
    ::setenv (caName.toRawUTF8(), "/tmp/cert.pem", 1);

    ::setenv (indexName.toRawUTF8(), "https://example.com/index.json", 1);
    EXPECT_TRUE (extensionsTestCatalogueFromEnvironment().index.isEmpty());
    EXPECT_EQ (extensionsTestCatalogueFromEnvironment().caFile, juce::File());

    ::setenv (indexName.toRawUTF8(), "https://127.0.0.1:4443/index.json", 1);
    EXPECT_EQ (extensionsTestCatalogueFromEnvironment().index, "https://127.0.0.1:4443/index.json");
    EXPECT_EQ (extensionsTestCatalogueFromEnvironment().caFile, juce::File ("/tmp/cert.pem"));

    ::unsetenv (indexName.toRawUTF8());
    ::unsetenv (caName.toRawUTF8());
    EXPECT_TRUE (extensionsTestCatalogueFromEnvironment().index.isEmpty());
}

TEST (ExtensionsIndexAddress, IsASecureWebAddressOfAJsonIndex)
{
    const juce::URL address (extensionsIndexAddress);
    EXPECT_TRUE (address.isWellFormed());
    EXPECT_EQ (address.getScheme(), "https");
    EXPECT_TRUE (address.getDomain().isNotEmpty());
    EXPECT_TRUE (juce::String (extensionsIndexAddress).endsWith (".json"));
}
