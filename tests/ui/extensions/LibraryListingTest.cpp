/*
 * Tests how buildLibraryListing merges four inputs into one list with its header and empty-list
 * texts: the parsed catalogue, the extensions the user has, the starred ids and the view's tab,
 * search and filters. The fixture fills the library in memory, with loaded hosts, pending ones and
 * errors, so no extension is run. A test changes view or library and calls build again, as a
 * listing is a result and doesn't follow later changes. The last test covers readManifestForItem,
 * which works on real files in the temporary folder.
 */
#include "engine/extensions/ExtensionLibrary.h"
#include "engine/settings/AppFolders.h"
#include "model/platform/SafeJson.h"
#include "ui/extensions/library/ExtensionCatalogue.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace velmora::ui;

namespace
{
// The middle dot is given as UTF-8 bytes, so it doesn't depend on the source file's encoding.
const juce::String listingDot = juce::String::fromUTF8 ("  \xc2\xb7  ");
const juce::String pagesBase = "https://pages.test/ext/";
// A SHA-256 digest written in hex has 64 characters, and "d" is a hex digit, so this has the right
// form without belonging to a file.
const juce::String digestOf64 = juce::String::repeatedString ("d", 64);

// Wraps the text of a JSON array in the catalogue's outer object. A parse failure is recorded but
// doesn't stop the test, which then goes on with whatever parsed holds.
juce::var parsedCatalogue (const juce::String& extensionsArray)
{
    juce::var parsed;
    EXPECT_TRUE (
        velmora::model::parseJsonSafely ("{\"format\":1,\"extensions\":" + extensionsArray + "}", parsed).wasOk());
    return parsed;
}

// The extra text lands inside "latest", after the digest, so it has to bring its own leading
// comma, as in ,"api":4. Nothing is escaped: ids and versions must not contain quotes.
juce::String record (const juce::String& id, const juce::String& version, const juce::String& extra = {})
{
    return "{\"id\":\"" + id + "\",\"name\":\"" + id + " name\",\"latest\":{\"version\":\"" + version
           + "\",\"download\":\"https://dl.test/" + id + ".zip\",\"sha256\":\"" + digestOf64 + "\"" + extra + "}}";
}

class LibraryListingTest : public ::testing::Test
{
protected:
    // The application's folders are redirected into the temporary folder, so the tests don't
    // depend on what the user has installed.
    void SetUp() override { velmora::engine::setFolderOverrideRoot (temp.folder.getChildFile ("Root")); }
    // The override is set by a free function and would outlast the fixture, leaving later tests
    // with a root that has been deleted.
    void TearDown() override { velmora::engine::setFolderOverrideRoot ({}); }

    void addLoaded (const juce::String& id, const juce::String& version, const juce::String& name = {})
    {
        auto host = std::make_unique<ExtensionHost>();
        host->id = id;
        host->name = name.isEmpty() ? id : name;
        host->version = version;
        // This folder is never created, so there is no manifest to fill in or change what the test
        // sets.
        host->folder = temp.folder.getChildFile ("none");
        // Two entries make toolCount 2, which the sort test checks.
        host->entries.resize (2);
        library.extensions.push_back (std::move (host));
    }

    // The changed flag decides between the "changed" and "review" statuses in the listing.
    void addPending (const juce::String& id, bool changed = false)
    {
        PendingExtension pending;
        pending.id = pending.name = id;
        pending.version = "1.0";
        pending.changed = changed;
        pending.folder = temp.folder.getChildFile ("none");
        library.pending.push_back (pending);
    }

    LibraryListing build (const juce::var& catalogue, bool fetching = false, const juce::StringArray& starred = {})
    {
        // Uses the fixture's current view and library, so both must be set up before the call.
        return buildLibraryListing (view, catalogue, fetching, library, starred, pagesBase, {});
    }

