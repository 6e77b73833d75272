#pragma once

#include "model/notes/types/CurvePoint.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Whole-shape edits of a one-cycle shape (t 0..1), as the shape canvas's buttons offer them. */
namespace shapeedits
{
/** Negates every value and both handle heights, then clamps the values into [minValue, maxValue]. */
void invert (CurvePointList& points, double minValue, double maxValue);

/** Flips the shape in time: t becomes 1 - t, the handles swap sides, and the points are sorted again. */
void mirror (CurvePointList& points);

/** Rotates the shape later by the fraction of a cycle (its whole part dropped): the shape's point at 1 - fraction
    becomes the start, split out of its segment when no point lies there. The old ends meet as one point whose
    value is their mean. Returns false, leaving the points alone, for a fraction within 1e-9 of a whole cycle,
    fewer than 2 points or a shape that does not hold that time.
*/
bool nudge (CurvePointList& points, double fraction);

/** Makes points from a file or an owner safe to draw and edit: drops points with a time or value that is not a
    finite number, zeroes handles that are not finite, clamps times to 0..1 and values to [minValue, maxValue],
    and sorts by time (stable). Returns true when it changed something.
*/
bool sanitise (CurvePointList& points, double minValue, double maxValue);
} // namespace shapeedits

} // namespace velmora::model
