#pragma once

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One point of every note curve, CC lane, LFO list and tool shape.

    t runs 0..1 across a note (or is a beat on a CC lane). value is in semitones over pitch + micro on a
    pitch curve, 0..1 on pressure, slide, pan, lanes and envelopes, and -1..1 on shapes.

    The handles are offsets from the point (x in t units, y in value units); 0 means no handle. The in
    handle points back, so its x is normally negative. A default point is all zero.
*/
struct CurvePoint
{
    double t = 0.0;
    double value = 0.0;
    double inX = 0.0;
    double inY = 0.0;
    double outX = 0.0;
    double outY = 0.0;

    /** The two handles move separately. */
    bool broken = false;

    /** Placed by the program; follows the curve until the user writes it. (Stored as the "auto" flag.) */
    bool isAuto = false;

    CurvePoint() = default;
    CurvePoint (double tIn, double valueIn) noexcept
        : t (tIn)
        , value (valueIn)
    {
    }
    CurvePoint (double tIn, double valueIn, double inXIn, double inYIn, double outXIn, double outYIn,
                bool brokenIn = false, bool autoIn = false) noexcept
        : t (tIn)
        , value (valueIn)
        , inX (inXIn)
        , inY (inYIn)
        , outX (outXIn)
        , outY (outYIn)
        , broken (brokenIn)
        , isAuto (autoIn)
    {
    }

    /** True when any of the four handle numbers is not 0. */
    bool hasHandles() const noexcept { return inX != 0.0 || inY != 0.0 || outX != 0.0 || outY != 0.0; }

    /** Removes both handles. */
    void clearHandles() noexcept { inX = inY = outX = outY = 0.0; }

    bool operator== (const CurvePoint& o) const noexcept
    {
        return t == o.t && value == o.value && inX == o.inX && inY == o.inY && outX == o.outX && outY == o.outY
               && broken == o.broken && isAuto == o.isAuto;
    }

    bool operator!= (const CurvePoint& o) const noexcept { return ! (*this == o); }
};

/** The other names callers use for the same point type. */
using AutomationPoint = CurvePoint;
using PitchPoint = CurvePoint;

/** A list of points ordered by t. */
using CurvePointList = std::vector<CurvePoint>;

} // namespace velmora::model
