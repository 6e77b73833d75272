#pragma once

#include "model/notes/types/NoteData.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Small helpers the store's note edits share. */
namespace noteedit
{
/** The two default points of lane 0..2: pressure 1.0, slide and pan 0.5. */
inline CurvePointList defaultLaneCurve (int lane)
{
    const double v = lane == 0 ? 1.0 : 0.5;
    return { CurvePoint (0.0, v), CurvePoint (1.0, v) };
}

/** Rounds half away from zero. */
inline int roundAway (double v) noexcept { return (int) (v < 0.0 ? -std::floor (-v + 0.5) : std::floor (v + 0.5)); }

/** A t kept 0.001 inside the neighbours of point index (0 and 1 at the ends). */
inline double clampBetweenNeighbours (const CurvePointList& points, int index, double t)
{
    const double lo = index > 0 ? points[(size_t) index - 1].t + 0.001 : 0.0;
    const double hi = index + 1 < (int) points.size() ? points[(size_t) index + 1].t - 0.001 : 1.0;

    if (lo > hi)
        return (lo + hi) * 0.5;

    return std::clamp (t, lo, hi);
}

/** Maps t through t' = clamp ((t - offset) x scale, 0, 1) with handle x times scale. */
inline void remapTimes (CurvePointList& points, double offset, double scale)
{
    for (auto& p : points)
    {
        p.t = std::clamp ((p.t - offset) * scale, 0.0, 1.0);
        p.setInX (p.inX() * scale);
        p.setOutX (p.outX() * scale);
    }
}

inline bool validIndex (const CurvePointList& points, int index) noexcept
{
    return index >= 0 && index < (int) points.size();
}
/** Gives the note's empty pressure, slide and pan curves their two default points. */
inline void fillDefaultCurves (NoteData& note)
{
    if (note.pressurePoints.empty())
        note.pressurePoints = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) };

    if (note.slidePoints.empty())
        note.slidePoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) };

    if (note.panPoints.empty())
        note.panPoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) };
}
} // namespace noteedit

} // namespace velmora::model
