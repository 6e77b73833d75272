/*
 * Checks the list of stamps that StampLibrary keeps over a folder on disk, through adding,
 * scanning, searching, rewriting and deleting. The tests either add stamps through the library or
 * write files by hand and call reload, then compare the list with the files. Stamps are addressed
 * by their file and not by index, because a rescan can move every index. Nearly all of this runs
 * on a library of the fixture's own inside a temporary folder; the last test looks at the instance
 * the process shares.
 */
#include "ui/tools/stamps/StampLibrary.h"
#include "engine/settings/AppFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <cmath>

namespace velmora::ui
{

namespace stamplibrarytest
{
// The notes climb by a semitone from 60 and start half a beat apart. Name and tags are set last
// because fromNotes leaves them empty, and the stamp has no file until a library adds it.
SavedStamp makeStamp (const juce::String& name, const juce::StringArray& tags = {}, int notes = 1)
{
    std::vector<NoteData> list;

    for (int i = 0; i < notes; ++i)
    {
        NoteData note;
        note.pitch = 60 + i;
        note.start = i * 0.5;
        list.push_back (note);
    }

    auto stamp = SavedStamp::fromNotes (list);
    stamp.name = name;
    stamp.tags = tags;
    return stamp;
}

using testsupport::trashedCopiesOf;

// GoogleTest makes a new fixture for each test, so each one starts with its own folder and an
// empty list, and the shared library is left alone.
class StampLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override { library.setFolderOverride (folder()); }

    juce::File folder() const { return temp.folder.getChildFile ("Stamps"); }

    juce::File writeFile (const juce::File& inFolder, const juce::String& name, const juce::String& text)
    {
        // Made on demand, so a test can write straight into a subfolder such as Factory. The
        // arguments below give UTF-8 without a byte order mark and leave the line ends as they
        // are.
        inFolder.createDirectory();
        const auto file = inFolder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text, false, false, nullptr));
        return file;
    }

    juce::File add (const juce::String& name, const juce::StringArray& tags = {})
    {
        // addStamp fills in its argument, so the stamp needs a name here; the file it receives is
        // the handle the tests use afterwards.
        auto stamp = makeStamp (name, tags);
        EXPECT_TRUE (library.addStamp (stamp).wasOk()) << name;
        return stamp.file;
    }

    // Declared before the library and so destroyed after it: the folder lasts as long as the
    // library that uses it.
    testsupport::TemporaryFolder temp;
    StampLibrary library;
};
} // namespace stamplibrarytest

using stamplibrarytest::StampLibraryTest;