    // Keeps the listing's order, so comparing the result also checks the sort.
    static juce::StringArray idsOf (const LibraryListing& listing)
    {
        juce::StringArray ids;

        for (const auto& item : listing.items)
            ids.add (item.id);

        return ids;
    }

    testsupport::TemporaryFolder temp;
    ExtensionLibrary library;
    LibraryView view;
};
} // namespace

TEST_F (LibraryListingTest, OnlineStatesFollowWhatTheUserHas)
{
    view.source = 1;
    addLoaded ("old", "1.0");
    addLoaded ("same", "2.0");
    addLoaded ("future", "1.0");
    addLoaded ("gone", "1.0");
    addPending ("waiting");

    // Each record is one case. "future" and "newer" ask for api 4, which leaves an installed one
    // as installed and marks the other "newer". A withdrawn extension stays listed only for a user
    // who has it: "gone" does, "notmine" doesn't. The last four are dropped: a capital letter, a
    // leading hyphen, an id of 65 characters and a number in place of an object.
    const auto catalogue = parsedCatalogue (
        "[" + record ("old", "1.2") + "," + record ("same", "2.0") + "," + record ("future", "9.0", ",\"api\":4") + ","
        + record ("fresh", "1.0") + "," + record ("newer", "1.0", ",\"api\":4") + "," + record ("waiting", "3.0") + ","
        + "{\"id\":\"gone\",\"withdrawn\":\"broken\",\"latest\":{\"version\":\"5.0\"}},"
        + "{\"id\":\"notmine\",\"withdrawn\":\"broken\"}," + "{\"id\":\"Capital\"},{\"id\":\"-dash\"},{\"id\":\""
        + juce::String::repeatedString ("a", 65) + "\"},7]");

    const auto listing = build (catalogue);
    // Keyed by id, so the comparison doesn't depend on order; the count in the subtitle covers the
    // total.
    std::map<juce::String, juce::String> states;

    for (const auto& item : listing.items)
    {
        states[item.id] = item.onlineState;
        EXPECT_TRUE (item.online);
    }

    const std::map<juce::String, juce::String> expected { { "old", "update" },       { "same", "installed" },
                                                          { "future", "installed" }, { "fresh", "" },
                                                          { "newer", "newer" },      { "waiting", "review" },
                                                          { "gone", "installed" } };
    EXPECT_EQ (states, expected);

    // Only "old" is offered an update, from 1.0 to 1.2. "future" can't use 9.0, "gone" is
    // withdrawn, and "waiting" has yet to be reviewed.
    for (const auto& item : listing.items)
        EXPECT_EQ (item.updateVersion, item.id == "old" ? "1.2" : "") << item.id;

    // The five are the four loaded ones plus "waiting": a pending extension counts as installed
    // here.
    EXPECT_EQ (listing.subtitle, "7 in Harrowfen's list" + listingDot + "5 installed");
}

TEST_F (LibraryListingTest, TwoRecordsWithOneIdAreBothListedAndAFailedFolderIsNotInstalled)
{
    view.source = 1;
    // A folder that failed to load under the same name must not make either record look installed.
    library.errors.push_back ({ "tool", "bad manifest" });
    const auto listing = build (parsedCatalogue ("[" + record ("tool", "1.0") + "," + record ("tool", "2.0") + "]"));

    ASSERT_EQ (listing.items.size(), 2u);
    EXPECT_EQ (listing.items[0].onlineState, "");
    EXPECT_EQ (listing.items[1].onlineState, "");
    // With nothing installed the header takes its other form and counts what is available.
    EXPECT_EQ (listing.subtitle, "Small tools that add to Velmora, reviewed by Harrowfen" + listingDot + "2 available");
}

