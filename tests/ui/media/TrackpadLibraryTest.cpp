/*
 * Saves, exports, imports and picks trackpad layouts through a real panel and real files, then
 * reads the disk, the panel's layout and a change counter to see what happened. Each fixture
 * starts without a user layouts folder and with a scratch folder of its own, so a test that needs
 * the layouts folder creates it or lets the panel do so. A save, import or menu pick that succeeds
 * reaches the counter through onLayoutChanged, while a refused one leaves both counter and layout
 * alone. The last test compares the library menu, line by line, with a list built from the same
 * built-in layouts.
 */
#include "engine/media/TrackpadEngine.h"
#include "engine/media/TrackpadLayoutsFolder.h"
#include "ui/media/trackpad/TrackpadPanel.h"
#include <cstdlib>

#include <gtest/gtest.h>

using namespace velmora::ui;
namespace tp = velmora::model::trackpad;

namespace
{
struct TrackpadLibrary : ::testing::Test
{
    TrackpadLibrary()
    {
        // This is the folder the engine itself names, so whatever layouts it holds are deleted
        // before and after each test; without this, leftovers would change the user list and the
        // free names.
        folder.deleteRecursively();
        scratch.createDirectory();
        panel.setSize (640, 420);
        panel.onLayoutChanged = [this] (const tp::Layout& l)
        {
            ++changes;
            lastLayout = l;
        };
    }

    ~TrackpadLibrary() override
    {
        folder.deleteRecursively();
        scratch.deleteRecursively();
    }

    // The regions are default ones; their number alone is what the tests use to recognise a layout
    // after a round trip.
    static tp::Layout tpLibraryLayout (const juce::String& name, int regions = 1)
    {
        tp::Layout l;
        l.name = name;
        for (int i = 0; i < regions; ++i)
            l.regions.emplace_back();
        return l;
    }

    static juce::var tpLibraryReadBack (const juce::File& file) { return juce::JSON::parse (file.loadFileAsString()); }

