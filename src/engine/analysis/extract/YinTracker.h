#pragma once

#include "engine/analysis/extract/ExtractTypes.h"

#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extract
{
/** The YIN tracker's settings; sizes of 0 or less are chosen from the sample rate and the lowest pitch. */
struct YinOptions
{
    std::int32_t frameSize = 0;
    std::int32_t hopSize = 0;
    double minHz = 30.0;
    double maxHz = 4200.0;
    float threshold = 0.6f;
    std::int64_t maxSamples = 57'600'000;
};

/** Monophonic pitch evidence of a block of mono audio ("native-yin/2"): per frame up to four weighted pitch
    candidates, a voicing confidence, level, flatness and onset strength. Rejected input gives evidence without
    frames; a raised cancel flag gives default-constructed evidence.
*/
PitchEvidence trackPitchYin (const float* samples, std::int64_t count, double sampleRate, const YinOptions& options,
                             const CancelFlag* cancel);
} // namespace extract

} // namespace velmora::engine
