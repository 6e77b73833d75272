#pragma once

#include "ui/widgets/ColourChannels.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Small helpers shared by the note layer's files. */
namespace notelayer
{
constexpr std::uint64_t fnvStart = 1469598103934665603ull;

inline std::uint64_t fnvMix (std::uint64_t h, std::uint64_t v) noexcept
{
    for (int i = 0; i < 8; ++i)
    {
        h ^= (v >> (8 * i)) & 0xffu;
        h *= 1099511628211ull;
    }

    return h;
}

/** A float pixel value as an int: non-finite gives 0, values beyond the int range saturate. */
inline int toIntClamped (float v) noexcept
{
    if (! std::isfinite (v))
        return 0;

    if (v >= 2147483520.0f)
        return std::numeric_limits<int>::max();

    if (v <= -2147483520.0f)
        return std::numeric_limits<int>::min();

    return (int) v;
}

/** Per-thread scratch paths that keep their storage between paints (slot 0..3). */
inline juce::Path& scratchPath (int slot = 0)
{
    thread_local juce::Path paths[4];
    auto& p = paths[slot & 3];
    p.clear();
    return p;
}

/** A colour with its alpha set to a (0..1). */
inline juce::Colour atAlpha (juce::Colour c, float a) noexcept { return c.withAlpha (juce::jlimit (0.0f, 1.0f, a)); }

/** Perceived brightness 0..1: sqrt (0.241 r² + 0.691 g² + 0.068 b²). */
inline float perceivedBrightness (juce::Colour c) noexcept
{
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}
} // namespace notelayer

} // namespace velmora::ui
