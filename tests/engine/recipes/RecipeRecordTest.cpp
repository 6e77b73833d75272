/*
 * Checks how recordRecipe turns the difference between two synth patches into a recipe. Tests
 * build a patch, copy it, change the copy and pass both through record(), which wraps them as
 * plugin states. New or changed matrix rows go to the recipe's rows, an edited modulator used by
 * such a row goes to its carries, and other changed settings go to its params. The last test
 * closes the circle by applying a recording to the old patch and comparing the outcome with the
 * new one.
 */
#include <gtest/gtest.h>

#include "engine/recipes/ModMatrix.h"
#include "engine/recipes/RecipeApply.h"
#include "engine/recipes/RecipeRecord.h"
#include "support/SerumPatchBuilder.h"

#include <tuple>
#include <utility>

namespace reciperecordtest
{
using namespace velmora::engine::recipes;
using namespace testsupport::serumpatch;

/** The result of recording the change from one patch to another, into a recipe that had a name and old lists. */
struct Recorded
{
    bool ok = false;
    juce::String message;
    Recipe recipe;
};

// Starts from a recipe that is already filled, so a test can tell what a recording replaces
// (synth, rows, params and carries) from what it keeps (name and host parameters).
Recorded record (const CborValue& before, const CborValue& after)
{
    Recorded result;
    result.recipe.name = "Kept name";
    result.recipe.synth = "Vital";
    result.recipe.rows = { encodeCborToBlock (row (1, 0)) };
    result.recipe.params = { { "Old0", "kParamOld", encodeCborToBlock (integer (1)) } };
    result.recipe.carries = { { "LFO", 9, encodeCborToBlock (lfo (0.1)) } };
    result.recipe.hostParams = { { "id", "Bend", 0.5f, "24", true } };
    // The arguments are whole plugin states, not CBOR trees, so both patches are wrapped first.
    result.ok = recordRecipe (vst3State (before), vst3State (after), result.recipe, result.message);
    return result;
}

// Lets tests compare values with cborEqual instead of raw bytes. A block that can't be decoded
// fails the test here.
CborValue decoded (const juce::MemoryBlock& block)
{
    CborValue value;
    EXPECT_TRUE (decodeCborBlock (block, value));
    return value;
}

// Changes root in place through the pointer found inside it. The module and its plainParams must
// exist already; a new module is added with set() instead.
void setParam (CborValue& root, const juce::String& module, const juce::String& key, CborValue value)
{
    auto* params = cborMapFind (*cborMapFind (root, module), "plainParams");
    set (*params, key, std::move (value));
}

TEST (RecipeRecord, NothingChangedFailsAndLeavesTheRecipesListsEmpty)
{
    // Equal patches; a slot cleared during the recording; a key only the old patch had.
    auto withSlot = patch();
    set (withSlot, "ModSlot5", row (34, 0));
    auto cleared = withSlot;
    // Cleared means the slot is still there but its map has no source.
    set (cleared, "ModSlot5", map ({ { "destModuleID", integer (0) } }));
    auto withExtra = patch();
    set (withExtra, "Chorus0", map ({ { "plainParams", map ({ { "kParamMix", single (0.3) } }) } }));

    // What disappears is not recorded: a cleared slot, a missing slot and a missing module each
    // count as no change when nothing else differs.
    const std::pair<CborValue, CborValue> cases[] = { { patch(), patch() },
                                                      { withSlot, cleared },
                                                      { withExtra, patch() },
                                                      { withSlot, patch() } };

    for (const auto& [before, after] : cases)
    {
        const auto result = record (before, after);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.message, "nothing changed in the synth since the recording started");
        // The old lists are emptied although the call fails, so rows from an earlier recording
        // can't pass for the result of this one.
        EXPECT_TRUE (result.recipe.rows.empty());
        EXPECT_TRUE (result.recipe.params.empty());
        EXPECT_TRUE (result.recipe.carries.empty());
        EXPECT_EQ (result.recipe.name, "Kept name");
        EXPECT_EQ (result.recipe.hostParams.size(), 1u);
    }
}

