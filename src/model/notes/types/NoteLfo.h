#pragma once

#include "model/notes/types/Maths.h"

#include "model/notes/types/CurvePoint.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One fade of an LFO's edge envelope (lengths and positions in cycles). */
struct LfoEdgeFade
{
    /** Fade width in cycles; 0 = no fade. */
    double length = 0.0;

    /** First shape value: the end fade's position offset ("ep") or the start fade's begin ("sb"). */
    double position = 0.0;

    /** Second shape value: the end fade's target ("ev") or the start fade's start value ("sv"). */
    double value = 0.0;

    /** The value is taken from the LFO itself ("evAuto" / "svAuto"). */
    bool automatic = true;

    bool operator== (const LfoEdgeFade& o) const noexcept
    {
        return length == o.length && position == o.position && value == o.value && automatic == o.automatic;
    }
};

/** The edge envelope of an LFO: how its wave fades out at the end and in at the start. */
struct LfoEdgeEnvelope
{
    LfoEdgeFade endFade;
    LfoEdgeFade startFade;

    bool operator== (const LfoEdgeEnvelope& o) const noexcept
    {
        return endFade == o.endFade && startFade == o.startFade;
    }
};

/** Speed-anchor choices of an LFO: what its speed envelope keeps fixed. */
enum class LfoSpeedAnchor
{
    start = 0,
    end = 1,
    both = 2
};

/** A pitch LFO of a note: a wave laid over a span of the pitch curve between two anchor points.

    The comments give the key each field is stored under.
*/
struct NoteLfo
{
    double t0 = 0.0; ///< "t0": span start, 0..1 of the note
    double t1 = 1.0; ///< "t1": span end, 0..1 of the note
    double p0 = 0.0; ///< "p0": pitch-curve value at the span start (semitones)
    double p1 = 0.0; ///< "p1": pitch-curve value at the span end (semitones)
    int ai0 = -1; ///< "ai0": anchor pitch-point index at the start, -1 none
    int ai1 = -1; ///< "ai1": anchor pitch-point index at the end, -1 none
    double cycles = 2.0; ///< "cy"
    double depth = 2.0; ///< "dp": semitones
    bool tied = true; ///< "tied": the wave lands on the end anchor
    bool perp = false; ///< "perp"
    int speedAnchor = 0; ///< "sa": LfoSpeedAnchor
    bool followEnd = false; ///< "fe": the end anchor follows where the wave ends
    double followOffset = 0.0; ///< "fo": the offset a following LFO adds to its end anchor point

    bool xe = false; ///< "xe": the span was cut explicitly
    bool cs = false; ///< "cs": cut at the start
    bool ce = false; ///< "ce": cut at the end

    /** "ez": the edge envelope below is explicit (else lfoEdgeFades derives it). */
    bool ez = false;
    LfoEdgeEnvelope edges; ///< "ew", "ep", "ev", "evAuto", "sw", "sb", "sv", "svAuto"

    CurvePointList shape; ///< "SP": one cycle, t 0..1, values -1..1
    CurvePointList depthEnv; ///< "DP": depth over the span, 0..1
    CurvePointList speedEnv; ///< "EP": speed multiplier over the span

    /** "GP": the rendered wave, t 0..1 of the note; replaces the pitch curve inside the span. */
    CurvePointList renderedPoints;

    NoteLfo() = default;

    bool operator== (const NoteLfo& o) const;
    bool operator!= (const NoteLfo& o) const { return ! (*this == o); }
};

/** Gives an existing LFO record every field of another, its shape, envelopes and rendered wave included. */
inline void copyNoteLfo (NoteLfo& destination, const NoteLfo& source) { destination = source; }

} // namespace velmora::model
