#include <benchmark/benchmark.h>

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <memory>

using namespace velmora::processor;

// The lane renderer at 48 kHz in 64-sample blocks with 64 lanes of 32 points each (controllers, pitch bend
// and channel pressure, a quarter of them on all channels), the window moving on at 120 BPM. Budget: 13 us
// a block (1 % of the 1.333 ms block), no allocation; "heapBytes" is the heap's growth over the run and
// "overBudget" is 1 when the mean block took longer than the budget.

namespace
{
constexpr double budgetMicroseconds = 13.0;

std::vector<CCAutomationLane> makeLanes()
{
    std::vector<CCAutomationLane> lanes;

    for (int i = 0; i < 64; ++i)
    {
        CCAutomationLane lane;
        lane.cc = i % 8 == 0 ? lanecc::pitchBend : (i % 8 == 1 ? lanecc::channelPressure : i);
        lane.channel = i % 4 == 0 ? 0 : 1 + i % 16;

        for (int k = 0; k < 32; ++k)
        {
            CurvePoint point;
            point.t = k * 0.5;
            point.value = 0.5 + 0.45 * std::sin (k * 0.7 + i);
            lane.points.push_back (point);
        }

        lanes.push_back (std::move (lane));
    }

    return lanes;
}

double heapBytes()
{
    const auto info = mallinfo2();
    return (double) info.uordblks + (double) info.hblkhd;
}

void renderLaneAutomation (benchmark::State& state)
{
    auto processor = std::make_unique<VelmoraAudioProcessor>();
    processor->prepareToPlay (48000.0, 64);
    processor->getDocument().getMainSequence().getCCLanes().setLanes (makeLanes());

    juce::MidiBuffer midi;
    midi.ensureSize (64 * 1024);
    const double blockBeats = 2.0 * 64.0 / 48000.0;
    double beat = 0.0;

    const auto heapBefore = heapBytes();
    const auto start = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        midi.clear();
        processor->renderLaneAutomation (beat, blockBeats, 64, midi);
        beat = std::fmod (beat + blockBeats, 16.0);
        benchmark::DoNotOptimize (midi.getNumEvents());
    }

    const auto elapsed = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
    const auto meanMicroseconds = elapsed / (double) juce::jmax<benchmark::IterationCount> (1, state.iterations());

    state.counters["heapBytes"] = heapBytes() - heapBefore;
    state.counters["overBudget"] = meanMicroseconds > budgetMicroseconds ? 1.0 : 0.0;
    state.SetItemsProcessed (state.iterations());
    processor->releaseResources();
}
} // namespace

BENCHMARK (renderLaneAutomation)->Unit (benchmark::kMicrosecond)->MinTime (1.0);
