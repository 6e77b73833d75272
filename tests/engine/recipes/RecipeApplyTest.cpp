/*
 * Checks how a recipe is applied to a synth's VST3 state: carried modulators find a place first,
 * then rows go into free mod-matrix slots and settings into the modules' maps. Each test builds a
 * CBOR patch, changes a few keys and passes it on with a recipe, either through the local apply
 * helper, which wraps the patch and decodes the result, or straight to applyRecipeToSynthState
 * when the output block itself matters. An entry that doesn't fit is counted as skipped and the
 * call goes on, but a lack of room or an unreadable state fails the whole call and leaves the
 * output block as it was.
 */
#include <gtest/gtest.h>

#include "engine/recipes/ModMatrix.h"
#include "engine/recipes/RecipeApply.h"
#include "support/SerumPatchBuilder.h"

namespace recipeapplytest
{
using namespace velmora::engine::recipes;
using namespace testsupport::serumpatch;

// A recipe holds its rows, settings and modulators as encoded CBOR bytes, so the values built here
// are encoded before they go in.
juce::MemoryBlock block (const CborValue& value) { return encodeCborToBlock (value); }

RecipeParam param (const juce::String& module, const juce::String& name, const CborValue& value)
{
    return { module, name, block (value) };
}

// The index ties the modulator to the recipe's own rows: LFO index i is source number 6 + i, so a
// row with source 8 means the carry of index 2.
RecipeCarry carry (int index, const CborValue& modulator, const juce::String& family = "LFO")
{
    return { family, index, block (modulator) };
}

/** The result of one apply, with the patch it made. */
struct Applied
{
    bool ok = false;
    // Both start at -1, a count no call gives, so a call that never writes them can't pass for one
    // that counted zero.
    int added = -1, skipped = -1;
    juce::String message;
    juce::MemoryBlock state;
    CborValue root;
};

// Wraps the patch in a VST3 state, applies the recipe and keeps all the outputs together, so a
// test can look at the counts, the message and the decoded patch.
Applied apply (const CborValue& patch, const Recipe& recipe)
{
    Applied result;
    result.ok =
        applyRecipeToSynthState (vst3State (patch), recipe, result.state, result.added, result.skipped, result.message);

    // A failed call leaves the state empty here, so there would be nothing to decode.
    if (result.ok)
        result.root = rootOf (result.state);

    return result;
}

/** The used slots of a patch with the row's [source, aux] of each, in slot order. */
std::vector<std::array<int, 3>> usedSlots (const CborValue& root)
{
    // A slot counts as used when its key exists and its row has a source. The key alone isn't
    // enough, because a patch can keep a map without a source in a free slot.
    std::vector<std::array<int, 3>> slots;

    for (int slot = 0; slot < modSlotCount; ++slot)
        if (const auto* value = find (root, "ModSlot" + juce::String (slot));
            value != nullptr && slotHasSource (*value))
            slots.push_back ({ slot, rowSource (*value), rowAuxSource (*value) });

    return slots;
}

// Fills the given slots with rows that differ in source and aux alone: they all modulate the
// cutoff of filter 0.
CborValue patchWithSlots (std::initializer_list<std::array<int, 3>> slots, int lfoCount = 10)
{
    auto root = patch (lfoCount);

    for (const auto& [slot, source, aux] : slots)
        set (root, "ModSlot" + juce::String (slot), row (source, aux, "Filter", 0, "kParamCutoff"));

    return root;
}

TEST (RecipeApply, RowsGoIntoTheLowestFreeSlotsAndDuplicatesAreSkipped)
{
    // Slots 0, 1 and 3 hold rows; slot 5's map has no source, so it is free and keeps its key.
    auto root = patchWithSlots ({ { 0, 34, 0 }, { 1, 36, 0 }, { 3, 6, 0 } });
    // This map has a key in the patch but no source, so slot 2 is the lowest free slot and slot 4
    // the next. The recipe's first row goes to 2, its second equals the row in slot 0 and is
    // skipped, and its third goes to 4.
    set (root, "ModSlot2", map ({ { "destModuleID", integer (4) } }));

    Recipe recipe;
    recipe.rows = { block (row (20, 0)), block (row (34, 0, "Filter", 0, "kParamCutoff")), block (row (21, 3)) };

    const auto result = apply (root, recipe);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.added, 2);
    EXPECT_EQ (result.skipped, 1);

