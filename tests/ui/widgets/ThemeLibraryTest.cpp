/*
 * Exercises a library that keeps each theme as one JSON file, from adding and reading to renaming,
 * applying and removing. A test either lets addTheme write the files or places raw text in the
 * folder with writeFile, then calls readThemeJson or reload on it. Applying reaches beyond the
 * folder: the entry is copied into the custom slot of the shared theme manager, and its look is
 * stored in the app settings under the theme's name. Removal therefore has to keep the list, the
 * file, the custom slot and the stored look in step, which the later tests check.
 */
#include "support/ThemeTestSupport.h"

#include "support/TestSupport.h"
#include "ui/widgets/ThemeLibrary.h"

using namespace velmora::ui;

namespace
{
class ThemeLibraryTest : public themetest::IsolatedSettings
{
protected:
    // No step here creates the Themes folder; addTheme or writeFile does that when the first file
    // is written.
    void SetUp() override
    {
        IsolatedSettings::SetUp();
        library.setFolderOverride (folder());
    }

    juce::File folder() const { return temp.folder.getChildFile ("Themes"); }

    // Writes text straight to disk, bypassing the library, so the reader can be given input that
    // its own writer would not produce. The folder is created first because writing a file does
    // not create its parent. An existing file of the same name is replaced, which lets a loop
    // reuse one name.
    juce::File writeFile (const juce::String& name, const juce::String& text)
    {
        folder().createDirectory();
        auto f = folder().getChildFile (name);
        f.replaceWithText (text);
        return f;
    }

    // A built-in theme with three awkward colours: one just below the 32-bit maximum, one with
    // only the top bit set, and a plain 0. They show whether the hex text survives values that do
    // not fit a signed 32-bit integer, and whether 0 is written at all.
    static Theme sampleTheme()
    {
        Theme t = getBuiltInThemes()[1];
        t.button = 0xfffffffe;
        t.rollBottom = 0x80000000;
        t.noteTop = 0;
        return t;
    }

    // The desktop's trash lives in the home folder, which GIO reads once per process: one home for every test of
    // the run, inside the run's private temporary folder, so that each removed theme finds its trash.
    static juce::File trashHomeFolder()
    {
        static const juce::File folder = testsupport::createUniqueTemporaryFolder ("velmora-trash-home");
        return folder;
    }

    // Declared before the library, so HOME is already redirected when the library is constructed
    // and this object is destroyed only after it.
    testsupport::ScopedEnvironmentVariable trashHome { "HOME", trashHomeFolder().getFullPathName() };
    ThemeLibrary library;
};

// Bypasses the theme reader, so a test can look at the keys exactly as they stand in the file.
juce::var parseJson (const juce::File& f) { return juce::JSON::parse (f.loadFileAsString()); }
} // namespace

//==============================================================================
TEST_F (ThemeLibraryTest, FileNamesFromThemeNames)
{
    // Spaces and characters that file systems reserve turn into underscores. The exclamation mark
    // leaves no trace, so the second theme also arrives at Night_Owl, finds it taken and gets the
    // suffix _2. The third name has no usable character left and falls back to "theme".
    library.addTheme (sampleTheme(), "Night Owl", {});
    library.addTheme (sampleTheme(), "Night Owl!", {});
    library.addTheme (sampleTheme(), "€€€", {});
    library.addTheme (sampleTheme(), "a/b\\c:d*e?f\"g<h>i|j k", {});

    // An ASSERT rather than an EXPECT, because the lines below dereference the pointers that
    // getTheme returns.
    ASSERT_EQ (library.size(), 4);
    EXPECT_EQ (library.getTheme (0)->file, folder().getChildFile ("Night_Owl.vlmtheme"));
    EXPECT_EQ (library.getTheme (1)->file, folder().getChildFile ("Night_Owl_2.vlmtheme"));
    EXPECT_EQ (library.getTheme (2)->file, folder().getChildFile ("theme.vlmtheme"));
    EXPECT_EQ (library.getTheme (3)->file, folder().getChildFile ("a_b_c_d_e_f_g_h_i_j_k.vlmtheme"));
    EXPECT_EQ (library.getTheme (1)->name, "Night Owl!") << "the name keeps every character";

    for (auto& t : library.getThemes())
        EXPECT_TRUE (t.file.existsAsFile()) << t.file.getFileName();
}

