/*
 * Takes extensions through their whole life on a roll: installing from a zip, review, turning on,
 * replacing, updating and being refused. The fixture writes small packages and hands them to the
 * roll's installed extensions, then reads the outcome from the returned result, the windows, the
 * loaded and pending lists, the toast or status line, and the files on disk. Installing puts files
 * in place but leaves a new extension pending; Turn On in the review card makes it run. Windows
 * close on a later message turn, so the tests call settle() before checking that one has gone.
 */
#include "support/PianoRollTestSupport.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionFingerprint.h"
#include "engine/extensions/ExtensionLibrary.h"
#include "support/GuiTestHelpers.h"
#include "support/TestSupport.h"
#include "ui/extensions/library/ExtensionsLibraryPanel.h"
#include "ui/extensions/library/ReviewExtensionPanel.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/widgets/ConfirmDialog.h"

using namespace velmora::ui;

namespace
{
// Builds packages in a temporary folder and gives short access to the roll's extension state and
// windows. Both are looked up on every call, so a test sees the window that is open now, not one
// it met earlier.
class RollExtensionLibrary : public PianoRollFixture
{
protected:
    /** A zip of one extension folder: its manifest (with the permissions given) and main.js. */
    juce::File makeZip (const juce::String& fileName, const juce::String& id, const juce::String& version,
                        const juce::String& permissions = {},
                        const juce::String& script = "vlm.command({id:'a',"
                                                     "title:'A',run:function(){"
                                                     "return {};}});")
    {
        const auto zip = temp.folder.getChildFile (fileName);
        // The values are joined into the JSON without escaping, so ids and versions must hold no
        // quotes or backslashes. An empty version is allowed and one test relies on it.
        juce::String manifest = "{\"id\":\"" + id + "\",\"name\":\"Chords\",\"version\":\"" + version + "\"";

        if (permissions.isNotEmpty())
            manifest << ",\"permissions\":[\"" << permissions << "\"]";

        manifest << "}";

        juce::ZipFile::Builder builder;
        // The stream keeps its own copy of the text, as the builder reads it only when the zip is
        // written. The builder owns the stream and deletes it. Both entries sit under a folder
        // named after the id.
        builder.addEntry (new juce::MemoryInputStream (manifest.toRawUTF8(), manifest.getNumBytesAsUTF8(), true), 9,
                          id + "/manifest.json", juce::Time::getCurrentTime());
        builder.addEntry (new juce::MemoryInputStream (script.toRawUTF8(), script.getNumBytesAsUTF8(), true), 9,
                          id + "/main.js", juce::Time::getCurrentTime());
        // JUCE's output stream adds to the end of an existing file, so a name used twice, such as
        // "new.zip", would otherwise keep the old package in front of the new one.
        zip.deleteFile();
        juce::FileOutputStream out (zip);
        builder.writeToStream (out, nullptr);
        return zip;
    }

    /** The fingerprint the installed folder of makeZip's package will have. */
    juce::String fingerprintOf (const juce::String& id, const juce::String& version)
    {
        // Built with the default script and no permissions, so the fingerprint fits only packages
        // made the same way. The prefix keeps these files apart from the packages a test installs.
        const auto zip = makeZip ("fp-" + id + version + ".zip", id, version);
        const auto folder = temp.folder.getChildFile ("fp-" + id + version);
        juce::ZipFile (zip).uncompressTo (folder);
        // The zip unpacks to a folder named after the id, and that inner folder is what gets
        // fingerprinted.
        return velmora::ui::extensions::fingerprintFolder (folder.getChildFile (id));
    }

    /** Installs a package and turns it on through its review card. */
    void installAndTurnOn (const juce::File& zip)
    {
        // Expects an id that isn't installed yet; for one that is, this mode asks about replacing
        // it and opens no review card here.
        extensions().installExtension (zip, InstallMode::askFirst, {});
        ASSERT_NE (windows().reviewPanel, nullptr);
        windows().reviewPanel->getTurnOnButton().triggerClick();
        settle();
    }

