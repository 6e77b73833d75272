/*
 * Checks the wording and state of the note menu's items by building the menu from plain facts,
 * with no roll, painting or pointer involved. Each table row starts from default facts, changes
 * the few it is about, builds the menu and looks one item up by id. The shared test body then
 * compares label, enabled and ticked state, or expects the item to be missing. Two separate tests
 * cover what a lookup by id does not: the title of the Channel submenu and the order of the
 * top-level items.
 */
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::ui;

namespace
{
struct LabelCase
{
    // Becomes part of the test's name through the generator at the end of the table, so it must be
    // unique and made of letters, digits or underscores only.
    const char* name;
    // Called without a check, so a row that changes nothing passes none rather than an empty
    // function.
    std::function<void (NoteMenuFacts&)> facts;
    int id;
    // Read as UTF-8. When it is nullptr, the two flags below are not looked at.
    const char* label; ///< nullptr: the item is absent
    bool enabled;
    bool ticked;
};

class NoteMenuLabels : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P (NoteMenuLabels, ItemHasItsLabelAndState)
{
    const auto& c = GetParam();
    // Fresh defaults for each row, so no row depends on another or on the table's order.
    NoteMenuFacts facts;
    c.facts (facts);
    const auto menu = buildNoteMenu (facts);
    const auto* item = menu.findItem (c.id);

    // Absent and disabled are different results: "Tune" is missing for one note, while "Paste"
    // with an empty clipboard is present but disabled.
    if (c.label == nullptr)
    {
        EXPECT_EQ (item, nullptr);
        return;
    }

    // An assertion rather than an expectation, because the lines below dereference the item.
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->label, juce::String (juce::CharPointer_UTF8 (c.label)));
    EXPECT_EQ (item->enabled, c.enabled);
    EXPECT_EQ (item->ticked, c.ticked);
}

using namespace notemenu;
// The defaults stand for a single note at full opacity on the automatic channel, with an empty
// clipboard and no pitch points, as the rows using none show.
auto none = [] (NoteMenuFacts&) {};
// Sets the note count only. Solo counts its own targets, so its row for three notes sets
// soloTargets instead.
auto three = [] (NoteMenuFacts& f) { f.count = 3; };