TEST_F (ThemeLibraryTest, UniqueNamesIgnoreCase)
{
    EXPECT_EQ (library.makeUniqueName ("My Theme"), "My Theme");

    library.addTheme (sampleTheme(), "my theme", {});
    library.addTheme (sampleTheme(), "My Theme 2", {});
    // "My Theme" collides with "my theme" and "My Theme 2" is taken as well, so the first free
    // number is 3.
    EXPECT_EQ (library.makeUniqueName ("My Theme"), "My Theme 3");

    // The lookup trims the outer spaces as well as ignoring case.
    EXPECT_EQ (library.indexOf ("  MY THEME 2 "), 1);
    EXPECT_EQ (library.indexOf ("My Theme 4"), -1);
}

TEST_F (ThemeLibraryTest, FileRoundTripKeepsEveryColour)
{
    auto theme = sampleTheme();
    // Three stops are the smallest list that is stored as stops, and these positions are exact in
    // four decimals. The middle colour has an alpha of 0, so its text is shorter than eight digits
    // and must still come back whole.
    theme.noteStops = { { 0.0f, 0xffff0000 }, { 0.5f, 0x0000ff00 }, { 1.0f, 0x800000ff } };
    theme.rollSpan = 1;
    theme.noteGradient = false;

    auto look = juce::JSON::parse ("{\"noteShading\": 3, \"noteShadow\": 0.5}");
    library.addTheme (theme, "Round Trip", look);

    // A second library starts with nothing in memory, so whatever it returns must have come from
    // the file.
    ThemeLibrary reloaded;
    reloaded.setFolderOverride (folder());
    reloaded.reload();
    ASSERT_EQ (reloaded.size(), 1);

    auto& read = *reloaded.getTheme (0);
    auto expected = theme;
    expected.name = "Round Trip";
    expected.accent3 = expected.panel = expected.trigger = 0; // table-only colours: files don't carry them
    // The cast limits the comparison to the Theme part of the record; the date and the look are
    // checked separately below.
    EXPECT_EQ (static_cast<const Theme&> (read), expected);
    EXPECT_EQ (read.createdDate, library.getTheme (0)->createdDate);
    EXPECT_TRUE (read.createdDate.containsChar ('T'));
    EXPECT_EQ ((int) read.look["noteShading"], 3);
}

TEST_F (ThemeLibraryTest, WrittenFileIsOneLineOfJsonInFixedOrder)
{
    library.addTheme (sampleTheme(), "Order", {});
    auto file = library.getTheme (0)->file;

    // Loaded as raw bytes because JUCE's loadFileAsString strips a byte-order mark, which would
    // hide the very thing being checked.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    auto text = bytes.toString();
    EXPECT_FALSE (text.startsWith ("\xef\xbb\xbf")) << "no byte-order mark";
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.startsWith ("{\"name\": \"Order\", \"version\": 1, \"background\": \"fff3f7f1\"")) << text;
    EXPECT_TRUE (text.contains ("\"noteTop\": \"0\"")) << "0 is written as 0";
    EXPECT_TRUE (text.contains ("\"rollBottom\": \"80000000\""));
    EXPECT_FALSE (text.contains ("noteStops")) << "no stops, no key";
    EXPECT_FALSE (text.contains ("\"look\"")) << "void look, no key";
    EXPECT_TRUE (text.trimEnd().endsWith ("\"}"));

    // The parsed var is a temporary that dies at the end of this statement, so the property set
    // has to be copied; a reference would dangle. The set keeps insertion order, which makes index
    // i the i-th key of the file.
    auto keys = parseJson (file).getDynamicObject()->getProperties();
    const char* order[] = { "name",        "version",  "background",    "headerBg",  "accent",   "accent2",
                            "noteDefault", "gridLine", "playheadColor", "playColor", "buttonBg", "noteTop",
                            "navBar",      "laneBg",   "rulerBg",       "toolbarBg", "topBarBg", "noteGradient",
                            "rollBottom",  "rollSpan", "createdDate" };
    ASSERT_EQ (keys.size(), (int) std::size (order));

    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ (keys.getName (i).toString(), order[i]);
}

