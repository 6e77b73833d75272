#pragma once

#include "model/CurvePoint.h"

#include <cstdint>
#include <vector>

/**
    What the roll remembers of the curve the open LFO dialog shows, so that an edit elsewhere can tell whether the
    dialog has to follow: the note's pitch points and length as the dialog last saw them. (A span of an expression
    curve or a CC lane is followed by RollSpanLfoBinding.)
*/
struct RollLfoDialogSync
{
    /** One preview region of a lane LFO: its span (0..1 of the note) and its points. */
    struct Region
    {
        double t0 = 0.0, t1 = 1.0;
        CurvePointList points;
    };

    CurvePointList notePoints;
    double noteLength = 0.0;

    /** True when both lists hold the same points: t, value, the four handle values and both flags. */
    static bool samePoints (const CurvePointList& a, const CurvePointList& b) noexcept;

    /** Keeps the regions at their beats when the note's length goes from oldLength to newLength: spans and the
        points' t, inX and outX scale by oldLength / newLength (spans clamped to 0..1). False (and no change) when
        the lengths are equal within 1e-9 or either is not above 1e-9.
    */
    static bool rescaleRegions (std::vector<Region>& regions, double oldLength, double newLength) noexcept;
};
