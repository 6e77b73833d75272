#pragma once

#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/ExprLfo.h"
#include "model/notes/types/NoteData.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Cutting a note's curves, LFOs and layers into parts of its length: what splitting a note and
    baking a chop into separate notes share. Positions are t values 0..1 across the note.
*/
namespace notecuts
{
/** The part lo..hi of a note curve, renormalised to 0..1. The curve is first closed at t 0 and t 1
    with the values it has there (a pitch curve also drops its ignored trailing automatic points), so
    every part keeps the shape it had inside the note.
*/
CurvePointList cutCurve (const CurvePointList& curve, double lo, double hi, bool isPitchCurve);

/** Points that live inside an LFO's span (t in note units), cut to lo..hi and re-expressed in a new
    note that starts at origin and is width long (both in old note units).
*/
CurvePointList cutSpanPoints (const CurvePointList& points, double lo, double hi, double origin, double width);

/** The part of a chop that falls inside lo..hi of the note, expressed for a note made of that part.
    False when no part of the chop's range falls there.
*/
bool clipChop (const NoteChop& chop, double lo, double hi, NoteChop& out);

/** Appends to target the pressure, slide and pan layers (with more than one rendered point) and the
    lane LFOs of source cut to a..b and rescaled to 0..1. Nothing when b - a < 1e-9.
*/
void copyExpressionRange (const NoteData& source, double a, double b, NoteData& target);

/** Splits a lane LFO of a note cut at split (0..1 of the note): each half keeps the cycles that fall on its side
    and its part of the envelopes; the cut falls at the phase the speed envelope gives it (the left half's shape
    has a corner there, the right half's shape starts there), and a half that holds the LFO's end keeps its end
    fade, which the left half takes on too when the cut falls inside it. Both halves' fades become explicit, so
    that each half renders as its part of the whole wave.
*/
void splitLaneLfo (const ExprLfo& lfo, double split, ExprLfo& left, ExprLfo& right);

/** Splits a pitch LFO of a note cut at split: each half keeps the cycles that fall on its
    side, its part of the envelopes, and a shape that starts at the phase where the cut falls.
*/
template <typename Lfo>
void splitLfoBySpan (const Lfo& lfo, double split, Lfo& left, Lfo& right)
{
    const double f = std::clamp ((split - lfo.t0) / std::max (lfo.t1 - lfo.t0, 1.0e-9), 0.0, 1.0);

    left = right = lfo;
    left.t0 = lfo.t0 / split;
    left.t1 = 1.0;
    left.cycles = lfo.cycles * f;
    left.xe = left.ce = true;
    left.ai0 = left.ai1 = -1;

    right.t0 = 0.0;
    right.t1 = (lfo.t1 - split) / (1.0 - split);
    right.cycles = lfo.cycles * (1.0 - f);
    right.xe = right.cs = true;
    right.ai0 = right.ai1 = -1;

    if (lfo.depthEnv.size() >= 2)
    {
        left.depthEnv = sliceCurve (lfo.depthEnv, 0.0, f);
        right.depthEnv = sliceCurve (lfo.depthEnv, f, 1.0);
    }

    if (lfo.speedEnv.size() >= 2)
    {
        left.speedEnv = sliceCurve (lfo.speedEnv, 0.0, f);
        right.speedEnv = sliceCurve (lfo.speedEnv, f, 1.0);
    }

    const double phase = lfo.cycles * f;
    right.shape = rotateCycleShape (lfo.shape, phase - std::floor (phase));

    left.renderedPoints = cutSpanPoints (lfo.renderedPoints, 0.0, split, 0.0, split);
    right.renderedPoints = cutSpanPoints (lfo.renderedPoints, split, 1.0, split, 1.0 - split);
}
} // namespace notecuts

} // namespace velmora::model
