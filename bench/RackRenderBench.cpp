// The rack's block render: 8 layers of 4 copies of the built-in synth (each copy its own engine, wrapped as a
// plug-in instance), one held note per copy, 48 kHz, 64-sample blocks, on the audio thread alone and on the
// worker pool; and the pool's own cost for 32 empty tasks. Goal with 6 or more workers: the pool at most 0.35 of
// the single-thread time, and 32 empty tasks at most 2 % of the 1.333 ms block.
//
// rackWorkersBesideSingle/<block>: two such racks, one on the audio thread alone and one on 4 workers, blocks
// paced at real time and interleaved (one block of each per period), so both meet the same load of a shared
// machine. Counters: the ratio of the pool's mean block time to the single thread's, each one's 99th percentile,
// the pool's blocks over the budget (the block's duration) and, of those, the ones the single thread made in
// budget in the same period; the share of the pool's blocks on the workers, their hand-off and the wakes from sleep
// a block waited for. Goal: ratio at most 0.4 at 512 samples and 0.6 at 64, and no block over budget that
// the single thread made.

#include "support/RackSynthCopies.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

using namespace velmora::processor;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int benchBlockSize = 64;

struct BenchRack : racktest::SynthRack
{
    explicit BenchRack (int workerCount, int blockLength = benchBlockSize)
        : racktest::SynthRack (workerCount, blockLength)
    {
        for (int ch = 2; ch <= 5; ++ch)
            midi.addEvent (juce::MidiMessage::noteOn (ch, 48 + ch * 3, (juce::uint8) 100), 0);

        block (workerCount > 0, midi);
    }
};

void rackRender (benchmark::State& state)
{
    const auto workerCount = (int) state.range (0);
    BenchRack r (workerCount);

    for (auto _ : state)
    {
        r.empty.clear();
        r.block (workerCount > 0, r.empty);
        benchmark::DoNotOptimize (r.audio.getReadPointer (0)[0]);
    }
}

// The same with a block's time between blocks, as a host calls: the workers have gone to sleep when the next
// block comes, so each block pays for waking them.
void rackRenderPaced (benchmark::State& state)
{
    const auto workerCount = (int) state.range (0);
    BenchRack r (workerCount);

    for (auto _ : state)
    {
        state.PauseTiming();
        std::this_thread::sleep_for (std::chrono::microseconds (1333));
        state.ResumeTiming();
        r.empty.clear();
        r.block (workerCount > 0, r.empty);
        benchmark::DoNotOptimize (r.audio.getReadPointer (0)[0]);
    }
}

void rackWorkersBesideSingle (benchmark::State& state)
{
    const auto blockLength = (int) state.range (0);
    BenchRack single (0, blockLength), pool (4, blockLength);
    const auto budget = std::chrono::duration<double, std::micro> (1.0e6 * blockLength / sampleRate);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration> (budget);
    std::vector<double> singleTimes, poolTimes;
    int poolOver = 0, poolOverSingleMade = 0, poolBlocks = 0;
    double handOffSum = 0.0;
    const auto ringsBefore = pool.workers.getSleepingRings();
    auto next = std::chrono::steady_clock::now();

    const auto timeBlock = [] (BenchRack& r, bool multicore)
    {
        const auto start = std::chrono::steady_clock::now();
        r.empty.clear();
        r.block (multicore, r.empty);
        benchmark::DoNotOptimize (r.audio.getReadPointer (0)[0]);
        return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
    };

    for (auto _ : state)
    {
        // Which of the two goes first alternates, so neither always meets the other's caches.
        const bool singleFirst = (state.iterations() & 1) == 0;
        double s = 0.0, p = 0.0;

        if (singleFirst)
            s = timeBlock (single, false);

        p = timeBlock (pool, true);

        if (! singleFirst)
            s = timeBlock (single, false);

        singleTimes.push_back (s);
        poolTimes.push_back (p);

        if (pool.renderer.didLastBlockUseWorkers())
        {
            ++poolBlocks;
            handOffSum += (double) pool.workers.getLastHandOffNanos() / 1000.0;
        }

        if (p > budget.count())
        {
            ++poolOver;

            if (s <= budget.count())
                ++poolOverSingleMade;
        }

        next += period;
        std::this_thread::sleep_until (next);
    }

    const auto mean = [] (const std::vector<double>& v)
    {
        double sum = 0.0;

        for (auto x : v)
            sum += x;

        return v.empty() ? 0.0 : sum / (double) v.size();
    };
    const auto p99 = [] (std::vector<double> v)
    {
        if (v.empty())
            return 0.0;

        std::sort (v.begin(), v.end());
        return v[(size_t) ((double) (v.size() - 1) * 0.99)];
    };

    state.counters["ratio"] = mean (singleTimes) > 0.0 ? mean (poolTimes) / mean (singleTimes) : 0.0;
    state.counters["single_us"] = mean (singleTimes);
    state.counters["pool_us"] = mean (poolTimes);
    state.counters["single_p99_us"] = p99 (singleTimes);
    state.counters["pool_p99_us"] = p99 (poolTimes);
    state.counters["pool_over"] = poolOver;
    state.counters["pool_over_single_made"] = poolOverSingleMade;
    // How the pool took the blocks: the share it rendered on the workers, their mean hand-off, and the wakes from
    // sleep a block waited for.
    state.counters["on_workers"] = (double) poolBlocks / (double) juce::jmax ((size_t) 1, poolTimes.size());
    state.counters["handoff_us"] = poolBlocks > 0 ? handOffSum / poolBlocks : 0.0;
    state.counters["woken_per_block"] =
        (double) (pool.workers.getSleepingRings() - ringsBefore) / (double) juce::jmax ((size_t) 1, poolTimes.size());
}

void emptyTask (void*, int) noexcept {}

void poolOwnCost (benchmark::State& state)
{
    rack::Workers workers;
    workers.start ((int) state.range (0));

    for (auto _ : state)
        workers.runBatch (&emptyTask, nullptr, 32);
}
} // namespace

BENCHMARK (rackRender)
    ->Arg (0)
    ->Arg (1)
    ->Arg (rack::Workers::workerCountFor (juce::SystemStats::getNumCpus()))
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK (rackRenderPaced)
    ->Arg (0)
    ->Arg (rack::Workers::workerCountFor (juce::SystemStats::getNumCpus()))
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK (rackWorkersBesideSingle)->Arg (64)->Iterations (3000)->Repetitions (3)->Unit (benchmark::kMicrosecond);
BENCHMARK (rackWorkersBesideSingle)->Arg (512)->Iterations (500)->Repetitions (3)->Unit (benchmark::kMicrosecond);
BENCHMARK (poolOwnCost)
    ->Arg (1)
    ->Arg (rack::Workers::workerCountFor (juce::SystemStats::getNumCpus()))
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();
