#include "engine/analysis/onnxlite/OnnxPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace velmora::engine;

using onnxlite::RunPool;

namespace
{
/** The pools start their helpers whatever the machine's load while it lives. */
struct HelpersWhateverTheLoad
{
    HelpersWhateverTheLoad() { onnxlite::followMachineLoad (false); }
    ~HelpersWhateverTheLoad() { onnxlite::followMachineLoad (true); }
};
} // namespace

// Every item of every job runs exactly once, in contiguous parts, whatever the pool's size, the grain and how
// closely the jobs follow each other (a helper late for one job must never take a part of the next).
TEST (OnnxPool, EveryItemOfEveryJobRunsOnceAndTheJobEndsWithItsParts)
{
    const HelpersWhateverTheLoad helpers;

    for (const int threads : { 1, 2, 4, 9 })
    {
        RunPool pool (threads);
        EXPECT_EQ (pool.threads(), threads);

        for (int job = 0; job < 2000; ++job)
        {
            const std::int64_t items = job % 97, grain = 1 + job % 5;
            std::vector<std::atomic<int>> runs ((size_t) items);
            std::atomic<int> badParts { 0 };

            pool.forEach (items, grain,
                          [&] (std::int64_t first, std::int64_t end)
                          {
                              if (first < 0 || end > items || first >= end)
                                  ++badParts;

                              for (auto k = first; k < end; ++k)
                                  ++runs[(size_t) k];
                          });

            ASSERT_EQ (badParts.load(), 0) << threads << " threads, job " << job;

            for (std::int64_t k = 0; k < items; ++k)
                ASSERT_EQ (runs[(size_t) k].load(), 1) << threads << " threads, job " << job << ", item " << k;
        }
    }
}

// The helpers take parts: a job runs on more than one thread, and after the helpers have slept (no job for a
// while) the job wakes them. Each part waits until a second thread has taken one (or ten seconds have gone), so on
// a busy machine, slow to schedule the woken helpers, no one thread can finish the job alone first. Each case has a
// pool of its own: a job whose helpers a busy machine put aside sends the same pool's later jobs on alone.
TEST (OnnxPool, HelpersTakePartsAndWakeForAJobAfterSleeping)
{
    const HelpersWhateverTheLoad helpers;

    for (const int pauseMs : { 0, 20 })
    {
        RunPool pool (4);
        std::this_thread::sleep_for (std::chrono::milliseconds (pauseMs));
        std::mutex lock;
        std::condition_variable secondThread;
        std::set<std::thread::id> seen;

        pool.forEach (24, 1,
                      [&] (std::int64_t, std::int64_t)
                      {
                          std::unique_lock<std::mutex> guard (lock);
                          seen.insert (std::this_thread::get_id());
                          secondThread.notify_all();
                          secondThread.wait_for (guard, std::chrono::seconds (10), [&] { return seen.size() > 1; });
                      });

        EXPECT_GT (seen.size(), 1u) << pauseMs;
    }
}

// A run on a machine too busy for its helpers goes on alone: once the helpers' parts have kept the calling thread
// waiting long, the pool's later jobs run on the calling thread only.
TEST (OnnxPool, AfterHelpersKeptTheCallerWaitingLaterJobsRunOnTheCallingThread)
{
    const HelpersWhateverTheLoad helpers;
    RunPool pool (4);
    const auto caller = std::this_thread::get_id();
    std::atomic<int> onHelpers { 0 };

    pool.forEach (24, 1,
                  [&] (std::int64_t, std::int64_t)
                  {
                      const bool helper = std::this_thread::get_id() != caller;
                      onHelpers += helper ? 1 : 0;
                      std::this_thread::sleep_for (std::chrono::milliseconds (helper ? 50 : 1));
                  });

    ASSERT_GT (onHelpers.load(), 0);
    onHelpers = 0;

    pool.forEach (24, 1,
                  [&] (std::int64_t, std::int64_t)
                  {
                      onHelpers += std::this_thread::get_id() != caller ? 1 : 0;
                      std::this_thread::sleep_for (std::chrono::milliseconds (1));
                  });

    EXPECT_EQ (onHelpers.load(), 0);
}