TEST_F (ThemeLibraryTest, ReaderAcceptsIntegersAndDefaultsTheRest)
{
    // 4279179050 is 0xff0f172a read as unsigned, and -15788246 is the same 32 bits read as signed
    // (4294967296 - 15788246 = 4279179050). The other values have a wrong type or range, so each
    // must be replaced without the whole file being refused.
    auto f = writeFile ("ints.vlmtheme",
                        "{\"name\": \"Ints\", \"background\": 4279179050, \"headerBg\": -15788246, \"accent\": true,"
                        " \"accent2\": \"not hex\", \"noteDefault\": 1.5, \"gridLine\": null, \"rollSpan\": 9,"
                        " \"noteGradient\": \"no\", \"noteStops\": \"0:ff,1:ee\", \"rollStops\": 5, \"look\": [1, 2]}");

    juce::String error;
    auto t = readThemeJson (f, &error);
    EXPECT_EQ (t.name, "Ints");
    EXPECT_EQ (t.bg, 0xff0f172au);
    EXPECT_EQ (t.header, 0xff0f172au) << "a negative (signed) integer keeps its bits";
    // The next four colours had a boolean, non-hex text, a fraction and null in the file, and each
    // falls back to its own default. The playhead has no key at all and also gets its default,
    // while a missing button colour stays 0.
    EXPECT_EQ (t.accent, 0xff22c55eu);
    EXPECT_EQ (t.accent2, 0xff3b82f6u);
    EXPECT_EQ (t.note, 0xff52ba63u);
    EXPECT_EQ (t.grid, 0xff1e293bu);
    EXPECT_EQ (t.playhead, 0xfffbbf24u);
    EXPECT_EQ (t.button, 0u);
    EXPECT_EQ (t.rollSpan, 1);
    EXPECT_TRUE (t.noteGradient);
    EXPECT_TRUE (t.noteStops.empty()) << "two stops are not a stop list";
    EXPECT_TRUE (t.rollStops.empty());
    EXPECT_TRUE (t.look.isArray()) << "the look is kept as any JSON value";
    EXPECT_TRUE (t.createdDate.isEmpty());

    // Without a name key the file name minus its extension serves as the name. An empty name is a
    // different case, which reload refuses in the malformed files test.
    auto unnamed = readThemeJson (writeFile ("From File.vlmtheme", "{\"rollStops\": \"1:3,0:1,0.5:2\"}"));
    EXPECT_EQ (unnamed.name, "From File");
    EXPECT_EQ (unnamed.rollStops, (ColourStopList { { 0.0f, 1 }, { 0.5f, 2 }, { 1.0f, 3 } })) << "sorted";
}

TEST_F (ThemeLibraryTest, SpansPastTheIntegerRangeReadAsTheirSide)
{
    // Any number a file holds, also one no 64-bit integer can hold: the full range from 1 up, the view below.
    const std::pair<const char*, int> cases[] = { { "1e300", 1 }, { "-1e300", 0 }, { "1.0", 1 },
                                                  { "0.999", 0 }, { "-3", 0 },     { "9223372036854775807", 1 },
                                                  { "1e19", 1 },  { "-1e19", 0 } };

    // The number is pasted in as text so that the JSON parser sees exactly this spelling. 0.999
    // gives 0, so fractions are cut off and not rounded. 1e19 lies above the 64-bit maximum of
    // about 9.22e18, where a direct conversion from double to integer is undefined in C++.
    for (const auto& [number, span] : cases)
    {
        const auto f = writeFile ("span.vlmtheme", juce::String ("{\"name\": \"Span\", \"rollSpan\": ") + number + "}");
        EXPECT_EQ (readThemeJson (f).rollSpan, span) << number;
    }
}

