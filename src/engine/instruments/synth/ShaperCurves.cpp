/*
 * Computes a scaled tanh without clamping x, so outputs level off near +-1.037.
 */
#include "engine/instruments/synth/ShaperCurves.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

double defaultShaperCurve (double x) noexcept { return std::tanh (2.0 * x) / std::tanh (2.0); }

} // namespace velmora::engine
