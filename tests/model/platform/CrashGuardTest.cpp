#include "model/platform/CrashGuard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

using namespace velmora::model;

namespace
{
volatile std::uintptr_t nowhere = 0;

void writeThroughNull() { *reinterpret_cast<volatile int*> (nowhere) = 1; }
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
