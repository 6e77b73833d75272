/*
 * Holds the fixed table of scales and packs an entry's flags into a pitch-class mask, whose
 * degrees can then be counted. Only constant data is read, so a reference from the table stays
 * valid for the whole run.
 */
#include "model/tuning/ScaleType.h"

#include <algorithm>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
constexpr bool y = true;
constexpr bool n = false;

// The row order is the index that get takes, so moving a row changes what an existing index
// selects.
const ScaleType scaleTable[ScaleType::numScales] = {
    { "Major (Ionian)", "Maj", { y, n, y, n, y, y, n, y, n, y, n, y } },
    { "Natural Minor", "Min", { y, n, y, y, n, y, n, y, y, n, y, n } },
    { "Dorian", "Dor", { y, n, y, y, n, y, n, y, n, y, y, n } },
    { "Phrygian", "Phr", { y, y, n, y, n, y, n, y, y, n, y, n } },
    { "Lydian", "Lyd", { y, n, y, n, y, n, y, y, n, y, n, y } },
    { "Mixolydian", "Mix", { y, n, y, n, y, y, n, y, n, y, y, n } },
    { "Locrian", "Loc", { y, y, n, y, n, y, y, n, y, n, y, n } },
    { "Harmonic Minor", "HMi", { y, n, y, y, n, y, n, y, y, n, n, y } },
    { "Melodic Minor", "MMi", { y, n, y, y, n, y, n, y, n, y, n, y } },
    { "Pentatonic Maj", "PMj", { y, n, y, n, y, n, n, y, n, y, n, n } },
    { "Pentatonic Min", "PMn", { y, n, n, y, n, y, n, y, n, n, y, n } },
    { "Blues", "Blu", { y, n, n, y, n, y, y, y, n, n, y, n } },
};
} // namespace

// The Major row sets bits 0, 2, 4, 5, 7, 9 and 11, which gives 0xab5, the same value as majorMask.
std::uint16_t ScaleType::getPitchClassMask() const noexcept
{
    std::uint16_t mask = 0;

    for (int i = 0; i < 12; ++i)
        if (inScale[(size_t) i])
            mask = (std::uint16_t) (mask | (1u << i));

    return mask;
}

const ScaleType& ScaleType::get (int index) noexcept { return scaleTable[std::clamp (index, 0, numScales - 1)]; }

// Bits 12 to 15 are not looked at; 0xab5 gives 7.
int countScaleDegrees (std::uint16_t mask) noexcept
{
    int count = 0;

    for (int i = 0; i < 12; ++i)
        if ((mask >> i) & 1u)
            ++count;

    return count;
}

} // namespace velmora::model
