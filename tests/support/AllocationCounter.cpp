#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#include <pthread.h>

// The C library's own allocator, under the names glibc keeps for it: operator new and the functions below hand the
// calls on to it, so that a scope that asks for it also counts the containers that take their memory with malloc
// and realloc (the framework's arrays and MIDI buffers), and operator new is never counted twice.
// ThreadSanitizer keeps malloc, the C allocator's other calls and the mutex calls for itself (it tracks memory and
// locks through them): its side build counts operator new only, on ThreadSanitizer's malloc, and no locks.
#if defined(__SANITIZE_THREAD__)
    #define VELMORA_COUNT_C_CALLS 0
#else
    #define VELMORA_COUNT_C_CALLS 1
#endif

#if VELMORA_COUNT_C_CALLS
extern "C"
{
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* p, std::size_t size);
    // glibc's own name of pthread_mutex_lock, kept under a symbol version only, so it is bound by that version
    int libcPthreadMutexLock (pthread_mutex_t* mutex);
    __asm__(".symver libcPthreadMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
}
#endif

namespace
{
thread_local bool counting = false, countingMalloc = false;
thread_local std::uint64_t allocations = 0, locks = 0;

void* allocate (std::size_t size)
{
    if (counting)
        ++allocations;

#if VELMORA_COUNT_C_CALLS
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
#else
    if (void* p = std::malloc (size == 0 ? 1 : size))
#endif
        return p;

    throw std::bad_alloc();
}

#if VELMORA_COUNT_C_CALLS
void countMallocCall() noexcept
{
    if (counting && countingMalloc)
        ++allocations;
}
#endif
} // namespace

#if VELMORA_COUNT_C_CALLS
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

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (counting)
        ++locks;

    return libcPthreadMutexLock (mutex);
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
} // namespace testsupport
