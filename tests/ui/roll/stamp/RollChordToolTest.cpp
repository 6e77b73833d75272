/*
 * Checks the chord tool on its own, with no component around it: looking up a chord list by family
 * number, reading the chosen type, keeping custom chords in a JSON file, and changing the choice
 * by chips, compact bar steps and the wheel. Some tests write the family, type and inversion
 * fields directly, which lets them hold values outside the current list; the tool has to cope with
 * those when it reads them. The three ways of changing the choice differ on purpose in what they
 * clamp, what they wrap and whether they raise chordSettingsChanged. Expected names and indices
 * follow the order of the built-in tables, so reordering a table breaks them.
 */
#include "ui/roll/stamp/RollChordTool.h"

#include <gtest/gtest.h>

#include <string>

using namespace velmora::ui;

TEST (RollChordTool, FamilyNumbersOutsideTheTableGiveTheSingleNote)
{
    RollChordTool tool;
    // The expected values are addresses, so a lookup that returned a copy of the right list would
    // fail too. Numbers on both sides of the table (-1, 7, 1000) lead to entry 0.
    const std::pair<int, const std::vector<ChordType>*> cases[] = {
        { -1, &builtInChordFamilies[0] }, { 0, &builtInChordFamilies[0] }, { 1, &builtInChordFamilies[1] },
        { 5, &builtInChordFamilies[5] },  { 7, &builtInChordFamilies[0] }, { 1000, &builtInChordFamilies[0] },
    };

    for (const auto& [family, list] : cases)
        EXPECT_EQ (&tool.getChordFamilyList (family), list) << family;

    // The custom family is a valid number even with no chords: it gives its own empty list, not
    // the single-note list used for unknown numbers.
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

    // Triads end at index 5, so { 2, 8 } reads entry 5, "Sus4". Family 7 first falls back to the
    // one-entry list, where index 4 is clamped to 0. An empty custom list has no entry to clamp to
    // and reads as "Single", while two custom chords turn 9 into 1 and -1 into 0.
    const Case cases[] = {
        { 2, 0, false, "Major" },  { 3, 8, false, "Min6" },    { 2, 8, false, "Sus4" }, // clamped to the last
        { 2, -1, false, "Major" }, { 5, 3, false, "So What" }, { 7, 4, false, "Single" }, { 6, -1, false, "Single" },
        { 6, 0, false, "Single" }, { 6, 1, true, "Second" },   { 6, 9, true, "Second" },  { 6, -1, true, "First" },
    };

    for (const auto& c : cases)
    {
        RollChordTool tool;
        tool.setCustomChords (c.withCustom ? mine : std::vector<CustomChord>());
        // Written straight into the fields, past the choosing methods, so the clamping seen below
        // is done by the read.
        tool.chordFamilyIndex = c.family;
        tool.chordTypeIndex = c.index;
        EXPECT_EQ (std::string (tool.getSelectedChordType().name), c.expected) << c.family << " " << c.index;
    }

    // The defaults matter to later tests, which start from "Major" without choosing it.
    RollChordTool fresh;
    EXPECT_EQ (std::string (fresh.getSelectedChordType().name), "Major");
    EXPECT_EQ (fresh.chordInversion, 0);
}

TEST (RollChordTool, CustomChordsComeFromTheirFileAndGoBackToIt)
{
    // Used only for a unique path, at which a folder is then created. The object's own clean-up
    // does not remove a folder with files in it, hence the recursive delete at the end.
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("custom_chords.json");
    // The entry gives a name and intervals and nothing else, so reading has to accept a chord
    // without its other settings.
    ASSERT_TRUE (file.replaceWithText (R"([{"name": "Wide", "intervals": [0, 7, 16]}])"));

    RollChordTool tool;
    tool.loadCustomChords (file);
    ASSERT_EQ (tool.getChordFamilyList (RollChordTool::customFamily).size(), 1u);
    EXPECT_STREQ (tool.getChordFamilyList (RollChordTool::customFamily)[0].name, "Wide");
    EXPECT_EQ (tool.getChordFamilyList (RollChordTool::customFamily)[0].intervals, (std::vector<int> { 0, 7, 16 }));

    // This is a copy: adding to it does not touch the tool until setCustomChords hands it back.
    auto chords = tool.getCustomChords();
    chords.push_back ({});
    chords.back().name = "Added";
    tool.setCustomChords (chords);
    // No path is passed, so the target is the file given to loadCustomChords earlier.
    ASSERT_TRUE (tool.saveCustomChords());

    // A second tool shows that the added chord came from the disk and not from the first tool's
    // memory.
    RollChordTool other;
    other.loadCustomChords (file);
    ASSERT_EQ (other.getChordFamilyList (RollChordTool::customFamily).size(), 2u);
    EXPECT_STREQ (other.getChordFamilyList (RollChordTool::customFamily)[1].name, "Added");
    folder.deleteRecursively();
}

