/*
 * Tests the menu of a card in the Extensions Library and what a press on the card does. The
 * fixture writes extensions and a catalogue to disk so that the cards cover the states of
 * interest: up to date, update available, waiting for review, failed, new, and needing a newer
 * program. A test then switches to a tab, finds a card by id and sends a menu result to the same
 * handler the menu uses. Results are read from the settings and trust files, the notes, the toast
 * and the open windows, after scripts and posted messages have run.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"
#include "support/TestSupport.h"

#include "engine/extensions/ExtensionFiles.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/extensions/library/ExtensionsLibraryPanel.h"
#include "ui/extensions/library/LibraryItem.h"
#include "ui/extensions/library/ReviewExtensionPanel.h"
#include "ui/extensions/library/ShortcutCapture.h"
#include "ui/roll/panels/RollToast.h"

#include <juce_cryptography/juce_cryptography.h>

using namespace velmora::ui;

namespace
{
/** Lets posted closings run. */
void pumpCardMenuMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

/** One label per top-level row ("-" for a separator), with " (off)" after a disabled item. */
juce::StringArray cardMenuRows (const RollMenu& menu)
{
    juce::StringArray rows;

    for (const auto& item : menu.getItems())
        rows.add (item.kind == RollMenuItem::Kind::separator ? juce::String ("-")
                                                             : item.label + (item.enabled ? "" : " (off)"));

    return rows;
}

/** Answers every address with the same body, as the catalogue's download server would. */
class CannedCardFetcher : public velmora::model::HttpsFetcher
{
public:
    explicit CannedCardFetcher (juce::MemoryBlock bodyToGive)
        : body (std::move (bodyToGive))
    {
    }

    velmora::model::HttpsResponse fetch (const velmora::model::HttpsRequest& request, const std::atomic<bool>&) override
    {
        velmora::model::HttpsResponse response;
        // The body is filled in for any address, but the response counts as opened and complete
        // only when the address ends in "/fresh.zip"; another download is reported as failed.
        response.opened = response.complete = request.address.endsWith ("/fresh.zip");
        response.body = body;
        return response;
    }

    juce::MemoryBlock body;
};

