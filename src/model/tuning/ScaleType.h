#pragma once

#include <array>
#include <cstdint>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One entry of the scale table: a name, a short name and 12 in-scale flags indexed by the
    interval above the key root.
*/
struct ScaleType
{
    const char* name;
    const char* shortName;
    std::array<bool, 12> inScale;

    /** Packs the 12 flags into a mask: bit n is set when interval n belongs to the scale. */
    std::uint16_t getPitchClassMask() const noexcept;

    /** The number of entries of the scale table. */
    static constexpr int numScales = 12;

    /** The entry at index, which is clamped to 0..numScales - 1. */
    static const ScaleType& get (int index) noexcept;

    /** The masks of the major and the natural minor scale, which stand in for scales of other sizes. */
    static constexpr std::uint16_t majorMask = 0xab5;
    static constexpr std::uint16_t naturalMinorMask = 0x5ad;
};

/** Any whole number brought into the pitch classes 0..11 (C = 0), so that -1 is 11. */
constexpr int reducePitchClass (int n) noexcept { return ((n % 12) + 12) % 12; }

/** The number of degrees (bits 0..11) set in a pitch-class mask. */
int countScaleDegrees (std::uint16_t mask) noexcept;

} // namespace velmora::model
