#include <benchmark/benchmark.h>

#include "processor/hosting/FxChain.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/hosting/FxMixerPanel.h"
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/rack/canvas/LoomworkCanvas.h"

using namespace velmora::ui;

// The synth browser's search over 2,000 catalogue entries (target: at most 2 ms), and a full paint of the rack
// canvas after a pan, with 8 layers of 14 copies each, their effects, 32 graph nodes, 4 note-module cards (one of
// each kind), 2 monitors and the outputs at 1400 x 850 (target: at most 8 ms). The mixer page at
// 150 % with effects in slots 0 and 2 and three rack layers: a full paint (target: at most 2 ms) and the idle 33 ms
// tick, in which only the master meter strip repaints (target: at most 0.1 ms), and the tick's own work when nothing
// moves (its comparisons, with the meter settled).

namespace
{
void BM_SynthBrowserSearch (benchmark::State& state)
{
    juce::Array<PluginListEntry> entries;
    juce::Random random (7);

    for (int i = 0; i < 2000; ++i)
    {
        PluginListEntry entry;
        entry.name = "Synth " + juce::String (random.nextInt (100000)) + (i % 7 == 0 ? " Serum" : "");
        entry.tier = i % 4;
        entry.notes = i % 3 == 0 ? "Ready with MPE presets" : "";
        entries.add (entry);
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (HostedSynthBrowser::arrangeSynthColumns (entries, "  serum "));
}
BENCHMARK (BM_SynthBrowserSearch)->Unit (benchmark::kMillisecond);

/** The rack canvas bench's cards and wires. */
void buildRackCanvasScene (std::vector<LoomworkCanvas::Card>& cards, std::vector<LoomworkCanvas::Link>& links)
{
    const auto card = [&cards] (const juce::String& id, float x, float y, int inputs, int outputs)
    {
        LoomworkCanvas::Card c;
        c.id = c.name = id;
        c.title = "LAYER  -  SYNTH";
        c.x = x;
        c.y = y;

        for (int i = 0; i < inputs; ++i)
            c.inputs.push_back ({ "NOTES", LoomworkCanvas::notesKind });

        for (int i = 0; i < outputs; ++i)
            c.outputs.push_back ({ "AUDIO", LoomworkCanvas::audioKind });

        cards.push_back (c);
        return cards.size() - 1;
    };

    card ("in", 0, 0, 0, 8);

    for (int layer = 0; layer < 8; ++layer)
    {
        const auto l = card ("L" + juce::String (layer), 300, 160.0f * (float) layer, 2, 2);
        cards[l].cells.assign (14, 1);
        cards[l].cellOn.assign (14, true);
        cards[l].cellDim.assign (14, false);
        card ("X" + juce::String (layer) + "_0", 600, 160.0f * (float) layer, 1, 1);
        links.push_back ({ "in", layer, "L" + juce::String (layer), 0, LoomworkCanvas::notesKind });
        links.push_back (
            { "L" + juce::String (layer), 0, "X" + juce::String (layer) + "_0", 0, LoomworkCanvas::audioKind });
        links.push_back ({ "X" + juce::String (layer) + "_0", 0, "out", 0, LoomworkCanvas::audioKind });
    }

    for (int i = 0; i < 32; ++i)
        card ("G" + juce::String (i), 900.0f + 250.0f * (float) (i / 16), 90.0f * (float) (i % 16), 1, 1);

    // The note modules: a filter, a key split, a velocity split and a map of two overlapping groups
    const std::vector<LoomworkCanvas::Zone> twoZones { { 0, 59, 1, 127, juce::Colour (0xffe0403a), "Low" },
                                                       { 60, 127, 1, 64, juce::Colour (0xff30c060), "High" } };

    for (int kind = 0; kind < 4; ++kind)
    {
        const auto z = card ("Z" + juce::String (kind), 20.0f + 340.0f * (float) kind, 600, 1, 1);
        auto& m = cards[z].noteModule;
        cards[z].title = "ZONES";
        cards[z].width = 330.0f;
        cards[z].inputs.front().kind = cards[z].outputs.front().kind = LoomworkCanvas::notesKind;
        m.kind = kind;
        m.zones = kind == 0 ? std::vector<LoomworkCanvas::Zone> { { 48, 59, 1, 127, juce::Colour (0xffe0403a), {} } }
                            : twoZones;
        m.soundingNotes = { 60, 64, 67 };

        if (kind == 3)
        {
            m.layout.leaves = { { 0, 72, 1, 127 }, { 60, 127, 1, 64 } };
            m.layout.leafZone = { 0, 1 };
            m.layout.zones = { {}, {} };
        }
    }

    // The monitors: held notes, and two traces with a meter
    for (const int kind : { 1, 3 })
    {
        const auto w = card ("W" + juce::String (kind), 1150, kind == 1 ? 20.0f : 260.0f, 1, 1);
        auto& monitor = cards[w].monitor;
        cards[w].title = "WATCH";
        cards[w].width = 240.0f;
        monitor.kind = kind;
        monitor.notes = { 60, 64, 67 };
        monitor.label = "C4 E4 G4";
        monitor.level = 0.6f;

        for (int t = 0; t < 2; ++t)
        {
            monitor.traces.emplace_back();

            for (int i = 0; i < 128; ++i)
                monitor.traces.back().push_back (0.5f + 0.4f * std::sin ((float) (i + 17 * t) * 0.1f));

            monitor.traceColours.push_back (t == 0 ? juce::Colours::orange : juce::Colours::skyblue);
        }
    }

    card ("out", 1200, 400, 2, 0);
}

void BM_RackCanvasPaint (benchmark::State& state)
{
    std::vector<LoomworkCanvas::Card> cards;
    std::vector<LoomworkCanvas::Link> links;
    buildRackCanvasScene (cards, links);

    LoomworkCanvas canvas;
    canvas.setSize (1400, 850);
    canvas.setModel (cards, links);
    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    bool panned = false;

    for (auto _ : state)
    {
        // A pan by a pixel, to and fro: every paint draws the whole still picture afresh
        panned = ! panned;
        canvas.setView (1.0f, { panned ? 1.0f : 0.0f, 0.0f });
        juce::Graphics g (image);
        canvas.paint (g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_RackCanvasPaint)->Unit (benchmark::kMillisecond);

/** The processor with the mixer page over it, as the editor shows it at 150 %, painted into an image of its size. */
struct MixerBench
{
    velmora::processor::VelmoraAudioProcessor processor;
    FxMixerPanel panel { processor.getEditorSide() };
    juce::Image image;
    static constexpr float scale = 1.5f;

    MixerBench()
    {
#ifdef VELMORA_TEST_PLUGIN_DIR
        const auto delay = juce::File (VELMORA_TEST_PLUGIN_DIR).getChildFile ("Velmora Test Delay 64.vst3");
        auto& chain = processor.getSoundSources().getFxChain();

        for (const auto slot : { 0, 2 })
        {
            panel.loadEffect (slot, delay.getFullPathName());

            for (int i = 0; i < 400 && chain.getSlot (slot).instance == nullptr; ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }
#endif
        panel.getCallbacks().getSourceRows = []
        {
            std::vector<FxMixerPanel::SourceRow> rows;

            for (int i = 0; i < 3; ++i)
                rows.push_back ({ i, "Layer " + juce::String (i + 1), 0xff38bdf8, 0.7f, 0.3f, i == 2 });

            return rows;
        };
        panel.refreshSources();
        panel.setSize (panel.getPreferredWidth(), panel.getPreferredHeight());
        image = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) panel.getWidth() * scale),
                             juce::roundToInt ((float) panel.getHeight() * scale), true);
    }

    void paint (juce::Rectangle<int> area)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (area);
        panel.paintEntireComponent (g, true);
    }
};

void BM_MixerPanelPaint (benchmark::State& state)
{
    MixerBench bench;
    state.counters["effects"] = (double) bench.panel.getEffectRowCount();

    for (auto _ : state)
    {
        bench.paint (bench.panel.getLocalBounds());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_MixerPanelPaint)->Unit (benchmark::kMillisecond);

void BM_MixerPanelIdleTick (benchmark::State& state)
{
    MixerBench bench;
    float level = 0.2f;

    for (auto _ : state)
    {
        // A playing output's peaks move the meter; nothing else of the panel changes
        level = level > 0.6f ? 0.2f : level + 0.01f;
        bench.panel.meters.update (level, level * 0.9f);
        bench.paint (bench.panel.getMeterRepaintArea());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_MixerPanelIdleTick)->Unit (benchmark::kMicrosecond);

void BM_MixerPanelQuietTick (benchmark::State& state)
{
    MixerBench bench;
    bench.panel.setTicking (false);

    for (int i = 0; i < 4; ++i) // the first ticks size the panel and settle the meter
        bench.panel.tick();

    for (auto _ : state)
        benchmark::DoNotOptimize (bench.panel.tick());
}
BENCHMARK (BM_MixerPanelQuietTick)->Unit (benchmark::kMicrosecond);
} // namespace
