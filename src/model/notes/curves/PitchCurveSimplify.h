#pragma once

#include "model/notes/types/CurvePoint.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The thresholds of one Musical reduction of a curve. */
struct MusicalSimplifyParams
{
    double holdBand = 0.1; ///< largest spread of values that still counts as a hold
    double minHoldBeats = 0.1; ///< shortest hold, in beats
    double turnProminence = 0.36; ///< smallest prominence of a kept turning point
    double tolerance = 0.08; ///< Douglas-Peucker tolerance and base of the fit limits
    double gridStep = 0.0; ///< spacing in beats of on-beat landmarks; 0 = none
    double minGapBeats = 0.065; ///< kept points nearer than this to a neighbour may be pruned
    double gridSnapBeats = 0.045; ///< how near a point must lie to a grid line
    double noteStart = 0.0; ///< beats
    double noteLength = 1.0; ///< beats
    double lineRise = 0.3; ///< below this rise between two kept points a straight line is tried first
};

/** The reduction modes of captured curves ("recordSimplifyMode"). */
enum class CurveSimplifyMode
{
    musical = 0,
    geometric = 1,
    off = 2
};

/** The pitch tolerance of a strength 0..1: 10^s x 0.008 semitones (0.008 at 0, 0.08 at 1). */
double pitchToleranceFromStrength (double strength) noexcept;

/** The pitch-curve Musical parameters for a note (holds flat, turning points, Bezier spans). */
MusicalSimplifyParams pitchSimplifyParams (double pitchStrength, bool highSample, double gridStep, double noteStart,
                                           double noteLength) noexcept;

/** Reduces a curve to the points a musician hears: holds flat, turning points, on-beat landmarks and
    Bezier spans between them. A copy of the input with 2 points or fewer, or when fewer than 2 survive.
*/
CurvePointList simplifyCurveMusical (const CurvePointList& input, const MusicalSimplifyParams& params);

/** Douglas-Peucker over (t, value) pairs by perpendicular distance: marks (sized to the point count)
    become 1 for the points to keep.
*/
void douglasPeuckerKeep (const std::vector<std::pair<double, double>>& points, std::vector<std::uint8_t>& marks,
                         double tolerance);

/** Reduces one lane curve in place (see NoteData::simplifyPitchCurve for the note's lanes). */
void simplifyLaneCurve (CurvePointList& lane, int mode, double strength, double noteStart, double noteLength,
                        double gridStep, bool hasLaneLfo, bool highSample, double scale, double polishExtra);

/** The points of a curve that douglasPeuckerKeep marks at a tolerance, in order. */
CurvePointList douglasPeuckerReduce (const CurvePointList& points, double tolerance);

} // namespace velmora::model
