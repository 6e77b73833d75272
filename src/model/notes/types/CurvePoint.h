#pragma once

#include <cmath>
#include <cstdint>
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
    only while one of them is not 0 (a copy of the point copies the block). The two flags share a word with
    the block's address, so a point is 24 bytes, and reading a handle of a point without handles gives 0.
*/
struct CurvePoint
{
    double t = 0.0;
    double value = 0.0;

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
    {
        setBroken (brokenIn);
        setAuto (autoIn);
        setHandles (inXIn, inYIn, outXIn, outYIn);
    }

    CurvePoint (const CurvePoint& other)
        : t (other.t)
        , value (other.value)
        , bits (other.bits & flagMask)
    {
        if (const auto* h = other.handles())
            bits |= reinterpret_cast<std::uintptr_t> (new Handles (*h));
    }

    /** A moved-from point keeps its t, value and flags and loses its handles. */
    CurvePoint (CurvePoint&& other) noexcept
        : t (other.t)
        , value (other.value)
        , bits (other.bits)
    {
        other.bits &= flagMask;
    }

    ~CurvePoint() { delete handles(); }

    CurvePoint& operator= (const CurvePoint& other)
    {
        t = other.t;
        value = other.value;

        if (const auto* h = other.handles())
        {
            if (auto* own = handles())
                *own = *h;
            else
                bits = (bits & flagMask) | reinterpret_cast<std::uintptr_t> (new Handles (*h));
        }
        else
            clearHandles();

        bits = (bits & ~flagMask) | (other.bits & flagMask);
        return *this;
    }

    CurvePoint& operator= (CurvePoint&& other) noexcept
    {
        if (this != &other)
        {
            delete handles();
            t = other.t;
            value = other.value;
            bits = other.bits;
            other.bits &= flagMask;
        }

        return *this;
    }

    //==============================================================================
    /** The two handles move separately. */
    bool isBroken() const noexcept { return (bits & brokenBit) != 0; }
    void setBroken (bool shouldBeBroken) noexcept { setFlag (brokenBit, shouldBeBroken); }

    /** Placed by the program; follows the curve until the user writes it. (Stored as the "auto" flag.) */
    bool isAuto() const noexcept { return (bits & autoBit) != 0; }
    void setAuto (bool shouldBeAuto) noexcept { setFlag (autoBit, shouldBeAuto); }

    //==============================================================================
    /** The handle numbers: in x, in y, out x, out y. */
    double inX() const noexcept { return handles() != nullptr ? handles()->inX : 0.0; }
    double inY() const noexcept { return handles() != nullptr ? handles()->inY : 0.0; }
    double outX() const noexcept { return handles() != nullptr ? handles()->outX : 0.0; }
    double outY() const noexcept { return handles() != nullptr ? handles()->outY : 0.0; }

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
            clearHandles();
            return;
        }

        auto* h = handles();

        if (h == nullptr)
        {
            h = new Handles();
            bits |= reinterpret_cast<std::uintptr_t> (h);
        }

        *h = { inXIn, inYIn, outXIn, outYIn };
    }

    /** True when any of the four handle numbers is not 0. */
    bool hasHandles() const noexcept
    {
        const auto* h = handles();
        return h != nullptr && (h->inX != 0.0 || h->inY != 0.0 || h->outX != 0.0 || h->outY != 0.0);
    }

    /** True when t, value and the four handle numbers are all finite. */
    bool isFinite() const noexcept
    {
        const auto* h = handles();
        return std::isfinite (t) && std::isfinite (value)
               && (h == nullptr
                   || (std::isfinite (h->inX) && std::isfinite (h->inY) && std::isfinite (h->outX)
                       && std::isfinite (h->outY)));
    }

    /** Replaces every handle number that is not finite by 0. True when one was replaced. */
    bool makeHandlesFinite()
    {
        const auto* h = handles();

        if (h == nullptr)
            return false;

        const auto finite = [] (double x) { return std::isfinite (x) ? x : 0.0; };
        const Handles was = *h;
        setHandles (finite (was.inX), finite (was.inY), finite (was.outX), finite (was.outY));
        return ! (std::isfinite (was.inX) && std::isfinite (was.inY) && std::isfinite (was.outX)
                  && std::isfinite (was.outY));
    }

    /** Removes both handles. */
    void clearHandles() noexcept
    {
        delete handles();
        bits &= flagMask;
    }

    bool operator== (const CurvePoint& o) const noexcept
    {
        return t == o.t && value == o.value && inX() == o.inX() && inY() == o.inY() && outX() == o.outX()
               && outY() == o.outY() && (bits & flagMask) == (o.bits & flagMask);
    }

    bool operator!= (const CurvePoint& o) const noexcept { return ! (*this == o); }

private:
    struct Handles
    {
        double inX = 0.0, inY = 0.0, outX = 0.0, outY = 0.0;
    };

    static constexpr std::uintptr_t brokenBit = 1, autoBit = 2, flagMask = brokenBit | autoBit;
    static_assert (alignof (Handles) > flagMask, "the flags live in the low bits of the handle block's address");

    /** The handle block's address (null while all four handle numbers are a plain 0) with the two flags in its
        low bits, which the block's alignment leaves free.
    */
    std::uintptr_t bits = 0;

    Handles* handles() const noexcept { return reinterpret_cast<Handles*> (bits & ~flagMask); }

    void setFlag (std::uintptr_t flag, bool on) noexcept { bits = on ? (bits | flag) : (bits & ~flag); }

    static bool isPlainZero (double x) noexcept { return x == 0.0 && ! std::signbit (x); }
};

static_assert (sizeof (CurvePoint) == 3 * sizeof (double), "a point is its t, its value and one word");

/** The other names callers use for the same point type. */
using AutomationPoint = CurvePoint;
using PitchPoint = CurvePoint;

/** A list of points ordered by t. */
using CurvePointList = std::vector<CurvePoint>;

} // namespace velmora::model
