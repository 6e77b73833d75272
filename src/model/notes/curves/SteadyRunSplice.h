#pragma once

#include "model/notes/curves/PitchLfoDetect.h"
#include "model/notes/types/CurvePoint.h"
#include "model/notes/types/NoteLfo.h"

#include <cstdint>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** A run of steady swings (half vibrato cycles) of a pitch curve: swings firstSwing up to endSwing, the end not
    included. Swing k runs from turning point k of the curve to turning point k + 1.
*/
struct SwingRange
{
    std::int32_t firstSwing = 0;
    std::int32_t endSwing = 0;
};

/** A stretch of a pitch curve that the vibrato search replaces once the LFO fitted over it is accepted: points
    firstPoint to lastPoint (both included) give way to replacementPoints.
*/
struct WobbleSegment
{
    std::vector<CurvePoint> replacementPoints;
    std::int32_t firstPoint = 0;
    std::int32_t lastPoint = 0;
    bool startsFalling = false; ///< the stretch's first swing goes down
    NoteLfo lfo; ///< the LFO fitted over the stretch
};

/** Ends the steady run being counted: a run of at least 2 x minCycles swings is appended to runs as the swings
    from regionStart + runStart on; runLength becomes 0 either way.
*/
void closeSteadyRun (std::int32_t& runLength, const LfoDetectParams& settings, std::int32_t regionStart,
                     std::int32_t runStart, std::vector<SwingRange>& runs);

/** The first n points of source with each marked segment's points replaced by its replacement points, which
    stand where its first point stood; unmarked segments and the points between segments are copied. Segments
    are ordered by firstPoint and do not overlap; marks holds one entry per segment (non-zero: spliced).
*/
std::vector<CurvePoint> spliceSegmentPoints (const std::vector<CurvePoint>& source, std::int32_t n,
                                             const std::vector<WobbleSegment>& segments,
                                             const std::vector<std::uint8_t>& marks);

} // namespace velmora::model