    const std::vector<std::array<int, 3>> expected { { 0, 34, 0 },
                                                     { 1, 36, 0 },
                                                     { 2, 20, 0 },
                                                     { 3, 6, 0 },
                                                     { 4, 21, 3 } };
    EXPECT_EQ (usedSlots (result.root), expected);
    EXPECT_TRUE (cborEqual (*find (result.root, "ModSlot2"), row (20, 0)));
    // The children list holds keys and values in turn, so the distance from its start is the
    // value's position. An equal distance means the row replaced the old map in place instead of
    // being appended under a second key.
    EXPECT_EQ (find (result.root, "ModSlot2") - result.root.children.data(),
               find (root, "ModSlot2") - root.children.data());

    // The same recipe again finds everything in place: the state is still built, nothing is added.
    int added = -1, skipped = -1;
    juce::MemoryBlock again;
    juce::String message;
    ASSERT_TRUE (applyRecipeToSynthState (result.state, recipe, again, added, skipped, message));
    EXPECT_EQ (added, 0);
    // The two rows added the first time are now duplicates as well, next to the one that was a
    // duplicate from the start.
    EXPECT_EQ (skipped, 3);
    EXPECT_FALSE (again.isEmpty());
    EXPECT_TRUE (cborEqual (rootOf (again), result.root));
}

TEST (RecipeApply, AFullMatrixFailsTheWholeCall)
{
    auto root = patch();

    // Fills 63 of the 64 slots. The aux number is the slot number, so no two rows are alike, and
    // the sources stay within 20 to 29, so the recipe rows from 30 and 31 can't be skipped as
    // duplicates.
    for (int slot = 0; slot < modSlotCount; ++slot)
        if (slot != 40)
            set (root, "ModSlot" + juce::String (slot), row (20 + slot % 10, slot, "Filter", 0, "kParamCutoff"));

    Recipe one;
    one.rows = { block (row (30, 0)) };
    const auto fits = apply (root, one);
    ASSERT_TRUE (fits.ok);
    EXPECT_EQ (fits.added, 1);
    EXPECT_TRUE (cborEqual (*find (fits.root, "ModSlot40"), row (30, 0)));

    Recipe two = one;
    two.rows.push_back (block (row (31, 0)));
    // This setting would fit by itself. It is here to show that one row too many holds back the
    // rest of the recipe too.
    two.params = { param ("Filter0", "kParamCutoff", single (0.9)) };

    // Known bytes in the output show that a failed call doesn't clear or partly write it.
    juce::MemoryBlock untouched ("kept", 4);
    int added = 0, skipped = 0;
    juce::String message;
    EXPECT_FALSE (applyRecipeToSynthState (vst3State (root), two, untouched, added, skipped, message));
    EXPECT_EQ (message, "this patch's mod matrix is full (64 slots) - nothing changed");
    EXPECT_EQ (untouched, juce::MemoryBlock ("kept", 4));
}

