/*
 * Turns counted swings into ranges, and swaps accepted stretches of a curve for their replacement
 * points in one forward pass.
 */
#include "model/notes/curves/SteadyRunSplice.h"

#include <algorithm>

#include "model/ModelNamespace.h"

namespace velmora::model
{

void closeSteadyRun (std::int32_t& runLength, const LfoDetectParams& settings, std::int32_t regionStart,
                     std::int32_t runStart, std::vector<SwingRange>& runs)
{
    // Two swings make one cycle
    if (runLength >= 2 * settings.minCycles)
    {
        // runStart counts from regionStart: with minCycles 3, regionStart 10, runStart 2 and
        // runLength 6, the range is 12 up to 18.
        const auto first = regionStart + runStart;
        runs.push_back ({ first, first + runLength });
    }

    runLength = 0;
}

std::vector<CurvePoint> spliceSegmentPoints (const std::vector<CurvePoint>& source, std::int32_t n,
                                             const std::vector<WobbleSegment>& segments,
                                             const std::vector<std::uint8_t>& marks)
{
    std::vector<CurvePoint> result;
    result.reserve (source.size());

    const auto count = std::clamp<std::int64_t> (n, 0, (std::int64_t) source.size());
    // A segment without a mark counts as unmarked, so its points are copied.
    const auto numSegments = std::min (segments.size(), marks.size());
    std::size_t s = 0;

    for (std::int64_t j = 0; j < count; ++j)
    {
        // The cursor only moves forward, which is why the segments must be ordered.
        while (s < numSegments && segments[s].lastPoint < j)
            ++s;

        // Later points of a marked segment match neither branch and drop out: replacing 2 to 3 of
        // points 0 to 5 with R gives 0, 1, R, 4, 5.
        if (s >= numSegments || marks[s] == 0 || j < segments[s].firstPoint)
            result.push_back (source[(std::size_t) j]);
        else if (j == segments[s].firstPoint)
            result.insert (result.end(), segments[s].replacementPoints.begin(), segments[s].replacementPoints.end());
    }

    return result;
}

} // namespace velmora::model