/** The release zip of "fresh" 0.3: its manifest and one command. */
juce::MemoryBlock makeFreshRelease()
{
    const juce::String manifest = R"({"id":"fresh","name":"Fresh","version":"0.3"})";
    const juce::String script = "vlm.command({id:'f', title:'F', run: function(){ return {}; }});";
    juce::ZipFile::Builder builder;
    // The builder takes ownership of the streams and reads them when the zip is written. The last
    // argument makes each stream keep its own copy of the text, so it does not depend on the local
    // string.
    builder.addEntry (new juce::MemoryInputStream (manifest.toRawUTF8(), manifest.getNumBytesAsUTF8(), true), 9,
                      "fresh/manifest.json", juce::Time::getCurrentTime());
    builder.addEntry (new juce::MemoryInputStream (script.toRawUTF8(), script.getNumBytesAsUTF8(), true), 9,
                      "fresh/main.js", juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

class ExtensionCardMenu : public PianoRollFixture
{
protected:
    // The order matters: the settings, extensions and catalogue are on disk before loadExtensions,
    // the Library opens after that, and the fetcher is replaced before a test can start a
    // download.
    void SetUp() override
    {
        // Only Solo is starred (a first load without library.json would star everything)
        const auto libraryFile = velmora::ui::extensions::getLibrarySettingsFile();
        libraryFile.getParentDirectory().createDirectory();
        ASSERT_TRUE (libraryFile.replaceWithText (R"({"starred": ["solo"]})"));

        // Raise: two commands and a tool; Solo: one command; Bad: approved but fails to load
        installApprovedExtension (roll, "raise", R"({"id":"raise","name":"Raise","version":"1.0"})",
                                  "function by(k){ return function(ctx){ return {update: ctx.notes.map(function(n)"
                                  "{ return {id: n.id, pitch: n.pitch + k}; })}; }; }"
                                  "vlm.command({id:'one', title:'One', run: by(1)});"
                                  "vlm.command({id:'two', title:'Two', run: by(2)});"
                                  "vlm.tool({id:'shape', title:'Shape', preview: function(){ return {}; }});");
        installApprovedExtension (roll, "solo", R"({"id":"solo","name":"Solo","version":"1.0"})",
                                  "vlm.command({id:'up', title:'Up', run: function(ctx){ return {update:"
                                  " ctx.notes.map(function(n){ return {id: n.id, pitch: n.pitch + 5}; })}; }});");
        installApprovedExtension (roll, "bad", R"({"id":"bad","name":"Bad","version":"1.0"})", "this is not script (");

        // Wait: on disk but never approved
        const auto waiting = velmora::ui::extensions::getExtensionsFolder().getChildFile ("wait");
        waiting.createDirectory();
        waiting.getChildFile ("manifest.json").replaceWithText (R"({"id":"wait","name":"Wait","version":"1.0"})");
        waiting.getChildFile ("main.js").replaceWithText ("vlm.command({id:'w', title:'W', run: function(){}});");

        // Built once and used for both the digest and the fetcher. Zip entries carry the current
        // time, so a second build could differ in its bytes and no longer match the digest in the
        // catalogue.
        const auto release = makeFreshRelease();
        const auto releaseDigest = juce::SHA256 (release).toHexString();

        // The catalogue: a newer Raise, Solo as installed, a new one, one for a newer program, and Wait
        velmora::ui::extensions::getExtensionIndexFile().create();
        ASSERT_TRUE (velmora::ui::extensions::getExtensionIndexFile().replaceWithText (
            R"({"format":1,"extensions":[)"
            R"({"id":"raise","name":"Raise","latest":{"version":"2.0","download":"https://127.0.0.1:9/raise.zip",)"
            R"("sha256":"0000000000000000000000000000000000000000000000000000000000000000"}},)"
            R"({"id":"solo","name":"Solo","latest":{"version":"1.0"}},)"
            R"({"id":"fresh","name":"Fresh","latest":{"version":"0.3","download":"https://127.0.0.1:9/fresh.zip",)"
            R"("sha256":")"
            + releaseDigest
            + R"("}},)"
              R"({"id":"future","name":"Future","latest":{"version":"4.0","api":9}},)"
              R"({"id":"wait","name":"Wait","latest":{"version":"1.0"}}]})"));

        // "wait" and the catalogue were written straight to disk, so a load is needed before the
        // Library can show them.
        extensions().loadExtensions (true);
        roll.setSize (1400, 850);
        extensions().showExtensionsLibrary();
        ASSERT_NE (windows().libraryPanel, nullptr);
        state().catalogue.setFetcher (std::make_shared<CannedCardFetcher> (release));
        showTab (0);
    }

    // Tab 0 shows the installed extensions and tab 1 the online catalogue. The items are rebuilt
    // right after the switch because cardIndex and card read the catalogue's present list, and the
    // same id can have a different index and state on the other tab.
    void showTab (int source)
    {
        windows().libraryPanel->setSource (source);
        extensions().rebuildLibraryItems();
    }

    /** The index of the card with the id in the present list, -1 when none. */
    int cardIndex (const juce::String& id)
    {
        const auto& items = state().catalogue.getLibraryItems();

        for (int i = 0; i < (int) items.size(); ++i)
            if (items[(size_t) i].id == id)
                return i;

        return -1;
    }

    // Returns a copy, so the item stays usable when an action rebuilds the list. An id that is not
    // listed gives a default item.
    LibraryItem card (const juce::String& id)
    {
        const int index = cardIndex (id);
        return index >= 0 ? state().catalogue.getLibraryItems()[(size_t) index] : LibraryItem();
    }

    // Acts as if a row had been picked in the card's menu. On an installed card 1 and up run the
    // entries, 900 toggles the star, 902 turns the extension off and 950 and up open the shortcut
    // capture; on a catalogue card 1 installs.
    void choose (const juce::String& id, int result)
    {
        extensions().handleExtensionCardMenuResult (card (id), cardIndex (id), result);
    }

    static juce::var readFile (const juce::File& file) { return juce::JSON::parse (file.loadFileAsString()); }

    RollInstalledExtensions& extensions() { return roll.getInstalledExtensions(); }
    RollExtensionState& state() { return *extensions().getExtensionState(); }
    ExtensionWindows& windows() { return state().windows; }

    // Declared before folders, which takes its root from it.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
};
} // namespace

