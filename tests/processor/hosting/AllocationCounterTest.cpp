#include "support/AllocationCounter.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <ctime>

#include <poll.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

// The real-time tests read "no call into the kernel" from this counter, so it must see each kind of call it
// claims, made inside the scope on the scope's thread, and nothing made outside it.
TEST (AllocationCounter, EachCallIntoTheKernelInTheScopeCountsOnce)
{
#if VELMORA_THREAD_SANITIZER
    GTEST_SKIP() << "the ThreadSanitizer build counts operator new only";
#else
    int pipeEnds[2] = { -1, -1 };
    ASSERT_EQ (pipe (pipeEnds), 0);
    std::condition_variable condition;
    const char byte = 'x';
    char readBack = 0;
    pollfd ready { pipeEnds[0], POLLIN, 0 };
    const timespec noTime { 0, 0 };
    std::uint64_t counted = 0, yields = 0;

    ASSERT_EQ (write (pipeEnds[1], &byte, 1), 1); // outside the scope

    {
        const testsupport::ScopedAllocationCounter counter;
        EXPECT_GT (syscall (SYS_getpid), 0);
        EXPECT_EQ (poll (&ready, 1, 0), 1);
        EXPECT_EQ (read (pipeEnds[0], &readBack, 1), 1);
        EXPECT_EQ (write (pipeEnds[1], &byte, 1), 1);
        sched_yield();
        nanosleep (&noTime, nullptr);
        condition.notify_one();
        counted = counter.kernelCallCount();
        yields = counter.yieldCount();
    }

    EXPECT_EQ (counted, 7u);
    EXPECT_EQ (yields, 1u) << "the yield among them";
    EXPECT_EQ (read (pipeEnds[0], &readBack, 1), 1); // outside the scope again
    close (pipeEnds[0]);
    close (pipeEnds[1]);
#endif
}
