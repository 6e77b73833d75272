#include <benchmark/benchmark.h>

#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "ui/instruments/BuiltInSynthPanel.h"

using namespace velmora::ui;

// A full paint of the built-in synth panel at 960 x 756 while 16 notes sound with the filter on, so that every
// voice draws its own filter curve (target: at most 4 ms; the panel repaints every 33 ms while notes sound).

namespace
{
void BM_SynthPanelPaintWithSixteenVoices (benchmark::State& state)
{
    BuiltInSynthEngine engine;
    engine.prepareToPlay (48000.0, 512);
    engine.setFilterEnabled (true);
    engine.setFilterCutoff (900.0);
    engine.setFilterResonance (0.5);
    engine.setVelocityToCutoff (3.0);
    engine.oscillators().setUnisonVoices (7, 0);

    juce::MidiBuffer midi;

    for (int i = 0; i < 16; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1 + i, 48 + i, (juce::uint8) (20 + 6 * i)), 0);

    juce::AudioBuffer<float> buffer (2, 512);
    engine.renderBlock (buffer, midi);

    for (int i = 0; i < 8; ++i)
        engine.renderBlock (buffer, juce::MidiBuffer());

    BuiltInSynthPanel panel;
    panel.setSize (960, 756);
    panel.setEngine (&engine);
    juce::Image image (juce::Image::ARGB, 960, 756, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
    }

    state.counters["voices"] = (double) engine.getNumActiveVoices();
}
BENCHMARK (BM_SynthPanelPaintWithSixteenVoices)->Unit (benchmark::kMillisecond);
} // namespace
