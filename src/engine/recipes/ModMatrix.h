#pragma once

#include "engine/recipes/Cbor.h"

#include <optional>

namespace velmora::engine::recipes
{
/** The number of mod-matrix slots of a patch (ModSlot0 to ModSlot63). */
inline constexpr int modSlotCount = 64;

/** One family of the synth's own modulators: keys name + index (index below count), source numbers
    sourceBase + index.
*/
struct ModulatorFamily
{
    const char* name;
    int sourceBase;
    int count;
};

/** The modulator-family table. */
inline constexpr ModulatorFamily modulatorFamilies[] = { { "LFO", 6, 10 } };

/** Where an apply put a carried modulator in the synth. */
struct ModulatorPlacement
{
    juce::String familyName;
    int fromIndex = 0;
    int toIndex = 0;
    int sourceBase = 0;
};

/** The context of one modulator placement, for canPlaceModulator. */
struct ModulatorPlacementContext
{
    const ModulatorFamily& family;
    const CborValue& root;
    const std::vector<int>& usedSources;
    const std::vector<ModulatorPlacement>& placements;
    const juce::String& carriedFamilyName;
};

/** True for a text key "ModSlot" + one to three digits whose value is below 64; slot receives the value. */
bool parseModSlotKey (const CborValue& key, int& slot);
/** True when the value is a map with at least one pair and a text key "source". */
bool slotHasSource (const CborValue& slotMap);
/** The row's first source number, or -1. */
int rowSource (const CborValue& row);
/** The row's second source number, or 0. */
int rowAuxSource (const CborValue& row);
/** True when the row is a mod-matrix row the recipes can carry (source pair, destination type and parameter). */
bool isModMatrixRow (const CborValue& row);
/** The family with exactly this name, or none. */
const ModulatorFamily* findModulatorFamily (const juce::String& name);
/** The family whose name + one or two digits (value below its count) the key is, with the index; or none. */
const ModulatorFamily* parseModulatorKey (const CborValue& key, int& index);
/** True when a carried modulator can go to this index of the context's family. */
bool canPlaceModulator (const ModulatorPlacementContext& context, int index);
/** True when the number occurs in the list. */
bool isSourceInUse (const std::vector<int>& usedSources, int number);
/** 1 for floats, 2 for integers, 3 for booleans, kind + 10 for any other kind. */
int valueClass (CborKind kind);
} // namespace velmora::engine::recipes
