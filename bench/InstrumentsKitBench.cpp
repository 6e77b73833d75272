#include "engine/instruments/sampler/KitPlayer.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace velmora::engine;

namespace
{
/** The kit at 32 sounding voices, every pad with routes from all four sources (the first argument 1:
    one of them to the cutoff, so the filter runs), in blocks of the second argument's size at 48 kHz.
    "x_realtime" is seconds of audio per second of one core: 10 or more keeps the kit within 10 % of a core.
*/
void renderKitAt32VoicesWithRoutes (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    const int block = (int) state.range (1);
    const bool filtered = state.range (0) != 0;
    constexpr int length = 10 * 48000;
    auto audio = std::make_shared<juce::AudioBuffer<float>> (2, length);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            audio->setSample (c, i, (float) (0.3 * std::sin (0.02 * i * (c + 1))));

    KitPlayer kit;
    kit.prepareToPlay (rate, block);

    for (int p = 0; p < KitPlayer::numPads; ++p)
    {
        auto sample = std::make_shared<SampleData>();
        sample->setBuffer (audio);
        sample->sourceRate = rate;
        sample->loopEnd = length;
        kit.setPadSample (p, "/bench/pad.wav", sample);

        auto& pad = kit.getPad (p);
        pad.note = 36;
        pad.playMode = (int) PadPlayMode::loop;
        pad.filterOn = filtered;
        pad.chokeGroup = 0;
        pad.filterType = 1;
        pad.cutoff = 4000.0f;
        pad.resonance = 0.3f;
        pad.routes = { { 0, 0, -0.3f, false },
                       { 1, filtered ? 3 : 0, 0.5f, false },
                       { 2, 1, 0.4f, true },
                       { 3, 2, 0.2f, false } };
    }

    kit.publishPadSnapshot();

    juce::AudioBuffer<float> out (2, block);
    juce::MidiBuffer start;
    start.addEvent (juce::MidiMessage::noteOn (2, 36, (juce::uint8) 100), 0);
    start.addEvent (juce::MidiMessage::noteOn (3, 36, (juce::uint8) 90), 0);
    kit.renderBlock (out, start); // 16 pads x 2 notes = 32 voices

    juce::MidiBuffer expression;
    expression.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 10);
    expression.addEvent (juce::MidiMessage::channelPressureChange (3, 80), 20);
    expression.addEvent (juce::MidiMessage::controllerEvent (2, 74, 64), 30);

    for (auto _ : state)
    {
        kit.renderBlock (out, expression);
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }

    int active = 0;

    for (int v = 0; v < KitPlayer::numVoices; ++v)
        active += kit.getVoice (v).active ? 1 : 0;

    state.counters["voices"] = active;
    state.counters["x_realtime"] = benchmark::Counter (block / rate, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK (renderKitAt32VoicesWithRoutes)->ArgsProduct ({ { 0, 1 }, { 64, 512 } })->Unit (benchmark::kMicrosecond);
} // namespace
