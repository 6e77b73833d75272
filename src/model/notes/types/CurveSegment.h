#pragma once

#include "model/notes/types/CurvePoint.h"

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One segment of a curve, from point a to point b, set up once for many evaluations: its width, handle
    positions and handle heights are worked out here instead of at every x.
*/
class CurveSegment
{
public:
    CurveSegment (const CurvePoint& a, const CurvePoint& b) noexcept;

    /** The segment's value at x (a.t <= x <= b.t): linear, or the cubic Bezier of its handles; a's value on
        a segment narrower than 1e-4; the straight line where the Bezier overflows. The same value, bit for bit,
        that the curve evaluators give between the two points.
    */
    double at (double x) const noexcept;

private:
    double t0, v0, v1, width;
    double c1 = 0.0, c2 = 1.0, y1 = 0.0, y2 = 0.0;
    bool narrow, linear;
};

/** A point curve evaluated as evaluatePointCurve evaluates it, with its segments set up once (see
    CurveSegment). The points must outlive the reader and stay unchanged.
*/
class PointCurveReader
{
public:
    explicit PointCurveReader (const CurvePointList& curvePoints);

    /** The same value as evaluatePointCurve (points, x). */
    double at (double x) const noexcept;

private:
    const CurvePointList& points;
    std::vector<CurveSegment> segments;
};

} // namespace velmora::model
