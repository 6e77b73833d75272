#include "engine/recipes/RecipeApply.h"

#include "engine/recipes/ModMatrix.h"
#include "engine/recipes/SynthStateEnvelope.h"

#include <array>
#include <cstring>
#include <optional>

namespace velmora::engine::recipes
{
namespace
{
/** The working copy of one apply: the patch's root map, the slots in use, the source numbers the rows and the
    placed modulators use, and where the carried modulators went.
*/
struct ApplyPatch
{
    explicit ApplyPatch (CborValue& rootMap)
        : root (rootMap)
    {
    }

    CborValue& root;
    std::array<bool, modSlotCount> usedSlots {};
    std::vector<int> usedSources;
    std::vector<ModulatorPlacement> placements;

    /** Every pair of the root map whose key names a slot, as (pair index, slot number), in map order, with the
        encoding of its value once a duplicate test has needed it.
    */
    struct SlotPair
    {
        size_t pairIndex = 0;
        int slot = 0;
        std::optional<juce::MemoryBlock> encoding;
    };

    std::vector<SlotPair> slotPairs;

    void survey()
    {
        const auto pairCount = root.children.size() / 2;

        for (size_t i = 0; i < pairCount; ++i)
        {
            int slot = 0;

            if (! parseModSlotKey (root.children[2 * i], slot))
                continue;

            slotPairs.push_back ({ i, slot, std::nullopt });
            const auto& value = root.children[2 * i + 1];

            if (slotHasSource (value))
            {
                usedSlots[(size_t) slot] = true;
                usedSources.push_back (rowSource (value));
                usedSources.push_back (rowAuxSource (value));
            }
        }
    }

    /** True when the row equals, by its encoding, the value of a slot in use. */
    bool isDuplicateRow (const juce::MemoryBlock& rowEncoding)
    {
        for (auto& pair : slotPairs)
        {
            if (! usedSlots[(size_t) pair.slot])
                continue;

            if (! pair.encoding)
                pair.encoding = encodeCborToBlock (root.children[2 * pair.pairIndex + 1]);

            if (*pair.encoding == rowEncoding)
                return true;
        }

        return false;
    }