TEST_F (StampLibraryTest, NewStampsGetFreeFilesMadeFromTheirNames)
{
    // The rows share one library and their order matters, since a suffix depends on the files made
    // before. Spaces, colons, slashes and bars become underscores and dots vanish, so "take 2.0"
    // ends in "take_20". Three spaces give the same "___" as "///" did and therefore get "_2". A
    // name with no usable character falls back to "stamp". Long names are cut to 60 characters
    // before the suffix is added.
    const struct
    {
        const char* name;
        const char* file;
    } cases[] = {
        { "My Stamp: take 2.0", "My_Stamp__take_20.vlmstamp" },
        { "My Stamp: take 2.0", "My_Stamp__take_20_2.vlmstamp" },
        { "My Stamp: take 2.0", "My_Stamp__take_20_3.vlmstamp" },
        { "My Stamp", "My_Stamp.vlmstamp" },
        { "My Stamp", "My_Stamp_2.vlmstamp" },
        { "///", "___.vlmstamp" },
        { "\xc3\xa9\xc3\xa8", "stamp.vlmstamp" },
        { "   ", "____2.vlmstamp" },
        { "a/b\\c|d", "a_b_c_d.vlmstamp" },
        { "0123456789012345678901234567890123456789012345678901234567890123456789abcdefghij",
          "012345678901234567890123456789012345678901234567890123456789.vlmstamp" },
        { "0123456789012345678901234567890123456789012345678901234567890123456789abcdefghij",
          "012345678901234567890123456789012345678901234567890123456789_2.vlmstamp" },
    };

    for (const auto& c : cases)
    {
        // The names hold UTF-8 bytes, and a juce::String made from a plain char pointer expects
        // ASCII.
        auto stamp = stamplibrarytest::makeStamp (juce::CharPointer_UTF8 (c.name));
        // fromNotes has already dated the stamp, so the date is cleared to show that addStamp
        // fills it in.
        stamp.createdDate = {};
        ASSERT_TRUE (library.addStamp (stamp).wasOk()) << c.name;
        EXPECT_EQ (stamp.file, folder().getChildFile (c.file)) << c.name;
        EXPECT_TRUE (stamp.file.existsAsFile()) << c.name;
        EXPECT_TRUE (stamp.createdDate.isNotEmpty()) << "the library dates the saved stamp";
        EXPECT_EQ (library.stamps().back().file, stamp.file) << "a copy goes at the end of the list";
        // Read back from the disk, so this checks the written file and not just the record in
        // memory.
        EXPECT_TRUE (readStampJson (stamp.file, false).hasSameContent (stamp)) << c.name;
    }

    EXPECT_EQ (library.size(), (int) std::size (cases));
    // The default name counts the listed stamps: eleven are listed, so the next is "Stamp 12",
    // although none of them is called "Stamp 1".
    EXPECT_EQ (library.makeDefaultName(), "Stamp " + juce::String ((int) std::size (cases) + 1));

    // An empty name takes the next default name.
    auto unnamed = stamplibrarytest::makeStamp ({});
    ASSERT_TRUE (library.addStamp (unnamed).wasOk());
    EXPECT_EQ (unnamed.name, "Stamp 12");
    EXPECT_EQ (unnamed.file.getFileName(), "Stamp_12.vlmstamp");

    // A factory stamp of the same file name causes no suffix; a folder of that name is passed over.
    writeFile (folder().getChildFile ("Factory"), "Lead.vlmstamp", R"({"notes": [{}]})");
    EXPECT_EQ (library.makeFileForName ("Lead"), folder().getChildFile ("Lead.vlmstamp"));
    ASSERT_TRUE (folder().getChildFile ("Lead.vlmstamp").createDirectory().wasOk());
    // A folder blocks the name just as a file does, so the search goes on to the first suffix,
    // which is 2.
    EXPECT_EQ (library.makeFileForName ("Lead"), folder().getChildFile ("Lead_2.vlmstamp"));
}

TEST_F (StampLibraryTest, AStampThatCantBeWrittenIsNotListedAndSaysWhy)
{
    // The Stamps folder would have to be made inside a file.
    const auto blocker = writeFile (temp.folder, "not a folder", "x");
    library.setFolderOverride (blocker.getChildFile ("Stamps"));

    auto stamp = stamplibrarytest::makeStamp ("Lost");
    const auto result = library.addStamp (stamp);
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    EXPECT_EQ (library.size(), 0);
    // A failed add sets no file, so the caller's stamp does not claim a place on disk.
    EXPECT_EQ (stamp.file, juce::File());
    EXPECT_EQ (stamp.name, "Lost") << "the card keeps the name as typed";

    // A stamp without notes would never be listed again: it is refused.
    library.setFolderOverride (folder());
    SavedStamp empty;
    EXPECT_TRUE (library.addStamp (empty).failed());
    EXPECT_EQ (library.size(), 0);
}

