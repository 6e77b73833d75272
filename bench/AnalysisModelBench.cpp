#include <benchmark/benchmark.h>

#include "engine/analysis/basicpitch/ModelRunner.h"

#include <cmath>
#include <thread>

using namespace velmora::engine;

// The built-in polyphonic model over a 10 s clip at 22050 Hz (7 windows): on one thread, on four (against
// BM_AnalysisModelTenSecondsOnnxRuntime) and on max(1, cores - 1) threads, where the goal is at most 1 s (0.1x real
// time) on 4 or more cores.

namespace
{
const std::vector<float>& tenSecondClip()
{
    static const auto clip = []
    {
        std::vector<float> samples (220500);

        for (size_t k = 0; k < samples.size(); ++k)
            samples[k] = (float) (0.3 * std::sin (2.0 * M_PI * 220.0 * (double) k / 22050.0)
                                  + 0.2 * std::sin (2.0 * M_PI * 329.63 * (double) k / 22050.0));

        return samples;
    }();

    return clip;
}

void BM_AnalysisModelTenSeconds (benchmark::State& state)
{
    basicpitch::registerBuiltInModel();
    std::string error;
    const auto graph = basicpitch::loadModel (error);

    if (graph == nullptr)
    {
        state.SkipWithError (error.c_str());
        return;
    }

    const auto threads =
        state.range (0) == 0 ? std::max (1, (int) std::thread::hardware_concurrency() - 1) : (int) state.range (0);
    const auto& clip = tenSecondClip();

    for (auto _ : state)
    {
        basicpitch::Posteriors posteriors;
        basicpitch::runModel (
            *graph, clip.data(), clip.size(), posteriors, error, nullptr, {}, threads,
            { "StatefulPartitionedCall:1", "StatefulPartitionedCall:2", "StatefulPartitionedCall:0" });
        benchmark::DoNotOptimize (posteriors.notes.data());
    }

    state.SetLabel (std::to_string (threads) + " threads");
}
} // namespace

BENCHMARK (BM_AnalysisModelTenSeconds)->Arg (1)->Arg (4)->Arg (0)->Unit (benchmark::kMillisecond)->Iterations (3);
