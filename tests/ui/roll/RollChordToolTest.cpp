/*
 * Checks that the chord tool turns whatever family and type numbers it holds into a usable chord,
 * and that custom chords survive a round trip through a JSON file. The tests write the tool's
 * public indices directly, so out-of-range values are stored as they are and only resolved on
 * lookup. Saving takes no path: it goes to the file given to loadCustomChords, so the load has to
 * come first.
 */
#include "ui/roll/RollChordTool.h"

#include <gtest/gtest.h>

#include <string>

using namespace velmora::ui;

TEST (RollChordTool, FamilyNumbersOutsideTheTableGiveTheSingleNote)
{
    RollChordTool tool;
    // Lists are compared by address, so 7 must give the built-in list 0 itself and not an equal
    // copy. Family 6 is left out because it holds the custom chords.
    const std::pair<int, const std::vector<ChordType>*> cases[] = {
        { -1, &builtInChordFamilies[0] }, { 0, &builtInChordFamilies[0] }, { 1, &builtInChordFamilies[1] },
        { 5, &builtInChordFamilies[5] },  { 7, &builtInChordFamilies[0] }, { 1000, &builtInChordFamilies[0] },
    };

    for (const auto& [family, list] : cases)
        EXPECT_EQ (&tool.getChordFamilyList (family), list) << family;

    // An empty custom family stays empty here; the fallback to the single note happens in
    // getSelectedChordType.
    EXPECT_TRUE (tool.getChordFamilyList (RollChordTool::customFamily).empty());
}

TEST (RollChordTool, TheChosenTypeClampsItsIndexAndFallsBackToTheSingleNote)
{
    std::vector<CustomChord> mine (2);
    mine[0].name = "First";
    mine[1].name = "Second";
    mine[1].intervals = { 0, 5 };

    struct Case
    {
        int family, index;
        bool withCustom;
        const char* expected;
    };

    // With two custom chords, index 9 clamps to 1 ("Second") and -1 to 0 ("First").
    const Case cases[] = {
        { 2, 0, false, "Major" },  { 3, 8, false, "Min6" },    { 2, 8, false, "Sus4" }, // clamped to the last
        { 2, -1, false, "Major" }, { 5, 3, false, "So What" }, { 7, 4, false, "Single" }, { 6, -1, false, "Single" },
        { 6, 0, false, "Single" }, { 6, 1, true, "Second" },   { 6, 9, true, "Second" },  { 6, -1, true, "First" },
    };

    for (const auto& c : cases)
    {
        RollChordTool tool;
        tool.setCustomChords (c.withCustom ? mine : std::vector<CustomChord>());
        tool.chordFamilyIndex = c.family;
        tool.chordTypeIndex = c.index;
        EXPECT_EQ (std::string (tool.getSelectedChordType().name), c.expected) << c.family << " " << c.index;
    }

    RollChordTool fresh;
    EXPECT_EQ (std::string (fresh.getSelectedChordType().name), "Major");
    EXPECT_EQ (fresh.chordInversion, 0);
}

TEST (RollChordTool, CustomChordsComeFromTheirFileAndGoBackToIt)
{
    // Only the unused name is wanted: a folder is made under it. It holds a file by the end, so it
    // needs the recursive delete.
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("custom_chords.json");
    ASSERT_TRUE (file.replaceWithText (R"([{"name": "Wide", "intervals": [0, 7, 16]}])"));

    RollChordTool tool;
    tool.loadCustomChords (file);
    ASSERT_EQ (tool.getChordFamilyList (RollChordTool::customFamily).size(), 1u);
    EXPECT_STREQ (tool.getChordFamilyList (RollChordTool::customFamily)[0].name, "Wide");
    EXPECT_EQ (tool.getChordFamilyList (RollChordTool::customFamily)[0].intervals, (std::vector<int> { 0, 7, 16 }));

    // A copy: the added chord reaches the tool only through setCustomChords.
    auto chords = tool.getCustomChords();
    chords.push_back ({});
    chords.back().name = "Added";
    tool.setCustomChords (chords);
    ASSERT_TRUE (tool.saveCustomChords());

    RollChordTool other;
    other.loadCustomChords (file);
    ASSERT_EQ (other.getChordFamilyList (RollChordTool::customFamily).size(), 2u);
    EXPECT_STREQ (other.getChordFamilyList (RollChordTool::customFamily)[1].name, "Added");
    folder.deleteRecursively();
}