TEST_F (ThemeLibraryTest, MalformedFilesAreSkippedWithMessages)
{
    juce::String deep;

    // 20000 open brackets would cost a recursive parser one level of stack each, so depth has to
    // be limited before or during parsing.
    for (int i = 0; i < 20000; ++i)
        deep << "[";

    juce::String big ("{\"name\": \"");
    // Valid JSON that exceeds the limit by the 12 characters around the name, so only its size can
    // be the reason for refusing it.
    big << juce::String::repeatedString ("y", (int) maxThemeFileBytes) << "\"}";

    writeFile ("a-good.vlmtheme", "{\"name\": \"Good\"}");
    writeFile ("garbage.vlmtheme", "{ this is not json");
    writeFile ("array.vlmtheme", "[1, 2, 3]");
    writeFile ("empty.vlmtheme", "");
    writeFile ("deep.vlmtheme", deep);
    writeFile ("big.vlmtheme", big);
    writeFile ("noname.vlmtheme", "{\"name\": \"\"}");
    writeFile ("other.json", "{\"name\": \"Other\"}");
    // The wrong extension, a directory with the right extension and a file in a subfolder are
    // passed over silently. The six messages expected below belong to garbage, array, empty, deep,
    // big and noname.
    folder().getChildFile ("folder.vlmtheme").createDirectory();
    folder().getChildFile ("sub").createDirectory();
    folder().getChildFile ("sub").getChildFile ("nested.vlmtheme").replaceWithText ("{\"name\": \"Nested\"}");

    library.reload();
    ASSERT_EQ (library.size(), 1);
    EXPECT_EQ (library.getTheme (0)->name, "Good");

    auto errors = library.getLoadErrors().joinIntoString ("\n");
    EXPECT_EQ (library.getLoadErrors().size(), 6) << errors;
    EXPECT_TRUE (errors.contains ("big.vlmtheme: too large")) << errors;
    EXPECT_TRUE (errors.contains ("deep.vlmtheme: nested too deeply")) << errors;
    EXPECT_TRUE (errors.contains ("garbage.vlmtheme: not a theme file")) << errors;
    EXPECT_TRUE (errors.contains ("noname.vlmtheme: no name")) << errors;

    // a missing folder is an empty library
    library.setFolderOverride (temp.folder.getChildFile ("nowhere"));
    // The previous load left one theme and six messages; this reload must clear both.
    library.reload();
    EXPECT_EQ (library.size(), 0);
    EXPECT_TRUE (library.getLoadErrors().isEmpty());
}

TEST_F (ThemeLibraryTest, RenameKeepsTheFileAndItsDate)
{
    library.addTheme (sampleTheme(), "Before", {});
    // File and date are copied here, since the record they come from is about to change.
    auto file = library.getTheme (0)->file;
    auto date = library.getTheme (0)->createdDate;

    ASSERT_TRUE (library.renameTheme (0, "After"));
    // The file keeps the name derived from "Before" although the theme inside is now called
    // "After", so a file name says nothing certain about the current theme name.
    EXPECT_EQ (library.getTheme (0)->file, file);
    EXPECT_EQ (readThemeJson (file).name, "After");
    EXPECT_EQ (readThemeJson (file).createdDate, date);
    EXPECT_FALSE (library.renameTheme (5, "Nope"));

    auto replacement = getBuiltInThemes()[3];
    ASSERT_TRUE (library.overwriteTheme (0, replacement, "Replaced", {}));
    EXPECT_EQ (library.getTheme (0)->file, file);
    EXPECT_EQ (readThemeJson (file).accent, replacement.accent);
    EXPECT_EQ (readThemeJson (file).name, "Replaced");
}

TEST_F (ThemeLibraryTest, UnwritableFolderKeepsTheRecordWithoutAFile)
{
    // A plain file under the folder's name prevents the folder from being created, whatever rights
    // the user running the test has.
    temp.folder.getChildFile ("Themes").replaceWithText ("a file where the folder should be");
    library.addTheme (sampleTheme(), "Lost", {});
    ASSERT_EQ (library.size(), 1);
    EXPECT_FALSE (library.getTheme (0)->file.existsAsFile());
}

//==============================================================================
TEST_F (ThemeLibraryTest, ApplyCopiesIntoTheCustomSlotWithItsLook)
{
    auto theme = sampleTheme();
    theme.rollStops = { { 0.0f, 0xff000001 }, { 0.4f, 0xff000002 }, { 1.0f, 0xff000003 } };
    library.addTheme (theme, "Applied", juce::JSON::parse ("{\"noteShading\": 3}"));

    library.applyTheme (7); // a bad index does nothing
    // Still the starting index, which shows that the bad call did not switch to the custom slot
    // either.
    EXPECT_EQ (getThemeManager().getCurrentThemeIndex(), 0);

    library.applyTheme (0);
    auto& table = getThemeManager();
    EXPECT_TRUE (table.isCustomThemeCurrent());
    EXPECT_EQ (table.getCustomTheme().name, "Applied");
    EXPECT_EQ (table.getCustomTheme().rollStops, theme.rollStops);
    EXPECT_EQ (table.getCustomTheme().button, theme.button);
    // The look travels separately from the colours: it is found in the settings under the theme's
    // name.
    EXPECT_EQ (getAppSettings().look().getThemeNoteShading ("Applied"), 3);
}