TEST_F (ExtensionCardMenu, RowsFollowTheCardsState)
{
    // Empty rows mean that no menu is built for the card. The rows are compared as one joined
    // text, so a failure prints the whole menu.
    struct Case
    {
        int source;
        const char* id;
        juce::StringArray rows;
    };

    const std::vector<Case> cases {
        // Installed and on, with an update: the update first, entries, then the extension's own rows
        { 0,
          "raise",
          { "Raise", "Update to 2.0", "-", "One", "Two", "Shape...", "-", "Star", "View Page", "Shortcuts",
            "Show Files", "Turn Off" } },
        { 0, "solo", { "Solo", "Up", "-", "Unstar", "View Page", "Shortcuts", "Show Files", "Turn Off" } },
        // Waiting for review and with errors: no menu (the press opens the review or explains the error)
        { 0, "wait", {} },
        { 0, "bad", {} },
        // Online: new, update, newer program, waiting for review, installed
        { 1, "fresh", { "Fresh 0.3", "Install", "View Page" } },
        { 1, "raise", { "Raise 2.0", "Update to 2.0", "View Page" } },
        { 1, "future", { "Future 4.0", "Needs a newer Velmora (off)", "View Page" } },
        { 1, "wait", { "Wait 1.0", "Installed - waiting for your review (off)", "View Page" } },
        { 1, "solo", { "Solo 1.0", "Installed (off)", "View Page" } },
    };

    for (const auto& c : cases)
    {
        showTab (c.source);
        // Has to stop the test: an id that is not listed gives -1, for which an empty menu is
        // built, and the cases with no rows would then pass without testing their card.
        ASSERT_GE (cardIndex (c.id), 0) << c.id;
        EXPECT_EQ (cardMenuRows (extensions().buildExtensionCardMenu (cardIndex (c.id))).joinIntoString ("|"),
                   c.rows.joinIntoString ("|"))
            << c.source << " " << c.id;
    }

    // The catalogue menu's disabled line has id -1; its install line 1 and its page 2
    showTab (1);
    const auto future = extensions().buildExtensionCardMenu (cardIndex ("future"));
    // Row 0 is the title with the version, so the first line that acts is at index 1.
    EXPECT_EQ (future.getItems()[1].id, -1);
    const auto fresh = extensions().buildExtensionCardMenu (cardIndex ("fresh"));
    EXPECT_EQ (fresh.getItems()[1].id, 1);
    EXPECT_EQ (fresh.getItems()[2].id, 2);

    // The shortcut submenu names each entry with its key; outside the list nothing is built
    showTab (0);
    // Written behind the program's back, so the shortcuts have to be reloaded before the menu is
    // built.
    velmora::ui::extensions::getLibrarySettingsFile().replaceWithText (
        R"({"shortcuts": {"raise/two": "ctrl + alt + K"}})");
    state().shortcuts.reload();
    const auto menu = extensions().buildExtensionCardMenu (cardIndex ("raise"));
    const auto* shortcuts = menu.findSubMenu ("Shortcuts");
    ASSERT_NE (shortcuts, nullptr);
    ASSERT_EQ (shortcuts->children.size(), 3u);
    EXPECT_EQ (shortcuts->children[0].label, "One");
    // A shortcut row's id is 950 plus the entry's index: One is 950, Two 951 and Shape 952.
    EXPECT_EQ (shortcuts->children[0].id, 950);
    // The stored text and the shown text may differ, so the expected label goes through KeyPress
    // to get the wording of the platform.
    EXPECT_EQ (shortcuts->children[1].label,
               "Two    " + juce::KeyPress::createFromDescription ("ctrl + alt + K").getTextDescription());
    EXPECT_EQ (shortcuts->children[2].id, 952);
    EXPECT_TRUE (extensions().buildExtensionCardMenu (99).getItems().empty());
    EXPECT_TRUE (extensions().buildExtensionCardMenu (-1).getItems().empty());
}

