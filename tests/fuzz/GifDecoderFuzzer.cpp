// Feeds arbitrary bytes to the animated GIF decoder the way a dropped picture reaches it, and checks that every
// frame it gives is a whole screen within the limits, with a display time of at least 20 ms.

#include "engine/io/GifDecoder.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 1024 * 1024)
        return 0;

    std::vector<GifFrame> frames;
    const bool decoded = decodeAnimatedGif (frames, data, size);
    require (decoded == ! frames.empty());

    std::size_t bytes = 0;

    for (auto& f : frames)
    {
        require (f.width >= 1 && f.width <= 16384 && f.height >= 1 && f.height <= 16384);
        require (f.pixels.size() == (std::size_t) f.width * (std::size_t) f.height);
        require (f.durationMs >= 20);
        bytes += f.pixels.size() * sizeof (juce::uint32);

        for (auto p : f.pixels)
            require (p == 0 || (p >> 24) == 0xff);
    }

    require (bytes <= maxGifFramesBytes);
    return 0;
}
