// This file defines C library functions of its own: the checked inline copies that the C library's headers give
// them in a hardened build would clash with those definitions.
#undef _FORTIFY_SOURCE

#include "support/AllocationCounter.h"
#include "support/Sanitizers.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

// The C library's own allocator, under the names glibc keeps for it: operator new and the functions below hand the
// calls on to it, so that a scope that asks for it also counts the containers that take their memory with malloc
// and realloc (the framework's arrays and MIDI buffers), and operator new is never counted twice.
// ThreadSanitizer keeps malloc, the C allocator's other calls and the mutex calls for itself (it tracks memory and
// locks through them, and the calls into the kernel too): its side build counts operator new only, on
// ThreadSanitizer's malloc, and no locks or calls into the kernel. AddressSanitizer keeps the allocator (its free
// must only ever see its own blocks, from its very start on: the C library's error strings that the runtime frees
// as it starts come from malloc) and hands the other calls on: its side build counts operator new, on its malloc,
// the locks and the calls into the kernel.
#define VELMORA_COUNT_C_CALLS (! VELMORA_THREAD_SANITIZER)
#define VELMORA_COUNT_MALLOC (! VELMORA_THREAD_SANITIZER && ! VELMORA_ADDRESS_SANITIZER)

// A call's arguments past the caller's own lie in the caller's stack frame, where AddressSanitizer reports a read.
#if VELMORA_ADDRESS_SANITIZER
    #define VELMORA_READS_PAST_ITS_ARGUMENTS __attribute__ ((no_sanitize_address))
#else
    #define VELMORA_READS_PAST_ITS_ARGUMENTS
#endif

#if VELMORA_COUNT_C_CALLS
extern "C"
{
    #if VELMORA_COUNT_MALLOC
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* p, std::size_t size);
    #endif
    #if ! VELMORA_ADDRESS_SANITIZER
    // glibc's own name of pthread_mutex_lock, kept under a symbol version only, so it is bound by that version.
    // AddressSanitizer's runtime (clang 14's) defines that name unversioned, for a C library that no longer exports
    // it, and would take the call: its side build hands the lock on to the next pthread_mutex_lock instead.
    int libcPthreadMutexLock (pthread_mutex_t* mutex);
    __asm__(".symver libcPthreadMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
    #endif
}
#endif

namespace
{
thread_local bool counting = false, countingMalloc = false;
thread_local std::uint64_t allocations = 0, locks = 0, kernelCalls = 0, yields = 0;

void* allocate (std::size_t size)
{
    if (counting)
        ++allocations;

#if VELMORA_COUNT_MALLOC
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
#else
    if (void* p = std::malloc (size == 0 ? 1 : size))
#endif
        return p;

    throw std::bad_alloc();
}

#if VELMORA_COUNT_MALLOC
void countMallocCall() noexcept
{
    if (counting && countingMalloc)
        ++allocations;
}
#endif

#if VELMORA_COUNT_C_CALLS
void countKernelCall() noexcept
{
    if (counting)
        ++kernelCalls;
}

/** The C library's definition of a function this executable replaces, looked up once: all of them are looked up
    when the executable loads (nextCallsLookedUp), before a scope counts, so that the lookup's own work is never
    counted; a call before that looks its function up itself.
*/
template <typename Function>
Function nextCall (std::atomic<void*>& slot, const char* name) noexcept
{
    auto* found = slot.load (std::memory_order_acquire);

    if (found == nullptr)
    {
        found = dlsym (RTLD_NEXT, name);
        slot.store (found, std::memory_order_release);
    }

    return reinterpret_cast<Function> (found);
}

std::atomic<void*> nextMutexLock { nullptr }, nextSyscall { nullptr }, nextRead { nullptr }, nextWrite { nullptr },
    nextPoll { nullptr }, nextIoctl { nullptr }, nextSchedYield { nullptr }, nextNanosleep { nullptr },
    nextClockNanosleep { nullptr }, nextUsleep { nullptr }, nextCondSignal { nullptr }, nextCondBroadcast { nullptr };

using MutexLockFunction = int (*) (pthread_mutex_t*);
using SyscallFunction = long (*) (long, ...);
using ReadFunction = ssize_t (*) (int, void*, size_t);
using WriteFunction = ssize_t (*) (int, const void*, size_t);
using PollFunction = int (*) (pollfd*, nfds_t, int);
using IoctlFunction = int (*) (int, unsigned long, ...);
using SchedYieldFunction = int (*)();
using NanosleepFunction = int (*) (const timespec*, timespec*);
using ClockNanosleepFunction = int (*) (clockid_t, int, const timespec*, timespec*);
using UsleepFunction = int (*) (useconds_t);
using CondFunction = int (*) (pthread_cond_t*);

[[maybe_unused]] const bool nextCallsLookedUp = []
{
    #if VELMORA_ADDRESS_SANITIZER
    nextCall<MutexLockFunction> (nextMutexLock, "pthread_mutex_lock");
    #endif
    nextCall<SyscallFunction> (nextSyscall, "syscall");
    nextCall<ReadFunction> (nextRead, "read");
    nextCall<WriteFunction> (nextWrite, "write");
    nextCall<PollFunction> (nextPoll, "poll");
    nextCall<IoctlFunction> (nextIoctl, "ioctl");
    nextCall<SchedYieldFunction> (nextSchedYield, "sched_yield");
    nextCall<NanosleepFunction> (nextNanosleep, "nanosleep");
    nextCall<ClockNanosleepFunction> (nextClockNanosleep, "clock_nanosleep");
    nextCall<UsleepFunction> (nextUsleep, "usleep");
    nextCall<CondFunction> (nextCondSignal, "pthread_cond_signal");
    nextCall<CondFunction> (nextCondBroadcast, "pthread_cond_broadcast");
    return true;
}();
#endif
} // namespace

