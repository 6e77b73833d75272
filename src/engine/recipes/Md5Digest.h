#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace velmora::engine::recipes
{
/** The MD5 digest of the bytes as 32 lowercase hexadecimal digits: the same text as
    juce::MD5 (data, size).toHexString(), computed with the rounds unrolled (the framework's takes about twice as
    long on a packed patch).
*/
juce::String md5HexDigest (const void* data, size_t size);
} // namespace velmora::engine::recipes