// A carry keeps its own index if no row uses that source number, and otherwise takes the lowest
// free one. The recipe's rows then have their source and aux renumbered to match.
TEST (RecipeApply, CarriedModulatorsTakeAFreeIndexAndTheRowsFollowThem)
{
    struct Case
    {
        const char* what;
        std::vector<std::array<int, 3>> slots; // rows already in the patch
        // With 3 LFOs, the chained case places its second carry at index 2, the last one there is.
        int lfoCount;
        std::vector<int> carryIndexes;
        std::vector<std::array<int, 2>> recipeRows; // [source, aux]
        std::vector<int> expectedLfoTargets; // where each carry's map went
        // The [source, aux] of the recipe's rows after all placements, in the order of recipeRows.
        std::vector<std::array<int, 2>> expectedRows;
    };

    // In the chained case source 6 is in use, so carry 0 goes to index 1 and the row moves from 6
    // to 7. Carry 1 then finds index 1 taken by the first carry and goes to 2, which moves the row
    // from 7 to 8.
    const Case cases[] = {
        { "own index free", {}, 10, { 2 }, { { 8, 0 } }, { 2 }, { { 8, 0 } } },
        { "source 7 used: index 1 goes to 0", { { 0, 7, 0 } }, 10, { 1 }, { { 7, 0 } }, { 0 }, { { 6, 0 } } },
        // Each placement of index 0 moves the row on in turn: 0 to 0 leaves source 6, 0 to 1 makes it 7.
        { "two carries of index 0", {}, 10, { 0, 0 }, { { 6, 0 } }, { 0, 1 }, { { 7, 0 } } },
        { "aux follows", { { 0, 6, 0 } }, 10, { 0 }, { { 34, 6 } }, { 1 }, { { 34, 7 } } },
        { "placements chain: 6 to 7 to 8", { { 0, 6, 0 } }, 3, { 0, 1 }, { { 6, 0 } }, { 1, 2 }, { { 8, 0 } } },
    };

    for (const auto& c : cases)
    {
        auto root = patch (c.lfoCount);

        for (const auto& [slot, source, aux] : c.slots)
            set (root, "ModSlot" + juce::String (slot), row (source, aux, "Filter", 0, "kParamCutoff"));

        Recipe recipe;

        // Each carry gets its own value, 0.77 then 0.78, so the maps found later tell which carry
        // landed where, even when two share an index.
        for (size_t i = 0; i < c.carryIndexes.size(); ++i)
            recipe.carries.push_back (carry (c.carryIndexes[i], lfo (0.77 + 0.01 * (double) i)));

        for (const auto& [source, aux] : c.recipeRows)
            recipe.rows.push_back (block (row (source, aux)));

        const auto result = apply (root, recipe);
        ASSERT_TRUE (result.ok) << c.what << ": " << result.message;
        // A placed modulator counts as one added entry, just as a row does.
        EXPECT_EQ (result.added, (int) (c.carryIndexes.size() + c.recipeRows.size())) << c.what;
        EXPECT_EQ (result.skipped, 0) << c.what;

        for (size_t i = 0; i < c.expectedLfoTargets.size(); ++i)
            EXPECT_TRUE (cborEqual (*find (result.root, "LFO" + juce::String (c.expectedLfoTargets[i])),
                                    lfo (0.77 + 0.01 * (double) i)))
                << c.what << " carry " << i;

        const auto slots = usedSlots (result.root);
        ASSERT_EQ (slots.size(), c.slots.size() + c.expectedRows.size()) << c.what;

        for (size_t i = 0; i < c.expectedRows.size(); ++i)
        {
            // The patch's own rows fill the slots from 0 without a gap, so the recipe's rows come
            // right after them in slot order. A new case must keep to this for the index to be
            // right.
            const auto& added = slots[c.slots.size() + i];
            EXPECT_EQ (added[1], c.expectedRows[i][0]) << c.what;
            EXPECT_EQ (added[2], c.expectedRows[i][1]) << c.what;
        }
    }
}

