#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** One composed frame of an animated picture: the whole logical screen and how long it shows. */
struct GifFrame
{
    int width = 0;
    int height = 0;
    std::vector<juce::uint32> pixels; ///< ARGB row by row; every pixel is either opaque or 0 (transparent)
    int durationMs = 100;
};

/** The most bytes all the frames of one picture may hold together; a longer animation keeps its first frames. */
constexpr std::size_t maxGifFramesBytes = (std::size_t) 256 * 1024 * 1024;

/** Appends one composed frame per image of a GIF file's bytes (frames of images beyond the memory limit are
    left out) and returns true when the list is not empty afterwards. A file that is not a GIF, or whose
    logical screen is empty, wider or higher than 16,384 pixels or too big for the limit, gives no frames.
    A truncated or malformed block ends the reading; the frames composed until then stay.
*/
bool decodeAnimatedGif (std::vector<GifFrame>& frames, const void* bytes, std::size_t size);

/** GIF's LZW stage: decodes code bytes (least-significant bit first) into at most pixelCount colour indices,
    appended to output. Stops at the end code, at the end of the data, or at a code the table cannot hold yet.
*/
void gifLzwDecode (const std::vector<std::uint8_t>& codeBytes, std::vector<std::uint8_t>& output, int minimumCodeSize,
                   std::size_t pixelCount);

} // namespace velmora::engine