TEST_F (ThemeLibraryTest, RemoveDeletesTheFileAndHandsTheLookToCustom)
{
    library.addTheme (sampleTheme(), "Gone", juce::JSON::parse ("{\"noteShading\": 3}"));
    library.addTheme (sampleTheme(), "Stays", {});
    // Applying first puts "Gone" in the custom slot. Removing it then has to rename the slot to
    // "Custom" and move the stored look to that name, or the theme in use would lose its note
    // shading.
    library.applyTheme (0);
    auto file = library.getTheme (0)->file;

    library.removeTheme (0);
    EXPECT_FALSE (file.existsAsFile());
    ASSERT_EQ (library.size(), 1);
    EXPECT_EQ (library.getTheme (0)->name, "Stays");

    auto& table = getThemeManager();
    EXPECT_EQ (table.getCustomTheme().name, "Custom");
    EXPECT_EQ (getAppSettings().look().getThemeNoteShading ("Custom"), 3);
    auto gone = getAppSettings().look().getThemeLook ("Gone");
    // Either no entry or an empty one counts as cleared.
    EXPECT_TRUE (gone.getDynamicObject() == nullptr || gone.getDynamicObject()->getProperties().isEmpty());

    library.removeTheme (-1);
    // With one theme left, 1 is the first index past the end.
    library.removeTheme (1);
    EXPECT_EQ (library.size(), 1);
}

TEST_F (ThemeLibraryTest, RemovingOneOfTwoNamesakesKeepsTheLook)
{
    library.addTheme (sampleTheme(), "Twin", juce::JSON::parse ("{\"noteShading\": 3}"));
    library.addTheme (sampleTheme(), "Twin", juce::JSON::parse ("{\"noteShading\": 3}"));
    // Looks are stored by name, so both twins share one entry. Removing the first must not move or
    // clear it while the second, still listed, carries the same name.
    library.applyTheme (1);

    library.removeTheme (0);
    EXPECT_EQ (getThemeManager().getCustomTheme().name, "Twin");
    EXPECT_EQ (getAppSettings().look().getThemeNoteShading ("Twin"), 3);
}

//==============================================================================
TEST_F (ThemeLibraryTest, RemovedThemeFileLandsInTheTrash)
{
    library.addTheme (sampleTheme(), "Trashed Night", {});
    library.addTheme (sampleTheme(), "Stays", {});
    auto file = library.getTheme (0)->file;
    ASSERT_TRUE (file.existsAsFile());

    ASSERT_TRUE (library.removeTheme (0));
    EXPECT_FALSE (file.existsAsFile());
    ASSERT_EQ (library.size(), 1);
    EXPECT_EQ (library.getTheme (0)->name, "Stays");

    // The desktop's trash is the one of the data folder the desktop library read first: the run's private home's
    const auto trashed = testsupport::trashedCopiesOf (file);
    // The name is read and the trashed copies are deleted before the assertions, because a failing
    // ASSERT leaves the test at once and would leave the copies behind.
    const auto trashedName = trashed.size() == 1 ? readThemeJson (trashed.getFirst()).name : juce::String();
    testsupport::removeTrashedCopiesOf (file);
    ASSERT_EQ (trashed.size(), 1);
    EXPECT_EQ (trashedName, "Trashed Night");
}

TEST_F (ThemeLibraryTest, RefusedTrashKeepsTheThemeItsFileAndItsLook)
{
    library.addTheme (sampleTheme(), "Kept", juce::JSON::parse ("{\"noteShading\": 3}"));
    library.applyTheme (0);
    auto file = library.getTheme (0)->file;

    int asked = 0;
    // The callback stands in for the move to the trash; it counts the call and reports failure.
    // The checks below hold only if removal waits for that result before it touches the list, the
    // custom slot or the stored look.
    EXPECT_FALSE (library.removeTheme (0, [&asked] (const juce::File&) { return ++asked, false; }));
    EXPECT_EQ (asked, 1);
    EXPECT_TRUE (file.existsAsFile());
    ASSERT_EQ (library.size(), 1);
    EXPECT_EQ (library.getTheme (0)->name, "Kept");
    EXPECT_EQ (getThemeManager().getCustomTheme().name, "Kept");
    EXPECT_EQ (getAppSettings().look().getThemeNoteShading ("Kept"), 3);

    // a read-only entry has no file of the user's to move: it leaves the list without touching the disk
    library.getTheme (0)->readOnly = true;
    asked = 0;
    // The same refusing callback is passed again, so a true result together with a count of 0
    // proves that it was not consulted.
    EXPECT_TRUE (library.removeTheme (0, [&asked] (const juce::File&) { return ++asked, false; }));
    EXPECT_EQ (asked, 0);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (library.size(), 0);
}
