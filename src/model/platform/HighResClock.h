#pragma once

#include <cstdint>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
/** A monotonic high-resolution clock, safe to read on the audio thread (no allocation, no lock). */
struct HighResClock
{
    /** Nanoseconds since an arbitrary fixed point; never goes backwards. */
    static int64_t nowNanos() noexcept;

    /** Seconds since the same fixed point, as a double. */
    static double nowSeconds() noexcept;

    /** Milliseconds since this process first asked, as a double (the start of trace lines). */
    static double millisecondsSinceStart() noexcept;
};
} // namespace platform

} // namespace velmora::model
