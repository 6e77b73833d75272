#pragma once

#include "model/notes/types/CurvePoint.h"

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    How the open LFO dialog tells whether it has to follow an edit elsewhere: the comparison of the points it last
    saw with the curve now, and the preview regions kept at their beats when a note's length changes.
*/
struct RollLfoDialogSync
{
    /** One preview region of a lane LFO: its span (0..1 of the note) and its points. */
    struct Region
    {
        double t0 = 0.0, t1 = 1.0;
        CurvePointList points;
    };

    /** True when both lists hold the same points: t, value, the four handle values and both flags. */
    static bool samePoints (const CurvePointList& a, const CurvePointList& b) noexcept;

    /** Keeps the regions at their beats when the note's length goes from oldLength to newLength: spans and the
        points' t, inX and outX scale by oldLength / newLength (spans clamped to 0..1). False (and no change) when
        the lengths are equal within 1e-9 or either is not above 1e-9.
    */
    static bool rescaleRegions (std::vector<Region>& regions, double oldLength, double newLength) noexcept;
};

} // namespace velmora::ui
