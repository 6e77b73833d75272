#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One built-in chord of the chord tool: its name and its notes as semitones above the root (strictly rising,
    the first always 0). */
struct ChordType
{
    const char* name;
    std::vector<int> intervals;
};

/** The chord tool's built-in families, "Single", "Intervals", "Triads", "7ths", "Extended" and "Special" (numbers
    0 to 5), each in the order the tool lists and steps through its types. Built while the program loads and never
    changed: any thread reads them without a lock. The user's "Custom" family (6) is the chord tool's own. */
extern const std::array<std::vector<ChordType>, 6> builtInChordFamilies;

/** A built-in family by number: 1 to 5 give those families, any other number family 0 (the single note). */
const std::vector<ChordType>& builtInChordFamily (int number) noexcept;

/** The number of chord families, the user's "Custom" family (the last) included. */
constexpr int chordFamilyCount = 7;

/** A family's name: "Single", "Intervals", "Triads", "7ths", "Extended", "Special" or "Custom" for 0 to 6, "Single"
    for any other number. */
const char* getChordFamilyName (int index) noexcept;

} // namespace velmora::model
