#include <benchmark/benchmark.h>

#include "model/platform/HighResClock.h"

using namespace velmora::model;

// The clock is read on the audio thread for every block; it must stay a few nanoseconds.
static void BM_HighResClockRead (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (velmora::model::platform::HighResClock::nowNanos());
}
BENCHMARK (BM_HighResClockRead);
