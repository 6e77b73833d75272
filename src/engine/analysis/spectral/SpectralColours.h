#pragma once

#include "engine/analysis/spectral/SpectralRecords.h"

#include <cstdint>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** How a scan's levels become colours: the five named colour maps, custom gradients baked into a 1024-entry
    table, and the level curve both renderers apply (0 meaning transparent).
*/
namespace spectral
{
const char* colourMapName (int map) noexcept;

/** The map's colour at x (0..1) with the alpha applied; Mono's middle stop is monoColour, or white when
    monoColour has no alpha.
*/
std::uint32_t colourMapColour (int map, float x, float alpha, std::uint32_t monoColour);

/** a moved towards b by f, channel by channel on the 8-bit values. */
std::uint32_t interpolateArgb (std::uint32_t a, std::uint32_t b, float f) noexcept;

/** A gradient's 1024 colours (opaque); stops are sorted by position and clamped to 0..1. */
std::vector<std::uint32_t> bakeGradient (std::vector<GradientStop> stops);

/** The brightness of a level (0..1) under the simple mapping: 0 below the floor (floorDb over -90..0 dB), then a
    smoothstep over the rise fraction of the range times a linear ramp, 0 at 0.003 or less, raised to
    1 / max (brightness, 0.1).
*/
float spectrogramLevel (float level, float floorDb, float rise, float brightness) noexcept;

/** A custom curve that starts as the simple mapping: (0, 0), the floor, the end of the rise and (1, level (1)),
    leaving out the floor below 0.01 and the rise's end from 0.97; tidied.
*/
SpectralCurve makeSimpleLevelCurve (float floorDb, float rise, float brightness);

/** The opacity-weighted level of v (0..1) through the settings' simple or custom curve. */
float levelCurve (float v, const SpectralRenderSettings& settings) noexcept;
} // namespace spectral

} // namespace velmora::engine