    /** Puts the row into the slot: over the value of the slot's key when the map has it, else as a new pair at the
        end.
    */
    void writeRow (int slot, CborValue row, juce::MemoryBlock rowEncoding)
    {
        usedSlots[(size_t) slot] = true;
        const auto key = "ModSlot" + juce::String (slot);

        if (auto* existing = cborMapFind (root, key))
        {
            const auto pairIndex = (size_t) (existing - root.children.data()) / 2;
            *existing = std::move (row);

            for (auto& pair : slotPairs)
                if (pair.pairIndex == pairIndex)
                    pair.encoding = std::move (rowEncoding);

            return;
        }

        CborValue keyValue;
        keyValue.kind = CborKind::textString;
        keyValue.bytes.append (key.toRawUTF8(), key.getNumBytesAsUTF8());

        slotPairs.push_back ({ root.children.size() / 2, slot, std::move (rowEncoding) });
        root.children.push_back (std::move (keyValue));
        root.children.push_back (std::move (row));
    }
};

int applyLowestFreeSlot (const ApplyPatch& patch)
{
    for (int slot = 0; slot < modSlotCount; ++slot)
        if (! patch.usedSlots[(size_t) slot])
            return slot;

    return -1;
}

/** The index a carried modulator takes: its own when it can go there, else the lowest that can; -1 for none. */
int applyChooseModulatorIndex (const ApplyPatch& patch, const ModulatorFamily& family, const RecipeCarry& carry)
{
    const ModulatorPlacementContext context { family, patch.root, patch.usedSources, patch.placements, carry.family };

    // An index outside the family would name another source number: only a recipe's own in-range index is tried.
    if (carry.index >= 0 && carry.index < family.count && canPlaceModulator (context, carry.index))
        return carry.index;

    for (int index = 0; index < family.count; ++index)
        if (canPlaceModulator (context, index))
            return index;

    return -1;
}

/** Points a row at the modulators placed so far, one placement after another. */
void applyFollowPlacements (CborValue& row, const std::vector<ModulatorPlacement>& placements)
{
    for (const auto& placement : placements)
    {
        const int from = placement.sourceBase + placement.fromIndex;
        const int to = placement.sourceBase + placement.toIndex;
        auto* source = cborMapFind (row, "source");

        if (rowSource (row) == from)
            source->children[0].number = (std::uint64_t) to;

        if (rowAuxSource (row) == from)
            source->children[1].number = (std::uint64_t) to;

        const auto* type = cborMapFind (row, "destModuleTypeString");
        auto* moduleId = cborMapFind (row, "destModuleID");
        const auto familyBytes = placement.familyName.toStdString();

        if (type != nullptr && type->kind == CborKind::textString && moduleId != nullptr
            && moduleId->kind == CborKind::unsignedInt && type->bytes.getSize() == familyBytes.size()
            && std::memcmp (type->bytes.getData(), familyBytes.data(), familyBytes.size()) == 0
            && (std::uint32_t) moduleId->number == (std::uint32_t) placement.fromIndex)
            moduleId->number = (std::uint64_t) placement.toIndex;
    }
}

/** Places the recipe's carried modulators; false with the message when one finds no free index. */
bool applyCarries (ApplyPatch& patch, const Recipe& recipe, int& added, int& skipped, juce::String& message)
{
    for (const auto& carry : recipe.carries)
    {
        const auto* family = findModulatorFamily (carry.family);
        CborValue modulator;

        if (family == nullptr || ! decodeCborBlock (carry.cbor, modulator) || modulator.kind != CborKind::map)
        {
            ++skipped;
            continue;
        }

        const int index = applyChooseModulatorIndex (patch, *family, carry);
        const juce::String familyName (family->name);

        if (index < 0)
        {
            message = "every " + familyName + " in this patch is in use - nothing changed";
            return false;
        }

        // canPlaceModulator passed, so the patch has this key.
        *cborMapFind (patch.root, familyName + juce::String (index)) = std::move (modulator);
        patch.usedSources.push_back (family->sourceBase + index);
        patch.placements.push_back ({ familyName, carry.index, index, family->sourceBase });
        ++added;
    }

    return true;
}

/** Adds the recipe's rows into free slots; false with the message when a row finds every slot in use. */
bool applyRows (ApplyPatch& patch, const Recipe& recipe, int& added, int& skipped, juce::String& message)
{
    for (const auto& block : recipe.rows)
    {
        CborValue row;

        if (! decodeCborBlock (block, row) || ! isModMatrixRow (row))
        {
            ++skipped;
            continue;
        }

        applyFollowPlacements (row, patch.placements);
        auto encoding = encodeCborToBlock (row);

        if (patch.isDuplicateRow (encoding))
        {
            ++skipped;
            continue;
        }

        const int slot = applyLowestFreeSlot (patch);

        if (slot < 0)
        {
            message = "this patch's mod matrix is full (64 slots) - nothing changed";
            return false;
        }

        patch.writeRow (slot, std::move (row), std::move (encoding));
        ++added;
    }

    return true;
}

/** Sets the recipe's settings in the modules' "plainParams" maps, never changing a value's class. */
void applyParams (CborValue& root, const Recipe& recipe, int& added, int& skipped)
{
    for (const auto& param : recipe.params)
    {
        auto* module = cborMapFind (root, param.module);
        auto* plainParams = module != nullptr ? cborMapFind (*module, "plainParams") : nullptr;
        CborValue value;

        if (plainParams == nullptr || plainParams->kind != CborKind::map || ! decodeCborBlock (param.cbor, value)
            || value.kind == CborKind::array || value.kind == CborKind::map)
        {
            ++skipped;
            continue;
        }

        auto* current = cborMapFind (*plainParams, param.param);

        if (current == nullptr)
        {
            CborValue key;
            key.kind = CborKind::textString;
            key.bytes.append (param.param.toRawUTF8(), param.param.getNumBytesAsUTF8());
            plainParams->children.push_back (std::move (key));
            plainParams->children.push_back (std::move (value));
            ++added;
        }
        else if (valueClass (current->kind) != valueClass (value.kind) || cborEqual (*current, value))
        {
            ++skipped;
        }
        else
        {
            *current = std::move (value);
            ++added;
        }
    }
}
} // namespace

bool applyRecipeToSynthState (const juce::MemoryBlock& state, const Recipe& recipe, juce::MemoryBlock& newState,
                              int& added, int& skipped, juce::String& message)
{
    added = 0;
    skipped = 0;

    Vst3SynthState vst3;
    SerumState serum;

    if (! readVst3ComponentState (state, vst3, serum, message))
        return false;

    ApplyPatch patch (serum.root);
    patch.survey();

    if (! applyCarries (patch, recipe, added, skipped, message) || ! applyRows (patch, recipe, added, skipped, message))
        return false;

    applyParams (serum.root, recipe, added, skipped);

    auto packed = packSerumState (serum);

    if (packed.isEmpty())
    {
        message = "couldn't pack Serum 2's state";
        return false;
    }

    vst3.component = std::move (packed);
    newState = writeVst3ComponentState (vst3);
    return true;
}
} // namespace velmora::engine::recipes