TEST (RecipeRecord, ANewRowIsRecordedWithTheModulatorItUses)
{
    struct Case
    {
        const char* what;
        // Whether the LFO's rate changes during the recording as well; an LFO is carried only when
        // it was edited.
        bool editLfo1;
        int source, aux;
        size_t carries;
    };

    // Number 7 is LFO1, whether it is the row's source or its aux. In the third case the row uses
    // LFO1 but the LFO is as before, so the row is recorded alone.
    const Case cases[] = {
        { "row on an edited LFO1", true, 7, 0, 1 },
        { "row with an edited LFO1 as aux", true, 34, 7, 1 },
        { "row on an unchanged LFO1", false, 7, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto before = patch();
        auto after = before;
        set (after, "ModSlot5", row (c.source, c.aux));

        if (c.editLfo1)
            setParam (after, "LFO1", "kParamRate", single (0.9));

        const auto result = record (before, after);
        ASSERT_TRUE (result.ok) << c.what << ": " << result.message;
        EXPECT_EQ (result.recipe.synth, "Serum 2");
        EXPECT_EQ (result.recipe.name, "Kept name");
        ASSERT_EQ (result.recipe.rows.size(), 1u) << c.what;
        EXPECT_EQ (result.recipe.rows[0], encodeCborToBlock (row (c.source, c.aux))) << c.what;
        // The changed rate travels inside the carried LFO, so it must not be recorded a second
        // time as a setting.
        EXPECT_TRUE (result.recipe.params.empty()) << c.what;
        ASSERT_EQ (result.recipe.carries.size(), c.carries) << c.what;

        if (c.carries > 0)
        {
            EXPECT_EQ (result.recipe.carries[0].family, "LFO");
            EXPECT_EQ (result.recipe.carries[0].index, 1);
            // The carry holds the LFO's entire map from the new patch, not just the setting that
            // changed.
            EXPECT_EQ (result.recipe.carries[0].cbor, encodeCborToBlock (*find (after, "LFO1")));
        }
    }
}

TEST (RecipeRecord, ChangedSettingsAreRecordedOnePerParameterInTheAfterPatchsOrder)
{
    const auto before = patch();
    auto after = before;
    setParam (after, "LFO1", "kParamRate", single (0.9)); // an LFO no new row uses: its settings
    setParam (after, "LFO1", "kParamSync", boolean (false));
    setParam (after, "Filter0", "kParamCutoff", single (0.75)); // a turned knob
    setParam (after, "Filter0", "kParamDrive", real (0.2)); // a parameter new in plainParams
    set (after, "Chorus0", map ({ { "plainParams", map ({ { "kParamMix", integer (3) } }) } })); // a new module
    set (after, "Macro0", map ({ { "name", text ("macro") } })); // no plainParams: passed over
    set (after, "ModSlot9", map ({ { "destModuleID", integer (0) } })); // a slot without a source: passed over

    const auto result = record (before, after);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_TRUE (result.recipe.rows.empty());
    EXPECT_TRUE (result.recipe.carries.empty());

    // LFO1 was edited first but Filter0 comes first here: the order is that of the modules in the
    // new patch, not of the edits. Chorus0 was added to the end of the map, so it is last.
    const std::vector<std::tuple<juce::String, juce::String, CborValue>> expected {
        { "Filter0", "kParamCutoff", single (0.75) }, { "Filter0", "kParamDrive", real (0.2) },
        { "LFO1", "kParamRate", single (0.9) },       { "LFO1", "kParamSync", boolean (false) },
        { "Chorus0", "kParamMix", integer (3) },
    };
    ASSERT_EQ (result.recipe.params.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& [module, name, value] = expected[i];
        EXPECT_EQ (result.recipe.params[i].module, module) << i;
        EXPECT_EQ (result.recipe.params[i].param, name) << i;
        EXPECT_TRUE (cborEqual (decoded (result.recipe.params[i].cbor), value)) << i;
    }
}

TEST (RecipeRecord, EveryChangeIsKeptEvenBeyondWhatARecipeFileHolds)
{
    // The recording keeps all it finds; the save step checks the result against the file's limits.
    const auto before = patch();
    auto after = before;

    // 300 single values and the array below make 301 settings.
    for (int i = 0; i < 300; ++i)
        setParam (after, "Filter0", "kParamExtra" + juce::String (i), single (0.001 * i));

    setParam (after, "Oscillator0", "kParamTable", array ({ integer (1), integer (2) }));

    const auto result = record (before, after);
    ASSERT_TRUE (result.ok) << result.message;
    ASSERT_EQ (result.recipe.params.size(), 301u);
    // The table was set last but is recorded first, as Oscillator0 stands before Filter0 in the
    // patch. That moves the filter's settings up by one: kParamExtra299 is at index 300.
    EXPECT_EQ (result.recipe.params[0].module, "Oscillator0");
    EXPECT_TRUE (cborEqual (decoded (result.recipe.params[0].cbor), array ({ integer (1), integer (2) })));
    EXPECT_EQ (result.recipe.params[300].param, "kParamExtra299");
}

TEST (RecipeRecord, AChangedRowIsRecordedAndAnUnchangedOneIsNot)
{
    auto before = patch();
    // Slot 0 is the same in both patches. Slot 1 differs in one number, and its row is recorded
    // whole, as it stands in the new patch.
    set (before, "ModSlot0", row (34, 0));
    set (before, "ModSlot1", row (36, 0));
    auto after = before;
    set (after, "ModSlot1", row (36, 0, "Oscillator", 0, "kParamPan", 0.9));

    const auto result = record (before, after);
    ASSERT_TRUE (result.ok) << result.message;
    ASSERT_EQ (result.recipe.rows.size(), 1u);
    EXPECT_TRUE (cborEqual (decoded (result.recipe.rows[0]), row (36, 0, "Oscillator", 0, "kParamPan", 0.9)));
}

TEST (RecipeRecord, AStateThatCantBeReadLeavesTheRecipeAlone)
{
    const auto good = vst3State (patch());
    // Four bytes of magic, a little-endian length of 1 and one byte of content that isn't XML. The
    // size 9 is given because the text contains zero bytes.
    const juce::MemoryBlock bad ("VC2!\x01\x00\x00\x00x", 9);

    // Either state may be the unreadable one, so both positions are tried.
    for (const auto& [before, after] : { std::pair { bad, good }, std::pair { good, bad } })
    {
        Recipe recipe;
        recipe.rows = { encodeCborToBlock (row (1, 0)) };
        juce::String message;
        EXPECT_FALSE (recordRecipe (before, after, recipe, message));
        EXPECT_EQ (message, "the synth's state has no component part");
        // Unlike a recording that finds no change, a failed read leaves the old rows where they
        // were.
        EXPECT_EQ (recipe.rows.size(), 1u);
        EXPECT_TRUE (recipe.synth.isEmpty());
    }
}

TEST (RecipeRecord, ARecordingAppliedToTheOldPatchMakesTheNewOne)
{
    const auto before = patch();
    auto after = before;
    // The row sits in ModSlot0 because the whole patches are compared below: applying the recipe
    // has to put it into the same slot.
    set (after, "ModSlot0", row (7, 34));
    setParam (after, "LFO1", "kParamRate", single (0.9));
    setParam (after, "Filter0", "kParamCutoff", single (0.75));

    const auto recorded = record (before, after);
    ASSERT_TRUE (recorded.ok) << recorded.message;
    EXPECT_EQ (recorded.recipe.rows.size(), 1u);
    EXPECT_EQ (recorded.recipe.carries.size(), 1u);
    EXPECT_EQ (recorded.recipe.params.size(), 1u);

    juce::MemoryBlock applied;
    int added = 0, skipped = 0;
    juce::String message;
    ASSERT_TRUE (applyRecipeToSynthState (vst3State (before), recorded.recipe, applied, added, skipped, message));
    // One row, one carried LFO and one setting.
    EXPECT_EQ (added, 3);
    EXPECT_EQ (skipped, 0);
    EXPECT_TRUE (cborEqual (rootOf (applied), after));

    // In the new patch the setting is already there, but the modulator's own index is taken by the row that uses
    // it: the modulator goes to LFO0 and a copy of the row follows it there.
    juce::MemoryBlock again;
    ASSERT_TRUE (applyRecipeToSynthState (applied, recorded.recipe, again, added, skipped, message));
    // The counts belong to this call alone; added to the first call's they would be 5 and 1. The
    // two are the modulator and its row, and the skipped one is the filter's cutoff.
    EXPECT_EQ (added, 2);
    EXPECT_EQ (skipped, 1);
}
} // namespace reciperecordtest
