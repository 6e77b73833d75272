#include <benchmark/benchmark.h>

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoicePanelPainting.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

using namespace velmora::ui;

// One full paint of the Voice / Input Settings panel at UI scale 1.0 (480 x 850) on each tab, its own drawing and
// its children's, into an image of its size. Target: at most 4 ms (a quarter of a 16.7 ms frame). The input meter
// alone, singing and clipping: at most 0.1 ms.

namespace
{
void BM_VoicePanelFullPaint (benchmark::State& state)
{
    VelmoraAudioProcessor processor;
    auto editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
    auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
    panel->setSize (480, 850);
    panel->setTab ((int) state.range (0));
    juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    panel.reset();
    editor.reset();
}

void BM_VoicePanelInputMeter (benchmark::State& state)
{
    voicepaint::MeterState meter;
    meter.inputPeak = 1.1f;
    meter.inputPeakHold = 1.2f;
    meter.gateOn = 0.126f;
    meter.gateOff = 0.05f;
    meter.clipHoldTicks = 5;
    std::array<juce::Rectangle<int>, 2> handles;
    juce::Image image (juce::Image::ARGB, 460, 18, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        voicepaint::paintInputMeter (g, { 2, 2, 456, 14 }, meter, 1.0f, juce::Colour (0xff22c55e), handles);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_VoicePanelFullPaint)->DenseRange (0, 6)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoicePanelInputMeter)->Unit (benchmark::kMicrosecond);