// Many ids appear in two rows, one for each side of a choice. An opacity of 0.75 ticks "75%" and
// enables the reset, while full opacity ticks "100%" and disables it. Channel ids follow
// channelAuto in order, so channelAuto + 3 is the item "Channel 3".
INSTANTIATE_TEST_SUITE_P (
    Table, NoteMenuLabels,
    ::testing::Values (
        LabelCase { "deleteOne", none, deleteNotes, "Delete 1 note", true, false },
        LabelCase { "deleteThree", three, deleteNotes, "Delete 3 notes", true, false },
        LabelCase { "arpOne", none, arpeggiate, "Arpeggiate 1 note", true, false },
        LabelCase { "arpThree", three, arpeggiate, "Arpeggiate 3 notes", true, false },
        LabelCase { "ghostOne", none, ghost, "Ghost 1 note", true, false },
        LabelCase { "unghostThree",
                    [] (NoteMenuFacts& f)
                    {
                        // Two facts shape one label: the count gives "3 notes" and a ghost in the
                        // selection turns "Ghost" into "Unghost". The id is the same for both
                        // wordings.
                        f.count = 3;
                        f.anySelectedGhost = true;
                    },
                    ghost, "Unghost 3 notes", true, false },
        LabelCase { "soloNote", none, solo, "Solo Note", true, false },
        LabelCase { "unsoloThree",
                    [] (NoteMenuFacts& f)
                    {
                        // The number in the label comes from soloTargets, and "Unsolo" needs all
                        // the targets to be soloed already.
                        f.soloTargets = 3;
                        f.allTargetsSoloed = true;
                    },
                    solo, "Unsolo 3 notes", true, false },
        LabelCase { "designOne", none, changeDesign, "Change Design...", true, false },
        LabelCase { "designThree", three, changeDesign, "Change Design (3 notes)...", true, false },
        LabelCase { "setPitchAsksForThePitch", none, setPitch, "Set Pitch...", true, false },
        LabelCase { "tuneAbsentForOne", none, tuneJust, nullptr, false, false },
        LabelCase { "tuneThree", three, tuneJust, "Tune 3 notes (JI)", true, false },
        LabelCase { "duplicatesOne", [] (NoteMenuFacts& f) { f.duplicatesExist = true; }, removeDuplicates,
                    "Remove duplicate notes", true, false },
        LabelCase { "duplicatesThree",
                    [] (NoteMenuFacts& f)
                    {
                        // duplicatesExist makes the item appear, and the count picks its wording:
                        // one note gives "Remove duplicate notes", three give "Remove duplicates
                        // in selection".
                        f.count = 3;
                        f.duplicatesExist = true;
                    },
                    removeDuplicates, "Remove duplicates in selection", true, false },
        LabelCase { "noDuplicates", none, removeDuplicates, nullptr, false, false },
        LabelCase { "pasteEmpty", none, paste, "Paste  (Ctrl+V)", false, false },
        LabelCase { "pasteFull", [] (NoteMenuFacts& f) { f.clipboardHasNotes = true; }, paste, "Paste  (Ctrl+V)", true,
                    false },
        LabelCase { "pastePitchEmpty", none, pastePitch, "Paste Pitch", false, false },
        LabelCase { "duplicateAfter", none, duplicate, "Duplicate After", true, false },
        LabelCase { "duplicateRuler", [] (NoteMenuFacts& f) { f.timeSelectionActive = true; }, duplicateLinked,
                    "Duplicate to Ruler Selection  (Smart-Linked)", true, false },
        LabelCase { "simplify", none, simplify, "Simplify Pitch Points  (Ctrl+Q)", true, false },
        LabelCase { "adjustTiming", [] (NoteMenuFacts& f) { f.adjustTimingShortcut = "Ctrl+Shift+T"; }, adjustTiming,
                    "Adjust Timing...  (Ctrl+Shift+T)", true, false },
        LabelCase { "saveStamp", none, saveStamp, "Save as Stamp...", true, false },
        LabelCase { "polishNeedsPoints", none, polishTake, "Polish Take", false, false },
        LabelCase { "convertWithPoints", [] (NoteMenuFacts& f) { f.anyPitchPoints = true; }, convertToMidi,
                    "Convert to Standard MIDI", true, false },
        LabelCase { "alignKey", [] (NoteMenuFacts& f) { f.anyPitchPoints = true; }, alignNoteOn, "Align Note-On  (N)",
                    true, false },
        LabelCase { "newLfo", [] (NoteMenuFacts& f) { f.lfoSpanStart = 0; }, newLfo, "LFO...  (Ctrl+L)", true, false },
        LabelCase { "lfoUnderPointerHidesNew",
                    [] (NoteMenuFacts& f)
                    {
                        // A span start of 0 is enough to offer "LFO..." in the newLfo row. Here
                        // index 0, a valid index for the first LFO, takes that item away again, so
                        // the index wins when both are set.
                        f.lfoIndex = 0;
                        f.lfoSpanStart = 0;
                    },
                    newLfo, nullptr, false, false },
        LabelCase { "editLfo", [] (NoteMenuFacts& f) { f.lfoIndex = 0; }, editLfo, "Edit LFO...", true, false },
        LabelCase { "chop", none, chop, "Chop...  (Ctrl+K)", true, false },
        LabelCase { "ramp", none, ramp, "Ramp...", true, false },
        LabelCase { "bakeChop", [] (NoteMenuFacts& f) { f.hasChop = true; }, bakeChop, "Bake Chop", true, false },
        LabelCase { "opacity75", [] (NoteMenuFacts& f) { f.opacity = 0.75f; }, opacity75, "75%", true, true },
        LabelCase { "reset75", [] (NoteMenuFacts& f) { f.opacity = 0.75f; }, opacityReset, "Reset to Full", true,
                    false },
        LabelCase { "opacityFull", none, opacity100, "100%", true, true },
        LabelCase { "resetFull", none, opacityReset, "Reset to Full", false, false },
        LabelCase { "channelAuto", none, channelAuto, "Auto", true, true },
        LabelCase { "channel3", [] (NoteMenuFacts& f) { f.channel = 3; }, channelAuto + 3, "Channel 3", true, true },
        LabelCase { "channel3NotAuto", [] (NoteMenuFacts& f) { f.channel = 3; }, channelAuto, "Auto", true, false },
        LabelCase { "followNote", none, follow, "Follow Note", true, false },
        LabelCase { "stopFollowing", [] (NoteMenuFacts& f) { f.followsClickedNote = true; }, follow,
                    "Stop Following Note", true, false },
        LabelCase { "hold", [] (NoteMenuFacts& f) { f.holdName = "C4"; }, keyAddToPlaying,
                    "Add to playing notes  (hold C4)", true, false },
        LabelCase { "ratioSnap19",
                    [] (NoteMenuFacts& f)
                    {
                        // The ratio makes the item appear, and the divisions supply the number in
                        // its label: 19 gives "Snap to 19-EDO".
                        f.hasJustRatio = true;
                        f.pitchDivisions = 19;
                    },
                    removeRatioSnap, "Remove Ratio Tuning (Snap to 19-EDO)", true, false },
        LabelCase { "joinNeedsTwoPoints", [] (NoteMenuFacts& f) { f.selectedPointCount = 1; }, joinPoints, nullptr,
                    false, false },
        LabelCase { "join", [] (NoteMenuFacts& f) { f.selectedPointCount = 2; }, joinPoints, "Join Points  (J)", true,
                    false },
        LabelCase { "transform", [] (NoteMenuFacts& f) { f.freeTransformShortcut = true; }, transform,
                    "Transform (Stretch / Warp)...  (Ctrl+T)", true, false }),
    [] (const ::testing::TestParamInfo<LabelCase>& info) { return std::string (info.param.name); });

TEST (NoteMenu, ChannelTitleNamesAFixedChannel)
{
    // The title stays plain on the automatic channel and gains the number once one is fixed:
    // channel 3 gives "Channel  (3)", with two spaces.
    NoteMenuFacts facts;
    EXPECT_NE (buildNoteMenu (facts).findSubMenu ("Channel"), nullptr);
    EXPECT_EQ (buildNoteMenu (facts).findSubMenu ("Channel")->label, "Channel");
    // The menu is built anew from the facts in each call, so this change shows only in the build
    // that follows it.
    facts.channel = 3;
    EXPECT_EQ (buildNoteMenu (facts).findSubMenu ("Channel")->label, "Channel  (3)");
}

// Uses untouched default facts, so no LFO, chop or point item can come before the clipboard group.
// Only the first three labels and the last are fixed; items may be added between them without
// breaking this test.
TEST (NoteMenu, StartsWithTheClipboardItemsWhenNothingElseIsOffered)
{
    const auto labels = buildNoteMenu (NoteMenuFacts()).topLevelLabels();
    // Stops the test before the indexes below could run past the end of a shorter list.
    ASSERT_GE (labels.size(), 3);
    EXPECT_EQ (labels[0], "Copy  (Ctrl+C)");
    EXPECT_EQ (labels[1], "Cut  (Ctrl+X)");
    EXPECT_EQ (labels[2], "Paste  (Ctrl+V)");
    EXPECT_EQ (labels[labels.size() - 1], "Save as Chop Rhythm...");
}
} // namespace
