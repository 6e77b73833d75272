#pragma once

#include "model/notes/types/CurvePoint.h"

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

struct NoteData;

/** The settings of one pitch simplification of a note (the pitch Simplify window edits one). */
struct PitchSimplifySettings
{
    int method = 0; ///< 0 musical reduction, 1 geometric (Douglas-Peucker only)
    double strength = 0.5; ///< 0..1; higher removes more (0.8 to 8 cents of tolerance)
    bool curveFit = true; ///< polish the curve after the musical reduction
    double quantizeStep = 0.0; ///< pitch grid step in semitones; 0 = no quantize
    bool levelsOnly = false; ///< quantize only the held levels (through the polish)
    double timeSnapReach = 0.0; ///< how far in beats a point may move onto the time grid; 0 = off
    double timeSnapGrid = 0.25; ///< time grid in beats
    double pitchOffset = 0.0; ///< semitones added before quantizing and taken off after (set per note)
};

/** What one pitch simplification did. */
struct PitchSimplifyStats
{
    int pointsBefore = 0;
    int pointsAfter = 0;
    double maxErrorCents = 0.0; ///< largest difference of old and new curve over 513 samples
    double rmsErrorCents = 0.0; ///< root-mean-square difference over the same samples
};

/** A shorter pitch curve for the note: the musical or geometric reduction, the polish, the pitch quantize and
    the time snap, keeping the points the note's pitch LFOs and chop are anchored to, the curve's first and last
    t, and handles that never reach past a neighbour. A curve of fewer than 3 points comes back as it was. The
    note and the settings are only read; stats (when given) gets the counts and the deviation in cents.
*/
CurvePointList simplifyNotePitchPoints (const NoteData& note, const PitchSimplifySettings& settings,
                                        PitchSimplifyStats* stats = nullptr,
                                        const std::vector<double>* samplesBefore = nullptr);

/** The values of a pitch curve at the 513 even steps of t from 0 to 1 that the stats compare: a caller that runs
    simplifyNotePitchPoints on the same curve many times (a preview) works them out once and hands them in.
*/
std::vector<double> samplePitchCurveForStats (const CurvePointList& points);

/** The curve reduced to at most target points (never fewer than 2) by a Ramer-Douglas-Peucker tolerance found by
    bisection: kept points carry t and value only (no handles, no flags). A target at or above the point count
    returns the curve unchanged.
*/
CurvePointList reduceCurveToPointCount (const CurvePointList& points, int target);

} // namespace velmora::model
