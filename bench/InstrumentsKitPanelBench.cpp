#include <benchmark/benchmark.h>

#include "engine/instruments/sampler/KitPlayer.h"
#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/KitWavePart.h"
#include "ui/instruments/KitWaveView.h"

#include "engine/instruments/sampler/SampleTestFiles.h"

#include <cmath>

using namespace velmora::ui;
using velmora::engine::KitPlayer;

// The kit panel repaints every 33 ms. Targets: a full paint at 1200 x 750 (every pad loaded, the pad detail area with
// its filter graph included) at most 4 ms, a quarter of a 60 Hz frame; a drop of 16 one-second WAVs onto the pads at
// most 300 ms on the message thread; the waveform view of a 10-minute stereo sound seen whole at most 2 ms, still
// (argument 0) and with its column peaks rebuilt for every paint (1, the view moving).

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
    addBuiltInKitPanelParts (panel, kit);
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
void BM_KitWaveViewTenMinuteSound (benchmark::State& state)
{
    constexpr int frames = 10 * 60 * 44100;
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (2, frames);

    for (int c = 0; c < 2; ++c)
    {
        auto* data = buffer->getWritePointer (c);

        for (int i = 0; i < frames; ++i)
            data[i] = 0.5f * (float) std::sin (0.013 * (double) i + c) * (float) ((i / 22050) % 7 + 1) / 7.0f;
    }

    auto sample = std::make_shared<velmora::engine::SampleData>();
    sample->setBuffer (buffer);
    sample->sourceRate = 44100.0;

    KitPlayer kit;
    kit.setPadSample (0, "/tmp/ten-minutes.wav", sample);
    kit.getPad (0).playMode = 2; // looping: the loop band and flags are drawn as well
    kit.getPad (0).end = frames - 44100;

    BuiltInKitPanel panel;
    panel.setKit (&kit);
    panel.setSize (960, 600);
    juce::Image image (juce::Image::ARGB, 960, 600, true);
    {
        juce::Graphics g (image);
        panel.paint (g); // the canvas mapping
    }

    KitWaveView view;
    bool shifted = false;

    for (auto _ : state)
    {
        // Moving: alternating between the whole sound and all but one frame rebuilds the peaks every time.
        view.syncWaveView (0, kit.getPad (0));

        if (state.range (0) != 0)
        {
            view.setWaveView (kit.getPad (0), 0.0, shifted ? frames - 1 : frames);
            shifted = ! shifted;
        }

        juce::Graphics g (image);
        view.paint (g, panel);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_KitWaveViewTenMinuteSound)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_KitPanelFullPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_KitPanelDropSixteenSounds)->Unit (benchmark::kMillisecond)->Iterations (5);
