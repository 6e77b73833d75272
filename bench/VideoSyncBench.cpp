#include <benchmark/benchmark.h>

#include "engine/media/VideoSyncTestSupport.h"

using namespace velmora::engine;
using namespace videosynctest;

// The video window's sync tick with the trace off, against a substitute engine that plays along with the clock
// (30 ticks a second at 120 bpm). Target: at most 0.2 ms per tick.

namespace
{
void BM_VideoSyncTickTraceOff (benchmark::State& state)
{
    StandInVideoWindow window;
    window.openReady();
    double beat = 0.0;

    for (auto _ : state)
    {
        window.clockNow += 1.0 / 30.0;
        beat += 2.0 / 30.0;
        window.engine->position = beat * 0.5;
        window.sync.syncTick (beat, true);
        benchmark::DoNotOptimize (window.sync.syncPolicy.drift);
    }
}
BENCHMARK (BM_VideoSyncTickTraceOff);

void BM_VideoSyncTickTraceOn (benchmark::State& state)
{
    StandInVideoWindow window;
    window.openReady();
    window.trace.setEnabled (true);
    double beat = 0.0;

    for (auto _ : state)
    {
        window.clockNow += 1.0 / 30.0;
        beat += 2.0 / 30.0;
        window.engine->position = beat * 0.5;
        window.sync.syncTick (beat, true);
        benchmark::DoNotOptimize (window.trace.count);
    }
}
BENCHMARK (BM_VideoSyncTickTraceOn);
} // namespace