TEST_F (ExtensionCardMenu, StarWritesTheLibraryFileAndTheQuickMenuFollows)
{
    // The same id stars and unstars. Only Solo was starred by SetUp, so the first pick adds Raise
    // and the second takes it out again.
    choose ("raise", 900);
    const auto settings = readFile (velmora::ui::extensions::getLibrarySettingsFile());
    ASSERT_TRUE (settings["starred"].isArray());
    EXPECT_TRUE (settings["starred"].getArray()->contains ("raise"));
    EXPECT_EQ (windows().libraryPanel->notice,
               juce::String::fromUTF8 ("\xe2\x98\x85  ") + "Raise is in the quick menu (puzzle button)");
    EXPECT_TRUE (card ("raise").starred);
    EXPECT_TRUE (extensions().buildExtensionCardMenu (cardIndex ("raise")).topLevelLabels().contains ("Unstar"));

    // The quick menu is built from the saved stars, so Raise's tool appears there without a
    // reload.
    const auto quick = extensions().buildExtensionsMenu (true).topLevelLabels();
    EXPECT_TRUE (quick.contains (juce::String::fromUTF8 ("\xe2\x98\x85  Starred")));
    EXPECT_TRUE (quick.contains ("Shape..."));

    // Unstarring removes every copy of the id
    choose ("raise", 900);
    EXPECT_FALSE (
        readFile (velmora::ui::extensions::getLibrarySettingsFile())["starred"].getArray()->contains ("raise"));
    EXPECT_EQ (windows().libraryPanel->notice, "Raise left the quick menu");
    EXPECT_FALSE (card ("raise").starred);

    // An unreadable library.json is kept as it is
    velmora::ui::extensions::getLibrarySettingsFile().replaceWithText ("{broken");
    extensions().toggleExtensionStar (cardIndex ("raise"));
    EXPECT_EQ (velmora::ui::extensions::getLibrarySettingsFile().loadFileAsString(), "{broken");
}

TEST_F (ExtensionCardMenu, TurnOffRemovesTheTrustAndListsItForReview)
{
    // Checked first, so that the missing property afterwards is known to come from the pick. Only
    // this extension's approval may go; Solo's has to stay in the file.
    ASSERT_TRUE (readFile (velmora::ui::extensions::getTrustFile()).hasProperty ("raise"));
    choose ("raise", 902);
    EXPECT_FALSE (readFile (velmora::ui::extensions::getTrustFile()).hasProperty ("raise"));
    EXPECT_TRUE (readFile (velmora::ui::extensions::getTrustFile()).hasProperty ("solo"));

    bool pending = false;

    // The extension's files stay in place, so it turns up among those waiting for approval and its
    // card changes to "review" while the Library stays open.
    for (const auto& item : state().library.pending)
        pending = pending || item.id == "raise";

    EXPECT_TRUE (pending);
    EXPECT_EQ (card ("raise").status, "review");
    EXPECT_NE (windows().libraryPanel, nullptr);
}

TEST_F (ExtensionCardMenu, EntriesRunAndShortcutsOpenTheCaptureAfterTheLibraryCloses)
{
    const int note = addRollNote (roll, store, 60, 0.0);

    // Id 2 is the second entry, which raises by 2: 60 becomes 62.
    choose ("raise", 2);
    finishScripts (roll);
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 62);
    // The Library closes by a posted message, so it is gone only after the loop has run.
    pumpCardMenuMessages (50);
    EXPECT_EQ (windows().libraryPanel, nullptr);

    // The pick above closed the Library, so it has to be opened and its list built again before a
    // card can be found.
    extensions().showExtensionsLibrary();
    showTab (0);
    // 951 - 950 = 1, the entry "two". The capture opens at once, while the Library waits for its
    // posted closing.
    choose ("raise", 951);
    ASSERT_NE (windows().shortcutCapture, nullptr);
    EXPECT_EQ (windows().shortcutCapture->getKeyBoxText(), "Press the keys...");
    pumpCardMenuMessages (50);
    EXPECT_EQ (windows().libraryPanel, nullptr);

    // The pressed keys are saved under "raise/two", the extension's id and the entry's id, in the
    // same form the reload reads.
    windows().shortcutCapture->keyPressed (
        juce::KeyPress ('K', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0));
    EXPECT_EQ (readFile (velmora::ui::extensions::getLibrarySettingsFile())["shortcuts"]["raise/two"].toString(),
               "ctrl + alt + K");
}

