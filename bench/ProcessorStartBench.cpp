#include <benchmark/benchmark.h>

#include "processor/plugin/VelmoraAudioProcessor.h"
#include "support/ZynLv2Host.h"

#include <chrono>
#include <memory>

using namespace velmora::processor;

// Making the plug-in's processor beside instantiating ZynAddSubFX (the Debian zynaddsubfx-lv2 package, in the
// bare host of support/ZynLv2Host.h) at 48 kHz, one after the other in each iteration. Counters: the
// milliseconds of each, their ratio, and first_ms, the first processor of the process (what a host's first
// instance pays: run the row alone for it). Goal: ratio at most 1.0.

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

void ProcessorStartBesideZyn (benchmark::State& state)
{
    double ours = 0.0, theirs = 0.0, first = -1.0;

    for (auto _ : state)
    {
        auto start = Clock::now();
        {
            auto processor = std::make_unique<VelmoraAudioProcessor>();
            processor->prepareToPlay (48000.0, 512);
            processor->releaseResources();
        }
        const auto made = millisecondsSince (start);
        ours += made;

        if (first < 0.0)
            first = made;

        start = Clock::now();
        {
            ZynLv2Host zyn;

            if (const auto error = zyn.open (ZynLv2Host::defaultPath, 48000.0, 512); ! error.empty())
            {
                state.SkipWithError (error.c_str());
                return;
            }
        }
        theirs += millisecondsSince (start);
    }

    const auto n = (double) state.iterations();
    state.counters["velmora_ms"] = ours / n;
    state.counters["zyn_ms"] = theirs / n;
    state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
    state.counters["first_ms"] = first;
}
} // namespace

BENCHMARK (ProcessorStartBesideZyn)->Unit (benchmark::kMillisecond)->Iterations (10)->UseRealTime();