TEST_F (StampLibraryTest, ReloadListsUserThenFactoryStampsWithNotesOnly)
{
    // An empty object is enough for a note, since its fields take defaults; that makes the stamp
    // one with notes, and it is listed.
    writeFile (folder(), "a.vlmstamp", R"({"name": "Alpha", "tags": ["Chill", "Keys"], "notes": [{}]})");
    // The next four files must stay out, each for a reason of its own: no notes, broken JSON,
    // another extension, and a subfolder other than Factory.
    writeFile (folder(), "empty.vlmstamp", R"({"name": "Empty", "notes": []})");
    writeFile (folder(), "broken.vlmstamp", "{ not json");
    writeFile (folder(), "other.txt", R"({"name": "Text", "notes": [{}]})");
    writeFile (folder().getChildFile ("Sub"), "deep.vlmstamp", R"({"name": "Deep", "notes": [{}]})");
    writeFile (folder().getChildFile ("Factory"), "f.vlmstamp",
               R"({"name": "Factory One", "tags": ["chill", "BASS"], )"
               R"("notes": [{}]})");

    library.reload();
    ASSERT_EQ (library.size(), 2);
    EXPECT_EQ (library.stamps()[0].name, "Alpha");
    EXPECT_FALSE (library.stamps()[0].isFactory);
    EXPECT_EQ (library.stamps()[1].name, "Factory One");
    EXPECT_TRUE (library.stamps()[1].isFactory);
    // The library's tags are lower-cased, merged and sorted over user and factory stamps, so
    // "Chill" and "chill" appear once.
    EXPECT_EQ (library.tags(), (juce::StringArray { "bass", "chill", "keys" }));
    EXPECT_EQ (library.stamps()[0].tags, (juce::StringArray { "Chill", "Keys" })) << "as written in the file";

    // Factory stamps are never renamed, retagged or deleted.
    const auto factoryFile = library.stamps()[1].file;
    EXPECT_FALSE (library.renameStamp (factoryFile, "Mine"));
    EXPECT_FALSE (library.setStampTags (factoryFile, "x"));
    EXPECT_EQ (library.deleteStamp (factoryFile, {}), StampRemoval::readOnly);
    EXPECT_TRUE (factoryFile.existsAsFile());

    // A missing folder is made; then the list is empty.
    folder().deleteRecursively();
    library.reload();
    EXPECT_TRUE (folder().isDirectory());
    EXPECT_EQ (library.size(), 0);
    EXPECT_TRUE (library.tags().isEmpty());
}

TEST_F (StampLibraryTest, HostileStampFilesLoadSafelyOrAreSkipped)
{
    writeFile (folder(), "nan.vlmstamp",
               R"({"name": "Not a number", "notes": [{"beatOffset": "nan", )"
               R"("lengthBeats": "inf", "velocity": "NaN", "pitchPoints": [{"t": "nan", )"
               R"("p": "-inf"}], "slide": [{"v": "1e999"}]}]})");

    // A million empty notes take only about 3 MB of text, far less than the objects they would
    // parse into. The first is written outside the loop because it has no comma before it.
    juce::MemoryOutputStream million;
    million << "{\"name\": \"Million\", \"notes\": [{}";

    for (int i = 1; i < 1000000; ++i)
        million << ",{}";

    million << "]}";
    writeFile (folder(), "million.vlmstamp", million.toString());

    // This is valid JSON with one note, so nothing but its size of just over 10 MB keeps it off
    // the list.
    juce::String huge ("{\"name\": \"Huge\", \"notes\": [{}], \"padding\": \"");
    huge << juce::String::repeatedString ("x", 10 * 1024 * 1024) << "\"}";
    writeFile (folder(), "huge.vlmstamp", huge);
    // A recursive parser goes a call deeper with each bracket, so this would use up the stack if
    // the nesting had no bound.
    writeFile (folder(), "deep.vlmstamp", juce::String::repeatedString ("[", 100000));

    library.reload();
    ASSERT_EQ (library.size(), 1);
    const auto& stamp = library.stamps().front();
    EXPECT_EQ (stamp.name, "Not a number");
    ASSERT_EQ (stamp.notes.size(), 1u);
    // Values that are not finite turn into usable ones. An infinite length becomes the short 1/64
    // beat and not a huge one, a velocity that is no number becomes 1, and "1e999", beyond the
    // range of a double, becomes 0.
    EXPECT_EQ (stamp.notes[0].beatOffset, 0.0);
    EXPECT_EQ (stamp.notes[0].lengthBeats, 1.0 / 64.0);
    EXPECT_EQ (stamp.notes[0].velocity, 1);
    EXPECT_EQ (stamp.notes[0].pitchPoints, (CurvePointList { CurvePoint (0.0, 0.0) }));
    EXPECT_EQ (stamp.notes[0].slide, (CurvePointList { CurvePoint (0.0, 0.0) }));
    EXPECT_TRUE (std::isfinite (stamp.totalBeats));

    // renderPreview changes the stamp and the list is read through a const reference, so a copy is
    // drawn.
    auto shown = stamp;
    shown.renderPreview (280, 60);
    EXPECT_TRUE (shown.preview.isValid());
}

