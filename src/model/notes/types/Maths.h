#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

/** Small numeric helpers shared by the model and the instruments. Free of JUCE, safe on the audio thread. */

#include "model/ModelNamespace.h"

namespace velmora::model
{

//==============================================================================
/** v when it is finite, else fallback. */
inline double finiteOr (double v, double fallback) noexcept { return std::isfinite (v) ? v : fallback; }

/** v when it is finite, else fallback. */
inline float finiteOr (float v, float fallback) noexcept { return std::isfinite (v) ? v : fallback; }

//==============================================================================
/** v limited to 0..1. NaN passes through unchanged; infinities go to the nearer end. */
inline double clamp01 (double v) noexcept { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

/** v limited to 0..1, where a value that is not finite (NaN or either infinity) gives 0. */
inline double clamp01OrZero (double v) noexcept { return std::clamp (finiteOr (v, 0.0), 0.0, 1.0); }

/** v limited to 0..1, where a value that is not finite (NaN or either infinity) gives 0. */
inline float clamp01OrZero (float v) noexcept { return std::clamp (finiteOr (v, 0.0f), 0.0f, 1.0f); }

/** v limited to low..high, where a value that is not finite gives the fallback (limited too). */
inline double clampOr (double v, double low, double high, double fallback) noexcept
{
    return std::clamp (finiteOr (v, fallback), low, high);
}

//==============================================================================
/** The stored number of an enum value (settings, XML and host values keep these numbers). */
template <typename Enum, std::enable_if_t<std::is_enum_v<Enum>, int> = 0>
constexpr int toInt (Enum value) noexcept
{
    return static_cast<int> (value);
}

/** The table or array index of an enum value whose values count slots from 0. */
template <typename Enum, std::enable_if_t<std::is_enum_v<Enum>, int> = 0>
constexpr int toIndex (Enum value) noexcept
{
    return static_cast<int> (value);
}

} // namespace velmora::model
