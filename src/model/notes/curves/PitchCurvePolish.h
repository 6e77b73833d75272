#pragma once

#include "model/notes/types/CurvePoint.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

struct NoteData;

/** The thresholds of a pitch-curve polish. */
struct PolishSettings
{
    double snapTolerance = 0.35; ///< a value within this many steps of a grid value snaps to it; 0 = off
    double step = 1.0; ///< pitch grid step in semitones
    double offset = 0.0; ///< grid values are k x step - offset
    double lineRmsLimit = 0.2;
    double curveRmsPerRise = 0.06;
    double straightRise = 0.3;
    double peakHeight = 0.8;
    double flatStep = 0.02;
    double cornerStep = 0.1;
    double lineErrorLimit = 0.28;
    double shortFlatBeats = 0.3;
    double rampGapBeats = 0.03;
    double timeSnapReach = 0.1;
};

/** The thresholds of a lane-curve polish. */
struct LanePolishParams
{
    double flatBand = 0.09;
    double straightRise = 0.12;
    double lineRmsLimit = 0.08;
    double lineErrorLimit = 0.13;
    double curveRmsPerRise = 0.1;
    double peakHeight = 0.18;
    double minFlatBeats = 0.12;
    double edgeSnap = 0.05;
    double noteLength = 1.0; ///< beats
    double maxSpanBeats = 0.0; ///< longest refitted span in beats; 0 = no limit
};

/** Settles a pitch curve: values near the pitch grid onto it, straight or Bezier spans between its
    landmarks, interior points near the beat grid (gridStep beats; 0 = off) onto it. Points inside
    pitch LFO spans never move. True when the note changed.
*/
bool polishPitchCurve (NoteData& note, double gridStep, const PolishSettings& settings);

/** Turns near-flat runs of a lane into exact levels and refits the spans between its landmarks.
    True when a run was made flat or a span refitted.
*/
bool polishLaneCurve (CurvePointList& lane, const LanePolishParams& params);

} // namespace velmora::model
