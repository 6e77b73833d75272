#include "model/platform/CrashGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace velmora::model;

/** What a failed assert calls: the C library's, declared here since the tests build without assertions. */
extern "C" void __assert_fail (const char* assertion, const char* file, unsigned int line,
                               const char* function) noexcept __attribute__ ((__noreturn__));

namespace
{
volatile std::uintptr_t nowhere = 0;

void writeThroughNull() { *reinterpret_cast<volatile int*> (nowhere) = 1; }

volatile int deepest = 1 << 30;

/** Calls itself until the thread's stack runs out. */
int goDeeper (int depth)
{
    volatile char frame[4096];
    frame[depth % 4096] = (char) depth;
    return depth < deepest ? goDeeper (depth + 1) + frame[depth % 4096] : 0;
}

void failAnAssert() { __assert_fail ("value == 1", __FILE__, __LINE__, __func__); }

bool abortBlocked()
{
    sigset_t mask;
    sigemptyset (&mask);
    pthread_sigmask (SIG_BLOCK, nullptr, &mask);
    return sigismember (&mask, SIGABRT) == 1;
}
} // namespace

TEST (CrashGuard, AFaultInsideAGuardedCallReturnsFalseAndIsRecorded)
{
    crashguard::install();
    int before = 0, after = 0;

    EXPECT_FALSE (crashguard::runGuarded (
        [&]
        {
            before = 1;
            writeThroughNull();
            after = 1;
        }));

    EXPECT_EQ (before, 1);
    EXPECT_EQ (after, 0);
    EXPECT_EQ (crashguard::lastFaultSignal(), SIGSEGV);
    EXPECT_NE (crashguard::lastFaultAddress(), 0u);

    // The faulting instruction is in this test executable.
    const auto where = crashguard::describeAddress (crashguard::lastFaultAddress());
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    EXPECT_TRUE (where.startsWith (executable + "+0x")) << where;

    // The thread goes on guarding.
    EXPECT_TRUE (crashguard::runGuarded ([] {}));
    EXPECT_FALSE (crashguard::runGuarded ([] { writeThroughNull(); }));
}

TEST (CrashGuard, GuardedCallsNestAndLanguageExceptionsPassThrough)
{
    crashguard::install();
    bool innerFaulted = false;

    EXPECT_TRUE (
        crashguard::runGuarded ([&] { innerFaulted = ! crashguard::runGuarded ([] { writeThroughNull(); }); }));
    EXPECT_TRUE (innerFaulted);

    EXPECT_THROW (crashguard::runGuarded ([] { throw std::runtime_error ("passes"); }), std::runtime_error);
    EXPECT_FALSE (crashguard::runGuarded ([] { writeThroughNull(); }));
}

TEST (CrashGuard, AnAbortInsideAGuardedCallReturnsFalseAndTheNextOneIsCaughtToo)
{
    crashguard::install();
    int after = 0;

    EXPECT_FALSE (crashguard::runGuarded (
        [&]
        {
            std::abort();
            after = 1;
        }));
    EXPECT_EQ (after, 0);
    EXPECT_EQ (crashguard::lastFaultSignal(), SIGABRT);
    EXPECT_FALSE (abortBlocked());

    // A failed assert and std::terminate end in abort() as well, and the thread goes on guarding.
    EXPECT_FALSE (crashguard::runGuarded ([] { failAnAssert(); }));
    EXPECT_FALSE (crashguard::runGuarded ([] { std::terminate(); }));
    EXPECT_EQ (crashguard::lastFaultSignal(), SIGABRT);
    EXPECT_FALSE (abortBlocked());
    EXPECT_TRUE (crashguard::runGuarded ([] {}));
    EXPECT_FALSE (crashguard::runGuarded ([] { writeThroughNull(); }));
    EXPECT_EQ (crashguard::lastFaultSignal(), SIGSEGV);
}

TEST (CrashGuard, AStackOverflowInsideAGuardedCallIsCaughtOnAPreparedThread)
{
    std::atomic<int> caught { -1 }, hadStack { -1 };

    std::thread (
        [&]
        {
            crashguard::prepareThread();
            hadStack = crashguard::threadHasSignalStack() ? 1 : 0;
            caught = crashguard::runGuarded ([] { goDeeper (0); }) ? 0 : 1;

            // Once more: the stack the jump left is the thread's own again.
            if (caught == 1 && crashguard::runGuarded ([] { goDeeper (0); }))
                caught = 2;
        })
        .join();

    EXPECT_EQ (hadStack.load(), 1);
    EXPECT_EQ (caught.load(), 1);
    EXPECT_EQ (crashguard::lastFaultSignal(), SIGSEGV);
}

