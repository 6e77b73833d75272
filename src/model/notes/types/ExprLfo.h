#pragma once

#include "model/notes/types/Maths.h"

#include "model/notes/types/NoteLfo.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The expression lanes of a note, in the order every lane index uses. */
enum class ExprLane
{
    pressure = 0,
    slide = 1,
    pan = 2,
    velocity = 3 ///< only expression layers target it
};

/** A lane LFO of a note: a wave over a span of its pressure, slide or pan curve.

    Values are lane values 0..1. The comments give the key each field is stored under.
*/
struct ExprLfo
{
    int type = toIndex (ExprLane::pressure); ///< "type": 0 pressure, 1 slide, 2 pan
    double t0 = 0.0; ///< "t0": span start, 0..1 of the note
    double t1 = 1.0; ///< "t1": span end, 0..1 of the note
    double v0 = 0.5; ///< "v0": lane value at the span start
    double v1 = 0.5; ///< "v1": lane value at the span end
    int ai0 = -1; ///< "ai0": anchor lane-point index, -1 none
    int ai1 = -1; ///< "ai1"
    double cycles = 2.0; ///< "cy"
    double depth = 2.0; ///< "dp"
    bool tied = true; ///< "tied"
    bool perp = false; ///< "perp"

    bool xe = false; ///< "xe": the span was cut explicitly
    bool cs = false; ///< "cs": cut at the start
    bool ce = false; ///< "ce": cut at the end

    bool ez = false; ///< "ez": the edge envelope is explicit
    LfoEdgeEnvelope edges; ///< "ew", "ep", "ev", "evAuto", "sw", "sb", "sv", "svAuto"

    CurvePointList shape; ///< "ESP"
    CurvePointList depthEnv; ///< "EDP"
    CurvePointList speedEnv; ///< "EEP"
    CurvePointList renderedPoints; ///< "EAP": the rendered wave, t 0..1 of the note; replaces the lane inside the span

    ExprLfo() = default;

    bool operator== (const ExprLfo& o) const;
    bool operator!= (const ExprLfo& o) const { return ! (*this == o); }
};

} // namespace velmora::model