    RollInstalledExtensions& extensions() { return roll.getInstalledExtensions(); }
    RollExtensionState& state() { return *extensions().getExtensionState(); }
    ExtensionWindows& windows() { return state().windows; }

    // Runs the message loop for 60 ms so that posted work, such as closing a window, is done
    // before the next check.
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (60); }

    testsupport::TemporaryFolder temp;
    // Takes its path from temp, so the order of these two members matters.
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
};
} // namespace

TEST_F (RollExtensionLibrary, OpensOnTheOnlineTabWithNothingInstalledAndSavesItsView)
{
    roll.setSize (1400, 850);
    extensions().showExtensionsLibrary();
    auto* panel = windows().libraryPanel.get();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), &roll);
    // Source 1 is the online tab, chosen here because nothing is installed.
    EXPECT_EQ (panel->source, 1);
    EXPECT_EQ (panel->getWidth(), 860);
    EXPECT_EQ (panel->getHeight(), 600);

    // A second open keeps the one window
    extensions().showExtensionsLibrary();
    EXPECT_EQ (windows().libraryPanel.get(), panel);

    // The click lands on the list half of the toggle. It is saved at once as view 1, before the
    // window closes, and the reopened window below must come up out of grid mode.
    panel->getViewToggle().mouseDown (testsupport::mouseEventAt (panel->getViewToggle(), { 60.0f, 16.0f }));
    const auto saved = velmora::ui::extensions::loadLibrarySettings();
    EXPECT_EQ ((int) saved["view"], 1);
    EXPECT_EQ ((int) saved["source"], 1);

    // Close is posted: the window is there until the message thread's next turn
    panel->getCloseButton().triggerClick();
    settle();
    EXPECT_EQ (windows().libraryPanel, nullptr);

    extensions().showExtensionsLibrary();
    ASSERT_NE (windows().libraryPanel, nullptr);
    EXPECT_FALSE (windows().libraryPanel->itemsView.gridMode);
}

TEST_F (RollExtensionLibrary, ThePuzzleButtonOpensTheLibraryWhenNothingIsInstalled)
{
    roll.setSize (1400, 850);
    // The menu would have nothing to show, so the Library opens in its place, within the same
    // call.
    extensions().showExtensionsMenu ({ 10.0f, 10.0f, 1.0f, 1.0f });
    ASSERT_NE (windows().libraryPanel, nullptr);
    EXPECT_EQ (windows().libraryPanel->source, 1);
    EXPECT_TRUE (windows().libraryPanel->isVisible());
}

TEST_F (RollExtensionLibrary, ASmallPanelAreaGivesASmallerWindow)
{
    // The window is 600 high when there is room; here it must shrink to fit inside the roll.
    roll.setSize (1400, 300);
    extensions().showExtensionsLibrary();
    ASSERT_NE (windows().libraryPanel, nullptr);
    EXPECT_LT (windows().libraryPanel->getHeight(), 300);
}

TEST_F (RollExtensionLibrary, InstallWaitsOnTheReviewCardAndTurnOnTrustsIt)
{
    roll.setSize (1400, 850);
    const auto zip = makeZip ("chords.zip", "chords", "1.0");
    extensions().showExtensionsLibrary();

    const auto result = extensions().installExtension (zip, InstallMode::askFirst, {});
    // Installed and pending are both true: the files are in place, but the extension doesn't run
    // until it is turned on.
    EXPECT_TRUE ((bool) result["installed"]);
    EXPECT_TRUE ((bool) result["pending"]);
    EXPECT_EQ (result["id"].toString(), "chords");

    auto* card = windows().reviewPanel.get();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getBounds().getWidth(), 560);
    EXPECT_EQ (card->getEntry().id, "chords");
    settle();
    EXPECT_EQ (windows().libraryPanel, nullptr); // the installer closed the Library before the review

    // The card is still open after the messages have run; only the Library was closed.
    card->getTurnOnButton().triggerClick();
    settle();
    EXPECT_EQ (windows().reviewPanel, nullptr);
    ASSERT_EQ (state().library.extensions.size(), 1u);
    EXPECT_EQ (state().library.extensions[0]->id, "chords");
    EXPECT_EQ (roll.getStatusLine().read(), "Chords is on - its tools are in File > Extensions");
    // Turning on also records the extension in the trust file.
    EXPECT_TRUE (velmora::ui::extensions::getTrustFile().loadFileAsString().contains ("chords"));
}