TEST (RecipeApply, ARowOnTheCarriedModulatorItselfFollowsItToItsNewPlace)
{
    // LFO0's source number is in use, so the carry of LFO0 goes to LFO1, and the row modulating LFO0's rate
    // (source Expr X) now modulates LFO1's.
    const auto root = patchWithSlots ({ { 0, 6, 0 } });
    Recipe recipe;
    recipe.carries = { carry (0, lfo (0.5)) };
    // The second row modulates LFO3, which the recipe doesn't carry, so its destination must stay
    // at 3 while the first one's changes from 0 to 1.
    recipe.rows = { block (row (34, 0, "LFO", 0, "kParamRate")), block (row (34, 0, "LFO", 3, "kParamRate")) };

    const auto result = apply (root, recipe);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.added, 3);
    EXPECT_TRUE (cborEqual (*find (result.root, "ModSlot1"), row (34, 0, "LFO", 1, "kParamRate")));
    EXPECT_TRUE (cborEqual (*find (result.root, "ModSlot2"), row (34, 0, "LFO", 3, "kParamRate")));
}

TEST (RecipeApply, EveryModulatorInUseFailsBeforeAnyRowIsAdded)
{
    auto root = patch();

    // Sources 6 to 15 are the ten LFOs, so no index is left for the carry. Slots 10 and up stay
    // free, so the failure can't come from a full matrix.
    for (int i = 0; i < 10; ++i)
        set (root, "ModSlot" + juce::String (i), row (6 + i, 0, "Filter", 0, "kParamCutoff"));

    Recipe recipe;
    recipe.carries = { carry (3, lfo (0.5)) };
    recipe.rows = { block (row (9, 0)) };

    const auto result = apply (root, recipe);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.message, "every LFO in this patch is in use - nothing changed");
    EXPECT_TRUE (result.state.isEmpty());
}

TEST (RecipeApply, EntriesThatDontFitThePatchAreCountedSkipped)
{
    auto root = patch();
    // Two modules are damaged on purpose, so that settings can fail on the module's shape as well
    // as on their own value.
    set (root, "Env0", map ({ { "plainParams", array ({ integer (1) }) } }));
    set (root, "Macro0", map ({ { "name", text ("macro") } }));

    Recipe recipe;
    // One carry fails by its family, one because it isn't a map, and one because its single byte
    // opens a map that never continues.
    recipe.carries = { carry (0, lfo (0.5), "Env"),
                       carry (1, array ({ integer (1) })),
                       { "LFO", 2, juce::MemoryBlock ("\xa1", 1) } };
    // The rows fail in turn by a source number that is too high, a module type that isn't text, a
    // missing parameter name and an empty block.
    recipe.rows = { block (row (5000, 0)),
                    block (map ({ { "source", array ({ integer (3), integer (0) }) },
                                  { "destModuleTypeString", integer (1) },
                                  { "destModuleParamName", text ("kParamPan") } })),
                    block (map ({ { "source", array ({ integer (3), integer (0) }) },
                                  { "destModuleTypeString", text ("Oscillator") } })),
                    juce::MemoryBlock() };
    recipe.params = {
        param ("Missing0", "kParamPan", single (0.3)), // no such module
        param ("Macro0", "kParamPan", single (0.3)), // no "plainParams"
        param ("Env0", "kParamPan", single (0.3)), // "plainParams" is not a map
        param ("Oscillator0", "kParamPan", array ({ integer (1) })), // an array is never a setting
        param ("Filter0", "kParamType", single (2.0)), // a float never replaces an integer
        param ("Filter0", "kParamCutoff", integer (1)), // nor an integer a float
        param ("Filter0", "kParamOn", integer (1)), // nor an integer a boolean
        param ("Filter0", "kParamCutoff", single (0.5)), // already so
        { "Filter0", "kParamCutoff", juce::MemoryBlock ("\x01\x02", 2) }, // bytes left over
    };

    const auto result = apply (root, recipe);
    // A recipe of which nothing fits is still a success. The caller learns of it from the counts.
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.added, 0);
    // Three carries, four rows and nine settings: each entry is counted once, whatever the reason
    // it was skipped.
    EXPECT_EQ (result.skipped, 3 + 4 + 9);
    EXPECT_FALSE (result.state.isEmpty());
    EXPECT_TRUE (cborEqual (result.root, root));
}

