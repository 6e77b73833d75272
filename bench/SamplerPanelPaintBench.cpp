#include <benchmark/benchmark.h>

#include "engine/instruments/BuiltInSampler.h"
#include "ui/instruments/BuiltInSamplerPanel.h"

using namespace velmora::ui;

// The sampler panel painted at its canvas size with a ten-minute sample seen whole, as the 50 ms timer repaints it.

namespace
{
void BM_SamplerPanelPaintTenMinuteSampleWhole (benchmark::State& state)
{
    constexpr int length = 44100 * 600;
    auto audio = std::make_shared<juce::AudioBuffer<float>> (1, length);
    auto* samples = audio->getWritePointer (0);

    for (int i = 0; i < length; ++i)
        samples[i] = 0.5f * std::sin ((float) i * 0.0627f) * (float) ((i / 44100) % 7) / 7.0f;

    auto data = std::make_unique<SampleData>();
    data->setBuffer (audio);
    data->name = "ten minutes";

    BuiltInSampler sampler;
    sampler.adoptSample (juce::File(), std::move (data));
    BuiltInSamplerPanel panel;
    panel.setSize (960, 600);
    panel.setSampler (&sampler);
    juce::Image image (juce::Image::ARGB, 960, 600, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel.paint (g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SamplerPanelPaintTenMinuteSampleWhole)->Unit (benchmark::kMillisecond);
} // namespace
