// The rack page with a rack of 8 layers x 14 copies and 32 graph nodes: building its cards and links from a
// snapshot, an idle poll (a snapshot equal to the one shown), a full paint at 1400 x 850, and one frame of the
// flow animation while every card plays (the flow step and the paint of the wire areas it repaints).
// The full paint is measured twice: from the canvas's kept still picture, and after a pan paints it afresh.
// The header bar alone, and its shadow strip, which every repaint that reaches it draws over the canvas: once from
// its kept image, once directly (as with VELMORA_NO_RAIL_CACHE set), at a display scale of 2.
// The in-place refresh of the cards when one value moved, which compares them with a freshly built set.
// Goals: cards and links at most 4 ms (a quarter of a 16.7 ms frame), an idle poll at most 0.2 ms, an in-place
// refresh at most 1 ms, a full paint at most 8 ms, a flow frame at most 2 ms, the header bar at most 0.5 ms, the
// strip from its image at most 0.15 ms (about half of drawing it directly).

#include "../tests/ui/rack/LoomworkPageSamples.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/canvas/LoomworkCanvasWires.h"
#include "ui/rack/page/LoomworkCardBuilder.h"

#include <benchmark/benchmark.h>

using namespace velmora::ui;

namespace
{
struct FixedHost final : LoomworkPageHost
{
    LoomworkPageTypes::Snapshot rack = makeSampleRack (8, 14, 32);
    LoomworkPageTypes::Snapshot getSnapshot() override { return rack; }
};

/** The page at 1400 x 850 showing the sample rack. */
struct ShownPage
{
    FixedHost host;
    LoomworkPage page;

    explicit ShownPage (bool withMonitors = true)
    {
        if (! withMonitors)
            host.rack.monitors.clear(); // with a monitor every tick refreshes the cards, by design

        page.setSize (1400, 850);
        page.setHost (&host);
        page.pollSnapshot();
    }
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
    ShownPage shown (false);

    for (auto _ : state)
        shown.page.pollSnapshot();
}
BENCHMARK (RackPageIdlePoll)->Unit (benchmark::kMillisecond);

// The in-place refresh of the shown cards: with arg 1 a whole poll whose one moved value (a layer's send, shown on
// the FX return card) is refreshed in place, the copy and comparisons of the snapshot and the activity included;
// with arg 0 the refresh alone when nothing moved (as every tick does while a monitor exists).
void RackPageRefreshInPlace (benchmark::State& state)
{
    const bool moved = state.range (0) != 0;
    ShownPage shown (false);
    const int rebuilds = shown.page.getRebuildCount();
    bool flip = false;

    for (auto _ : state)
    {
        if (moved)
        {
            flip = ! flip;
            shown.host.rack.layers[3].sendLevel = flip ? 0.5f : 0.25f;
            shown.page.pollSnapshot();
        }
        else
        {
            benchmark::DoNotOptimize (shown.page.refreshCardsInPlace());
        }
    }

    state.counters["rebuilds"] = (double) (shown.page.getRebuildCount() - rebuilds);
    state.counters["cards"] = (double) shown.page.getCanvas().getCards().size();
    state.SetLabel (moved ? "poll, one value moved" : "refresh alone, nothing moved");
}
BENCHMARK (RackPageRefreshInPlace)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);

void RackPageFullPaint (benchmark::State& state)
{
    ShownPage shown;
    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        shown.page.paintEntireComponent (g, false);
    }
}
BENCHMARK (RackPageFullPaint)->Unit (benchmark::kMillisecond);

// A full paint after the view moved, so the canvas paints its still picture afresh
void RackPageFullPaintAfterPan (benchmark::State& state)
{
    ShownPage shown;
    auto& canvas = shown.page.getCanvas();
    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    float nudge = 1.0f;

    for (auto _ : state)
    {
        nudge = -nudge;
        canvas.setView (canvas.getZoom(), canvas.getPan() + juce::Point<float> (nudge, 0.0f));
        juce::Graphics g (image);
        shown.page.paintEntireComponent (g, false);
    }
}
BENCHMARK (RackPageFullPaintAfterPan)->Unit (benchmark::kMillisecond);

void RackPageHeaderBar (benchmark::State& state)
{
    const auto rack = makeSampleRack (8, 14, 32);
    LoomworkPageHeader header;
    header.setWidth (1400);
    juce::Image image (juce::Image::ARGB, 1400, 60, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        header.paint (g, rack);
    }
}
BENCHMARK (RackPageHeaderBar)->Unit (benchmark::kMillisecond);

void RackPageHeaderStrip (benchmark::State& state)
{
    const bool fromImage = state.range (0) != 0;
    LoomworkPageHeader header;
    header.setWidth (1400);
    juce::Image image (juce::Image::ARGB, 2800, 160, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        header.drawShadowStrip (g, fromImage);
    }

    state.SetLabel (fromImage ? "from its image" : "drawn directly");
}
BENCHMARK (RackPageHeaderStrip)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);

void RackPageFlowFrame (benchmark::State& state)
{
    ShownPage shown;
    auto& canvas = shown.page.getCanvas();
    double now = 1000.0;
    canvas.nowMs = [&now] { return now; };
    juce::Image image (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
    int frames = 0;

    for (auto _ : state)
    {
        now += 33.0;

        // The page reports levels and notes every 50 ms; here every card plays all the time
        if (frames++ % 2 == 0)
            for (const auto& card : canvas.getCards())
            {
                canvas.setCardLineFlow (card.id, { 0.0f, 0.5f, 0.5f, 0.5f, 0.5f });
                canvas.setCardActivity (card.id, 0.8f, true, true);
            }

        auto areas = canvas.getWires().flowTick();
        areas.consolidate(); // as the window's repaint does
        juce::Graphics g (image);
        g.reduceClipRegion (areas);
        canvas.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (areas.getNumRectangles());
        state.counters["areas"] = (double) areas.getNumRectangles();
    }

    state.counters["wires"] = (double) canvas.getLinks().size();
    state.counters["cards"] = (double) canvas.getCards().size();
}
BENCHMARK (RackPageFlowFrame)->Unit (benchmark::kMillisecond);
} // namespace