TEST (RecipeApply, SettingsReplaceValuesOfTheirClassAndNewOnesAreAppended)
{
    const auto root = patch();
    Recipe recipe;
    recipe.params = {
        param ("Filter0", "kParamCutoff", real (0.25)), // a double replaces a single
        param ("Filter0", "kParamType", integer (3)), // an integer replaces an integer
        param ("Filter0", "kParamOn", boolean (false)), // a boolean replaces a boolean
        param ("Oscillator0", "kParamWarp", text ("Sync")), // new in plainParams
    };

    const auto result = apply (root, recipe);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.added, 4);
    EXPECT_EQ (result.skipped, 0);

    const auto& filter = *find (*find (result.root, "Filter0"), "plainParams");
    EXPECT_TRUE (cborEqual (
        filter,
        map ({ { "kParamCutoff", real (0.25) }, { "kParamType", integer (3) }, { "kParamOn", boolean (false) } })));
    const auto& osc = *find (*find (result.root, "Oscillator0"), "plainParams");
    // Three pairs make six children. The module had two settings before, at 0 to 3, so the new key
    // and its value come last, at 4 and 5.
    ASSERT_EQ (osc.children.size(), 6u);
    EXPECT_TRUE (cborEqual (osc.children[4], text ("kParamWarp")));
    EXPECT_TRUE (cborEqual (osc.children[5], text ("Sync")));
}

TEST (RecipeApply, AStateRecipesCantReadFailsWithItsMessage)
{
    Recipe recipe;
    recipe.rows = { block (row (34, 0)) };

    // These bytes aren't a VST3 state, so the call must fail although the recipe's row is a good
    // one.
    const juce::MemoryBlock notVst3 ("XferJson", 8);
    juce::MemoryBlock newState ("kept", 4);
    int added = 0, skipped = 0;
    juce::String message;
    EXPECT_FALSE (applyRecipeToSynthState (notVst3, recipe, newState, added, skipped, message));
    EXPECT_EQ (message, "this synth's state isn't the VST3 kind recipes read (load the VST3 version)");
    EXPECT_EQ (newState, juce::MemoryBlock ("kept", 4));
}

TEST (RecipeApply, TheRestOfTheStateIsCarriedAlong)
{
    const auto before = vst3State (patch());
    Recipe recipe;
    recipe.rows = { block (row (34, 0)) };

    juce::MemoryBlock after;
    int added = 0, skipped = 0;
    juce::String message;
    ASSERT_TRUE (applyRecipeToSynthState (before, recipe, after, added, skipped, message));

    Vst3SynthState a, b;
    SerumState sa, sb;
    ASSERT_TRUE (readVst3ComponentState (before, a, sa, message));
    ASSERT_TRUE (readVst3ComponentState (after, b, sb, message));
    // The patch sits inside the IComponent element and is bound to differ, so the XML is compared
    // up to the opening tag and from the closing tag on.
    EXPECT_EQ (a.xml.upToFirstOccurrenceOf ("<IComponent>", true, false),
               b.xml.upToFirstOccurrenceOf ("<IComponent>", true, false));
    EXPECT_EQ (a.xml.fromFirstOccurrenceOf ("</IComponent>", true, false),
               b.xml.fromFirstOccurrenceOf ("</IComponent>", true, false));
    EXPECT_EQ (sa.extraWord, sb.extraWord);
    EXPECT_EQ (sa.json.getSize(), sb.json.getSize());

    // Building the expected patch from the old one checks all the other keys too: the sole
    // difference allowed is the row in slot 0.
    auto expected = sa.root;
    set (expected, "ModSlot0", row (34, 0));
    EXPECT_TRUE (cborEqual (sb.root, expected));
}
} // namespace recipeapplytest
