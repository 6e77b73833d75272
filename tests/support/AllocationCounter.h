#pragma once

#include <cstdint>

/** Counts heap allocations made by the current thread while a scope is open: operator new, and on request malloc,
    calloc and realloc too (the framework's arrays and MIDI buffers grow with realloc).

    The test executable replaces them once (AllocationCounter.cpp); every test of this folder that checks "no
    allocation" uses this scope instead of replacing them again.
*/
namespace testsupport
{
struct ScopedAllocationCounter
{
    enum class Calls
    {
        newOnly,
        newAndMalloc
    };

    explicit ScopedAllocationCounter (Calls calls = Calls::newOnly) noexcept;
    ~ScopedAllocationCounter() noexcept;

    /** Allocations made by this thread since the scope opened. */
    std::uint64_t count() const noexcept;

private:
    std::uint64_t startCount = 0;
    bool wasCounting = false;
    bool wasCountingMalloc = false;
};
} // namespace testsupport
