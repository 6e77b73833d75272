#include <benchmark/benchmark.h>

#include "engine/instruments/KitPlayer.h"
#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/KitPadDetail.h"
#include "ui/instruments/KitPagesPart.h"

#include "engine/instruments/SampleTestFiles.h"

#include <cmath>

using namespace velmora::ui;
using velmora::engine::KitPlayer;

// The kit panel repaints every 33 ms. Targets: a full paint at 1200 x 750 (every pad loaded, the pad detail area with
// its filter graph included) at most 4 ms, a quarter of a 60 Hz frame; a drop of 16 one-second WAVs onto the pads at
// most 300 ms on the message thread.

namespace
{
juce::File writeKitPanelBenchTone (const juce::File& folder, int index)
{
    std::vector<float> samples (44100);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * (float) std::sin (0.05 * (double) (index + 1) * (double) i);

    return instrumenttests::writeMonoWav (folder.getChildFile ("pad" + juce::String (index) + ".wav"), samples,
                                          44100.0);
}

void BM_KitPanelFullPaint (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("kitpanelbench");
    folder.createDirectory();
    KitPlayer kit;

    for (int p = 0; p < KitPlayer::numPads; ++p)
        kit.loadPadSampleFile (p, writeKitPanelBenchTone (folder, p).getFullPathName());

    // The current pad's filter is on, so the graph draws its response curve and handle.
    kit.getPad (0).filterOn = true;
    kit.getPad (0).cutoff = 1200.0f;
    kit.getPad (0).resonance = 0.4f;

    BuiltInKitPanel panel;
    panel.onEngineTabSelected = [] (int) {};
    panel.setKit (&kit);
    auto pages = std::make_unique<KitPagesPart> (panel, kit);
    const auto* learn = &pages->getNoteLearn();
    panel.addPart (std::move (pages));
    panel.addPart (std::make_unique<KitPadDetail> (panel, learn));
    panel.setSize (1200, 750);
    juce::Image image (juce::Image::ARGB, 1200, 750, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel.paint (g);
        benchmark::ClobberMemory();
    }

    folder.deleteRecursively();
}

void BM_KitPanelDropSixteenSounds (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("kitpanelbench");
    folder.createDirectory();
    juce::StringArray files;

    for (int p = 0; p < KitPlayer::numPads; ++p)
        files.add (writeKitPanelBenchTone (folder, p).getFullPathName());

    KitPlayer kit;
    BuiltInKitPanel panel;
    panel.setKit (&kit);
    panel.setSize (960, 600);
    juce::Image image (juce::Image::ARGB, 960, 600, true);
    {
        juce::Graphics g (image);
        panel.paint (g);
    }

    for (auto _ : state)
    {
        panel.filesDropped (files, 40, 100);
        benchmark::DoNotOptimize (kit.countLoadedPads());
        state.PauseTiming();
        kit.reclaimRetired (true);
        state.ResumeTiming();
    }

    folder.deleteRecursively();
}
} // namespace

BENCHMARK (BM_KitPanelFullPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_KitPanelDropSixteenSounds)->Unit (benchmark::kMillisecond)->Iterations (5);
