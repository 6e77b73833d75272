#include <gtest/gtest.h>

#include "model/platform/HighResClock.h"

#include <thread>

using namespace velmora::model;

TEST (HighResClock, NeverGoesBackwardsAndTracksRealTime)
{
    auto previous = platform::HighResClock::nowNanos();

    for (int i = 0; i < 10000; ++i)
    {
        const auto now = platform::HighResClock::nowNanos();
        ASSERT_GE (now, previous);
        previous = now;
    }

    const auto before = platform::HighResClock::nowSeconds();
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    EXPECT_GE (platform::HighResClock::nowSeconds() - before, 0.019);
    EXPECT_GE (platform::HighResClock::millisecondsSinceStart(), 0.0);
}
