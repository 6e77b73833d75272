/*
 * Checks the custom chord file from JSON text to chords and back, then on disk.
 * customChordsFromJson fills in defaults for missing or unusable fields but refuses a text whose
 * top level isn't a complete array. customChordsToJson writes one line with a fixed key order,
 * chordTypesOfCustomChords turns the chords into playable types, and the load and save functions
 * wrap the same text in a file.
 */
#include "model/notes/types/CustomChords.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace
{
// A text to read, the number of chords expected and what the first should hold. The first fields
// have no meaning when count is 0.
struct ReadCase
{
    const char* text;
    size_t count;
    const char* firstName;
    std::vector<int> firstIntervals;
    bool firstAllowsInversions;
};
} // namespace

TEST (CustomChords, FileTextReadsWithItsDefaultsAndRefusesAnythingButAnArray)
{
    // The defaults are the name and family "Custom", inversions allowed and the single interval 0.
    // An element that isn't an object, such as 5, still yields one chord made of defaults.
    // Intervals are limited to -127 to 127 and lose their fraction, so 1e300 becomes 127 and 3.7
    // becomes 3. Items that aren't numbers become 0. A blank name is kept as it stands.
    const ReadCase cases[] = {
        { R"([{"name": "Mine", "family": "Custom", "allowInversions": false, "intervals": [0, 4, 9]}])",
          1,
          "Mine",
          { 0, 4, 9 },
          false },
        { R"([{"intervals": []}])", 1, "Custom", { 0 }, true },
        { R"([5])", 1, "Custom", { 0 }, true },
        { R"([{"name": "Doubled", "intervals": [7, 0, 7]}])", 1, "Doubled", { 7, 0, 7 }, true }, // file order kept
        { R"([{"name": "   ", "intervals": "0 4"}])", 1, "   ", { 0 }, true },
        { R"([{"intervals": [1e300, -1e300, 3.7, "x", null]}])", 1, "Custom", { 127, -127, 3, 0, 0 }, true },
        { R"({"name": "Mine", "intervals": [0, 4]})", 0, nullptr, {}, true },
        { R"([{"name": "Cut", "intervals": [0,)", 0, nullptr, {}, true },
        { "", 0, nullptr, {}, true },
        { "[]", 0, nullptr, {}, true },
    };

    for (const auto& c : cases)
    {
        const auto chords = customChordsFromJson (c.text);
        ASSERT_EQ (chords.size(), c.count) << c.text;

        // There is no first chord to look at, and firstName is null in these cases.
        if (c.count == 0)
            continue;

        EXPECT_EQ (chords[0].name, juce::String (c.firstName)) << c.text;
        EXPECT_EQ (chords[0].intervals, c.firstIntervals) << c.text;
        EXPECT_EQ (chords[0].allowInversions, c.firstAllowsInversions) << c.text;
        EXPECT_EQ (chords[0].family, "Custom") << c.text;
    }

    // Nesting far deeper than any chord file is refused, not recursed into.
    EXPECT_TRUE (customChordsFromJson (juce::String::repeatedString ("[", 10000)).empty());
}

TEST (CustomChords, TheFileIsOneLineInKeyOrderAndReadsBackTheSame)
{
    std::vector<CustomChord> chords (2);
    // The quotes in the name have to be escaped in the text and come back unchanged.
    chords[0].name = "So \"Mine\"";
    chords[0].intervals = { 0, 16, 4 };
    chords[1].family = "Elsewhere";
    chords[1].allowInversions = false;

    const auto text = customChordsToJson (chords);
    EXPECT_FALSE (text.containsChar ('\n'));
    // The first occurrence of each key lies in the first chord, so comparing positions gives the
    // key order there.
    EXPECT_LT (text.indexOf ("\"name\""), text.indexOf ("\"family\""));
    EXPECT_LT (text.indexOf ("\"family\""), text.indexOf ("\"allowInversions\""));
    EXPECT_LT (text.indexOf ("\"allowInversions\""), text.indexOf ("\"intervals\""));
    EXPECT_EQ (customChordsToJson ({}), "[]");

    const auto back = customChordsFromJson (text);
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (back[0].name, chords[0].name);
    EXPECT_EQ (back[0].intervals, chords[0].intervals);
    EXPECT_EQ (back[1].family, "Elsewhere");
    EXPECT_FALSE (back[1].allowInversions);

    const auto types = chordTypesOfCustomChords (back);
    ASSERT_EQ (types.size(), 2u);
    EXPECT_STREQ (types[0].name, "So \"Mine\"");
    // The second chord was never given intervals and ends up with the root alone.
    EXPECT_EQ (types[1].intervals, std::vector<int> { 0 });
}

TEST (CustomChords, SavingReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    // TemporaryFile picks an unused name without creating anything, so a folder can be made there.
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("custom_chords.json");

    EXPECT_TRUE (loadCustomChordsFile (file).empty()); // missing
    // The old file holds two chords and the save writes one, so the single chord read back shows
    // that nothing was merged or left behind.
    ASSERT_TRUE (file.replaceWithText ("[{\"name\": \"Old\"}, {\"name\": \"Older\"}]"));

    std::vector<CustomChord> chords (1);
    chords[0].name = "New";
    chords[0].intervals = { 0, 3 };
    ASSERT_TRUE (saveCustomChordsFile (file, chords));

    const auto back = loadCustomChordsFile (file);
    ASSERT_EQ (back.size(), 1u);
    EXPECT_EQ (back[0].name, "New");
    // Counted twice: first without hidden files, then with them, since a leftover temporary file
    // might be hidden. The second folder is made after these counts because it would add to them.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
               1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // A folder of that name is not a file: nothing is read and nothing written over it.
    const auto asFolder = folder.getChildFile ("folder.json");
    ASSERT_TRUE (asFolder.createDirectory());
    EXPECT_TRUE (loadCustomChordsFile (asFolder).empty());
    EXPECT_FALSE (saveCustomChordsFile (asFolder, chords));
    folder.deleteRecursively();
}

TEST (CustomChords, AFileChordKeepsItsFirstThirtyTwoIntervalsInFileOrder)
{
    juce::StringArray numbers;

    // Writes 40 numbers, 19 down to 0 twice over. With the limit of 32, the first run and then 19
    // down to 8 remain. Sorting, or dropping doubles, would change that sequence.
    for (int i = 39; i >= 0; --i)
        numbers.add (juce::String (i % 20));

    const auto chords = customChordsFromJson ("[{\"intervals\": [" + numbers.joinIntoString (", ") + "]}]");
    ASSERT_EQ (chords.size(), 1u);
    ASSERT_EQ ((int) chords[0].intervals.size(), maxCustomChordIntervals);

    for (int i = 0; i < maxCustomChordIntervals; ++i)
        EXPECT_EQ (chords[0].intervals[(size_t) i], (39 - i) % 20) << i;
}
