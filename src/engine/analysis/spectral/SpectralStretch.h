#pragma once

#include <atomic>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
/** A mono buffer about factor times as long, by waveform-similarity overlap-add (the scan's playback copy at the
    project tempo); a copy when the stretch does not apply, empty when the cancel flag was raised.
*/
std::vector<float> timeStretch (const std::vector<float>& samples, double factor, const std::atomic<bool>* cancelFlag);
} // namespace spectral

} // namespace velmora::engine
