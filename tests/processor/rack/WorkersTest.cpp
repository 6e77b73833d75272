#include "processor/rack/runtime/Workers.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <thread>

#if JUCE_LINUX
    #include <sched.h>
#endif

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

namespace
{
void busyTask (void*, int)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds (30);

    while (std::chrono::steady_clock::now() < until)
    {
    }
}
} // namespace

TEST (Workers, BatchesAtASteadyPeriodFindTheirWorkersAwakeAndIdleWorkersSleepAgain)
{
#if JUCE_LINUX
    // Workers can only be awake for a batch when each has a core of its own beside the caller's
    cpu_set_t cores;
    CPU_ZERO (&cores);

    if (sched_getaffinity (0, sizeof (cores), &cores) == 0 && CPU_COUNT (&cores) < 4)
        GTEST_SKIP() << "three workers and their caller need a core each";
#endif

    rack::Workers pool;
    const auto before = testsupport::processThreadIds();
    pool.start (3);
    std::set<int> workers;

    for (const auto id : testsupport::processThreadIds())
        if (before.count (id) == 0)
            workers.insert (id);

    ASSERT_EQ (workers.size(), 3u);
    constexpr int warmUp = 50, counted = 250;
    std::uint64_t ringsBefore = 0;

    // Blocks of a host: a batch about every 2 ms, from a realtime thread where the system grants one (as a host's
    // audio thread is). Without looking ahead, every batch would ring all three workers asleep (they watch for a
    // few tens of microseconds only); a thread of the normal policy on a loaded machine wakes late at times, and
    // its workers with it.
    bool realtime = false;

    std::thread caller (
        [&]
        {
#if JUCE_LINUX
            sched_param param {};
            param.sched_priority = 10;
            realtime = sched_setscheduler (0, SCHED_FIFO, &param) == 0;
#endif

            for (int i = 0; i < warmUp + counted; ++i)
            {
                if (i == warmUp)
                    ringsBefore = pool.getSleepingRings();

                pool.runBatch (busyTask, nullptr, 4);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });
    caller.join();

    EXPECT_LT (pool.getSleepingRings() - ringsBefore, (std::uint64_t) counted * (realtime ? 1 : 2));
    EXPECT_GT (pool.getExpectedPeriodNanos(), 1900000);
    EXPECT_LT (pool.getExpectedPeriodNanos(), 5000000);

    // Once the batches stop, the workers go back to sleep on their bells.
    EXPECT_TRUE (testsupport::waitUntil (
        [&] { return std::all_of (workers.begin(), workers.end(), testsupport::threadIsAsleep); }));
}

#if JUCE_LINUX
TEST (Workers, WorkersTakeTheSchedulingOfTheThreadThatHandsThemBatches)
{
    // The caller's policy and priority: the test's own, and a realtime one where the system grants it.
    struct Case
    {
        int policy, priority;
    };

    for (const auto& c : { Case { SCHED_OTHER, 0 }, Case { SCHED_FIFO, 10 } })
    {
        rack::Workers pool;
        const auto before = testsupport::processThreadIds();
        pool.start (2);
        std::set<int> workers;

        for (const auto id : testsupport::processThreadIds())
            if (before.count (id) == 0)
                workers.insert (id);

        bool granted = false, followed = false;

        std::thread caller (
            [&]
            {
                sched_param param {};
                param.sched_priority = c.priority;
                granted = sched_setscheduler (0, c.policy, &param) == 0;

                if (! granted)
                    return;

                const auto allFollow = [&]
                {
                    return std::all_of (workers.begin(), workers.end(),
                                        [&] (int id)
                                        {
                                            sched_param p {};
                                            return sched_getscheduler (id) == c.policy && sched_getparam (id, &p) == 0
                                                   && p.sched_priority == c.priority;
                                        });
                };

                // Batches until both workers have taken one after the caller's scheduling was published.
                for (int i = 0; i < 2000 && ! followed; ++i)
                {
                    pool.runBatch (busyTask, nullptr, 3);
                    followed = allFollow();
                }
            });
        caller.join();

        if (granted)
            EXPECT_TRUE (followed) << "policy " << c.policy;
        else
            EXPECT_NE (c.policy, SCHED_OTHER); // every thread may take the normal policy
    }
}
#endif