namespace rollchordtooltest
{
/** A tool with n custom chords of two notes each. */
RollChordTool toolWithCustomChords (int n)
{
    RollChordTool tool;
    std::vector<CustomChord> chords ((size_t) n);

    for (auto& c : chords)
        c.intervals = { 0, 7 };

    tool.setCustomChords (chords);
    return tool;
}

// Makes a string of the name, so that EXPECT_EQ compares the text; on two char pointers it would
// compare addresses.
std::string chosenName (const RollChordTool& tool) { return tool.getSelectedChordType().name; }
} // namespace rollchordtooltest

TEST (RollChordTool, FamilyNamesAndTheChosenTypesIntervalsAndName)
{
    const std::pair<int, const char*> names[] = { { -1, "Single" }, { 0, "Single" }, { 1, "Intervals" },
                                                  { 2, "Triads" },  { 3, "7ths" },   { 4, "Extended" },
                                                  { 5, "Special" }, { 6, "Custom" }, { 7, "Single" } };

    for (const auto& [index, name] : names)
        EXPECT_STREQ (getChordFamilyName (index), name) << index;

    RollChordTool tool;
    tool.chordFamilyIndex = 3;
    tool.chordTypeIndex = 1;
    // Semitones above the root, root included.
    EXPECT_EQ (tool.getSelectedChordIntervals(), (std::vector<int> { 0, 4, 7, 11 }));
    EXPECT_EQ (tool.getSelectedChordName(), "Maj7");
}

TEST (RollChordTool, ChipsClampTheChordAndTheInversion)
{
    using namespace rollchordtooltest;
    RollChordTool tool;

    // Min6 (index 8 of 7ths), then Triads: the last triad
    tool.chooseChordFamily (3);
    tool.chooseChordType (8);
    EXPECT_EQ (chosenName (tool), "Min6");
    // Four notes allow inversions 0 to 3, so this is the highest one, and the move to a triad has
    // to lower it.
    tool.chooseChordInversion (3);
    tool.chooseChordFamily (2);
    EXPECT_EQ (tool.chordTypeIndex, 5);
    EXPECT_EQ (chosenName (tool), "Sus4");
    EXPECT_EQ (tool.chordInversion, 2); // three notes: the second inversion at most
    EXPECT_TRUE (tool.chordSettingsChanged);

    // The empty Custom family leaves -1, read as the single note; the inversion comes back to 0
    tool.chooseChordFamily (RollChordTool::customFamily);
    EXPECT_EQ (tool.chordTypeIndex, -1);
    EXPECT_EQ (chosenName (tool), "Single");
    EXPECT_EQ (tool.chordInversion, 0);

    // A negative index becomes 0 in a family that has chords
    tool.chooseChordFamily (4);
    EXPECT_EQ (tool.chordTypeIndex, 0);

    // The chip calls above have already raised the flag, so it must be cleared to show that the
    // toggle raises it by itself.
    tool.chordSettingsChanged = false;
    tool.toggleChordBassBelow();
    EXPECT_FALSE (tool.chordBassBelow);
    EXPECT_TRUE (tool.chordSettingsChanged);
}

TEST (RollChordTool, CompactBarStepsWrapAndSkipAnEmptyCustomFamily)
{
    using namespace rollchordtooltest;
    // The step method takes a plain int, hence the casts.
    const int family = (int) RollChordTool::Step::family;
    const int chord = (int) RollChordTool::Step::chord;
    const int inversion = (int) RollChordTool::Step::inversion;

    // Families: Special goes on to Single while Custom is empty, to Custom while it is not
    for (const int customCount : { 0, 3 })
    {
        auto tool = toolWithCustomChords (customCount);
        tool.chordFamilyIndex = 5;
        tool.chordTypeIndex = 3;
        tool.stepChordToolSelection (family, 1);
        EXPECT_EQ (tool.chordFamilyIndex, customCount == 0 ? 0 : 6) << customCount;
        EXPECT_EQ (tool.chordTypeIndex, customCount == 0 ? 0 : 2) << customCount; // clamped into the new list
        // From Single, one step back would land on the empty Custom family and goes on to Special;
        // with three custom chords it is a plain step from 6 to 5.
        tool.stepChordToolSelection (family, -1);
        EXPECT_EQ (tool.chordFamilyIndex, 5) << customCount;
        EXPECT_TRUE (tool.chordSettingsChanged);
    }

    // Chords wrap at both ends
    RollChordTool tool;
    tool.stepChordToolSelection (chord, -1);
    EXPECT_EQ (chosenName (tool), "Sus4");
    tool.stepChordToolSelection (chord, 1);
    EXPECT_EQ (chosenName (tool), "Major");

    // Maj11 (six notes): the root position and three inversions, round again
    tool.chordFamilyIndex = 4;
    tool.chordTypeIndex = 6;
    ASSERT_EQ (chosenName (tool), "Maj11");
    // The first four values are for steps up, the last for one step down from 0. The cycle has
    // four positions although six notes have five inversions; the wheel does reach the fifth.
    const int expected[] = { 1, 2, 3, 0, 3 };

    for (size_t i = 0; i < 4; ++i)
    {
        tool.stepChordToolSelection (inversion, 1);
        EXPECT_EQ (tool.chordInversion, expected[i]) << i;
    }

    tool.stepChordToolSelection (inversion, -1);
    EXPECT_EQ (tool.chordInversion, expected[4]);

    // Single: only the root position
    tool.chordFamilyIndex = 0;
    // The type index is still 6 and the inversion 3 here. Single has one note, so its cycle has
    // one position and the step lands on 0.
    tool.stepChordToolSelection (inversion, 1);
    EXPECT_EQ (tool.chordInversion, 0);
}