TEST_F (LibraryListingTest, TheSortPutsStarsThenStatusesThenNamesIgnoringCase)
{
    addLoaded ("c-on", "1", "beta");
    addLoaded ("a-on", "1", "Alpha");
    addLoaded ("z-star", "1", "zulu");
    addPending ("m-review");
    // The message has two lines, and the item keeps only the first.
    library.errors.push_back ({ "e-failed", "line one\nline two" });

    const auto listing = build ({}, false, { "z-star" });
    // The star wins over everything, even with the name "zulu". The error and the waiting
    // extension follow, and the rest go by name, not by id or the order of adding: Alpha before
    // beta.
    EXPECT_EQ (idsOf (listing), juce::StringArray ({ "z-star", "e-failed", "m-review", "a-on", "c-on" }));
    EXPECT_EQ (listing.items[1].status, "error");
    EXPECT_EQ (listing.items[1].message, "line one");
    EXPECT_EQ (listing.items[2].status, "review");
    EXPECT_EQ (listing.items[3].toolCount, 2);
    // The starred extension is counted twice, among the three that are on and as the one in the
    // quick menu.
    EXPECT_EQ (listing.subtitle, "3 on" + listingDot + "1 waiting for review" + listingDot + "1 with errors"
                                     + listingDot + "1 in the quick menu");
    EXPECT_EQ (listing.emptyText, juce::String());
    EXPECT_EQ (listing.emptyAction, juce::String());
}

TEST_F (LibraryListingTest, TheInstalledHeaderCountsUpdatesAndChangedFiles)
{
    addLoaded ("tool", "1.0");
    addPending ("redo", true);
    addLoaded ("none", "1.0");
    const auto catalogue = parsedCatalogue ("[" + record ("tool", "1.2") + "," + record ("redo", "2.0") + "]");

    const auto listing = build (catalogue);
    // Changed files count as waiting for review, and "redo" adds no update although the catalogue
    // has 2.0. The part for errors is left out at zero, while the quick menu's count stays.
    EXPECT_EQ (listing.subtitle, "2 on" + listingDot + "1 waiting for review" + listingDot + "1 update" + listingDot
                                     + "0 in the quick menu");

    for (const auto& item : listing.items)
    {
        if (item.id == "tool")
        {
            EXPECT_EQ (item.updateVersion, "1.2");
            // An update needs the address and digest of the new package, so both are taken over
            // from the catalogue's record.
            EXPECT_EQ (item.download, "https://dl.test/tool.zip");
            EXPECT_EQ (item.sha256, digestOf64);
        }

        if (item.id == "redo")
        {
            EXPECT_EQ (item.status, "changed");
            EXPECT_EQ (item.updateVersion, juce::String()); // none while it waits for review
        }
    }
}

TEST_F (LibraryListingTest, TheTextsOfEmptyLists)
{
    struct Case
    {
        int source;
        bool catalogue, fetching;
        juce::String subtitle, emptyText, emptyAction;
    };

    // A void catalogue and an empty one are different cases: without a catalogue the text depends
    // on whether it is being fetched, while an empty array means that it arrived and nothing
    // matched. On the Installed tab the action leads to the other tab.
    const Case cases[] = {
        { 1, false, true, "Loading Harrowfen's extension list...", "Loading the list...", "" },
        { 1, false, false, "The extension list isn't available",
          "Couldn't reach the extension list. You can browse and download extensions on the site.", "Browse the site" },
        { 1, true, false, "Small tools that add to Velmora, reviewed by Harrowfen" + listingDot + "0 available",
          "No extensions here match. The site may have more.", "Browse the site" },
        { 0, false, false, "Nothing installed yet",
          "No extensions installed yet. Extensions are small tools that add to Velmora - generators, expression "
          "shapes, checks, file formats. The Online tab lists the ones Harrowfen reviewed.",
          "Show Online" },
    };

    for (const auto& c : cases)
    {
        view.source = c.source;
        // The void value stands for a list that has not arrived.
        const auto listing = build (c.catalogue ? parsedCatalogue ("[]") : juce::var(), c.fetching);
        EXPECT_EQ (listing.subtitle, c.subtitle) << c.source << c.catalogue << c.fetching;
        EXPECT_EQ (listing.emptyText, c.emptyText) << c.source << c.catalogue << c.fetching;
        EXPECT_EQ (listing.emptyAction, c.emptyAction) << c.source << c.catalogue << c.fetching;
    }
}

