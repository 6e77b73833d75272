#pragma once

#include "model/notes/types/CurvePoint.h"

#include <functional>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The freehand Brush's maths: a pitch stroke cut into runs, each run thinned and fitted into one note's pitch
    curve, and a lane stroke rasterised and fitted into a pressure, slide, pan or CC lane curve. Pure functions,
    no store, no GUI.
*/
namespace brush
{
/** A stroke point: (beat, fractional MIDI pitch) for a pitch stroke, (beat, value 0..1) for a lane stroke. */
using StrokePoint = std::pair<double, double>;
using Stroke = std::vector<StrokePoint>;

/** The pitch stroke's run threshold: 10 pixels of the zoom in beats. */
inline double runThresholdBeats (double pixelsPerBeat) noexcept
{
    return 10.0 / (pixelsPerBeat > 1.0 ? pixelsPerBeat : 1.0);
}

/** The fit of one span of kept points: the first point's out handle, the last point's in handle, the largest
    error and the index where it occurs (-1 none).
*/
struct SegmentFit
{
    double outX = 0.0, outY = 0.0, inX = 0.0, inY = 0.0;
    double error = 0.0;
    int worstIndex = -1;
};

/** One note a pitch stroke paints. */
struct BrushNote
{
    int pitch = 60;
    double start = 0.0, length = 0.25;
    CurvePointList pitchPoints; ///< t 0..1, values in semitones from pitch
};
} // namespace brush

/** Cuts a stroke into runs that each move one way in time. A retreat of more than x beats from the run's
    furthest point starts a new run at that turning point (which both runs hold); short end hooks (under 2.5 x)
    and middle runs under x are dropped, and when none stays the first run alone is kept. Fewer than two points
    give one run of them (none for an empty stroke).
*/
std::vector<brush::Stroke> splitStrokeIntoRuns (const brush::Stroke& points, double x);

/** The largest |curve - value| over the points strictly between a and b of the straight or handled two-point
    curve from a to b, and the first index where it occurs (-1 none).
*/
std::pair<double, int> measureBrushSegment (const brush::Stroke& points, int a, int b, double outX, double outY,
                                            double inX, double inY);

/** Fits the cubic between kept points a and b of (t, offset) points sorted by t: straight when that is within
    half of fineTolerance or the least-squares handles do not fit better.
*/
brush::SegmentFit fitBrushSegment (const brush::Stroke& points, int a, int b, double fineTolerance);

/** The indices (ascending) of the (t, offset) points a Ramer-Douglas-Peucker pass at the tolerance keeps:
    always the first and last.
*/
std::vector<int> keepBrushPoints (const brush::Stroke& points, double tolerance);

/** A run's (t, offset) points thinned at simplify, refined with fitted handles and turned into curve points
    (t 0 to 1).
*/
CurvePointList fitBrushRunCurve (const brush::Stroke& points, double simplify);

/** The notes of a pitch stroke: one per run of at least two points, in stroke order. snapFirstStart (when
    set) snaps the first note's start.
*/
std::vector<brush::BrushNote> shapeBrushStroke (const brush::Stroke& stroke, double pixelsPerBeat, double simplify,
                                                const std::function<double (double)>& snapFirstStart);

/** A lane stroke sampled once per pixel (beatsPerPixel), each pixel's value interpolated from the stroke:
    ascending (beat, value 0..1).
*/
brush::Stroke rasteriseLaneStroke (const brush::Stroke& stroke, double beatsPerPixel);

/** The raster's points from beat `from` to `to` fitted into a lane curve whose t are beats (values 0..1); empty
    for a span under 1e-6 beat or fewer than two points.
*/
CurvePointList fitStrokeToLaneCurve (const brush::Stroke& raster, double from, double to, double tolerance);

/** The lane stroke's fit tolerance for the Brush's simplify setting. */
double laneStrokeTolerance (double simplify) noexcept;

/** A CC lane's points with the stroke's beats u..v (g of slack) replaced by the fitted points (t in beats). */
CurvePointList mergeStrokeIntoLane (const CurvePointList& lanePoints, const CurvePointList& fitted, double u, double v,
                                    double g);

/** A note curve (t 0..1) with its part under the fitted beats lo..hi replaced, the note starting at start and
    lasting length beats; g is the slack in beats; emptyValue is the curve's value when it is empty. The ends at
    t 0 and 1 stay.
*/
CurvePointList mergeStrokeIntoNoteCurve (const CurvePointList& oldCurve, const CurvePointList& fittedBeats,
                                         double start, double length, double lo, double hi, double g,
                                         double emptyValue);

/** The Brush lane mapping: the value of a pointer at y in a lane of top y0 and height h (the bottom eleventh
    reads 0), and the height share a value is drawn at.
*/
double brushLaneValue (double y, double y0, double h) noexcept;
double brushLaneHeightShare (double value) noexcept;

} // namespace velmora::model