#if VELMORA_COUNT_MALLOC
extern "C" void* malloc (std::size_t size)
{
    countMallocCall();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    countMallocCall();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* p, std::size_t size)
{
    countMallocCall();
    return __libc_realloc (p, size);
}
#endif

#if VELMORA_COUNT_C_CALLS

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (counting)
        ++locks;

    #if VELMORA_ADDRESS_SANITIZER
    return nextCall<MutexLockFunction> (nextMutexLock, "pthread_mutex_lock") (mutex);
    #else
    return libcPthreadMutexLock (mutex);
    #endif
}

// The calls into the kernel: each is counted, then handed to the C library's own definition. syscall hands on all
// six arguments a call can have, as the C library's own reads them, whatever the caller passed.
extern "C" VELMORA_READS_PAST_ITS_ARGUMENTS long syscall (long number, ...) noexcept
{
    countKernelCall();
    va_list args;
    va_start (args, number);
    long a[6];

    for (auto& arg : a)
        arg = va_arg (args, long);

    va_end (args);
    return nextCall<SyscallFunction> (nextSyscall, "syscall") (number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

extern "C" ssize_t read (int fd, void* data, size_t size)
{
    countKernelCall();
    return nextCall<ReadFunction> (nextRead, "read") (fd, data, size);
}

extern "C" ssize_t write (int fd, const void* data, size_t size)
{
    countKernelCall();
    return nextCall<WriteFunction> (nextWrite, "write") (fd, data, size);
}

extern "C" int poll (pollfd* fds, nfds_t count, int timeout)
{
    countKernelCall();
    return nextCall<PollFunction> (nextPoll, "poll") (fds, count, timeout);
}

extern "C" int ioctl (int fd, unsigned long request, ...) noexcept
{
    countKernelCall();
    va_list args;
    va_start (args, request);
    void* argument = va_arg (args, void*);
    va_end (args);
    return nextCall<IoctlFunction> (nextIoctl, "ioctl") (fd, request, argument);
}

extern "C" int sched_yield() noexcept
{
    countKernelCall();

    if (counting)
        ++yields;

    return nextCall<SchedYieldFunction> (nextSchedYield, "sched_yield")();
}

extern "C" int nanosleep (const timespec* duration, timespec* remaining)
{
    countKernelCall();
    return nextCall<NanosleepFunction> (nextNanosleep, "nanosleep") (duration, remaining);
}

extern "C" int clock_nanosleep (clockid_t clock, int flags, const timespec* time, timespec* remaining)
{
    countKernelCall();
    return nextCall<ClockNanosleepFunction> (nextClockNanosleep, "clock_nanosleep") (clock, flags, time, remaining);
}

extern "C" int usleep (useconds_t microseconds)
{
    countKernelCall();
    return nextCall<UsleepFunction> (nextUsleep, "usleep") (microseconds);
}

extern "C" int pthread_cond_signal (pthread_cond_t* condition) noexcept
{
    countKernelCall();
    return nextCall<CondFunction> (nextCondSignal, "pthread_cond_signal") (condition);
}

extern "C" int pthread_cond_broadcast (pthread_cond_t* condition) noexcept
{
    countKernelCall();
    return nextCall<CondFunction> (nextCondBroadcast, "pthread_cond_broadcast") (condition);
}
#endif

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace testsupport
{
ScopedAllocationCounter::ScopedAllocationCounter (Calls calls) noexcept
    : startCount (allocations)
    , startLocks (locks)
    , startKernelCalls (kernelCalls)
    , startYields (yields)
    , wasCounting (counting)
    , wasCountingMalloc (countingMalloc)
{
    counting = true;
    countingMalloc = calls == Calls::newAndMalloc;
}

ScopedAllocationCounter::~ScopedAllocationCounter() noexcept
{
    counting = wasCounting;
    countingMalloc = wasCountingMalloc;
}

std::uint64_t ScopedAllocationCounter::count() const noexcept { return allocations - startCount; }

std::uint64_t ScopedAllocationCounter::lockCount() const noexcept { return locks - startLocks; }

std::uint64_t ScopedAllocationCounter::kernelCallCount() const noexcept { return kernelCalls - startKernelCalls; }

std::uint64_t ScopedAllocationCounter::yieldCount() const noexcept { return yields - startYields; }
} // namespace testsupport
