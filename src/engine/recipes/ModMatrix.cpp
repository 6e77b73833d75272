/*
 * Recognises slot and modulator keys in a decoded patch, reads the source pair of a row and
 * decides whether an index is free for a carried modulator. The functions keep no state of their
 * own and work on values the caller owns; the family pointers they return point into the constant
 * modulatorFamilies table. A key that doesn't parse gives false or null and leaves the output
 * argument as it was. isModMatrixRow is the strict check of a row, while rowSource and
 * rowAuxSource fall back to a fixed number when the pair isn't there.
 */
#include "engine/recipes/ModMatrix.h"

#include <algorithm>
#include <cstring>

namespace velmora::engine::recipes
{
namespace
{
const char modSlotPrefix[] = "ModSlot";
// sizeof counts the terminating zero too, so one is taken off: 8 - 1 = 7.
constexpr size_t modSlotPrefixSize = sizeof (modSlotPrefix) - 1;

/** The decimal value of count bytes, or -1 when one is not a digit. */
int modMatrixDigitsValue (const char* digits, size_t count)
{
    int result = 0;

    // Both callers pass one to three characters, so the result is at most 999 and can't overflow.
    for (size_t i = 0; i < count; ++i)
    {
        if (digits[i] < '0' || digits[i] > '9')
            return -1;

        result = result * 10 + (digits[i] - '0');
    }

    return result;
}

/** The two children of a "source" value when it has exactly two, else null. */
const std::vector<CborValue>* modMatrixSourcePair (const CborValue& row)
{
    const auto* source = cborMapFind (row, "source");

    if (source == nullptr || source->children.size() != 2)
        return nullptr;

    return &source->children;
}
} // namespace

bool parseModSlotKey (const CborValue& key, int& slot)
{
    const auto size = key.bytes.getSize();

    // The size is settled before memcmp reads the bytes: 8 to 10, the prefix of 7 and one to three
    // digits.
    if (key.kind != CborKind::textString || size < modSlotPrefixSize + 1 || size > modSlotPrefixSize + 3)
        return false;

    const auto* text = static_cast<const char*> (key.bytes.getData());

    if (std::memcmp (text, modSlotPrefix, modSlotPrefixSize) != 0)
        return false;

    const auto value = modMatrixDigitsValue (text + modSlotPrefixSize, size - modSlotPrefixSize);

    // Leading zeros pass, so "ModSlot7" and "ModSlot007" both give slot 7, while "ModSlot64" is
    // refused.
    if (value < 0 || value >= modSlotCount)
        return false;

    slot = value;
    return true;
}

bool slotHasSource (const CborValue& slotMap)
{
    return slotMap.kind == CborKind::map && slotMap.children.size() >= 2 && cborMapFind (slotMap, "source") != nullptr;
}

int rowSource (const CborValue& row)
{
    const auto* pair = modMatrixSourcePair (row);

    if (pair == nullptr || (*pair)[0].kind != CborKind::unsignedInt)
        return -1;

    // A row that passed isModMatrixRow holds numbers of at most 4096, so the casts keep them
    // whole.
    return (int) (std::uint32_t) (*pair)[0].number;
}

int rowAuxSource (const CborValue& row)
{
    const auto* pair = modMatrixSourcePair (row);

    // The fallback is 0, not -1 as in rowSource, so a missing pair reads the same as a second
    // number of 0.
    if (pair == nullptr || (*pair)[1].kind != CborKind::unsignedInt)
        return 0;

    return (int) (std::uint32_t) (*pair)[1].number;
}

bool isModMatrixRow (const CborValue& row)
{
    if (row.kind != CborKind::map || row.children.size() < 2)
        return false;

    const auto* source = cborMapFind (row, "source");

    if (source == nullptr || source->kind != CborKind::array || source->children.size() != 2)
        return false;

    for (const auto& number : source->children)
        if (number.kind != CborKind::unsignedInt || number.number > 4096)
            return false;

    const auto* type = cborMapFind (row, "destModuleTypeString");

    // The parameter name only has to be present; its kind isn't looked at.
    return type != nullptr && type->kind == CborKind::textString && cborMapFind (row, "destModuleParamName") != nullptr;
}

const ModulatorFamily* findModulatorFamily (const juce::String& name)
{
    for (const auto& family : modulatorFamilies)
        if (name == family.name)
            return &family;

    return nullptr;
}

const ModulatorFamily* parseModulatorKey (const CborValue& key, int& index)
{
    if (key.kind != CborKind::textString)
        return nullptr;

    const auto* text = static_cast<const char*> (key.bytes.getData());
    const auto size = key.bytes.getSize();

    for (const auto& family : modulatorFamilies)
    {
        const auto nameSize = std::strlen (family.name);

        if (size < nameSize + 1 || size > nameSize + 2 || std::memcmp (text, family.name, nameSize) != 0)
            continue;

        const auto value = modMatrixDigitsValue (text + nameSize, size - nameSize);

        // "LFO9" and "LFO09" both give index 9. "LFO10" has the right length, but 10 isn't below
        // the count, so the search goes on and ends with null.
        if (value >= 0 && value < family.count)
        {
            index = value;
            return &family;
        }
    }

    return nullptr;
}

bool canPlaceModulator (const ModulatorPlacementContext& context, int index)
{
    // The index must already exist in the patch: index 3 of the LFO family needs the key "LFO3",
    // and below, source number 3 + 6 = 9 must be unused.
    if (cborMapFind (context.root, juce::String (context.family.name) + juce::String (index)) == nullptr)
        return false;

    if (isSourceInUse (context.usedSources, index + context.family.sourceBase))
        return false;

    // Modulators placed earlier in the same list hold their index even when no row uses their
    // source number yet.
    return std::none_of (context.placements.begin(), context.placements.end(),
                         [&] (const ModulatorPlacement& placed)
                         { return placed.familyName == context.carriedFamilyName && placed.toIndex == index; });
}

bool isSourceInUse (const std::vector<int>& usedSources, int number)
{
    return std::find (usedSources.begin(), usedSources.end(), number) != usedSources.end();
}

int valueClass (CborKind kind)
{
    if (kind == CborKind::halfFloat || kind == CborKind::singleFloat || kind == CborKind::doubleFloat)
        return 1;

    if (kind == CborKind::unsignedInt || kind == CborKind::negativeInt)
        return 2;

    if (kind == CborKind::falseValue || kind == CborKind::trueValue)
        return 3;

    // The offset keeps the remaining kinds apart from each other and clear of classes 1 to 3.
    return (int) kind + 10;
}
} // namespace velmora::engine::recipes
