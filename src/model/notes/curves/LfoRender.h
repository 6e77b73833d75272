#pragma once

#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/CurvePoint.h"
#include "model/notes/types/ExprLfo.h"
#include "model/notes/types/NoteLfo.h"

#include <functional>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The speed plan of an LFO: what its speed envelope does to its cycles. */
struct SpeedEnvelopePlan
{
    double baseCycles = 0.0; ///< cycles the shape is laid out with before warping
    double endPhaseOffset = 0.0; ///< END anchor: the phase added so the wave ends on a whole cycle
    double effectiveCycles = 0.0; ///< cycles actually played over the span
    double meanSpeed = 0.0; ///< mean of the envelope, each sample clamped to 0.01..4
};

/** Plans an LFO's cycles under its speed envelope and speed anchor (LfoSpeedAnchor).

    n = 256 samples when the envelope is empty or two points within 0.01 of 1, else 2048; the mean
    is the average of the envelope at (j + 0.5) / n clamped to 0.01..4; a mean < 0.001 gives all
    zeros. START and END keep the cycles as base and play cycles x mean; END also gives the phase
    offset to the next whole cycle. BOTH plays exactly cycles (base = cycles / mean).
*/
SpeedEnvelopePlan integrateSpeedEnvelope (double cycles, int speedAnchor, const CurvePointList& speedEnv);

/** The edge envelope of an LFO for its renderer; start and length are phases in cycles.

    An explicit envelope (ez) is returned unchanged. Otherwise a tied LFO fades out over the part
    cycle at its end (at least half a cycle, at most length) unless it was cut at its end (ce) or
    its end follows the wave (followEnd); it fades in over the part cycle at its start when
    allowFadeIn is set and it was not cut at its start (cs).
*/
LfoEdgeEnvelope lfoEdgeFades (const NoteLfo& lfo, double start, double length, bool allowFadeIn);

/** The base curve an LFO is laid on, as a function of t 0..1 across the note. */
using LfoBaseCurve = std::function<double (double)>;

/** The default LFO shape: one sine cycle as five points (t 0, 0.25, 0.5, 0.75, 1; values 0, 1, 0, -1, 0), with
    flat handles at the peaks and handles along the slope at the zero crossings. */
CurvePointList makeDefaultSineShape();

/** Renders a pitch LFO over its span onto a base curve: the shape repeated over the cycles, warped
    by the speed envelope per the speed anchor, scaled by depth x the depth envelope, faded at its
    edges and, when tied, landing on the base curve's end value. Points have t 0..1 of the note.
    Empty when cycles < 0.05, t1 <= t0, depth < 0.001, the shape has no points or a number is not
    finite.
*/
CurvePointList renderLfoPoints (const NoteLfo& lfo, const LfoBaseCurve& baseCurve);

/** A copy of a pitch LFO laid on the pitch points: t0, t1 from its anchors (when valid), p0, p1 the
    curve values there, renderedPoints rendered over the curve.
*/
NoteLfo anchorLfoToCurve (const CurvePointList& pitchPoints, const NoteLfo& lfo);

/** As anchorLfoToCurve, but a wave that renders nothing keeps its own points, stretched onto the new span. */
NoteLfo anchorLfoKeepingWave (const CurvePointList& pitchPoints, const NoteLfo& lfo);

/** Whether an LFO's end follows its wave onto its end anchor point: tied and "fe" on, "ce" off, and
    0 <= ai0 < ai1 < pointCount.
*/
bool lfoFollowsEnd (const NoteLfo& lfo, int pointCount) noexcept;

/** The end offset ("fo") a following LFO gives its end anchor point: the value at t 1 of its wave laid over
    0..1 on a curve that is 0 everywhere (start and end values 0, perp and the cuts off); 0 when not finite.
*/
double followEndOffset (const NoteLfo& lfo);

/** Lays a note's pitch LFOs anew on its pitch points. Every following LFO (lfoFollowsEnd) gets its end offset
    again: the old offsets come off the end anchor points and the new ones go on. Then every LFO is fitted onto
    the curve (anchorLfoKeepingWave). Returns whether the points or the LFOs changed.
*/
bool refreshPitchLfoList (CurvePointList& pitchPoints, std::vector<NoteLfo>& lfos);

/** The lane LFO as a pitch LFO over the -6..+6 space: cy, dp, tied, perp, the cut and fade fields,
    and its shape and envelopes; t0, t1, p0, p1 from its span and values.
*/
NoteLfo exprLfoAsNoteLfo (const ExprLfo& lfo);

/** Lane points from points rendered in the -6..+6 space: t -> start + t x length,
    value -> clamp ((value + 6) / 12), inX and outX x length, inY and outY / 12.
*/
CurvePointList lfoPointsToLane (const CurvePointList& points, double start, double length);

/** Renders a lane LFO on its lane: the span from its anchors (when valid), v0 and v1 the lane values
    there, points with t 0..1 of the note and values 0..1.
*/
CurvePointList renderExprLfoPoints (const ExprLfo& lfo, const CurvePointList& lanePoints);

/** A copy of a lane LFO laid on its lane, renderedPoints filled by renderExprLfoPoints. */
ExprLfo renderExprLfo (const CurvePointList& lanePoints, const ExprLfo& lfo);

/** A default pitch LFO carrying a lane region's cycles, depth, tied and perp and its shape and two
    envelopes (for opening the region in the LFO window).
*/
NoteLfo noteLfoFromLaneLfo (const CCLaneLfo& region);

/** The span (start, end) an LFO anchored on curve points covers, times 0..1. With both indices naming points
    of the curve: those points' times. Otherwise each end snaps to the nearest point (the first of equal
    distances) when it lies within 0.05, else keeps x0 or x1. A start that is not below the end gives x0, x1.
*/
void snapAnchorRange (const CurvePointList& curve, int i0, int i1, double x0, double x1, double& start, double& end);

/** Renders one CC lane region on the lane's points and returns it with new renderedPoints.

    The span follows its anchors when both are valid indices, else each end snaps to the nearest lane
    point within 0.05 (the first of equals); a span that collapses keeps the region's own t0, t1.
    v0, v1 become the lane values there. The wave is rendered in the -6..+6 space (12 units = the
    lane's 0..1) and mapped back to lane time and values.
*/
CCLaneLfo rebakeLaneLfoRegion (const CurvePointList& lanePoints, CCLaneLfo region);

/** Re-renders every baked region of a lane after its points changed; regions that were never baked
    or span 0.001 beat or less are left alone.
*/
void rebakeLaneLfoRegions (CCAutomationLane& lane);

/** Another name of rebakeLaneLfoRegions. */
inline void rebakeNoteLfoRegions (CCAutomationLane& lane) { rebakeLaneLfoRegions (lane); }

} // namespace velmora::model