TEST_F (StampLibraryTest, SearchByNameAndTagIgnoresCase)
{
    // The order of adding gives the indices 0 to 5 that the table below expects.
    add ("warm pad");
    add ("Lead", { "PADS" });
    add ("Sub", { "Bass" });
    add ("Low", { "bass", "dark" });
    add ("Keys", { "Chill" });
    add ("Other", { "chill" });

    // The query matches part of a name or of a tag, so "Pad" also finds "Lead" through "PADS". The
    // tag must match as a whole, so "bas" finds nothing. Both have to hold: "l" with "bass" leaves
    // only "Low". An empty text sets no condition.
    const struct
    {
        const char* query;
        const char* tag;
        std::vector<int> found;
    } cases[] = {
        { "Pad", "", { 0, 1 } },  { "PAD", "", { 0, 1 } }, { "", "bass", { 2, 3 } },
        { "", "BASS", { 2, 3 } }, { "l", "bass", { 3 } },  { "", "", { 0, 1, 2, 3, 4, 5 } },
        { "zzz", "", {} },        { "", "bas", {} },       { "dark", "Bass", { 3 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (library.search (c.query, c.tag), c.found) << c.query << " / " << c.tag;

    EXPECT_EQ (library.searchFiles ("pad", "").size(), 2);
    EXPECT_EQ (library.searchFiles ("pad", "")[1], library.stamps()[1].file);
    EXPECT_EQ (library.tags(), (juce::StringArray { "bass", "chill", "dark", "pads" }));
}

TEST_F (StampLibraryTest, RenameAndTagsRewriteTheFileTheyFindByFile)
{
    const auto file = add ("Before", { "Old" });

    // The name is trimmed before it is judged, so one made of spaces counts as empty and is
    // refused.
    EXPECT_FALSE (library.renameStamp (file, "   "));
    EXPECT_EQ (library.findStamp (file)->name, "Before");

    EXPECT_TRUE (library.renameStamp (file, "  After  "));
    EXPECT_EQ (library.findStamp (file)->name, "After");
    EXPECT_EQ (readStampJson (file, false).name, "After");
    // Other windows hold on to a stamp by its file, so a rename that moved the file would leave
    // them with a stale handle.
    EXPECT_EQ (file.getFileName(), "Before.vlmstamp") << "the file keeps its name";

    // The text is split at commas, and each part is trimmed and lower-cased; the blank part
    // between the two commas is dropped. The stamp keeps the typed order, while the library's own
    // list is sorted.
    EXPECT_TRUE (library.setStampTags (file, " Lo-Fi, ,Keys "));
    EXPECT_EQ (library.findStamp (file)->tags, (juce::StringArray { "lo-fi", "keys" }));
    EXPECT_EQ (readStampJson (file, false).tags, (juce::StringArray { "lo-fi", "keys" }));
    EXPECT_EQ (library.tags(), (juce::StringArray { "keys", "lo-fi" }));

    EXPECT_TRUE (library.setStampTags (file, ""));
    EXPECT_TRUE (library.findStamp (file)->tags.isEmpty());
    EXPECT_TRUE (library.tags().isEmpty());

    // A file no stamp is listed for changes nothing and writes nothing.
    const auto gone = folder().getChildFile ("Gone.vlmstamp");
    EXPECT_FALSE (library.renameStamp (gone, "X"));
    EXPECT_FALSE (library.setStampTags (gone, "x"));
    EXPECT_FALSE (gone.exists());

    // When the file can't be rewritten the old name stays and the reason is given.
    file.deleteFile();
    // A folder in the file's place makes the write fail. The stamp is still listed because no
    // reload has run since.
    ASSERT_TRUE (file.createDirectory().wasOk());
    juce::String error;
    EXPECT_FALSE (library.renameStamp (file, "Unsaved", &error));
    EXPECT_EQ (library.findStamp (file)->name, "After");
    EXPECT_TRUE (error.isNotEmpty());
}

TEST_F (StampLibraryTest, TwoWindowsOneReloadsWhileTheOtherDeletesTheStampItChose)
{
    const auto first = add ("First", { "a" });
    const auto second = add ("Second", { "b" });
    const auto third = add ("Third", { "c" });
    library.reload();
    ASSERT_EQ (library.size(), 3);

    // Window A chose "Second" (it keeps the stamp's file); window B deletes "First" and rescans, which moves every
    // index, and a stamp is dropped into the folder from outside.
    const auto chosenByA = library.stamps()[(size_t) library.indexOf (second)].file;
    EXPECT_EQ (library.deleteStamp (first, {}), StampRemoval::trashed);
    writeFile (folder(), "Outside.vlmstamp", R"({"name": "Outside", "notes": [{}]})");
    library.reload();

    // A's delete still takes its own stamp: the right file goes to the trash and the others stay.
    EXPECT_EQ (library.deleteStamp (chosenByA, {}), StampRemoval::trashed);
    EXPECT_FALSE (second.exists());
    EXPECT_TRUE (third.existsAsFile());
    EXPECT_TRUE (folder().getChildFile ("Outside.vlmstamp").existsAsFile());
    EXPECT_EQ (library.indexOf (second), -1);
    // Three stamps, one from outside and two deleted leave "Third" and "Outside".
    EXPECT_EQ (library.size(), 2);
    EXPECT_EQ (library.tags(), (juce::StringArray { "c" }));

    const auto trashed = stamplibrarytest::trashedCopiesOf (second);
    ASSERT_EQ (trashed.size(), 1);
    // The name is read from the trashed file itself, which proves that the right stamp went and
    // not just that one did.
    EXPECT_EQ (readStampJson (trashed.getFirst(), false).name, "Second");
    ASSERT_EQ (stamplibrarytest::trashedCopiesOf (first).size(), 1);
    EXPECT_EQ (readStampJson (stamplibrarytest::trashedCopiesOf (first).getFirst(), false).name, "First");

    // A second delete of a stamp another window removed does nothing.
    EXPECT_EQ (library.deleteStamp (second, {}), StampRemoval::notListed);
    EXPECT_EQ (library.size(), 2);

    // A listed stamp whose file went away leaves the list.
    third.deleteFile();
    EXPECT_EQ (library.deleteStamp (third, {}), StampRemoval::fileWasGone);
    EXPECT_EQ (library.size(), 1);

    // Trashed copies would otherwise remain in the trash after the run.
    for (const auto& f : { first, second })
        testsupport::removeTrashedCopiesOf (f);
}

TEST_F (StampLibraryTest, WhenTheTrashRefusesOnlyAYesDeletesAndANoKeepsTheStamp)
{
    // The trash refuses every file while its folder can't be made: a plain file stands in its place. Only in the
    // data folder of the run's own home (the test main makes it).
    const juce::File dataFolder { juce::String (juce::CharPointer_UTF8 (g_get_user_data_dir())) };

    // Checked before anything is touched, because the steps below move a whole trash folder aside.
    if (! dataFolder.getFullPathName().contains ("velmora-test-home"))
        GTEST_SKIP() << "the desktop's data folder is not the run's own";

    const auto trashFolder = dataFolder.getChildFile ("Trash");
    const auto aside = dataFolder.getChildFile ("Trash-aside-stamps");
    dataFolder.createDirectory();
    // Remembered so that the end of the test puts a folder back only if one was moved.
    const bool hadTrash = trashFolder.exists();

    if (hadTrash)
        ASSERT_TRUE (trashFolder.moveFileTo (aside));

    ASSERT_TRUE (trashFolder.replaceWithText ("not a folder"));

    const auto file = add ("Refused");
    int asked = 0;
    // The comma operator counts the call and then answers false, which is a no. The question comes
    // up only because the trash refused the file.
    EXPECT_EQ (library.deleteStamp (file, [&asked] (const juce::File&) { return ++asked, false; }), StampRemoval::kept);
    EXPECT_EQ (asked, 1);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_NE (library.findStamp (file), nullptr) << "the stamp stays listed";

    EXPECT_EQ (library.deleteStamp (file, {}), StampRemoval::kept) << "nobody to ask: nothing deleted for good";
    // This way does not go through the trash, so it works while the trash is still blocked.
    EXPECT_EQ (library.deleteStampForGood (file), StampRemoval::deletedForGood);
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (library.findStamp (file), nullptr);

    // The plain file has to go first, since the real folder returns to the same name.
    trashFolder.deleteFile();

    if (hadTrash)
        aside.moveFileTo (trashFolder);
}

TEST (StampLibrary, OneLibraryPerProcessInTheAppDataFolder)
{
    EXPECT_EQ (&StampLibrary::getInstance(), &StampLibrary::getInstance());
    EXPECT_EQ (getStampsFolder(), getAppDataFolder().getChildFile ("Stamps"));
    // This holds as long as nobody sets a folder override on the shared instance, which is why the
    // fixture has a library of its own.
    EXPECT_EQ (StampLibrary::getInstance().getFolder(), getStampsFolder());
}

} // namespace velmora::ui
