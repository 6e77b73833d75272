/*
 * Times the building blocks of the instruments: wavetable creation, the voice filter, a whole
 * sample voice and the filter response curve. Setup stays outside the timed loops, and results go
 * to DoNotOptimize so that the work is not removed as unused.
 */
#include "engine/instruments/sampler/SampleVoice.h"
#include "engine/instruments/synth/SynthWavetables.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace velmora::engine;

namespace
{
void buildFactoryWavetable (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (makeFactoryWavetable ((int) state.range (0)));
}

BENCHMARK (buildFactoryWavetable)->Arg (0)->Arg (4)->Unit (benchmark::kMillisecond);

void filterOneBlockOfEveryType (benchmark::State& state)
{
    VoiceFilter filters[numFilterTypes];

    for (int type = 0; type < numFilterTypes; ++type)
    {
        filters[type].prepare (48000.0);
        filters[type].type = type;
        filters[type].setResonance (0.7);
    }

    float x = 0.1f;

    // Each output feeds the next input, so the calls depend on one another and cannot be skipped.
    // Halving and adding 0.1 keeps the signal bounded: at a gain of 1 it settles at 0.2.
    for (auto _ : state)
        for (auto& filter : filters)
            for (int i = 0; i < 512; ++i)
                x = filter.processSample (x * 0.5f + 0.1f, i & 1);

    benchmark::DoNotOptimize (x);
}

BENCHMARK (filterOneBlockOfEveryType);

/** One 512-sample block of a looping stereo voice in the "Clean" quality, pitched up and filtered. */
void renderSampleVoiceBlock (benchmark::State& state)
{
    constexpr int length = 96000;
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (2, length);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            buffer->setSample (c, i, (float) std::sin (0.01 * i * (c + 1)));

    SampleData sample;
    sample.setBuffer (buffer);
    sample.loopMode = SampleData::LoopMode::forward;
    sample.loopStart = 20000;
    sample.loopEnd = 90000;
    // Both rebuilds come after the buffer and loop points are set, since they derive their data
    // from them.
    sample.rebuildLoopCrossfade();
    rebuildSamplePlaybackData (sample);

    SampleVoice voice;
    voice.prepare (48000.0);
    // The voice holds a pointer to the sample, which must stay alive while it renders.
    voice.sample = &sample;
    voice.quality = SampleVoice::Quality::clean;
    voice.filter.type = toIndex (FilterType::lowPass24);
    voice.setCutoff (3000.0);
    // Started once only; the forward loop keeps the note sounding however many blocks are
    // rendered.
    voice.startNote (79, 100);

    std::vector<float> left (512), right (512);

    for (auto _ : state)
    {
        voice.render (left.data(), right.data(), 512);
        benchmark::DoNotOptimize (left.data());
    }
}

BENCHMARK (renderSampleVoiceBlock);
/** One point of a panel's filter graph: the goal is 0.5 us per point (a graph of 281 points well under a frame). */
void filterResponseOfEveryType (benchmark::State& state)
{
    double sum = 0.0;

    for (auto _ : state)
        for (int type = 0; type < numFilterTypes; ++type)
            for (int i = 0; i < 281; ++i)
                sum += filterResponseDb (type, 1200.0, 0.6, 20.0 * std::pow (1000.0, i / 281.95), 48000.0);

    benchmark::DoNotOptimize (sum);
    // Counts single points, so the goal of 0.5 us per point reads as 2 million items per second.
    state.SetItemsProcessed (state.iterations() * numFilterTypes * 281);
}

BENCHMARK (filterResponseOfEveryType)->Unit (benchmark::kMicrosecond);
} // namespace
