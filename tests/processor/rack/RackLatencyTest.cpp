/*
 * Feeds planRackLatency with effect latencies per layer and per bus plus a graph latency, and
 * checks the delays that line everything up. A layer's delay is the slowest audible sum minus its
 * own sum, never below 0, plus the graph's latency if its output leads through the graph. The
 * total adds the slowest layer, the graph and the slowest bus.
 */
#include "processor/rack/runtime/RackLatency.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora::processor;

namespace
{
// Gives a layer that counts towards the slowest one; tests then switch off a single property to
// see it drop out.
rack::LayerLatencyInput audible (std::vector<int> latencies, int out = 0)
{
    rack::LayerLatencyInput in;
    in.inUse = true;
    in.out = out;
    in.effectLatencies = std::move (latencies);
    return in;
}

// Slots left out of layers or delays are value-initialised, so a case also expects a delay of 0
// for each layer it doesn't list.
struct LayerCase
{
    const char* name;
    std::array<rack::LayerLatencyInput, 8> layers;
    int graph;
    std::array<int, 8> delays;
    int total;
};
} // namespace

TEST (RackLatency, LayersLineUpWithTheSlowestAudibleOneAndNoDelayIsNegative)
{
    auto midiLayer = audible ({ 500 });
    midiLayer.midiLayer = true;
    auto silent = audible ({ 300 });
    silent.audio = false;
    auto unused = audible ({ 900 });
    unused.inUse = false;

    // Example with a graph latency of 100 and sums of 64 and 0: layer 0 waits 64 - 64 + 100 = 100
    // and layer 1 waits 64 - 0 + 100 = 164. With output 32, layer 1 loses the 100 and waits 64.
    const LayerCase cases[] = {
        { "nothing in use", {}, 0, {}, 0 },
        { "one effect of 64 on layer 1 delays layer 0", { audible ({}), audible ({ 64 }) }, 0, { 64, 0 }, 64 },
        { "effects of a layer add up", { audible ({ 10, 20 }), audible ({ 64 }) }, 0, { 34, 0 }, 64 },
        { "a negative report counts as none", { audible ({ -50 }), audible ({ 8 }) }, 0, { 8, 0 }, 8 },
        { "a slower MIDI layer gets no negative delay", { audible ({ 64 }), midiLayer }, 0, { 0, 0 }, 64 },
        { "a slower silent layer gets no negative delay", { audible ({}), silent }, 0, { 0, 0 }, 0 },
        { "an unused layer counts for nothing", { audible ({ 16 }), unused }, 0, { 0, 0 }, 16 },
        { "the graph's latency delays layers into it", { audible ({ 64 }), audible ({}) }, 100, { 100, 164 }, 164 },
        { "a layer past output 32 skips the graph's share",
          { audible ({ 64 }), audible ({}, 32) },
          100,
          { 100, 64 },
          164 },
        { "a negative graph latency counts as none", { audible ({ 64 }), audible ({}) }, -30, { 0, 64 }, 64 },
    };

    for (const auto& c : cases)
    {
        const auto plan = rack::planRackLatency (c.layers, {}, c.graph);
        EXPECT_EQ (plan.layerDelay, c.delays) << c.name;
        EXPECT_EQ (plan.total, c.total) << c.name;

        for (auto d : plan.layerDelay)
            EXPECT_GE (d, 0) << c.name;
    }
}

// Bus 3 sums to 128 and is the slowest, so bus 0 waits 128 - 64 = 64. Bus 5 reports -7, which
// counts as 0, so it waits the full 128 just like the empty bus 15.
TEST (RackLatency, OutputBusesLineUpWithTheSlowestBusAndAddToTheTotal)
{
    std::array<std::vector<int>, 16> buses;
    buses[0] = { 64 };
    buses[3] = { 100, 28 };
    buses[5] = { -7 };
    const auto plan = rack::planRackLatency ({ audible ({ 32 }) }, buses, 10);

    EXPECT_EQ (plan.busMax, 128);
    EXPECT_EQ (plan.busDelay[0], 64);
    EXPECT_EQ (plan.busDelay[3], 0);
    EXPECT_EQ (plan.busDelay[5], 128);
    EXPECT_EQ (plan.busDelay[15], 128);
    EXPECT_EQ (plan.total, 128 + 32 + 10);
}

// Two reports of the largest int already exceed the range within one layer. Sums, delays and the
// total must stop at that maximum, since signed overflow is undefined in C++.
TEST (RackLatency, HugeReportsSaturateInsteadOfOverflowing)
{
    constexpr auto big = std::numeric_limits<int>::max();
    std::array<std::vector<int>, 16> buses;
    buses[1] = { big, big };
    const auto plan = rack::planRackLatency ({ audible ({ big, big }), audible ({}) }, buses, big);

    EXPECT_EQ (plan.layerSums[0], big);
    EXPECT_EQ (plan.total, big);
    EXPECT_EQ (plan.layerDelay[0], big);
    EXPECT_EQ (plan.layerDelay[1], big);
    EXPECT_EQ (plan.busDelay[0], big);
}