TEST_F (RollExtensionLibrary, FilesChangedDuringTheReviewAreNotTurnedOn)
{
    const auto zip = makeZip ("chords.zip", "chords", "1.0");
    extensions().installExtension (zip, InstallMode::askFirst, {});
    auto* card = windows().reviewPanel.get();
    ASSERT_NE (card, nullptr);

    // Edits the installed copy, not the zip, while the card is open. Turn On has to notice that
    // the files are no longer those the card was opened for.
    card->getEntry().folder.getChildFile ("main.js").appendText ("// edited");
    card->getTurnOnButton().triggerClick();
    settle();

    EXPECT_EQ (roll.getToast().getTitle(), "Chords changed while you were reviewing it");
    EXPECT_TRUE (state().library.extensions.empty());
    // The extension goes on waiting and nothing is written to the trust file, so it can be
    // reviewed again.
    ASSERT_EQ (state().library.pending.size(), 1u);
    EXPECT_FALSE (velmora::ui::extensions::getTrustFile().loadFileAsString().contains ("chords"));
}

TEST_F (RollExtensionLibrary, ReplacingAsksWithTheVersionsInTheTitle)
{
    struct Case
    {
        juce::String installed, package, title, confirm;
        bool destructive;
    };

    // Versions compare number by number: 1.10.0 is newer than 1.2.0, though as text it would sort
    // first. A missing part counts as zero, so 1.0 and 1.0.0 are the same and the title shows the
    // installed spelling. Without an installed version there is nothing to compare, and the
    // question is a plain Replace. Only going back is marked destructive.
    const Case cases[] = {
        { "1.2.0", "1.10.0", "Update Chords to 1.10.0?", "Update", false },
        { "2.0", "1.9", "Go back to Chords 1.9?", "Go Back", true },
        { "1.0", "1.0.0", "Reinstall Chords 1.0?", "Reinstall", false },
        { "", "1.0", "Replace Chords?", "Replace", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // Clears what the last case left, so that the next line is a first install again.
        velmora::ui::extensions::getExtensionsFolder().deleteRecursively();
        ASSERT_TRUE (extensions()
                         .installExtension (makeZip ("old.zip", "chords", c.installed), InstallMode::replace, {})
                         .getProperty ("installed", false));

        // With a copy already there, this mode installs nothing yet: it returns needs_replace with
        // the installed version and leaves the decision to the dialog.
        const auto result =
            extensions().installExtension (makeZip ("new.zip", "chords", c.package), InstallMode::askFirst, {});
        EXPECT_TRUE ((bool) result["needs_replace"]);
        EXPECT_FALSE (result.hasProperty ("installed"));
        EXPECT_EQ (result["installed_version"].toString(), c.installed);

        auto* dialog = windows().confirmDialog.get();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getTitle(), c.title);
        EXPECT_EQ (dialog->getConfirmButton()->getButtonText(), c.confirm);
        EXPECT_EQ (dialog->isDestructive(), c.destructive);
        // Only an update or a step back says what is installed
        EXPECT_EQ (dialog->getMessage().startsWith ("Installed: " + c.installed),
                   c.confirm == "Update" || c.destructive);
        EXPECT_TRUE (dialog->getMessage().endsWith ("unless they're a release Harrowfen reviewed."));
        // Declining closes the dialog on a later message turn.
        dialog->answer (false);
        settle();
        EXPECT_EQ (windows().confirmDialog, nullptr);
    }

    // Confirming installs the package in replace mode
    extensions().installExtension (makeZip ("new.zip", "chords", "3.0"), InstallMode::askFirst, {});
    ASSERT_NE (windows().confirmDialog, nullptr);
    windows().confirmDialog->answer (true);
    settle();
    // Reads the manifest on disk, which shows that the files themselves were replaced.
    EXPECT_TRUE (velmora::ui::extensions::getExtensionsFolder()
                     .getChildFile ("chords/manifest.json")
                     .loadFileAsString()
                     .contains ("3.0"));
}

