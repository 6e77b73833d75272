#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace basicpitch
{
/** Mono samples at another rate converted to 22050 Hz with a Kaiser-windowed sinc kernel (tabulated once per
    call). A raised cancel byte gives an empty list; a rate within 1e-6 Hz of 22050 gives a copy.
*/
std::vector<float> resampleTo22050 (const float* samples, std::uint64_t count, double sourceRate,
                                    const std::atomic<std::uint8_t>* cancel);
} // namespace basicpitch

} // namespace velmora::engine
