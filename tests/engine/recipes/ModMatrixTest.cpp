// How recipes see a synth patch's mod matrix: slot keys, used slots, the source numbers of a row, which rows a
// recipe can carry, the modulator keys and families, where a carried modulator may go, and the value classes.

#include "engine/recipes/ModMatrix.h"
#include "support/CborBuilders.h"

#include <gtest/gtest.h>

namespace modmatrixtest
{
using namespace velmora::engine::recipes;
using namespace testsupport::cboritems;

/** A row that modulates an oscillator's level from the given source pair. */
CborValue rowFrom (CborValue source)
{
    // Only the source varies and may be of any kind, even a malformed one; the other entries stay
    // valid, so a test's result depends on the source alone.
    return mapOf ({ text ("source"), std::move (source), text ("destModuleTypeString"), text ("Oscillator"),
                    text ("destModuleID"), integer (0), text ("destModuleParamName"), text ("kParamVolume"),
                    text ("plainParams"), mapOf ({ text ("kParamAmount"), real (0.5) }) });
}

TEST (ModMatrix, SlotKeysAreModSlotAndADecimalBelowSixtyFour)
{
    struct Case
    {
        CborValue key;
        int slot; // -1: not a slot key
    };

    // The number's value decides, not its digit count alone: "ModSlot007" is slot 7, while
    // "ModSlot064" is 64 and out of range. The key must also be a text string, so the same
    // characters as a byte string are refused.
    const Case cases[] = {
        { text ("ModSlot0"), 0 },     { text ("ModSlot9"), 9 },    { text ("ModSlot63"), 63 },
        { text ("ModSlot007"), 7 },   { text ("ModSlot064"), -1 }, { text ("ModSlot64"), -1 },
        { text ("ModSlot"), -1 },     { text ("ModSlot-1"), -1 },  { text ("modslot5"), -1 },
        { text ("ModSlot1000"), -1 }, { text ("ModSlot6a"), -1 },  { text ("ModSlot 5"), -1 },
        { bytes ("ModSlot5"), -1 },   { integer (5), -1 },         { text (""), -1 },
    };

    for (const auto& c : cases)
    {
        // -7 is neither a slot nor the -1 used for refusals, so finding it unchanged afterwards
        // proves that a refused key leaves the output alone.
        int slot = -7;
        const auto parsed = parseModSlotKey (c.key, slot);
        EXPECT_EQ (parsed ? slot : -1, c.slot) << c.key.bytes.toString();

        if (! parsed)
            EXPECT_EQ (slot, -7);
    }
}

TEST (ModMatrix, ASlotIsInUseWhenItsMapHasASourceKey)
{
    struct Case
    {
        CborValue slot;
        bool used;
    };

    // Only the presence of the text key with a value after it counts, not what the value is: a
    // default-constructed value still marks the slot as used. A lone "source" key with no value
    // doesn't, nor does an array holding the same items.
    const Case cases[] = {
        { mapOf ({ text ("source"), CborValue() }), true },
        { rowFrom (array ({ integer (34), integer (0) })), true },
        { mapOf ({ text ("destModuleID"), integer (0) }), false },
        { mapOf ({}), false },
        { mapOf ({ bytes ("source"), integer (1) }), false },
        { mapOf ({ text ("source") }), false },
        { array ({ text ("source"), integer (1) }), false },
        { CborValue(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (slotHasSource (c.slot), c.used);
}

TEST (ModMatrix, ARowsSourcesComeFromItsFirstSourcePair)
{
    struct Case
    {
        CborValue row;
        int source;
        int auxSource;
    };

    // Without a usable pair the source is -1 and the auxiliary source 0. The array must have
    // exactly two items, but each item is then read separately: 3 with -1 gives 3 and 0, and -1
    // with 2 gives -1 and 2. Floats aren't taken as numbers, 0x100000005 keeps only its low 32
    // bits and becomes 5, and of two "source" keys the first wins.
    const Case cases[] = {
        { rowFrom (array ({ integer (3) })), -1, 0 },
        { rowFrom (array ({ integer (3), integer (2) })), 3, 2 },
        { rowFrom (array ({ integer (3), signedInteger (-1) })), 3, 0 },
        { rowFrom (array ({ signedInteger (-1), integer (2) })), -1, 2 },
        { rowFrom (array ({ real (3.0), real (2.0) })), -1, 0 },
        { rowFrom (array ({ integer (3), integer (2), integer (1) })), -1, 0 },
        { rowFrom (array ({ integer (0x100000005ll), integer (7) })), 5, 7 },
        { rowFrom (text ("34")), -1, 0 },
        { mapOf ({ text ("source"), array ({ integer (1), integer (2) }), text ("source"),
                   array ({ integer (8), integer (9) }) }),
          1, 2 },
        { mapOf ({ text ("destModuleID"), integer (0) }), -1, 0 },
        { array ({ text ("source"), array ({ integer (1), integer (2) }) }), -1, 0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (rowSource (c.row), c.source);
        EXPECT_EQ (rowAuxSource (c.row), c.auxSource);
    }
}

TEST (ModMatrix, ACarriedRowNeedsASourcePairADestinationTypeAndAParameter)
{
    // Keeps the source pair and parameter valid, so the kind of the destination type alone
    // decides.
    const auto withType = [] (CborValue type)
    {
        return mapOf ({ text ("source"), array ({ integer (34), integer (0) }), text ("destModuleTypeString"),
                        std::move (type), text ("destModuleParamName"), text ("kParamPan") });
    };

    struct Case
    {
        CborValue row;
        bool carried;
    };

    // This check is stricter than reading the sources: 3 with -1 still yields source 3 above, yet
    // such a row isn't carried. 4096 is the highest number accepted in the second place and 4097
    // is refused. The type must be text, whereas the parameter name only has to be present,
    // whatever its value.
    const Case cases[] = {
        { rowFrom (array ({ integer (0), integer (4096) })), true },
        { rowFrom (array ({ integer (34), integer (0) })), true },
        { rowFrom (array ({ integer (3), integer (4097) })), false },
        { rowFrom (array ({ integer (3) })), false },
        { rowFrom (array ({ integer (3), signedInteger (-1) })), false },
        { rowFrom (mapOf ({ integer (3), integer (4) })), false },
        { withType (text ("Filter")), true },
        { withType (integer (3)), false },
        { mapOf ({ text ("source"), array ({ integer (34), integer (0) }), text ("destModuleTypeString"),
                   text ("Oscillator") }),
          false },
        { mapOf ({ text ("source"), array ({ integer (34), integer (0) }), text ("destModuleTypeString"),
                   text ("Oscillator"), text ("destModuleParamName"), CborValue() }),
          true },
        { mapOf ({}), false },
        { array ({ rowFrom (array ({ integer (0), integer (0) })) }), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isModMatrixRow (c.row), c.carried);
}

TEST (ModMatrix, ModulatorKeysAreAFamilyNameAndAnIndexBelowItsCount)
{
    const auto* lfo = findModulatorFamily ("LFO");
    ASSERT_NE (lfo, nullptr);
    // Base 6 and count 10 give the LFOs sources 6 to 15; LFO1 is source 7, which the placement
    // test relies on.
    EXPECT_EQ (lfo->sourceBase, 6);
    EXPECT_EQ (lfo->count, 10);
    EXPECT_EQ (findModulatorFamily ("lfo"), nullptr);
    EXPECT_EQ (findModulatorFamily ("LFO0"), nullptr);
    EXPECT_EQ (findModulatorFamily (""), nullptr);

    struct Case
    {
        CborValue key;
        int index; // -1: not a modulator key
    };

    // As with slot keys, a leading zero is allowed, so "LFO09" is index 9, and matching is
    // case-sensitive.
    const Case cases[] = {
        { text ("LFO0"), 0 },  { text ("LFO9"), 9 },    { text ("LFO09"), 9 }, { text ("LFO10"), -1 },
        { text ("LFO"), -1 },  { text ("LFO123"), -1 }, { text ("LFOa"), -1 }, { text ("lfo1"), -1 },
        { text ("ENV1"), -1 }, { bytes ("LFO1"), -1 },  { integer (1), -1 },   { text ("LFO-1"), -1 },
    };

    for (const auto& c : cases)
    {
        int index = -7;
        const auto* family = parseModulatorKey (c.key, index);
        // The index has a meaning only when a family comes back, so a null result is turned into
        // -1 instead of reading it.
        EXPECT_EQ (family == nullptr ? -1 : index, c.index) << c.key.bytes.toString();

        // Compares pointers: the parser must return the same family entry that the lookup by name
        // gives.
        if (family != nullptr)
            EXPECT_EQ (family, lfo);
    }
}

TEST (ModMatrix, ACarriedModulatorGoesOnlyWhereTheSynthHasOneFreeAndUntaken)
{
    // The synth has LFO0 to LFO3, and its one row uses source 7 with auxiliary source 0; the used
    // list below repeats those two numbers.
    const auto root =
        mapOf ({ text ("LFO0"), mapOf ({}), text ("LFO1"), mapOf ({}), text ("LFO2"), mapOf ({}), text ("LFO3"),
                 mapOf ({}), text ("ModSlot0"), rowFrom (array ({ integer (7), integer (0) })) });
    const std::vector<int> used { 7, 0 };
    const std::vector<ModulatorPlacement> placements { { "LFO", 0, 2, 6 }, { "ENV", 0, 3, 20 } };
    const juce::String carried ("LFO");
    // The cases need the first family in the table to be the LFO one, so that index n means key
    // "LFOn" and source 6 + n.
    const ModulatorPlacementContext context { modulatorFamilies[0], root, used, placements, carried };

    struct Case
    {
        int index;
        bool placed;
    };

    // Each refusal has a different cause, so dropping one condition shows up in its own case.
    // Index 9 is below the family's count of 10 but is still refused, because the root has no
    // LFO9.
    const Case cases[] = {
        { 0, true }, // LFO0 exists and source 6 is free
        { 1, false }, // source 7 is in use
        { 2, false }, // already taken by an earlier placement
        { 3, true }, // taken only by another family's placement
        { 4, false }, // the synth has no LFO4
        { 9, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (canPlaceModulator (context, c.index), c.placed) << c.index;

    // A plain membership test: -1 and 0 get no special treatment and count as in use when they are
    // in the list.
    EXPECT_TRUE (isSourceInUse ({ -1, 0, 12 }, -1));
    EXPECT_TRUE (isSourceInUse ({ -1, 0, 12 }, 12));
    EXPECT_FALSE (isSourceInUse ({ -1, 0, 12 }, 6));
    EXPECT_FALSE (isSourceInUse ({}, 0));
}

TEST (ModMatrix, ValueClassesKeepIntegersFloatsAndBooleansApart)
{
    struct Case
    {
        CborKind kind;
        int valueClass;
    };

    // Float widths share class 1, both integer signs share 2 and both booleans share 3. Other
    // kinds each keep a class of their own from 12 up, clear of the shared ones; the kind numbered
    // 20 gives 30, ten more than its own number.
    const Case cases[] = {
        { CborKind::halfFloat, 1 },   { CborKind::singleFloat, 1 },
        { CborKind::doubleFloat, 1 }, { CborKind::unsignedInt, 2 },
        { CborKind::negativeInt, 2 }, { CborKind::falseValue, 3 },
        { CborKind::trueValue, 3 },   { CborKind::byteString, 12 },
        { CborKind::textString, 13 }, { CborKind::array, 14 },
        { CborKind::map, 15 },        { CborKind::tag, 16 },
        { CborKind::null, 19 },       { static_cast<CborKind> (20), 30 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (valueClass (c.kind), c.valueClass) << (int) c.kind;

    // The same rule on built values: 1 and -1 are of one class, while 1 and 1.0 are not, although
    // they are numerically equal.
    EXPECT_EQ (valueClass (integer (1).kind), valueClass (signedInteger (-1).kind));
    EXPECT_NE (valueClass (integer (1).kind), valueClass (real (1.0).kind));
}
} // namespace modmatrixtest
