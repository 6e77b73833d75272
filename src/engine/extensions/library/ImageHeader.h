#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The check that outside picture data passes before the framework's image readers see it. */
namespace extensions
{
constexpr size_t maxExtensionImageBytes = 1048576;
constexpr int maxExtensionImageSide = 4096;

/** True for at most 1 MiB of PNG or JPEG data whose header gives a width and height of 1 to 4096: a PNG's IHDR
    size, or a JPEG's first start-of-frame marker, found by walking its segments.
*/
bool isAcceptableImageHeader (const void* data, size_t numBytes) noexcept;
} // namespace extensions

} // namespace velmora::engine