    const juce::File folder = velmora::engine::getTrackpadLayoutsFolder();
    // The random part of the name keeps test processes running at the same time out of each
    // other's files.
    const juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                   .getChildFile ("trackpad-library-" + juce::Uuid().toDashedString());
    // Declared before the panel, which is built on it, so it is also destroyed after the panel.
    velmora::engine::TrackpadEngine engine;
    TrackpadPanel panel { engine };
    int changes = 0;
    tp::Layout lastLayout;
};

TEST_F (TrackpadLibrary, SaveProposesTheLegalFileNameInTheLayoutsFolder)
{
    // The slash and the colon are dropped rather than replaced, and the layout extension is added.
    EXPECT_EQ (TrackpadPanel::proposedLayoutFile (folder, "A/B: live").getFileName(), "AB live.vltrackpad");
    // Had the slash survived, the parent would be a sub-folder "A" instead of the layouts folder.
    EXPECT_EQ (TrackpadPanel::proposedLayoutFile (folder, "A/B: live").getParentDirectory(), folder);
}

TEST_F (TrackpadLibrary, SaveWritesTheChosenFileAndRenamesTheLayout)
{
    panel.layout = tpLibraryLayout ("Untitled", 2);
    ASSERT_TRUE (folder.createDirectory());
    // The typed extension is replaced, not extended: "Stage pads.txt" is written as "Stage
    // pads.vltrackpad", and the layout takes the name without its extension.
    ASSERT_TRUE (panel.saveLayoutToFile (folder.getChildFile ("Stage pads.txt")));

    const auto file = folder.getChildFile ("Stage pads.vltrackpad");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Stage pads.txt").exists());
    EXPECT_EQ (panel.layout.name, "Stage pads");
    EXPECT_EQ (changes, 1);

    const auto text = file.loadFileAsString();
    // Layout files are written with CRLF line ends, on Linux too.
    EXPECT_TRUE (text.contains ("\r\n"));
    const auto json = tpLibraryReadBack (file);
    EXPECT_EQ (json["name"].toString(), "Stage pads");
    EXPECT_EQ (json["regions"].size(), 2);

    const auto users = velmora::engine::listUserTrackpadLayouts();
    ASSERT_EQ (users.size(), 1u);
    EXPECT_EQ (users[0].name, "Stage pads");
}

TEST_F (TrackpadLibrary, ASaveThatCannotWriteKeepsTheNameAndTellsNoOne)
{
    // A plain file stands where the parent folder should be, so the write fails whatever rights
    // the test runs with.
    const auto notAFolder = scratch.getChildFile ("plain file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    panel.layout = tpLibraryLayout ("Before");

    EXPECT_FALSE (panel.saveLayoutToFile (notAFolder.getChildFile ("Stage pads.vltrackpad")));
    EXPECT_EQ (panel.layout.name, "Before");
    EXPECT_EQ (changes, 0);
}

TEST_F (TrackpadLibrary, ExportNeverChangesTheLayout)
{
    panel.layout = tpLibraryLayout ("Live set");
    // Export swaps the extension as a save does, but it is a copy: the layout keeps its name and
    // the owner is not told.
    ASSERT_TRUE (panel.exportLayoutToFile (scratch.getChildFile ("Elsewhere.json")));
    EXPECT_TRUE (scratch.getChildFile ("Elsewhere.vltrackpad").existsAsFile());
    EXPECT_EQ (panel.layout.name, "Live set");
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (TrackpadPanel::getExportStartFolder(),
               juce::File::getSpecialLocation (juce::File::userDesktopDirectory));
}

TEST_F (TrackpadLibrary, ImportPicksAFreeNameInTheLayoutsFolder)
{
    struct Case
    {
        const char* layoutName;
        const char* existing;
        const char* written;
    };
    // A taken name gets a number from 2 on: "Grid" becomes "Grid2". "Grid 2" already ends in a
    // digit, so an underscore keeps the numbers apart: "Grid 2_2". "Fresh" collides with nothing
    // and stays.
    for (auto c : { Case { "Grid", "Grid.vltrackpad", "Grid2.vltrackpad" },
                    Case { "Grid 2", "Grid 2.vltrackpad", "Grid 2_2.vltrackpad" },
                    Case { "Fresh", "Other.vltrackpad", "Fresh.vltrackpad" } })
    {
        folder.deleteRecursively();
        folder.createDirectory();
        // The content does not matter here; the file just has to occupy its name.
        ASSERT_TRUE (folder.getChildFile (c.existing).replaceWithText ("{}"));
        const auto source = scratch.getChildFile ("incoming.vltrackpad");
        ASSERT_TRUE (tp::writeTrackpadLayoutFile (tpLibraryLayout (c.layoutName, 3), source));

        // The counter runs on over the three cases, so each one compares with its own start.
        const int before = changes;
        const auto written = panel.importLayoutFromFile (source);
        EXPECT_EQ (written.getFileName(), c.written) << c.layoutName;
        // The number goes into the file name alone; the name inside the file and in the panel
        // stays as imported.
        EXPECT_EQ (tpLibraryReadBack (written)["name"].toString(), c.layoutName);
        EXPECT_EQ (panel.layout.name, c.layoutName);
        EXPECT_EQ (panel.layout.regions.size(), 3u);
        EXPECT_EQ (changes, before + 1);
    }
}

TEST_F (TrackpadLibrary, ImportTriesAMebibyteAndIgnoresOneByteMore)
{
    auto text = tp::trackpadLayoutText (tpLibraryLayout ("Padded")).trimEnd();
    // Trailing spaces are legal after a JSON document, so the padding changes the size and not the
    // meaning. The text is plain ASCII, so one space adds one byte.
    text += juce::String::repeatedString (" ", (int) TrackpadPanel::maxImportBytes - (int) text.getNumBytesAsUTF8());

    const auto exact = scratch.getChildFile ("exact.vltrackpad");
    // The null line ending makes JUCE write the text's line breaks as they are; converting them
    // would add bytes and miss the exact size.
    ASSERT_TRUE (exact.replaceWithText (text, false, false, nullptr));
    ASSERT_EQ (exact.getSize(), TrackpadPanel::maxImportBytes);
    EXPECT_TRUE (panel.importLayoutFromFile (exact).existsAsFile());
    EXPECT_EQ (panel.layout.name, "Padded");

    panel.layout = tpLibraryLayout ("Kept");
    const auto over = scratch.getChildFile ("over.vltrackpad");
    ASSERT_TRUE (over.replaceWithText (text + " ", false, false, nullptr));
    ASSERT_EQ (over.getSize(), TrackpadPanel::maxImportBytes + 1);
    const int before = changes;
    // An empty File is the answer for a refused import, and the layout set just above must survive
    // it.
    EXPECT_EQ (panel.importLayoutFromFile (over), juce::File());
    EXPECT_EQ (panel.layout.name, "Kept");
    EXPECT_EQ (changes, before);

    // A folder and a path that does not exist are refused in the same way.
    for (const auto& bad : { scratch, scratch.getChildFile ("missing.vltrackpad") })
        EXPECT_EQ (panel.importLayoutFromFile (bad), juce::File());

    const auto broken = scratch.getChildFile ("broken.vltrackpad");
    // This parses as JSON but is not accepted as a layout, so the refusal comes from the content,
    // not from the size or the syntax.
    ASSERT_TRUE (broken.replaceWithText ("{\"format\": 2, \"regions\": []}"));
    EXPECT_EQ (panel.importLayoutFromFile (broken), juce::File());
    EXPECT_EQ (panel.layout.name, "Kept");
}

TEST_F (TrackpadLibrary, MenuChoicesLoadFromTheListsTakenAtOpening)
{
    const auto builtIns = tp::builtInTrackpadLayouts();
    ASSERT_EQ (builtIns.size(), 6u);
    const std::vector<tp::Layout> users { tpLibraryLayout ("Mine", 2) };

    // Index 3 lies past the two regions of "Mine", so loading has to put the selection back to 0.
    panel.selectedRegion = 3;
    panel.applyLayoutMenuChoice (300, builtIns, users);
    EXPECT_EQ (panel.layout.name, "Mine");
    EXPECT_EQ (panel.selectedRegion, 0);

    // Built-in layouts count from id 100 and user layouts from 300, so 101 is builtIns[1] and 300
    // above was users[0].
    panel.applyLayoutMenuChoice (101, builtIns, users);
    EXPECT_EQ (panel.layout.name, "MPE strip");
    EXPECT_TRUE (panel.layout.isBuiltIn);

    panel.applyLayoutMenuChoice (5, builtIns, users);
    EXPECT_EQ (panel.layout.name, "New layout");
    EXPECT_TRUE (panel.layout.regions.empty());
    EXPECT_FALSE (panel.layout.isBuiltIn);
    EXPECT_EQ (changes, 3);

    // Id 305 would be users[5] in a list of one, and 0 is what JUCE returns for a dismissed menu;
    // neither may count as a change.
    panel.applyLayoutMenuChoice (305, builtIns, users);
    panel.applyLayoutMenuChoice (0, builtIns, users);
    EXPECT_EQ (changes, 3);
}

TEST_F (TrackpadLibrary, ImportStartsInTheDesktopsDownloadFolderElseDownloadsInTheHome)
{
    const auto savedConfigHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // Used for its unique path: a folder, not a file, is created there.
    const juce::TemporaryFile configDir;
    const auto config = configDir.getFile();
    ASSERT_TRUE (config.createDirectory());
    ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The config folder has no user-dirs.dirs yet, so the fallback in the home folder applies.
    EXPECT_EQ (TrackpadPanel::getImportStartFolder(), home.getChildFile ("Downloads"));

    const auto named = config.getChildFile ("Fetched");
    ASSERT_TRUE (named.createDirectory());
    ASSERT_TRUE (config.getChildFile ("user-dirs.dirs")
                     .replaceWithText ("XDG_DOWNLOAD_DIR=\"" + named.getFullPathName() + "\"\n"));
    EXPECT_EQ (TrackpadPanel::getImportStartFolder(), named);

    // The variable belongs to the whole process, so later tests would see the temporary folder if
    // it were not put back.
    if (savedConfigHome.isEmpty())
        ::unsetenv ("XDG_CONFIG_HOME");
    else
        ::setenv ("XDG_CONFIG_HOME", savedConfigHome.toRawUTF8(), 1);
    config.deleteRecursively();
}

} // namespace

TEST_F (TrackpadLibrary, TheMenuListsBothSectionsAndTicksOnlyTheExactName)
{
    const auto builtIns = tp::builtInTrackpadLayouts();

    struct MenuCase
    {
        const char* current;
        std::vector<juce::String> users;
        juce::StringArray expected; ///< each item: id, text, "(off)" when disabled, "[x]" when ticked
    };

    // The ids do not follow the display order: Clear comes first but has id 5.
    const juce::StringArray tail { "5 Clear - start from an empty pad", "1 Save layout...", "2 Export layout...",
                                   "3 Import layout...", "4 Show layouts folder" };
    const auto withBuiltIns = [&] (const juce::String& current, juce::StringArray yours)
    {
        juce::StringArray items { "# Built in" };

        for (int i = 0; i < (int) builtIns.size(); ++i)
            items.add (juce::String (100 + i) + " " + builtIns[(size_t) i].name
                       + (builtIns[(size_t) i].name == current ? " [x]" : ""));

        items.add ("# Yours");
        items.addArray (yours);
        items.add ("---");
        items.addArray (tail);
        return items;
    };

    // With no user layouts a disabled line with id -1 fills the section. Names compare with case,
    // so "walk" gets no tick, while two layouts called "Walk" are both ticked.
    const MenuCase cases[] = {
        { "Walk", {}, withBuiltIns ("Walk", { "-1 None yet - Save this layout below (off)" }) },
        { "Walk", { "walk", "Walk", "Walk" }, withBuiltIns ("Walk", { "300 walk", "301 Walk [x]", "302 Walk [x]" }) },
        { "MPE strip", { "Mine" }, withBuiltIns ("MPE strip", { "300 Mine" }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.current);
        std::vector<tp::Layout> users;

        for (const auto& name : c.users)
            users.push_back (tpLibraryLayout (name));

        panel.layout.name = c.current;
        juce::StringArray items;
        const auto menu = panel.buildLayoutMenu (builtIns, users);

        // Both sections sit at the top level of the menu, so the iterator needs no descent into
        // sub-menus.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSectionHeader)
                items.add ("# " + item.text);
            else if (item.isSeparator)
                items.add ("---");
            else
                items.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)")
                           + (item.isTicked ? " [x]" : ""));
        }

        EXPECT_EQ (items.joinIntoString ("\n"), c.expected.joinIntoString ("\n"));
    }
}