TEST_F (ExtensionCardMenu, APressRunsTheOnlyCommandOpensTheReviewOrExplainsTheError)
{
    const int note = addRollNote (roll, store, 60, 0.0);

    // One command, no update, a left click: it runs and the Library closes
    extensions().showExtensionCardMenu (cardIndex ("solo"), {});
    finishScripts (roll);
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 65);
    pumpCardMenuMessages (50);
    EXPECT_EQ (windows().libraryPanel, nullptr);

    extensions().showExtensionsLibrary();
    showTab (0);
    // An extension that was never approved does not run on a press; its review opens in place of
    // the Library.
    extensions().showExtensionCardMenu (cardIndex ("wait"), {});
    ASSERT_NE (windows().reviewPanel, nullptr);
    pumpCardMenuMessages (50);
    EXPECT_EQ (windows().libraryPanel, nullptr);

    extensions().showExtensionsLibrary();
    showTab (0);
    // A failed extension has nothing to run or review, so the press only explains the error in a
    // toast and leaves the Library open.
    extensions().showExtensionCardMenu (cardIndex ("bad"), {});
    // A package that failed is named by its folder
    EXPECT_EQ (roll.getToast().getTitle(), "bad didn't load");
    EXPECT_TRUE (roll.getToast().getText().endsWith ("  (File > Extensions > Extension Errors and Messages)"));
    EXPECT_NE (windows().libraryPanel, nullptr);
}

TEST_F (ExtensionCardMenu, InstallOnACatalogueCardStartsOneDownload)
{
    showTab (1);
    choose ("fresh", 1);
    EXPECT_TRUE (state().catalogue.getDownloadingIds().contains ("fresh"));
    // A second pick while the first download is still listed must not start another; no messages
    // are pumped in between, and the list stays at one id.
    choose ("fresh", 1);
    EXPECT_EQ (state().catalogue.getDownloadingIds().size(), 1);
    // A disabled line or a dismissed menu does nothing
    choose ("future", -1);
    choose ("future", 0);
    EXPECT_FALSE (state().catalogue.getDownloadingIds().contains ("future"));

    // The checked download installs it, and a new extension waits on its review card
    for (int i = 0; i < 300 && ! state().catalogue.getDownloadingIds().isEmpty(); ++i)
        pumpCardMenuMessages (10);

    EXPECT_TRUE (state().catalogue.getDownloadingIds().isEmpty());
    EXPECT_TRUE (velmora::ui::extensions::getExtensionsFolder().getChildFile ("fresh/manifest.json").existsAsFile());
    ASSERT_NE (windows().reviewPanel, nullptr);
    // The files are in the extensions folder but the approval is not given: a matching digest lets
    // the download be installed, and running it still waits for the review.
    EXPECT_FALSE (readFile (velmora::ui::extensions::getTrustFile()).hasProperty ("fresh"));
}

TEST_F (ExtensionCardMenu, OnlyTheFirst41EntriesGetShortcutItems)
{
    juce::String script;

    // 45 entries are a few more than the shortcut ids can hold: 950 to 990 is 41 ids, so C40 is
    // the last with a shortcut row and C41 to C44 can only be run.
    for (int i = 0; i < 45; ++i)
        script << "vlm.command({id:'c" << i << "', title:'C" << i << "', run: function(){ return {}; }});";

    installApprovedExtension (roll, "many", R"({"id":"many","name":"Many","version":"1.0"})", script);
    // Rebuilds the list, since the extension was installed after SetUp had opened the Library.
    showTab (0);
    ASSERT_GE (cardIndex ("many"), 0);
    const auto menu = extensions().buildExtensionCardMenu (cardIndex ("many"));
    const auto* shortcuts = menu.findSubMenu ("Shortcuts");
    ASSERT_NE (shortcuts, nullptr);
    ASSERT_EQ (shortcuts->children.size(), 41u);
    EXPECT_EQ (shortcuts->children.back().id, 990);
    EXPECT_EQ (shortcuts->children.back().label, "C40");
    // Every entry is still listed to run, ids 1 to 45
    ASSERT_NE (menu.findItem (45), nullptr);
    EXPECT_EQ (menu.findItem (45)->label, "C44");
}
