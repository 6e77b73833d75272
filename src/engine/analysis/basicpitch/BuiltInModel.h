#pragma once

#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace basicpitch
{
/** The model bytes embedded by the build (generated from the published weights); null and 0 when the build
    could not make them.
*/
const std::uint8_t* builtInModelData() noexcept;
std::uint64_t builtInModelSize() noexcept;
} // namespace basicpitch

} // namespace velmora::engine
