#pragma once

#include <cstdint>

/** Counts heap allocations made by the current thread while a scope is open.

    The test executable replaces the global operator new once (AllocationCounter.cpp); every test of this
    folder that checks "no allocation" uses this scope instead of replacing it again.
*/
namespace testsupport
{
struct ScopedAllocationCounter
{
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter() noexcept;

    /** Allocations made by this thread since the scope opened. */
    std::uint64_t count() const noexcept;

private:
    std::uint64_t startCount = 0;
    bool wasCounting = false;
};
} // namespace testsupport
