#pragma once

#include <cstdint>

/** Counts heap allocations made by the current thread while a scope is open: operator new, and on request malloc,
    calloc and realloc too (the framework's arrays and MIDI buffers grow with realloc). It also counts the thread's
    pthread_mutex_lock calls and its calls into the kernel through the C library (made from the executable, the
    framework or a plug-in it loaded) in the scope.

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

    /** Mutex locks this thread took since the scope opened. */
    std::uint64_t lockCount() const noexcept;

    /** Calls this thread made since the scope opened to the C library's functions that enter the kernel on a real-time
        path: syscall (a futex, say), read, write, poll, ioctl, the sleeps and yields, and the semaphore and
        condition-variable calls that wait or wake. A mutex lock that blocks is a lock, not counted here.
    */
    std::uint64_t kernelCallCount() const noexcept;

    /** Of those, the thread's sched_yield calls: it gave its processor to another thread. */
    std::uint64_t yieldCount() const noexcept;

private:
    std::uint64_t startCount = 0, startLocks = 0, startKernelCalls = 0, startYields = 0;
    bool wasCounting = false;
    bool wasCountingMalloc = false;
};
} // namespace testsupport
