#pragma once

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Colour rules of the roll's canvas shared by its painters. */
struct RollColours
{
    /** The shade of a row of the given kind (0..3) derived from a base colour; alpha is kept.

        On a dark colour (HSB brightness at most 0.5) the kinds lift the channels a little (kind 2 also
        saturates by 10 %) and kind 3 lowers them; on a light colour every kind lowers them by its own amount.
        A kind outside 0..3 returns the colour unchanged.
    */
    static std::uint32_t deriveShade (std::uint32_t colour, int kind) noexcept;
};

} // namespace velmora::ui