TEST (RollChordTool, WheelStepsTheChordFamilyAndInversion)
{
    using namespace rollchordtooltest;
    using Step = RollChordTool::Step;
    using Result = RollChordTool::WheelResult;

    // Down on the first chord selects the last; the wheel leaves chordSettingsChanged alone
    RollChordTool tool;
    // The arguments are the delta, the smooth flag, the momentum flag and what to step. Without
    // the smooth flag this delta steps at once.
    EXPECT_EQ (tool.stepChordSelectionByWheel (-1.0f, false, false, Step::chord), Result::stepped);
    EXPECT_EQ (chosenName (tool), "Sus4");
    EXPECT_FALSE (tool.chordSettingsChanged);

    // Ctrl: from Special onto the empty Custom family (the chord index stays, the tool reads Single), then Single
    tool.chordFamilyIndex = 5;
    tool.chordTypeIndex = 3;
    tool.stepChordSelectionByWheel (1.0f, false, false, Step::family);
    EXPECT_EQ (tool.chordFamilyIndex, 6);
    EXPECT_EQ (tool.chordTypeIndex, 3);
    EXPECT_EQ (chosenName (tool), "Single");
    tool.stepChordSelectionByWheel (1.0f, false, false, Step::family);
    EXPECT_EQ (tool.chordFamilyIndex, 0);
    EXPECT_EQ (tool.chordTypeIndex, 0);

    // With custom chords the Custom family takes the clamped index
    auto full = toolWithCustomChords (2);
    full.chordFamilyIndex = 5;
    full.chordTypeIndex = 3;
    // Index 3 does not exist among two chords, so it becomes 1.
    full.stepChordSelectionByWheel (1.0f, false, false, Step::family);
    EXPECT_EQ (full.chordFamilyIndex, 6);
    EXPECT_EQ (full.chordTypeIndex, 1);
    // No modifier in an empty list changes nothing
    tool.chordFamilyIndex = 6;
    tool.chordTypeIndex = -1;
    tool.stepChordSelectionByWheel (1.0f, false, false, Step::chord);
    EXPECT_EQ (tool.chordTypeIndex, -1);

    // Shift: Maj11 goes up to its fifth inversion and stops; down from 0 stays at 0
    tool.chordFamilyIndex = 4;
    tool.chordTypeIndex = 6;
    tool.chordInversion = 0;
    // Unlike the compact bar, the wheel does not wrap the inversion: it stops at both ends, so
    // eight steps up from 0 end at 5.
    tool.stepChordSelectionByWheel (-1.0f, false, false, Step::inversion);
    EXPECT_EQ (tool.chordInversion, 0);

    for (int i = 0; i < 8; ++i)
        tool.stepChordSelectionByWheel (1.0f, false, false, Step::inversion);

    EXPECT_EQ (tool.chordInversion, 5);
}

TEST (RollChordTool, SmoothWheelStepsOncePerAccumulatedStepAndMomentumIsIgnored)
{
    using namespace rollchordtooltest;
    using Step = RollChordTool::Step;
    using Result = RollChordTool::WheelResult;
    RollChordTool tool;

    // The momentum flag wins even over a full delta that is not smooth.
    EXPECT_EQ (tool.stepChordSelectionByWheel (1.0f, false, true, Step::chord), Result::ignored);
    EXPECT_EQ (tool.chordTypeIndex, 0);

    // Two deltas add up to 0.12 and are not enough; the third makes 0.18 and steps.
    EXPECT_EQ (tool.stepChordSelectionByWheel (0.06f, true, false, Step::chord), Result::accumulating);
    EXPECT_EQ (tool.stepChordSelectionByWheel (0.06f, true, false, Step::chord), Result::accumulating);
    EXPECT_EQ (tool.stepChordSelectionByWheel (0.06f, true, false, Step::chord), Result::stepped);
    EXPECT_EQ (tool.chordTypeIndex, 1);

    // A change of direction starts the count afresh
    tool.stepChordSelectionByWheel (0.1f, true, false, Step::chord);
    // The 0.1 gathered upwards is dropped. Were it kept, the two deltas down would leave only -0.1
    // and the second could not step.
    EXPECT_EQ (tool.stepChordSelectionByWheel (-0.1f, true, false, Step::chord), Result::accumulating);
    EXPECT_EQ (tool.stepChordSelectionByWheel (-0.1f, true, false, Step::chord), Result::stepped);
    EXPECT_EQ (tool.chordTypeIndex, 0);

    // Twenty small deltas of 0.04 make five steps (one per four)
    for (int i = 0; i < 20; ++i)
        tool.stepChordSelectionByWheel (0.04f, true, false, Step::chord);

    // Index 5 is the last triad, so one step too many would show as 0 and one too few as 4.
    EXPECT_EQ (tool.chordTypeIndex, 5);
}
