#pragma once

#include "model/notes/types/CurvePoint.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Writing expression layers into lane curves. Pure functions of their arguments; nothing here locks
    or publishes. Lane index 0 pressure, 1 slide, 2 pan; combine mode 1 add, 2 replace, any other
    value scales.
*/

/** The value an empty lane stands for: 1 for pressure, 0.5 for slide and pan. */
double laneDefaultValue (int lane) noexcept;

/** A layer's shape value combined with the lane value under it, not clamped: add lane + shape,
    replace shape, scale (shape + 1) x lane.
*/
double rawLayerValue (int mode, double laneValue, double shapeValue) noexcept;

/** rawLayerValue clamped to 0..1 (a result that is not finite gives 0). */
double combineLayerValue (int mode, double laneValue, double shapeValue) noexcept;

/** A lane curve's value (evalLaneCurve, 0..1) at t clamped to 0..1. */
double laneValueAt (const CurvePointList& lane, double t);

/** A layer shape's value at t clamped to 0..1: 0 for an empty shape, else evalPitchCurve (not clamped). */
double shapeValueAt (const CurvePointList& shape, double t);

/** True when a point of the list lies at p's time (closer than 0.000001); false for an empty list. */
bool hasPointAt (const CurvePointList& points, const CurvePoint& p) noexcept;

/** The lane curve that results from laying a rendered layer shape over a lane with a combine mode
    (0..2). An empty lane starts as two points at laneDefaultValue (index); a shape of fewer than 2
    points returns that lane. Where the combination leaves 0..1 the curve is clamped, with points at
    the exact crossings, and the result follows the clamped combination within 0.004.
*/
CurvePointList renderLayerCurve (const CurvePointList& lane, int index, int mode, const CurvePointList& shape);

} // namespace velmora::model
