#pragma once

#include <array>
#include <cstdint>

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
};
