// Feeds arbitrary bytes to the synth state's text readers (drawn curves and custom wavetable data, as a hostile
// or damaged Scrivet carries them) and checks that they give finite, bounded values and never allocate more than
// the cap.

#include "engine/instruments/synth/SynthStateText.h"
#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeText.h"

#include <cmath>
#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;

    const auto text = stringFromUtf8Strictly ((const char*) data, size);

    const auto points = curvePointsFromText (text);
    require ((int) points.size() <= maxCurvePointsRead);

    for (const auto& p : points)
        for (double v : { p.t, p.value, p.inX(), p.inY(), p.outX(), p.outY() })
            require (std::isfinite (v) && std::abs (v) <= 1.0e6);

    require (curvePointsFromText (curvePointsToText (points)).size() == points.size());

    const auto samples = decodeSampleArray (text);
    require ((int) samples.size() <= maxWavetableTextBytes / 2);

    for (float s : samples)
        require (std::abs (s) <= 32768.0f / 32767.0f);

    require (decodeSampleArray (encodeSampleArray (samples)).size() == samples.size());
    return 0;
}
