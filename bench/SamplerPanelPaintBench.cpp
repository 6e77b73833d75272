#include <benchmark/benchmark.h>

#include "engine/instruments/sampler/BuiltInSampler.h"
#include "ui/instruments/BuiltInSamplerPanel.h"

using namespace velmora::ui;

// The sampler panel painted at its canvas size with a ten-minute sample seen whole, as the 50 ms timer repaints it.

namespace
{
/** A sampler playing a ten-minute mono sample, and its panel at the canvas size. */
struct TenMinuteSamplerPanel
{
    BuiltInSampler sampler;
    BuiltInSamplerPanel panel;
    juce::Image image { juce::Image::ARGB, 960, 600, true };

    TenMinuteSamplerPanel()
    {
        constexpr int length = 44100 * 600;
        auto audio = std::make_shared<juce::AudioBuffer<float>> (1, length);
        auto* samples = audio->getWritePointer (0);

        for (int i = 0; i < length; ++i)
            samples[i] = 0.5f * std::sin ((float) i * 0.0627f) * (float) ((i / 44100) % 7) / 7.0f;

        auto data = std::make_unique<SampleData>();
        data->setBuffer (audio);
        data->name = "ten minutes";

        sampler.adoptSample (juce::File(), std::move (data));
        panel.setSize (960, 600);
        panel.setSampler (&sampler);
    }
};

void BM_SamplerPanelPaintTenMinuteSampleWhole (benchmark::State& state)
{
    TenMinuteSamplerPanel fixture;

    for (auto _ : state)
    {
        juce::Graphics g (fixture.image);
        fixture.panel.paint (g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SamplerPanelPaintTenMinuteSampleWhole)->Unit (benchmark::kMillisecond);

// The repaint of the waveform strip alone (the panel clipped to it), as the timer repaints it while nothing moves
void BM_SamplerPanelWaveformTenMinuteSampleWhole (benchmark::State& state)
{
    TenMinuteSamplerPanel fixture;

    for (auto _ : state)
    {
        juce::Graphics g (fixture.image);
        g.reduceClipRegion (10, 44, 940, 100);
        fixture.panel.paint (g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SamplerPanelWaveformTenMinuteSampleWhole)->Unit (benchmark::kMillisecond);
} // namespace