TEST_F (RollExtensionLibrary, RefusalsNameTheFileAndChangeNothing)
{
    const auto zip = makeZip ("Other Tool.zip", "other", "1.0");
    // The last argument is the id the package must have. This one holds "other", so it is refused
    // before any of its files reach the extensions folder.
    const auto result = extensions().installExtension (zip, InstallMode::replace, "chords");
    EXPECT_EQ (result["install_error"].toString(), "it's a different extension (other)");
    EXPECT_EQ (roll.getToast().getTitle(), "Can't install Other Tool.zip");
    // The toast shows the same reason as the result, made into a sentence with a capital and a
    // full stop.
    EXPECT_EQ (roll.getToast().getText(), "It's a different extension (other).");
    EXPECT_FALSE (velmora::ui::extensions::getExtensionsFolder().getChildFile ("other").exists());

    // A file that isn't there is reported through the result, like other refusals.
    const auto missing =
        extensions().installExtension (temp.folder.getChildFile ("gone.zip"), InstallMode::askFirst, {});
    EXPECT_EQ (missing["install_error"].toString(), "the file isn't there");
}

TEST_F (RollExtensionLibrary, ReinstallingTheSameFilesOfARunningExtensionChangesNothing)
{
    const auto zip = makeZip ("chords.zip", "chords", "1.0");
    extensions().installExtension (zip, InstallMode::askFirst, {});
    ASSERT_NE (windows().reviewPanel, nullptr);
    windows().reviewPanel->getTurnOnButton().triggerClick();
    settle();

    // The same zip holds the same files as the running copy, so there is nothing to install and
    // the extension needs no new review.
    const auto again = extensions().installExtension (zip, InstallMode::replace, {});
    EXPECT_TRUE ((bool) again["unchanged"]);
    EXPECT_EQ (roll.getStatusLine().read(), "Chords is already installed with these files");

    // The same update asking for the clipboard goes to review
    const auto asking =
        extensions().installExtension (makeZip ("c2.zip", "chords", "1.1", "clipboard"), InstallMode::replace, {});
    // The new version asks for a permission and is no listed release, so it can't stay on by
    // itself and has to wait.
    EXPECT_TRUE ((bool) asking["pending"]);
    EXPECT_FALSE (asking.hasProperty ("kept_on"));
}

TEST_F (RollExtensionLibrary, OnlyAReviewedReleaseThatIsNotWithdrawnStaysOnWhenUpdated)
{
    // The catalogue lists 1.1 of both as reviewed releases; the second record is withdrawn
    const auto index = "{\"format\":1,\"extensions\":["
                       "{\"id\":\"chords\",\"name\":\"Chords\",\"latest\":{\"version\":\"1.1\",\"fingerprint\":\""
                       + fingerprintOf ("chords", "1.1").toUpperCase()
                       + "\"}},{\"id\":\"arp\",\"name\":\"Arp\",\"withdrawn\":\"unsafe\",\"latest\":{\"version\":"
                         "\"1.1\",\"fingerprint\":\""
                       + fingerprintOf ("arp", "1.1") + "\"}}]}";
    // Creates the file together with its parent folders, which may not exist yet in a fresh root.
    velmora::ui::extensions::getExtensionIndexFile().create();
    ASSERT_TRUE (velmora::ui::extensions::getExtensionIndexFile().replaceWithText (index));

    // Both must be running at 1.0 first, as only an extension that is already on can stay on
    // through an update.
    installAndTurnOn (makeZip ("chords.zip", "chords", "1.0"));
    installAndTurnOn (makeZip ("arp.zip", "arp", "1.0"));
    ASSERT_EQ (state().library.extensions.size(), 2u);

    // Same id, version and script as the package that was fingerprinted, so its files match the
    // catalogue's record.
    const auto kept = extensions().installExtension (makeZip ("c11.zip", "chords", "1.1"), InstallMode::replace, {});
    EXPECT_TRUE ((bool) kept["kept_on"]);
    EXPECT_EQ (roll.getToast().getTitle(), "Chords updated to 1.1");
    EXPECT_EQ (roll.getToast().getText(), "A release Harrowfen reviewed, so it stays on.");
    // No card may be open here, or the check on arp below would pass without arp having opened
    // one.
    EXPECT_EQ (windows().reviewPanel, nullptr);

    const auto withdrawn = extensions().installExtension (makeZip ("a11.zip", "arp", "1.1"), InstallMode::replace, {});
    EXPECT_FALSE (withdrawn.hasProperty ("kept_on"));
    EXPECT_TRUE ((bool) withdrawn["pending"]);
    EXPECT_NE (windows().reviewPanel, nullptr);

    // The running 1.1 of chords is the catalogue's latest: nothing to update to
    extensions().updateExtension ("chords");
    EXPECT_EQ (state().catalogue.getLastUpdateResult()["update_error"].toString(), "no update");
    // The update is turned down before any download begins.
    EXPECT_TRUE (state().catalogue.getDownloadingIds().isEmpty());
}

