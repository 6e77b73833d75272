#pragma once

#include "model/notes/types/CurvePoint.h"

#include <functional>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Turns a shape given as a function of x in -1..1 into an editable point curve of count points
    (at least 2) spread evenly over t 0..1, so that a built-in shape can be shown and edited like a
    drawn one.

    Point i sits at t = i / (count - 1) with the value fn (2t - 1). Its handles are the cubic Hermite
    tangents of the function written as Bezier handles a third of the spacing long: the in handle
    (-a / 3, -s a / 3) and the out handle (a / 3, s a / 3), with a = 1 / (count - 1) and s the slope
    per unit of t, measured over x +- 0.0001 kept inside -1..1. The first point has no in handle and
    the last none out. A function value that is not finite counts as 0.
*/
CurvePointList sampleFunctionToCurve (const std::function<double (double)>& fn, int count);

} // namespace velmora::engine
