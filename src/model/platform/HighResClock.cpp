/*
 * Reads the system's monotonic clock as whole nanoseconds and derives the seconds and milliseconds
 * from that reading.
 */
#include "model/platform/HighResClock.h"

#include <time.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
int64_t HighResClock::nowNanos() noexcept
{
    timespec ts {};
    clock_gettime (CLOCK_MONOTONIC, &ts);
    return (int64_t) ts.tv_sec * 1000000000LL + (int64_t) ts.tv_nsec;
}

double HighResClock::nowSeconds() noexcept { return (double) nowNanos() * 1.0e-9; }

double HighResClock::millisecondsSinceStart() noexcept
{
    // Set by the first call, which therefore returns about zero.
    static const int64_t start = nowNanos();
    return (double) (nowNanos() - start) * 1.0e-6;
}
} // namespace platform

} // namespace velmora::model
