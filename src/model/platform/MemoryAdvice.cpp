/*
 * Rounds the ends of a buffer inward to 2 MiB boundaries and hands the span between them to
 * madvise on Linux.
 */
#include "model/platform/MemoryAdvice.h"

#include <cstdint>

#if defined(__linux__)
    #include <sys/mman.h>
#endif

#include "model/ModelNamespace.h"

namespace velmora::model
{

void adviseLargeBuffer (void* data, size_t numBytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t hugePage = 2 * 1024 * 1024;
    const auto begin = reinterpret_cast<std::uintptr_t> (data);
    // With begin at 3 MiB and 6 MiB of data, first is 4 MiB and last 8 MiB: two pages.
    const auto first = (begin + hugePage - 1) & ~(hugePage - 1);
    const auto last = (begin + numBytes) & ~(hugePage - 1);

    if (data != nullptr && last > first)
        madvise (reinterpret_cast<void*> (first), (size_t) (last - first), MADV_HUGEPAGE); // advice only
#else
    (void) data;
    (void) numBytes;
#endif
}

} // namespace velmora::model
