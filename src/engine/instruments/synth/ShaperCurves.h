#pragma once

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The soft clip a new curve effect unit of the built-in synth starts with: tanh (2x) / tanh (2), odd and strictly
    rising, reaching -1 and 1 exactly at the ends. */
double defaultShaperCurve (double x) noexcept;

} // namespace velmora::engine