TEST_F (LibraryListingTest, SearchCategoriesAndTheStarredFilter)
{
    view.source = 1;
    // Records without a "latest" part are still listed, which keeps these short.
    const auto catalogue = parsedCatalogue (
        "[{\"id\":\"kick\",\"category\":\"Drums\"},{\"id\":\"arp\",\"category\":\"Notes\",\"author\":\"Ann\"},"
        "{\"id\":\"snare\",\"category\":\"Drums\"},{\"id\":\"plain\"}]");

    auto listing = build (catalogue);
    // "All" takes index 0, a repeated category appears once, and "plain" adds none.
    EXPECT_EQ (listing.categories, juce::StringArray ({ "All", "Drums", "Notes" }));

    // The search text is trimmed, ignores case and matches categories; the next one matches an
    // author.
    view.searchText = "  DRUM ";
    EXPECT_EQ (idsOf (build (catalogue)), juce::StringArray ({ "kick", "snare" }));

    view.searchText = "ann";
    EXPECT_EQ (idsOf (build (catalogue)), juce::StringArray ({ "arp" }));

    view.searchText = {};
    // Index 2 of All, Drums, Notes.
    view.categoryIndex = 2;
    EXPECT_EQ (idsOf (build (catalogue)), juce::StringArray ({ "arp" }));

    // The third category chosen, then a list with fewer: no category filter.
    view.categoryIndex = 3;
    // Index 3 is past the end of the three categories, so all four records come back instead of
    // none.
    EXPECT_EQ (build (catalogue).items.size(), 4u);

    // The starred-only setting holds on the Installed tab only.
    view.categoryIndex = 0;
    view.showFilter = 1;
    EXPECT_EQ (build (catalogue).items.size(), 4u);
    // With the same filter value, the Installed tab keeps only the starred one of the two loaded
    // extensions.
    view.source = 0;
    addLoaded ("kick", "1");
    addLoaded ("arp", "1");
    EXPECT_EQ (idsOf (build (catalogue, false, { "arp" })), juce::StringArray ({ "arp" }));
}

TEST_F (LibraryListingTest, TheManifestFillsWhatTheLoadedExtensionLacks)
{
    const auto folder = temp.folder.getChildFile ("pkg");
    folder.createDirectory();
    folder.getChildFile ("manifest.json")
        .replaceWithText ("{\"name\":\"From manifest\",\"author\":\"  " + juce::String::repeatedString ("a", 70)
                          + "\",\"category\":\"Shapes\",\"description\":\" d \",\"version\":\"3.1\"}");

    LibraryItem item;
    // A field that already has a text is kept, so the manifest's " d " is not used below.
    item.description = "kept";
    readManifestForItem (folder, item);
    EXPECT_EQ (item.name, "From manifest");
    // The author is trimmed and then cut: two spaces and 70 letters become 60 letters.
    EXPECT_EQ (item.author.length(), 60);
    EXPECT_EQ (item.category, "Shapes");
    EXPECT_EQ (item.description, "kept");
    EXPECT_EQ (item.version, "3.1");

    const auto unnamed = temp.folder.getChildFile ("Folder Name");
    unnamed.createDirectory();
    unnamed.getChildFile ("manifest.json").replaceWithText ("{}");
    LibraryItem fromFolder;
    readManifestForItem (unnamed, fromFolder);
    // Without a name in the manifest, the folder's own name is used, space included.
    EXPECT_EQ (fromFolder.name, "Folder Name");

    // Valid JSON, but an array rather than an object: there are no fields to read, and the author
    // stays as it was.
    unnamed.getChildFile ("manifest.json").replaceWithText ("[1,2]");
    LibraryItem untouched;
    untouched.author = "kept";
    readManifestForItem (unnamed, untouched);
    EXPECT_EQ (untouched.author, "kept");
}
