#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One point of every note curve, CC lane, LFO list and tool shape.

    t runs 0..1 across a note (or is a beat on a CC lane). value is in semitones over pitch + micro on a
    pitch curve, 0..1 on pressure, slide, pan, lanes and envelopes, and -1..1 on shapes.

    The handles are offsets from the point (x in t units, y in value units); 0 means no handle. The in
    handle points back, so its x is normally negative. A default point is all zero.

    Most points have no handles, so the four handle numbers live in a block of their own that a point holds
    only while one of them is not 0 (a copy of the point copies the block). A point without handles is a
    third of the size it would be with the numbers inline, and reading a handle of it gives 0.
*/
struct CurvePoint
{
    double t = 0.0;
    double value = 0.0;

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
                bool brokenIn = false, bool autoIn = false)
        : t (tIn)
        , value (valueIn)
        , broken (brokenIn)
        , isAuto (autoIn)
    {
        setHandles (inXIn, inYIn, outXIn, outYIn);
    }

    CurvePoint (const CurvePoint& other)
        : t (other.t)
        , value (other.value)
        , broken (other.broken)
        , isAuto (other.isAuto)
        , handles (other.handles != nullptr ? std::make_unique<Handles> (*other.handles) : nullptr)
    {
    }

    CurvePoint (CurvePoint&& other) noexcept = default;

    CurvePoint& operator= (const CurvePoint& other)
    {
        t = other.t;
        value = other.value;
        broken = other.broken;
        isAuto = other.isAuto;

        if (other.handles == nullptr)
            handles.reset();
        else if (handles != nullptr)
            *handles = *other.handles;
        else
            handles = std::make_unique<Handles> (*other.handles);

        return *this;
    }

    CurvePoint& operator= (CurvePoint&& other) noexcept = default;

    //==============================================================================
    /** The handle numbers: in x, in y, out x, out y. */
    double inX() const noexcept { return handles != nullptr ? handles->inX : 0.0; }
    double inY() const noexcept { return handles != nullptr ? handles->inY : 0.0; }
    double outX() const noexcept { return handles != nullptr ? handles->outX : 0.0; }
    double outY() const noexcept { return handles != nullptr ? handles->outY : 0.0; }

    void setInX (double x) { setHandles (x, inY(), outX(), outY()); }
    void setInY (double y) { setHandles (inX(), y, outX(), outY()); }
    void setOutX (double x) { setHandles (inX(), inY(), x, outY()); }
    void setOutY (double y) { setHandles (inX(), inY(), outX(), y); }

    /** Sets the in handle (x, y). */
    void setInHandle (double x, double y) { setHandles (x, y, outX(), outY()); }

    /** Sets the out handle (x, y). */
    void setOutHandle (double x, double y) { setHandles (inX(), inY(), x, y); }

    /** Sets all four handle numbers; the block is let go when all four are a plain 0 (a -0 is kept). */
    void setHandles (double inXIn, double inYIn, double outXIn, double outYIn)
    {
        if (isPlainZero (inXIn) && isPlainZero (inYIn) && isPlainZero (outXIn) && isPlainZero (outYIn))
        {
            handles.reset();
            return;
        }

        if (handles == nullptr)
            handles = std::make_unique<Handles>();

        *handles = { inXIn, inYIn, outXIn, outYIn };
    }

    /** True when any of the four handle numbers is not 0. */
    bool hasHandles() const noexcept
    {
        return handles != nullptr
               && (handles->inX != 0.0 || handles->inY != 0.0 || handles->outX != 0.0 || handles->outY != 0.0);
    }

    /** True when t, value and the four handle numbers are all finite. */
    bool isFinite() const noexcept
    {
        return std::isfinite (t) && std::isfinite (value)
               && (handles == nullptr
                   || (std::isfinite (handles->inX) && std::isfinite (handles->inY) && std::isfinite (handles->outX)
                       && std::isfinite (handles->outY)));
    }

    /** Replaces every handle number that is not finite by 0. True when one was replaced. */
    bool makeHandlesFinite()
    {
        if (handles == nullptr)
            return false;

        const auto finite = [] (double x) { return std::isfinite (x) ? x : 0.0; };
        const Handles was = *handles;
        setHandles (finite (was.inX), finite (was.inY), finite (was.outX), finite (was.outY));
        return ! (std::isfinite (was.inX) && std::isfinite (was.inY) && std::isfinite (was.outX)
                  && std::isfinite (was.outY));
    }

    /** Removes both handles. */
    void clearHandles() noexcept { handles.reset(); }

    bool operator== (const CurvePoint& o) const noexcept
    {
        return t == o.t && value == o.value && inX() == o.inX() && inY() == o.inY() && outX() == o.outX()
               && outY() == o.outY() && broken == o.broken && isAuto == o.isAuto;
    }

    bool operator!= (const CurvePoint& o) const noexcept { return ! (*this == o); }

private:
    struct Handles
    {
        double inX = 0.0, inY = 0.0, outX = 0.0, outY = 0.0;
    };

    /** Null while all four handle numbers are a plain 0. */
    std::unique_ptr<Handles> handles;

    static bool isPlainZero (double x) noexcept { return x == 0.0 && ! std::signbit (x); }
};

/** The other names callers use for the same point type. */
using AutomationPoint = CurvePoint;
using PitchPoint = CurvePoint;

/** A list of points ordered by t. */
using CurvePointList = std::vector<CurvePoint>;

} // namespace velmora::model
