/*
 * Maps detail choices to FFT orders and tells whether a snapshot's arrays have the sizes its
 * counts promise and whether it is still the current one.
 */
#include "engine/analysis/spectral/SpectralRecords.h"

#include <algorithm>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
int fftOrderForDetailChoice (int detailChoice) noexcept
{
    switch (detailChoice)
    {
        case 0:
            return 10;
        case 1:
            return 11;
        case 2:
            return 12;
        case 3:
            return 13;
        case 4:
            return 9;
        case 5:
            return 12;
        default:
            return 11;
    }
}

bool snapshotGridComplete (const SpectralAnalysisSnapshot& snapshot) noexcept
{
    // Both factors are widened before multiplying, so a large grid cannot overflow int.
    return snapshot.frameCount > 0 && snapshot.rows > 0
           && snapshot.magnitudes.size() >= (size_t) snapshot.frameCount * (size_t) snapshot.rows;
}

bool fineSnapshotUsable (const SpectralAnalysisSnapshot& snapshot) noexcept
{
    // The sign is tested before the cast: -1 would wrap and, plus 1, give 0, which an empty offset
    // list would match.
    return ! snapshot.peaks.empty() && snapshot.frameCount >= 0
           && snapshot.peakOffsets.size() == (size_t) snapshot.frameCount + 1;
}

bool isCurrentSnapshot (const SpectralAnalysisSnapshot* held, const SpectralAnalysisSnapshot* current) noexcept
{
    return held != nullptr && held == current;
}
} // namespace spectral

} // namespace velmora::engine
