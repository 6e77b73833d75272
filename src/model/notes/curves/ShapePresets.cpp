/*
 * Builds fixed point lists for one cycle of each wave or envelope shape, using small helpers for
 * points with no handle, only an outgoing one or only an incoming one. The points stand in rising
 * t from 0 to 1. Handles are offsets from their own point, which is how renderShapePoints reads
 * them.
 */
#include "model/notes/curves/ShapePresets.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
CurvePoint at (double t, double v) { return CurvePoint (t, v); }

CurvePoint withOut (double t, double v, double dx, double dy) { return CurvePoint (t, v, 0.0, 0.0, dx, dy); }

CurvePoint withIn (double t, double v, double dx, double dy) { return CurvePoint (t, v, dx, dy, 0.0, 0.0); }
} // namespace

CurvePointList makeTriangleShapePoints() { return { at (0.0, 0.0), at (0.25, 1.0), at (0.75, -1.0), at (1.0, 0.0) }; }

// The fall is centred on 0.5, and both rising parts cover 1.0 in 0.48, so the slope carries on
// across repeated cycles.
CurvePointList makeSawShapePoints() { return { at (0.0, 0.0), at (0.48, 1.0), at (0.52, -1.0), at (1.0, 0.0) }; }

CurvePointList makeSquareShapePoints()
{
    // The fall takes 0.01, centred on 0.5; the last ramp returns to the starting 1.0, so repeated
    // cycles join.
    return { at (0.0, 1.0), at (0.495, 1.0), at (0.505, -1.0), at (0.995, -1.0), at (1.0, 1.0) };
}

CurvePointList makePulse25ShapePoints()
{
    return { at (0.0, 1.0), at (0.245, 1.0), at (0.255, -1.0), at (0.995, -1.0), at (1.0, 1.0) };
}

CurvePointList makePluckShapePoints()
{
    return { withOut (0.0, -1.0, 0.005, 0.0), withOut (0.02, 1.0, 0.25, -1.8), withIn (1.0, -1.0, -0.3, 0.0) };
}

CurvePointList makeDomeShapePoints()
{
    return { CurvePoint (0.0, 0.0, -0.25, 0.0, 0.25, 0.0), CurvePoint (0.5, 1.0, -0.25, 0.0, 0.25, 0.0),
             CurvePoint (1.0, 0.0, -0.25, 0.0, 0.25, 0.0) };
}

CurvePointList makeSidechainShapePoints()
{
    return { at (0.0, 1.0), withOut (0.01, -1.0, 0.1, 1.5), withIn (0.5, 1.0, -0.22, 0.0), at (1.0, 1.0) };
}

CurvePointList makeSwellShapePoints()
{
    return { withOut (0.0, 0.0, 0.18, 0.55), CurvePoint (0.5, 1.0, -0.18, 0.0, 0.18, 0.0),
             withIn (1.0, 0.0, -0.18, 0.55) };
}

CurvePointList makeFadeInShapePoints() { return { withOut (0.0, 0.0, 0.45, 0.08), withIn (1.0, 1.0, -0.22, -0.6) }; }

// Its ends differ, so renderShapePoints squeezes it and adds a closing point when cycles repeat.
CurvePointList makeDecayShapePoints() { return { withOut (0.0, 1.0, 0.12, -0.8), withIn (1.0, 0.0, -0.45, 0.0) }; }

CurvePointList makeTriangleEnvelopePoints() { return { at (0.0, 0.0), at (0.5, 1.0), at (1.0, 0.0) }; }

CurvePointList makeFlatShapePoints() { return { at (0.0, 1.0), at (1.0, 1.0) }; }

} // namespace velmora::model