TEST (CrashGuard, AThreadWhoseFirstGuardedCallOverflowsTakesAReservedStack)
{
    // A host's audio thread: nothing of ours ran on it before its first guarded block.
    crashguard::reserveThreadStacks (2);
    std::atomic<int> caught { -1 }, hadStackBefore { -1 }, hasStackAfter { -1 };

    std::thread (
        [&]
        {
            hadStackBefore = crashguard::threadHasSignalStack() ? 1 : 0;
            caught = crashguard::runGuarded ([] { goDeeper (0); }) ? 0 : 1;
            hasStackAfter = crashguard::threadHasSignalStack() ? 1 : 0;
        })
        .join();

    EXPECT_EQ (hadStackBefore.load(), 0);
    EXPECT_EQ (caught.load(), 1);
    EXPECT_EQ (hasStackAfter.load(), 1);
}

TEST (CrashGuard, ThreadsThatMayAllocateLeaveTheReservedStacksToTheAudioThreads)
{
    crashguard::reserveThreadStacks (1);

    // More threads of ours (a rack's workers, a host's threads in its preparing calls) than stacks are ever kept
    // ready, each given its stack and still running.
    std::promise<void> release;
    const auto released = release.get_future().share();
    std::atomic<int> prepared { 0 };
    std::vector<std::thread> threads;

    for (int i = 0; i < 20; ++i)
        threads.emplace_back (
            [&, released]
            {
                crashguard::prepareThread();
                prepared += crashguard::threadHasSignalStack() ? 1 : 0;
                released.wait();
            });

    while (prepared.load() < (int) threads.size())
        std::this_thread::yield();

    // A host's audio thread after them still finds one for its first guarded block.
    std::atomic<int> caught { -1 };
    std::thread ([&] { caught = crashguard::runGuarded ([] { goDeeper (0); }) ? 0 : 1; }).join();

    release.set_value();

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (caught.load(), 1);
}

// A watched call that never returns is ended as a fault, on a thread the watchdog did not start from (a host's audio
// thread); one that returns in time, one that waits past its limit, a nested call and the thread's next call run on
TEST (CrashGuard, AWatchedCallThatComputesPastItsLimitIsEndedAndTheOthersRunOn)
{
    crashguard::reserveThreadStacks (1); // starts the watchdog, as a host's preparation does

    struct Outcome
    {
        bool spun = true, quick = false, waited = false, nested = false, after = false;
        int signal = 0;
    };

    auto outcome = std::async (
        std::launch::async,
        []
        {
            Outcome o;
            auto spin = [] (void*)
            {
                for (std::atomic<int> spins { 0 };;)
                    spins.fetch_add (1, std::memory_order_relaxed);
            };
            o.quick = crashguard::callGuardedWithin (
                200, [] (void*) {}, nullptr);
            o.spun = crashguard::callGuardedWithin (200, spin, nullptr);
            o.signal = crashguard::lastFaultSignal();
            // Waiting is not computing: 600 ms asleep under a 200 ms limit runs to its end
            o.waited = crashguard::callGuardedWithin (
                200, [] (void*) { std::this_thread::sleep_for (std::chrono::milliseconds (600)); }, nullptr);
            o.nested = crashguard::runGuarded (
                []
                {
                    return crashguard::callGuardedWithin (
                        200, [] (void*) {}, nullptr);
                });
            o.after = crashguard::callGuardedWithin (
                200, [] (void*) {}, nullptr);
            return o;
        });

    // A hang that was not ended would leave this test waiting: the test's time limit ends it then.
    const auto o = outcome.get();
    EXPECT_TRUE (o.quick);
    EXPECT_FALSE (o.spun);
    EXPECT_EQ (o.signal, crashguard::hangSignal());
    EXPECT_TRUE (o.waited);
    EXPECT_TRUE (o.nested);
    EXPECT_TRUE (o.after);
}

TEST (CrashGuard, DescribesAddressesOutsideEveryModule)
{
    EXPECT_EQ (crashguard::describeAddress (0), "?");
    EXPECT_EQ (crashguard::describeAddress (0x10), "0x10 (no module)");
}

TEST (CrashGuardDeathTest, AFaultOutsideAGuardedCallStillEndsTheProcess)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            crashguard::install();
            writeThroughNull();
        },
        testing::KilledBySignal (SIGSEGV), "");
}

TEST (CrashGuardDeathTest, AFaultOnAnotherThreadThanTheGuardedOneIsNotCaught)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            crashguard::install();
            crashguard::runGuarded ([] { std::thread ([] { writeThroughNull(); }).join(); });
        },
        testing::KilledBySignal (SIGSEGV), "");
}

TEST (CrashGuardDeathTest, AnAbortOutsideAGuardedCallStillEndsTheProcess)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            crashguard::install();
            crashguard::runGuarded ([] {});
            std::abort();
        },
        testing::KilledBySignal (SIGABRT), "");
}

TEST (CrashGuardDeathTest, TheHeapChecksAbortEndsTheProcessEvenInsideAGuardedCall)
{
    // The C library found its heap broken, with an arena's lock perhaps held: nothing of the process is safe to
    // go on with.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            crashguard::install();
            crashguard::runGuarded (
                []
                {
                    char* volatile block = static_cast<char*> (std::malloc (48));
                    std::free (block);
                    std::free (block);
                });
        },
        testing::KilledBySignal (SIGABRT), "");
}
