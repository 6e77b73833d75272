// Feeds arbitrary bytes, as a video file, to the MP4 and MOV box walk and checks that whatever rate it finds is a
// positive finite number and that the offset it reports is finite and not negative.

#include "model/media/VideoTimingProbe.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace velmora::model;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;

    juce::MemoryInputStream stream (data, size, false);
    double offset = -7.0;
    const double fps = probeVideoTimingInStream (stream, &offset);

    if (! std::isfinite (fps) || fps < 0.0)
        std::abort();

    if (fps == 0.0 && offset != -7.0)
        std::abort();

    if (fps > 0.0 && (! std::isfinite (offset) || offset < 0.0))
        std::abort();

    return 0;
}
