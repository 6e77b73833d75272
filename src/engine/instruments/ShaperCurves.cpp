/*
 * Bends a sample through tanh, scaled so 1 maps to 1.
 */
#include "engine/instruments/ShaperCurves.h"

#include <cmath>

double defaultShaperCurve (double x) noexcept { return std::tanh (2.0 * x) / std::tanh (2.0); }
