#pragma once

#include "engine/analysis/spectral/SpectralRecords.h"

#include <atomic>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
/** The PITCH LINES picture of the visible window: each frame's peaks linked to the nearest peak of the next
    frame, median-smoothed along the links and drawn as soft lines, then coloured. A detail snapshot, when
    given, draws its stretch of the time line instead of the main one. Empty when the input is unusable or
    the cancel flag is raised.
*/
ArgbPixels renderPitchLineImage (const SpectralAnalysisSnapshot& snapshot, const SpectralRenderSettings& settings,
                                 const SpectralView& view, std::vector<float>& scratch,
                                 const std::atomic<bool>* cancelFlag, const SpectralAnalysisSnapshot* detail);
} // namespace spectral

} // namespace velmora::engine