TEST_F (RollExtensionLibrary, AFirstInstallOfAReviewedReleaseStillWaitsForReview)
{
    // The fingerprint matches the package exactly, so the catalogue would vouch for it; a first
    // install must still be turned on by the user.
    const auto index = "{\"format\":1,\"extensions\":[{\"id\":\"chords\",\"latest\":{\"version\":\"1.0\","
                       "\"fingerprint\":\""
                       + fingerprintOf ("chords", "1.0") + "\"}}]}";
    velmora::ui::extensions::getExtensionIndexFile().create();
    ASSERT_TRUE (velmora::ui::extensions::getExtensionIndexFile().replaceWithText (index));

    const auto result =
        extensions().installExtension (makeZip ("chords.zip", "chords", "1.0"), InstallMode::askFirst, {});
    EXPECT_TRUE ((bool) result["pending"]);
    EXPECT_NE (windows().reviewPanel, nullptr);
}

TEST_F (RollExtensionLibrary, NotNowKeepsItWaitingAndTurnOnFromACardOpensItsOnlyTool)
{
    roll.setSize (1400, 850);
    extensions().showExtensionsLibrary();
    ASSERT_NE (windows().libraryPanel, nullptr);

    // A zip dropped on the Library window installs it and shows its review card
    const auto zip = makeZip ("shape.zip", "shape", "1.0", {},
                              "vlm.tool({id:'t', title:'Shape', preview: function(){ return {}; }});");
    windows().libraryPanel->filesDropped ({ zip.getFullPathName() }, 10, 10);
    ASSERT_NE (windows().reviewPanel, nullptr);

    // Not Now closes the card but leaves the extension in the pending list, where index 0 is used
    // to show it again below.
    windows().reviewPanel->getNotNowButton().triggerClick();
    settle();
    EXPECT_EQ (windows().reviewPanel, nullptr);
    ASSERT_EQ (state().library.pending.size(), 1u);

    // Showing a card twice keeps only the second; its Turn On (from a card) opens the extension's one tool
    extensions().showReviewPanel (0, true);
    extensions().showReviewPanel (0, true);
    ASSERT_NE (windows().reviewPanel, nullptr);
    int cards = 0;

    // Counts the roll's children because the windows hold just the latest card; an earlier one
    // left behind would show up only here.
    for (auto* child : roll.getChildren())
        cards += dynamic_cast<ReviewExtensionPanel*> (child) != nullptr ? 1 : 0;

    EXPECT_EQ (cards, 1);

    windows().reviewPanel->getTurnOnButton().triggerClick();
    settle();
    EXPECT_EQ (windows().reviewPanel, nullptr);
    // Host 0 and tool 0 are the one extension now loaded and its one tool.
    EXPECT_EQ (state().openHost, 0);
    EXPECT_EQ (state().openTool, 0);
}
