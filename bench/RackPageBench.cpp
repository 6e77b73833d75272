// The rack page with a rack of 8 layers x 14 copies and 32 graph nodes: building its cards and links from a
// snapshot, an idle poll (a snapshot equal to the one shown), and a full paint at 1400 x 850.
// Goals: cards and links at most 4 ms (a quarter of a 16.7 ms frame), an idle poll at most 0.2 ms, a full paint
// at most 8 ms.

#include "../tests/rack/LoomworkPageSamples.h"
#include "rack/LoomworkPage.h"
#include "rack/page/LoomworkCardBuilder.h"

#include <benchmark/benchmark.h>

namespace
{
struct FixedHost final : LoomworkPageHost
{
    LoomworkPageTypes::Snapshot rack = makeSampleRack (8, 14, 32);
    LoomworkPageTypes::Snapshot getSnapshot() override { return rack; }
};

void RackPageCardsFromSnapshot (benchmark::State& state)
{
    const auto snapshot = makeSampleRack (8, 14, 32);
    LoomworkPortTables tables;
    std::map<int, bool> collapsed;
    LoomworkMonitors monitors;

    for (auto _ : state)
    {
        LoomworkCardBuilder builder (snapshot, tables, collapsed, monitors);
        builder.buildTopLevel();
        benchmark::DoNotOptimize (builder.links.data());
    }
}
BENCHMARK (RackPageCardsFromSnapshot)->Unit (benchmark::kMillisecond);

void RackPageIdlePoll (benchmark::State& state)
{
    FixedHost host;
    host.rack.monitors.clear(); // with a monitor every tick refreshes the cards, by design
    LoomworkPage page;
    page.setSize (1400, 850);
    page.setHost (&host);
    page.pollSnapshot();

    for (auto _ : state)
        page.pollSnapshot();
}
BENCHMARK (RackPageIdlePoll)->Unit (benchmark::kMillisecond);

void RackPageFullPaint (benchmark::State& state)
{
    FixedHost host;
    LoomworkPage page;
    page.setSize (1400, 850);
    page.setHost (&host);
    page.pollSnapshot();
    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);
    }
}
BENCHMARK (RackPageFullPaint)->Unit (benchmark::kMillisecond);
} // namespace
