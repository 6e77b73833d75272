#include <benchmark/benchmark.h>

#include "ui/editor/links/PlayheadFollower.h"

#include <cmath>

using namespace velmora::ui;

// The playhead's display-frame step without its repaint (a following view on a 144 Hz display, paced), and
// the editor tick's position step. Target: at most 0.1 ms per frame step.

namespace
{
void BM_PlayheadDisplayFrame (benchmark::State& state)
{
    PlayheadFollower follower;
    PlayheadFollower::TickInputs tick;
    tick.hostPlaying = true;
    tick.position = 4.0;
    tick.loops.patternEnd = 16.0;
    follower.tick (tick, nullptr);

    PlayheadFollower::FrameInputs in;
    in.refreshRateHz = 144.0;
    in.followMode = 1;
    in.nativePlayback = true;
    in.paintMs = 20.0;
    double now = 0.0;

    for (auto _ : state)
    {
        now += 1.0 / 144.0;
        in.nowSeconds = now;
        const auto frame = follower.frame (in);
        in.displayedBeat = frame.displayedBeat;
        benchmark::DoNotOptimize (frame);
    }
}
BENCHMARK (BM_PlayheadDisplayFrame);

void BM_PlayheadTick (benchmark::State& state)
{
    PlayheadFollower follower;
    PlayheadFollower::TickInputs in;
    in.hostPlaying = true;
    in.loops.patternEnd = 16.0;
    double now = 0.0;

    for (auto _ : state)
    {
        now += 1.0 / 30.0;
        in.nowSeconds = now;
        in.nowMs = now * 1000.0;
        in.position = std::fmod (now * 2.0, 16.0);
        benchmark::DoNotOptimize (follower.tick (in, nullptr));
    }
}
BENCHMARK (BM_PlayheadTick);
} // namespace
