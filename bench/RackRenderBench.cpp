// The rack's block render: 8 layers of 4 copies of the built-in synth (each copy its own engine, wrapped as a
// plug-in instance), one held note per copy, 48 kHz, 64-sample blocks, on the audio thread alone and on the
// worker pool; and the pool's own cost for 32 empty tasks. Goal with 6 or more workers: the pool at most 0.35 of
// the single-thread time, and 32 empty tasks at most 2 % of the 1.333 ms block.
//
// rackWorkersBesideSingle/<block>/<workers>: two such racks, one on the audio thread alone and one on a pool of
// 1, 2, 4 or 7 workers, blocks paced at real time and interleaved (one block of each per period), so both meet the
// same load of a shared machine. Counters: the ratio of the pool's mean block time to the single thread's, each
// one's 99th percentile, the pool's blocks over the budget (the block's duration) and, of those, the ones the single
// thread made in budget in the same period; the share of the pool's blocks on the workers, their hand-off, the
// wakes from sleep a block waited for, and the CPU the pool's blocks took (the caller's and the workers') beside the
// single thread's. Goal with 4 workers: ratio at most 0.35 at 512 samples and 0.6 at 64, cpu_ratio at most 1.3, no
// block over budget in 10,000 at 64 samples; where the pool cannot pay, the rack renders on the audio thread alone
// (on_workers near 0) and stays within those.

#include "support/RackSynthCopies.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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

/** The CPU time the calling thread has used (ns). */
double benchThreadCpuNanos()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e9 + (double) t.tv_nsec;
}

/** The CPU time the process's other threads have used (ns): the rack's workers, in this bench. */
double benchOtherThreadsCpuNanos()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e9 + (double) t.tv_nsec - benchThreadCpuNanos();
}

void rackWorkersBesideSingle (benchmark::State& state)
{
    const auto blockLength = (int) state.range (0);
    BenchRack single (0, blockLength), pool ((int) state.range (1), blockLength);
    double singleCpu = 0.0, poolCallerCpu = 0.0;
    const auto workersCpuBefore = benchOtherThreadsCpuNanos();
    const auto budget = std::chrono::duration<double, std::micro> (1.0e6 * blockLength / sampleRate);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration> (budget);
    std::vector<double> singleTimes, poolTimes;
    int poolOver = 0, poolOverSingleMade = 0, poolBlocks = 0;
    double handOffSum = 0.0, tailWaitSum = 0.0, batchSum = 0.0, singleWork = 0.0, poolWork = 0.0;
    const auto ringsBefore = pool.workers.getSleepingRings();
    auto next = std::chrono::steady_clock::now();

    const auto timeBlock = [] (BenchRack& r, bool multicore, double& cpu)
    {
        const auto cpuStart = benchThreadCpuNanos();
        const auto start = std::chrono::steady_clock::now();
        r.empty.clear();
        r.block (multicore, r.empty);
        benchmark::DoNotOptimize (r.audio.getReadPointer (0)[0]);
        const auto us = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
        cpu += benchThreadCpuNanos() - cpuStart;
        return us;
    };

    for (auto _ : state)
    {
        // Which of the two goes first alternates, so neither always meets the other's caches.
        const bool singleFirst = (state.iterations() & 1) == 0;
        double s = 0.0, p = 0.0;

        if (singleFirst)
            s = timeBlock (single, false, singleCpu);

        p = timeBlock (pool, true, poolCallerCpu);

        if (! singleFirst)
            s = timeBlock (single, false, singleCpu);

        singleWork += single.renderer.getLastWorkNanos() / 1000.0;
        poolWork += pool.renderer.getLastWorkNanos() / 1000.0;
        singleTimes.push_back (s);
        poolTimes.push_back (p);

        if (pool.renderer.didLastBlockUseWorkers())
        {
            ++poolBlocks;
            handOffSum += (double) pool.workers.getLastHandOffNanos() / 1000.0;
            tailWaitSum += (double) pool.workers.getLastCallerWaitNanos() / 1000.0;
            batchSum += (double) pool.workers.getLastBatchNanos() / 1000.0;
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
    // The copies' own render times in a block (their sum, wherever they ran): what is left of the block is the
    // serial work beside them and, on the pool, the hand-off and the wait for the last task.
    state.counters["single_work_us"] = singleWork / (double) juce::jmax ((size_t) 1, singleTimes.size());
    state.counters["pool_work_us"] = poolWork / (double) juce::jmax ((size_t) 1, poolTimes.size());
    state.counters["single_p99_us"] = p99 (singleTimes);
    state.counters["pool_p99_us"] = p99 (poolTimes);
    state.counters["pool_over"] = poolOver;
    state.counters["pool_over_single_made"] = poolOverSingleMade;
    // How the pool took the blocks: the share it rendered on the workers, their mean hand-off, and the wakes from
    // sleep a block waited for.
    state.counters["on_workers"] = (double) poolBlocks / (double) juce::jmax ((size_t) 1, poolTimes.size());
    state.counters["handoff_us"] = poolBlocks > 0 ? handOffSum / poolBlocks : 0.0;
    // The caller's wait for the workers' last tasks once it had none left to take: imbalance, or a worker put
    // aside while it held a task.
    state.counters["tail_wait_us"] = poolBlocks > 0 ? tailWaitSum / poolBlocks : 0.0;
    // The batch's own time in the pool's blocks on the workers (publishing to the last task's end); the rest of
    // such a block is its serial work on the caller.
    state.counters["batch_us"] = poolBlocks > 0 ? batchSum / poolBlocks : 0.0;
    state.counters["cpu_ratio"] =
        singleCpu > 0.0 ? (poolCallerCpu + benchOtherThreadsCpuNanos() - workersCpuBefore) / singleCpu : 0.0;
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
BENCHMARK (rackWorkersBesideSingle)
    ->ArgsProduct ({ { 64 }, { 1, 2, 4, 7 } })
    ->Iterations (10000)
    ->Repetitions (3)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (rackWorkersBesideSingle)
    ->ArgsProduct ({ { 512 }, { 1, 2, 4, 7 } })
    ->Iterations (500)
    ->Repetitions (3)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (poolOwnCost)
    ->Arg (1)
    ->Arg (rack::Workers::workerCountFor (juce::SystemStats::getNumCpus()))
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();
