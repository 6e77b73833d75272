#pragma once

#include "model/notes/types/CurvePoint.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

struct NoteLfo;

//==============================================================================
/** The value of a pitch curve at t, in semitones.

    Empty gives 0. A trailing run of auto points is ignored (at least one point stays). Before the
    first point: its value when its t < 1e-4, else a rise from 0 at t 0 to it (bent by its in
    handle). After the last point: its value. Between points: linear, or a cubic Bezier when the
    segment has handles. Not clamped; always finite.
*/
double evalPitchCurve (const CurvePointList& points, double t);

/** The value of a lane, LFO-region or envelope curve at t, clamped to 0..1. Empty gives 0.5; before
    the first point its value, after the last point its value. t is a beat on CC lanes.
*/
double evalLaneCurve (const CurvePointList& points, double t);

/** Evaluates one curve as evalPitchCurve (pitch) or evalLaneCurve does, for positions asked for in rising
    order: each search for the segment starts where the last one ended. Any order gives the same values, only
    more slowly. The points must outlive the sweep and stay unchanged.
*/
class CurveSweep
{
public:
    CurveSweep (const CurvePointList& curvePoints, bool pitchCurve) noexcept
        : points (curvePoints)
        , pitch (pitchCurve)
    {
    }

    double at (double t) noexcept;

private:
    const CurvePointList& points;
    bool pitch;
    std::size_t segment = 0; ///< the points up to and including this one are known to be in order
};

/** The value of a point curve at x: 0 when empty, the first value at or before the first point, the
    last value at or after the last point, linear or Bezier in between; 0 when no segment holds x
    (unsorted points). Not clamped; always finite.
*/
double evaluatePointCurve (const CurvePointList& points, double x);

/** The index of the point at x (within 1e-6), inserting one there without changing the curve's
    shape when none is there. -1 with fewer than 2 points, at or outside either end, or when no
    segment holds x.
*/
int findOrSplitCurveAt (CurvePointList& points, double x);

/** The part of a curve between a and b, renormalised to 0..1 (handle x divided by b - a); the
    input unchanged with fewer than 2 points or b - a < 1e-9.
*/
CurvePointList sliceCurve (CurvePointList points, double a, double b);

/** A shape of one cycle (t 0..1) rotated to start at phase: unchanged for a phase < 1e-4 or
    > 0.9999, fewer than 2 points, or a shape that does not span 0..1. The old ends, which meet in
    the cycle, become one interior point whose value is their mean.
*/
CurvePointList rotateCycleShape (const CurvePointList& shape, double phase);

/** Replaces non-finite values and handles by 0 and sorts by t (stable). Returns true when it changed
    something.
*/
bool sanitiseCurve (CurvePointList& points, bool orderByT = true);

/** True when sanitiseCurve (points, true) would change nothing. */
bool isSanitisedCurve (const CurvePointList& points) noexcept;

//==============================================================================
/** A point curve with the point operations as members; they behave as the free functions. */
struct PointCurve
{
    CurvePointList points;

    PointCurve() = default;
    explicit PointCurve (CurvePointList p)
        : points (std::move (p))
    {
    }

    double evaluate (double x) const { return evaluatePointCurve (points, x); }
    int splitAt (double x) { return findOrSplitCurveAt (points, x); }
    PointCurve slice (double a, double b) const;
};

/** Point-list operations under the names some callers use. */
struct CurvePoints
{
    /** The same as sliceCurve. */
    static CurvePointList sliceRange (const CurvePointList& points, double a, double b);

    /** Adds sign x followOffset to the end anchor point of every LFO with followOffset != 0,
        followEnd and tied set, ce clear, 0 <= ai0 < ai1 < point count, and its end anchor at t1
        within 1e-9.
    */
    static void applyLfoOffsets (CurvePointList& pitchPoints, const std::vector<NoteLfo>& lfos, double sign);
};

/** Sorts points by t, keeping the order of equal t, and returns for each old index its new index (so that
    anchors held as indices can follow their points).
*/
std::vector<int> sortCurvePointsByT (CurvePointList& points);

/** Sorts points by t, keeping the order of equal t, and returns true when that changed their order. Points already
    in order are left as they are, without the sort's buffer. One copy of the sort serves every caller.
*/
bool sortByT (CurvePointList& points);

/** True when no point comes before an earlier t (the order sortByT gives). */
bool isSortedByT (const CurvePointList& points) noexcept;

} // namespace velmora::model
