#pragma once

#include "model/CurvePoint.h"

#include <functional>

/** The soft clip a new curve effect unit of the built-in synth starts with: tanh (2x) / tanh (2), odd and strictly
    rising, reaching -1 and 1 exactly at the ends. */
double defaultShaperCurve (double x) noexcept;

/** Samples a transfer function on -1..1 into count points (at least 2) of a curve whose t from 0 to 1 stands for
    the input 2t - 1: each point's value is f (x), with handles a third of the spacing long along the slope there
    (a central difference of 0.0001, one-sided at the ends); the first point has no incoming handle, the last no
    outgoing one. */
CurvePointList makeCurveFromFunction (const std::function<double (double)>& f, int count);
