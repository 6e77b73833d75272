#pragma once

#include "model/notes/types/CurvePoint.h"

#include <cstdint>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** A note's timing and pitch curve: start and length in beats, the points on t 0..1 across the note, values in
    semitones from the note's pitch.
*/
struct PitchPointSpan
{
    double start = 0.0;
    double length = 1.0;
    CurvePointList points;
};

/** How a pitch ramp is made: the full swing in semitones (one unit of shape value is depth / 2), its length in
    beats, at the note's end or its start, whether it adds its time to the note, the random-depth switch and its
    seed (read by the callers), and the shape on t 0..1 with values -1..1 (empty: makeDefaultRampShape).
*/
struct RampSettings
{
    double depth = 12.0;
    double time = 0.25;
    bool rampOut = false;
    bool extendMidi = false;
    bool randomDepth = false;
    int seed = 0;
    CurvePointList shape;
};

/** The default ramp: from (0, -1) up to (1, 0), rising from depth / 2 below the junction to it. */
CurvePointList makeDefaultRampShape();

/** The shape placed on a note's time: t scaled by tScale (from the end when fromEnd), values scaled by valueScale
    and moved by valueOffset, handles scaled with them; broken kept, auto cleared. One point per input point.
*/
CurvePointList placeRampShape (const CurvePointList& shape, double tScale, bool fromEnd, double valueScale,
                               double valueOffset);

/** A note with a pitch ramp into its start or out of its end; with extendMidi the ramp's time is added to the
    note (before its start or after its end), otherwise the ramp takes that part of the note. depthScale (0..1)
    scales the depth. A note or a time under 0.001 beat comes back unchanged. The points come back sorted by t.
*/
PitchPointSpan makeRampedPitchPoints (const PitchPointSpan& note, const RampSettings& settings, double depthScale);

/** The per-note depth factor of random depth: a repeatable fraction 0..1 of an item key and a seed. */
double rampDepthFactor (std::uint32_t key, std::uint32_t seed) noexcept;

} // namespace velmora::model
