#include "processor/rack/runtime/Workers.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <thread>

using namespace velmora::processor;

namespace
{
struct Batch
{
    std::array<std::atomic<int>, rack::Workers::maxTasks> runs {};
    std::array<std::atomic<std::thread::id>, rack::Workers::maxTasks> threads {};
    int sleepMs = 0;

    testsupport::CountWait started; ///< tasks that have begun
};

void runTask (void* context, int index)
{
    auto& b = *static_cast<Batch*> (context);
    b.started.add();

    // The tasks' own work: long ones keep their threads busy.
    if (b.sleepMs > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (b.sleepMs));

    b.runs[(size_t) index].fetch_add (1);
    b.threads[(size_t) index].store (std::this_thread::get_id());
}

} // namespace

TEST (Workers, CountFollowsTheProcessors)
{
    const std::pair<int, int> cases[] = { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 2 }, { 8, 6 }, { 9, 7 }, { 16, 7 } };

    for (const auto& [processors, workers] : cases)
        EXPECT_EQ (rack::Workers::workerCountFor (processors), workers) << processors;
}

TEST (Workers, EveryTaskRunsOnceAndWorkersTakePart)
{
    rack::Workers pool;
    pool.start (3);
    ASSERT_EQ (pool.getWorkerCount(), 3);

    for (int round = 0; round < 200; ++round)
    {
        Batch b;
        b.sleepMs = round < 5 ? 2 : 0;
        const int n = 1 + round % rack::Workers::maxTasks;
        pool.runBatch (runTask, &b, n);

        for (int i = 0; i < rack::Workers::maxTasks; ++i)
            ASSERT_EQ (b.runs[(size_t) i].load(), i < n ? 1 : 0) << "round " << round << " task " << i;
    }

    EXPECT_GT (pool.getTasksRunByWorkers(), 0u);
    const auto report = pool.stop();
    EXPECT_EQ (report.stopped, 3);
    EXPECT_EQ (report.detached, 0);
    EXPECT_EQ (pool.getWorkerCount(), 0);
}

TEST (Workers, SleepingWorkersAreAllWokenForABatchThatNeedsThem)
{
    rack::Workers pool;
    const auto before = testsupport::processThreadIds();
    pool.start (3);
    std::set<int> workers;

    for (const auto id : testsupport::processThreadIds())
        if (before.count (id) == 0)
            workers.insert (id);

    ASSERT_EQ (workers.size(), 3u);

    for (int round = 0; round < 3; ++round)
    {
        // Past the short watch after a batch: every worker sleeps when the batch comes (a worker sleeps only on its
        // bell once its tasks are done).
        ASSERT_TRUE (testsupport::waitUntil (
            [&] { return std::all_of (workers.begin(), workers.end(), testsupport::threadIsAsleep); }))
            << "round " << round;
        Batch b;
        b.sleepMs = 100;
        pool.runBatch (runTask, &b, 4);

        // The caller rings one worker; the others it needs are woken too, so the four long tasks run side by side.
        std::set<std::thread::id> threads;

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (b.runs[(size_t) i].load(), 1);
            threads.insert (b.threads[(size_t) i].load());
        }

        EXPECT_EQ (threads.size(), 4u) << "round " << round;
    }
}

TEST (Workers, OneTaskAndAStoppedPoolRunOnTheCaller)
{
    rack::Workers pool;

    Batch none;
    pool.runBatch (runTask, &none, 8);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (none.threads[(size_t) i].load(), std::this_thread::get_id());

    pool.start (2);
    Batch one;
    pool.runBatch (runTask, &one, 1);
    EXPECT_EQ (one.threads[0].load(), std::this_thread::get_id());
    EXPECT_EQ (pool.getTasksRunByWorkers(), 0u);
}

TEST (Workers, IdleWorkersSleepAndWakeAboutEvery200Ms)
{
    rack::Workers pool;
    pool.start (2);

    // Counted from the workers' first time-outs, past the start: ten wakes and the time they took.
    ASSERT_TRUE (testsupport::waitUntil ([&] { return pool.getWakeCount() >= 2; }));
    const auto before = pool.getWakeCount();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE (testsupport::waitUntil ([&] { return pool.getWakeCount() >= before + 10; }));
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const auto wakesPerSecond = (double) (pool.getWakeCount() - before) / seconds;

    // Two workers waking every 200 ms make about ten wakes a second; a busy loop would make millions.
    EXPECT_GE (wakesPerSecond, 4.0);
    EXPECT_LE (wakesPerSecond, 30.0);
}

TEST (Workers, ANewWorkgroupReachesEveryWorkerWithoutABatch)
{
    rack::Workers pool;
    pool.start (3);
    const auto generation = pool.getGeneration();
    pool.setWorkgroup (velmora::processor::platform::AudioWorkgroup::makeValid());
    EXPECT_EQ (pool.getGeneration(), generation + 1);

    for (int i = 0; i < 40 && pool.getWorkersInWorkgroup() < 3; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    EXPECT_EQ (pool.getWorkersInWorkgroup(), 3);
}

TEST (Workers, StopWaitsForARunningBatchAndNeverFreesABusyWorker)
{
    rack::Workers pool;
    pool.start (2);
    Batch b;
    b.sleepMs = 150;

    std::thread audio ([&] { pool.runBatch (runTask, &b, 3); });

    // The batch runs: its last task has started and is still busy.
    EXPECT_TRUE (b.started.waitForAtLeast (3));
    const auto report = pool.stop();
    audio.join();

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (b.runs[(size_t) i].load(), 1);

    EXPECT_EQ (report.stopped + report.detached, 2);
    EXPECT_EQ (report.detached, 0);
}

TEST (Workers, AWorkerThatWillNotEndIsDetachedAndReported)
{
    Batch b;
    b.sleepMs = 400;
    rack::Workers::StopReport report;

    {
        rack::Workers pool;
        pool.start (1);
        pool.setStopTimeouts (20, 20);
        std::thread audio ([&] { pool.runBatch (runTask, &b, 2); });

        // Both tasks have started (the caller is busy with the first), so the worker is busy with the second.
        EXPECT_TRUE (b.started.waitForAtLeast (2));
        report = pool.stop();
        audio.join();
    }

    EXPECT_EQ (report.detached, 1);
    EXPECT_EQ (b.runs[0].load() + b.runs[1].load(), 2);
}
