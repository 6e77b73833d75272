/*
 * Checks the tunings a user can choose from: the built-in list, the JSON files that hold user
 * tunings, the folder they live in, and the lookup that turns a stored choice into an index.
 * Built-in tunings come first in the index range and user tunings follow, so the order of the list
 * is part of what is checked. The file tests go from text to preset and back, then through real
 * files in a temporary folder. Saving, loading and choosing a free name meet in that folder, where
 * the file name is derived from the tuning's name.
 */
#include "model/tuning/TuningLibrary.h"
#include "engine/tuning/UserTunings.h"
#include "support/TestSupport.h"

#include "engine/settings/AppFolders.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;

namespace
{
// Converts a frequency ratio to cents, 1200 to the octave: 16/15 gives about 111.73.
double centsOf (double ratio) { return 1200.0 * std::log2 (ratio); }

// Parses text that is meant to be valid. It uses EXPECT because gtest's ASSERT macros can't be
// used in a function that returns a value, so after a failure the caller goes on with whatever the
// preset holds.
TuningPreset readJson (const juce::String& text)
{
    TuningPreset preset;
    juce::String error;
    EXPECT_TRUE (userTuningFromJson (text, preset, error)) << text << ": " << error;
    return preset;
}

//==============================================================================
TEST (TuningBuiltIns, KeepTheirOrderAndData)
{
    const auto list = builtInTunings();
    // The loop below indexes up to numBuiltInTunings, so a shorter list has to stop the test here.
    ASSERT_EQ ((int) list.size(), numBuiltInTunings);

    // The place in this array is the tuning's index. A choice can be stored as an index, so a name
    // inserted in the middle would make stored indices select another tuning; the index numbers
    // used further down rely on the same order.
    const char* names[] = { "5-Limit Major",
                            "5-Limit Minor",
                            "7-Limit",
                            "11-Limit",
                            "13-Limit",
                            "12-EDO",
                            "17-EDO",
                            "19-EDO",
                            "22-EDO",
                            "24-EDO",
                            "31-EDO",
                            "53-EDO",
                            "Pythagorean",
                            "Meantone (1/4 comma)",
                            "Werckmeister III",
                            "Kirnberger III",
                            "Slendro (Gamelan)",
                            "Pelog (Gamelan)",
                            "Maqam Rast",
                            "7-EDO",
                            "Harmonic Series",
                            "Carlos Harmonic",
                            "22 Shruti (Indian)" };

    for (int i = 0; i < numBuiltInTunings; ++i)
    {
        EXPECT_EQ (list[(size_t) i].name, names[i]) << i;
        EXPECT_TRUE (list[(size_t) i].builtIn) << i;
    }

    // centOffsets holds the distance from the 12-EDO step, not from the root: 16/15 lies at 111.73
    // cents and step 1 at 100, which leaves 11.73.
    EXPECT_NEAR (list[0].centOffsets[1], centsOf (16.0 / 15) - 100, 1e-9);
    EXPECT_NEAR (list[0].centOffsets[1], 11.73, 0.005);
    EXPECT_EQ (list[0].ratioLabels.joinIntoString (" "), "1/1 16/15 9/8 6/5 5/4 4/3 45/32 3/2 8/5 5/3 16/9 15/8");
    EXPECT_EQ (list[1].ratioLabels[10], "9/5");

    const auto& meantone = list[13];
    EXPECT_NEAR (meantone.centOffsets[4] + 400, 386.314, 0.001);
    EXPECT_NEAR (meantone.centOffsets[4], -13.686, 0.001);
    // Step 1 is seven fifths up, less four octaves. A quarter-comma fifth is about 696.578 cents,
    // so 4876.049 - 4800 = 76.049.
    EXPECT_NEAR (meantone.centOffsets[1] + 100, 76.049, 0.001);
    EXPECT_EQ (meantone.ratioLabels[4], "5/4");
    EXPECT_EQ (meantone.ratioLabels[0], "1/1");
    // A step that isn't a whole-number ratio has an empty label. Only the pure steps of this
    // tuning, such as 1/1 and 5/4, carry one.
    EXPECT_EQ (meantone.ratioLabels[1], "");

    EXPECT_EQ (list[14].ratioLabels[2], "");
    EXPECT_EQ (list[16].numIntervals, 5);
    EXPECT_FALSE (list[16].rootDependent);
    EXPECT_EQ (list[19].numIntervals, 7);
    EXPECT_EQ (list[22].numIntervals, 22);
    EXPECT_TRUE (list[22].rootDependent);
    // scaleCents, unlike centOffsets, counts from the root, so the last of the 22 degrees is the
    // plain size of 243/128, about 1109.8 cents.
    EXPECT_NEAR (list[22].scaleCents[21], centsOf (243.0 / 128), 1e-9);
}

//==============================================================================
TEST (UserTuningFiles, FileNamesReplaceTheTenCharacters)
{
    // Each replaced character becomes one underscore, the space included, so the colon and the
    // space after it give two. Different names can therefore end in the same file name, which
    // freeUserTuningName has to allow for.
    EXPECT_EQ (userTuningFileName ("My: Scale?"), "My__Scale_.vltune");
    EXPECT_EQ (userTuningFileName ("a/b\\c*d\"e<f>g|h"), "a_b_c_d_e_f_g_h.vltune");
}

TEST (UserTuningFiles, ReadAsThePartSays)
{
    // The category in the file is overruled: what is read from a file is "Custom" and never built
    // in. The two offsets stay two and are not filled up to a full octave.
    auto read = readJson (R"({"name":"J","category":"Just Intonation","centOffsets":[1,2]})");
    EXPECT_EQ (read.name, "J");
    EXPECT_EQ (read.category, "Custom");
    EXPECT_FALSE (read.builtIn);
    EXPECT_EQ (read.centOffsets, (std::vector<double> { 1, 2 }));

    // Missing keys fall back to defaults, even when the top level is an array and has no keys at
    // all. A number written as text is still read as a number.
    EXPECT_EQ (readJson ("{}").name, "Custom");
    EXPECT_EQ (readJson ("[1, 2]").name, "Custom");
    EXPECT_EQ (readJson (R"({"numIntervals":"19"})").numIntervals, 19);

    // A scale that doesn't start at 0 gets the root put in front. The interval count then follows
    // the list, 3 entries here, and the stored 7 is ignored.
    read = readJson (R"({"scaleCents":[100,300],"numIntervals":7})");
    EXPECT_EQ (read.scaleCents, (std::vector<double> { 0, 100, 300 }));
    EXPECT_EQ (read.numIntervals, 3);
    EXPECT_EQ (read.periodCents, 1200.0);

    // rootDependent comes back false although the file says true, while the kbm values are taken
    // as they stand.
    read = readJson (R"({"kbmMiddleNote":62,"rootDependent":true,"kbmName":"m","kbmShiftCents":-3.5})");
    EXPECT_FALSE (read.rootDependent);
    EXPECT_EQ (read.kbmMiddleNote, 62);
    EXPECT_EQ (read.kbmShiftCents, -3.5);
}

TEST (UserTuningFiles, RefuseWhatTheyCannotUse)
{
    // An interval count that is given must be positive, though a missing one is fine, and an empty
    // scale is refused even beside a valid count. The last text nests arrays dozens deep and must
    // end in an error, whereas the shallow [1, 2] above is accepted.
    const char* refused[] = { "",
                              "not json",
                              R"({"name":"x")",
                              R"({"numIntervals":0,"centOffsets":[1]})",
                              R"({"numIntervals":-3})",
                              R"({"scaleCents":[],"numIntervals":12})",
                              "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                              "[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
                              "]]]]]]]]]]]]]]]]]]]]]]" };

    for (auto* text : refused)
    {
        TuningPreset preset;
        // The marker shows that a refused text leaves the caller's preset as it was, so a failed
        // read can't half overwrite it.
        preset.name = "untouched";
        juce::String error;
        EXPECT_FALSE (userTuningFromJson (text, preset, error)) << text;
        EXPECT_TRUE (error.isNotEmpty());
        EXPECT_EQ (preset.name, "untouched");
    }
}

TEST (UserTuningFiles, RoundTripEveryStoredField)
{
    auto preset =
        makeTuningFromScaleCents (juce::String::fromUTF8 ("Sc\xc3\xa9ne"), "World", { 0, 150.25, 700 }, 1902, true);
    preset.sourcePath = juce::String::fromUTF8 ("/tmp/a b/sc\xc3\xa9ne.scl");
    preset.kbmMiddleNote = 57;
    preset.kbmShiftCents = 12.125;
    preset.kbmName = "map";
    // Values that are easily lost in text: 0.1 + 0.2 needs 17 significant digits to come back as
    // the same double, 1.0e-7 may be written with an exponent, and -0.0 has a sign that a plain
    // comparison doesn't see.
    preset.centOffsets = { 1.5, 0.1 + 0.2, 1.0e-7, -0.0, 123456789.123456, -6e-4 };

    const auto json = userTuningToJson (preset);
    EXPECT_FALSE (json.containsChar ('\n'));
    int last = -1;

    for (auto* key : { "name", "category", "rootDependent", "numIntervals", "centOffsets", "sourcePath", "scaleCents",
                       "periodCents", "kbmMiddleNote", "kbmShiftCents", "kbmName" })
    {
        // indexOf gives -1 for a missing key, so the one comparison with last catches a key that
        // is absent as well as one out of order. The quotes and the colon keep it from matching
        // the text of a value.
        const int at = json.indexOf (juce::String ("\"") + key + "\":");
        EXPECT_GT (at, last) << key << " in " << json;
        last = at;
    }

    const auto read = readJson (json);
    EXPECT_EQ (read.name, preset.name);
    EXPECT_EQ (read.sourcePath, preset.sourcePath);
    EXPECT_EQ (read.scaleCents, preset.scaleCents);
    EXPECT_EQ (read.periodCents, 1902.0);
    EXPECT_EQ (read.centOffsets, preset.centOffsets); // exactly
    // The vector comparison above takes -0.0 and 0.0 as equal, so the dropped sign needs a check
    // of its own.
    EXPECT_FALSE (std::signbit (read.centOffsets[3]));
    // Writing, reading and writing again must give the same text, or a tuning would drift a little
    // with each save.
    EXPECT_EQ (userTuningToJson (readJson (userTuningToJson (read))), userTuningToJson (read));
    EXPECT_EQ (read.kbmMiddleNote, 57);
    EXPECT_EQ (read.kbmShiftCents, 12.125);
    EXPECT_EQ (read.kbmName, "map");
    EXPECT_FALSE (read.rootDependent);

    // conditional keys are left out
    const auto plain = userTuningToJson (makeEdoTuning (19));
    for (auto* key : { "sourcePath", "scaleCents", "periodCents", "kbmMiddleNote", "kbmShiftCents", "kbmName" })
        EXPECT_FALSE (plain.contains (key)) << key;
}

//==============================================================================
struct TuningFolderTest : public ::testing::Test
{
    testsupport::TemporaryFolder temp;
    // Built from temp, so it must be declared after it: members are initialised in the order of
    // declaration. The folder isn't created here, which leaves it to saveUserTuning to make it.
    juce::File folder = temp.folder.getChildFile ("tunings");

    // Makes the parent of the file first, so a name with a slash, such as "z.vltune/keep", also
    // creates that subfolder. A failed ASSERT leaves only this helper, not the test that called
    // it.
    void write (const juce::String& fileName, const juce::String& text)
    {
        folder.getChildFile (fileName).getParentDirectory().createDirectory();
        ASSERT_TRUE (folder.getChildFile (fileName).replaceWithText (text));
    }

    // Keeps the order loadUserTunings returns, which is what the sorting test compares.
    juce::StringArray names()
    {
        juce::StringArray result;

        for (auto& t : loadUserTunings (folder))
            result.add (t.name);

        return result;
    }
};

TEST_F (TuningFolderTest, ListsReadableFilesSortedByName)
{
    write ("b.vltune", R"({"name":"beta 10"})");
    write ("a.vltune", R"({"name":"Beta 9"})");
    write ("c.vltune", R"({"name":"alpha"})");
    write ("d.vltune", "broken");
    write ("e.vltune", R"({"name":"zero","numIntervals":0})");
    write ("f.txt", R"({"name":"not a tuning file"})");
    folder.getChildFile ("sub").createDirectory();
    folder.getChildFile ("sub/g.vltune").replaceWithText (R"({"name":"nested"})");

    // The order ignores case and compares numbers by value: plain character order would put "Beta
    // 9" before "alpha", and "10" before "9" if only case were ignored. The broken file, the one
    // with no intervals, the .txt and the one in a subfolder are passed over without spoiling the
    // rest.
    EXPECT_EQ (names().joinIntoString ("|"), "alpha|Beta 9|beta 10");
    EXPECT_TRUE (loadUserTunings (temp.folder.getChildFile ("missing")).empty());
}

TEST_F (TuningFolderTest, SaveReplacesTheFileOfTheName)
{
    auto preset = makeEdoTuning (19);
    preset.name = "My: Scale?";
    ASSERT_TRUE (saveUserTuning (preset, folder).wasOk());
    EXPECT_TRUE (folder.getChildFile ("My__Scale_.vltune").existsAsFile());

    preset.numIntervals = 19;
    // Makes the second save differ from the first, so that the 3 offsets read back prove the file
    // was replaced and not kept.
    preset.centOffsets.resize (3);
    ASSERT_TRUE (saveUserTuning (preset, folder).wasOk());

    const auto list = loadUserTunings (folder);
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].centOffsets.size(), 3u);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (TuningFolderTest, FailedSaveSaysSoAndKeepsTheOldFile)
{
    write ("y.vltune", R"({"name":"y"})");
    auto preset = makeEdoTuning (7);
    preset.name = "y";

    // a folder that can't be made
    ASSERT_TRUE (temp.folder.getChildFile ("blocker").replaceWithText ("a file"));
    // "blocker" is a plain file, so no folder can be made below it and the save has to fail before
    // it writes.
    const auto noFolder = saveUserTuning (preset, temp.folder.getChildFile ("blocker/tunings"));
    EXPECT_TRUE (noFolder.failed());
    EXPECT_TRUE (noFolder.getErrorMessage().startsWith ("Couldn't save the tuning \"y\""))
        << noFolder.getErrorMessage();

    // a folder in the way of the file stays, and so does its content
    write ("z.vltune/keep", "kept");
    preset.name = "z";
    // The target name is taken by a folder that isn't empty. A save that cleared its target first
    // would lose the file inside.
    const auto blocked = saveUserTuning (preset, folder);
    EXPECT_TRUE (blocked.failed());
    EXPECT_EQ (folder.getChildFile ("z.vltune/keep").loadFileAsString(), "kept");
    EXPECT_EQ (folder.getChildFile ("y.vltune").loadFileAsString(), R"({"name":"y"})");
    // Only files at the top level are counted, so the folder z.vltune doesn't add to the one file
    // y.vltune.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1); // no temporary file left
}

TEST_F (TuningFolderTest, ImportOfAnotherFileWithTheSameNamePicksAFreeName)
{
    // The source path tells whether a tuning of the same name is the same one. An equal path means
    // a new import of that file, which keeps its name and replaces it; another path means a
    // different tuning, which gets the next free number.
    auto first = makeTuningFromScaleCents ("Pelog", "Custom", { 0, 120, 1200 }, 1200, true);
    first.sourcePath = "/one/Pelog.scl";
    EXPECT_EQ (freeUserTuningName (first, folder), "Pelog");
    ASSERT_TRUE (saveUserTuning (first, folder).wasOk());

    // the same file again replaces its tuning
    EXPECT_EQ (freeUserTuningName (first, folder), "Pelog");

    auto second = first;
    second.sourcePath = "/two/Pelog.scl";
    EXPECT_EQ (freeUserTuningName (second, folder), "Pelog 2");
    second.name = "Pelog 2";
    ASSERT_TRUE (saveUserTuning (second, folder).wasOk());

    auto third = first;
    third.sourcePath = "/three/Pelog.scl";
    EXPECT_EQ (freeUserTuningName (third, folder), "Pelog 3");

    // a different name that shares the file name is taken too
    auto clash = first;
    // "Pelog?" is a new name, but its file would be Pelog_.vltune, which the next lines give to a
    // tuning from another source. The number is added to the name as typed, not to the cleaned
    // file name.
    clash.name = "Pelog?";
    clash.sourcePath = "/four/x.scl";
    write ("Pelog_.vltune", R"({"name":"something else","sourcePath":"/five/y.scl"})");
    EXPECT_EQ (freeUserTuningName (clash, folder), "Pelog? 2");
}

TEST (TuningChoice, StoredNameWinsWhenFound)
{
    const auto builtIns = builtInTunings();
    std::vector<TuningPreset> users (2);
    users[0].name = "Alpha";
    users[1].name = "Beta";

    // User tunings are numbered after the built-in ones: with 23 of those, "Beta" at place 1 gets
    // 24.
    EXPECT_EQ (findTuningIndexByName (builtIns, users, "Beta"), numBuiltInTunings + 1);
    EXPECT_EQ (findTuningIndexByName (builtIns, users, "19-EDO"), 7);
    EXPECT_EQ (findTuningIndexByName (builtIns, users, "beta"), -1);

    // The index points at "Alpha" but the name says "Beta", and the name wins. Indices of user
    // tunings shift when files come and go, so the index is used only when the name isn't found,
    // as with "Gone" below.
    EXPECT_EQ (resolveStoredTuningIndex (numBuiltInTunings, "Beta", builtIns, users), numBuiltInTunings + 1);
    EXPECT_EQ (resolveStoredTuningIndex (numBuiltInTunings, "Gone", builtIns, users), numBuiltInTunings);
    EXPECT_EQ (resolveStoredTuningIndex (3, "", builtIns, users), 3);
    // Following MTS-ESP is a choice of its own, so a name that matches a tuning doesn't replace
    // it.
    EXPECT_EQ (resolveStoredTuningIndex (followMtsEspTuningIndex, "Beta", builtIns, users), followMtsEspTuningIndex);
}

TEST (TuningsFolder, IsTheAppDataChildCreatedWhenAskedFor)
{
    testsupport::TemporaryFolder temp;
    // The override holds for the whole process, so it is cleared at the end; otherwise later tests
    // would keep using this test's folder.
    setFolderOverrideRoot (temp.folder);
    const auto folder = getTuningsFolder();
    EXPECT_EQ (folder, getAppDataFolder().getChildFile ("tunings"));
    EXPECT_TRUE (folder.isDirectory());

    auto preset = makeEdoTuning (22);
    preset.name = "Mine";
    // Without a folder argument, saving and loading both use getTuningsFolder, here below the
    // override root.
    EXPECT_TRUE (saveUserTuning (preset).wasOk());
    ASSERT_EQ (loadUserTunings().size(), 1u);
    EXPECT_EQ (loadUserTunings()[0].name, "Mine");
    setFolderOverrideRoot ({});
}
} // namespace
