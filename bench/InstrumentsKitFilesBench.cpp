#include <benchmark/benchmark.h>

#include "engine/instruments/sampler/KitPlayer.h"

#include "engine/instruments/sampler/SampleTestFiles.h"

#include <cmath>

using velmora::engine::KitPlayer;

// The kit panel's file commands run on the message thread. Targets: building a kit from a folder of 16 one-second
// WAVs (decoding, classifying and placing every sound) at most 300 ms; slicing a 60-second drum loop (loading it as
// the slice source, finding its hits and laying the slices over the pads, falling back to even slices) at most
// 300 ms.

namespace
{
juce::File kitFilesBenchFolder()
{
    auto folder = juce::File::createTempFile ("kitfilesbench");
    folder.createDirectory();
    return folder;
}

void BM_KitBuildFromSixteenOneSecondWavs (benchmark::State& state)
{
    const auto folder = kitFilesBenchFolder();
    static constexpr const char* names[] = { "kick",    "rim",   "snare",    "clap",  "hat",  "open hat",
                                             "low tom", "tom",   "high tom", "crash", "ride", "shaker",
                                             "perc",    "conga", "vox",      "fx" };

    for (int i = 0; i < KitPlayer::numPads; ++i)
    {
        std::vector<float> samples (44100);

        for (size_t n = 0; n < samples.size(); ++n)
            samples[n] = 0.5f * (float) (std::exp (-(double) n / 4000.0) * std::sin (0.03 * (i + 1) * (double) n));

        instrumenttests::writeMonoWav (folder.getChildFile (juce::String (names[i]) + ".wav"), samples, 44100.0);
    }

    KitPlayer kit;

    for (auto _ : state)
    {
        juce::String message;
        benchmark::DoNotOptimize (kit.buildKitFromSounds (folder, message));
        state.PauseTiming();
        kit.reclaimRetired (true);
        state.ResumeTiming();
    }

    if (kit.countLoadedPads() != KitPlayer::numPads)
        state.SkipWithError ("the kit was not filled");

    folder.deleteRecursively();
}

void BM_KitSliceSixtySecondLoop (benchmark::State& state)
{
    const auto folder = kitFilesBenchFolder();
    constexpr double rate = 44100.0;
    std::vector<float> loop ((size_t) (60 * rate), 0.0f);

    // A hit every half second, each a decaying noise burst over a quiet bed.
    juce::Random random (7);

    for (size_t n = 0; n < loop.size(); ++n)
    {
        const double sinceHit = std::fmod ((double) n, rate * 0.5);
        loop[n] = (float) ((0.01 + 0.7 * std::exp (-sinceHit / 2000.0)) * (random.nextFloat() * 2.0f - 1.0f));
    }

    const auto file = instrumenttests::writeMonoWav (folder.getChildFile ("loop.wav"), loop, rate);
    KitPlayer kit;

    for (auto _ : state)
    {
        if (! kit.loadSlicerSample (file.getFullPathName()))
        {
            state.SkipWithError ("the loop did not load");
            break;
        }

        kit.sliceSampleAcrossPads (kit.detectSliceHits (16, 0.5f));

        if (kit.getSliceCount() < 2)
            kit.sliceSampleAcrossPads (kit.makeEvenSliceCuts (16));

        benchmark::DoNotOptimize (kit.getSliceCount());
        state.PauseTiming();
        kit.reclaimRetired (true);
        state.ResumeTiming();
    }

    folder.deleteRecursively();
}
} // namespace

BENCHMARK (BM_KitBuildFromSixteenOneSecondWavs)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_KitSliceSixtySecondLoop)->Unit (benchmark::kMillisecond)->Iterations (5);
