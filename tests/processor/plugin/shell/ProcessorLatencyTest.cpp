#include "processor/plugin/shell/ProcessorLatency.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
/** A processor's view of its latency sources, as plain values. */
struct Sources
{
    int fx = 0, instrument = 0, rack = 0, host = 0, told = 0;
    bool chainBusy = false;

    ProcessorLatency make()
    {
        return ProcessorLatency ({ [this] (int& total)
                                   {
                                       if (chainBusy)
                                           return false;
                                       total = fx;
                                       return true;
                                   },
                                   [this] { return fx; }, [this] { return instrument; }, [this] { return rack; },
                                   [this] { return host; },
                                   [this] (int total)
                                   {
                                       host = total;
                                       ++told;
                                   } });
    }
};
} // namespace

TEST (ProcessorLatency, TheHostIsToldOnlyWhenTheTotalChanges)
{
    Sources s;
    auto latency = s.make();
    s.fx = 64;
    s.rack = 10;

    EXPECT_TRUE (latency.report());
    EXPECT_EQ (s.host, 74);

    // Repeated ticks without a change tell nothing.
    EXPECT_FALSE (latency.report());
    EXPECT_FALSE (latency.report());
    EXPECT_EQ (s.told, 1);

    // Bypassing the effect lowers the total at the next tick; un-bypassing raises it again.
    s.fx = 0;
    EXPECT_TRUE (latency.report());
    EXPECT_EQ (s.host, 10);
    s.fx = 64;
    EXPECT_TRUE (latency.report());
    EXPECT_EQ (s.host, 74);
    EXPECT_EQ (s.told, 3);

    // The instrument's latency counts as its source gives it (0 while its sound is off).
    s.instrument = 32;
    EXPECT_TRUE (latency.report());
    EXPECT_EQ (s.host, 106);
}

TEST (ProcessorLatency, ABusyChainKeepsItsLastSumAndUpdateWaitsForIt)
{
    Sources s;
    auto latency = s.make();
    s.fx = 64;
    latency.report();

    s.chainBusy = true;
    s.fx = 128;
    EXPECT_FALSE (latency.report());
    EXPECT_EQ (s.host, 64);

    latency.update(); // waits for the chain
    EXPECT_EQ (s.host, 128);
}

TEST (ProcessorLatency, ATotalTheHostAlreadyHasIsNotSentAgain)
{
    Sources s;
    s.host = 48;
    s.fx = 48;
    auto latency = s.make();
    EXPECT_FALSE (latency.report());
    EXPECT_EQ (s.told, 0);
    EXPECT_EQ (latency.getLastTotal(), 48);
}
