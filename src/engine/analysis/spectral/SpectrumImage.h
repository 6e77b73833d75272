#pragma once

#include "engine/analysis/spectral/SpectralRecords.h"

#include <atomic>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
/** The SPECTRUM picture of a snapshot: one column per frame, 348 rows with the highest pitch on top, opaque
    where drawn and transparent elsewhere. Empty (0 x 0) when the snapshot is unusable or the cancel flag is
    raised; scratch is the worker's buffer for the filtered copy of the grid.
*/
ArgbPixels renderSpectrumImage (const SpectralAnalysisSnapshot& snapshot, const SpectralRenderSettings& settings,
                                std::vector<float>& scratch, const std::atomic<bool>* cancelFlag);
} // namespace spectral

} // namespace velmora::engine
