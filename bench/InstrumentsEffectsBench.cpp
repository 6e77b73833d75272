/*
 * Times the synth's effects and modulation: the reverb, one insert shaper, the building of an
 * effect configuration and a voice's modulation. The audio benchmarks share a repeatable noise
 * block, fed to the right channel inverted so that the two sides differ. Effect lists are first
 * turned into a configuration, which the insert effects then read for every block.
 */
#include "engine/instruments/synth/SynthEffectChains.h"
#include "engine/instruments/synth/SynthModulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace velmora::engine;

namespace
{
constexpr double benchRate = 48000.0;
constexpr int blockSize = 512;

std::vector<float> noiseBlock()
{
    std::vector<float> block (blockSize);
    uint32_t seed = 1;

    for (auto& x : block)
    {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on every run.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits are scaled to -1 up to just below 1, then halved. The first seed,
        // 1015568748, gives 3967065 after the shift and a sample of about -0.264.
        x = (float) ((seed >> 8) * (2.0 / 16777216.0) - 1.0) * 0.5f;
    }

    return block;
}

/** One 512-sample block of the reverb, by algorithm (3 is the 16-line hall). */
void reverbBlock (benchmark::State& state)
{
    FdnReverb reverb;
    reverb.prepare (benchRate);
    FdnReverbParams params;
    params.algorithm = (int) state.range (0);
    params.decay = 4.0f;
    const auto input = noiseBlock();
    float l = 0.0f, r = 0.0f;

    for (auto _ : state)
    {
        // Set again for every block, so the cost of applying parameters is included. The reverb
        // itself is kept, and its tail carries over between passes.
        reverb.setParameters (params);

        for (float x : input)
            reverb.processSample (x, -x, l, r);
    }

    benchmark::DoNotOptimize (l + r);
}

BENCHMARK (reverbBlock)->Arg (0)->Arg (3);

/** One 512-sample stereo block through one voice's insert shaper. */
void insertShaperBlock (benchmark::State& state)
{
    SynthEffectLists lists;
    addSynthEffectItem (lists, 0, toInt (SynthEffectType::shaper));
    SynthEffectConfig config;
    buildSynthEffectConfig (config, lists);

    SynthInsertEffects inserts;
    const auto smoothing = SynthSmoothing::forRate (benchRate);
    const auto input = noiseBlock();
    float sum = 0.0f;

    for (auto _ : state)
    {
        inserts.beginBlock (&config, nullptr);

        for (float x : input)
        {
            // Fresh copies for each sample, so the input block is the same on every pass.
            float l = x, r = -x;
            inserts.process (&config, l, r, smoothing);
            sum += l;
        }
    }

    benchmark::DoNotOptimize (sum);
}

BENCHMARK (insertShaperBlock);

/** Building a configuration of twelve shapers (the message thread's work per edit). */
void buildFullEffectConfig (benchmark::State& state)
{
    SynthEffectLists lists;

    for (int k = 0; k < maxSynthEffectItems; ++k)
    {
        addSynthEffectItem (lists, 0, toInt (SynthEffectType::shaper));
        addSynthEffectItem (lists, 1, toInt (SynthEffectType::shaper));
    }

    // Allocated once and rebuilt in place, which keeps the allocation out of the timing.
    auto config = std::make_unique<SynthEffectConfig>();

    for (auto _ : state)
    {
        buildSynthEffectConfig (*config, lists);
        benchmark::ClobberMemory();
    }
}

BENCHMARK (buildFullEffectConfig)->Unit (benchmark::kMicrosecond);

/** A voice's per-block modulation: four LFOs and sixteen routes. */
void voiceModulationBlock (benchmark::State& state)
{
    SynthVoiceModulation modulation;
    std::vector<SynthModRoute> routes (16);

    for (int i = 0; i < 16; ++i)
    {
        routes[(size_t) i].source = i % numModSources;
        // The first twelve routes take targets 0 to 11; the last four take effect targets built
        // from 4 to 7, as 12 % 8 is 4.
        routes[(size_t) i].target = i < 12 ? i : synthEffectModTarget (0, 0, i % 8);
        routes[(size_t) i].depth = 0.3;
        // True for routes 0, 3, 6, 9, 12 and 15, so six of the sixteen carry a curve.
        routes[(size_t) i].hasCurve = (i % 3) == 0;
    }

    applyModRoutesToVoice (modulation, routes.data(), 16);

    for (int i = 0; i < 4; ++i)
    {
        modulation.lfos[(size_t) i].shape = i + 3;
        modulation.lfos[(size_t) i].rate = 2.0 + i;
        modulation.lfos[(size_t) i].retrigger = true;
        modulation.lfos[(size_t) i].smoothing = 0.5;
    }

    SynthRandom random;
    SynthModulationInput input;
    input.filterEnabled = true;
    double cutoff = 0.0;

    // Summing the cutoffs gives every block a used result.
    for (auto _ : state)
        cutoff += modulation.processBlock (input, blockSize, benchRate, random).cutoff;

    benchmark::DoNotOptimize (cutoff);
}

BENCHMARK (voiceModulationBlock);
} // namespace
