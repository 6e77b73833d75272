#include "processor/rack/runtime/Workers.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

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
    /** When above 0, each task, once begun, waits until this many tasks of the batch have begun: they can only all
        get there side by side, each on a thread of its own. */
    int meetAt = 0;
    bool holdUntilOpened = false; ///< each task, once begun, waits until the test opens the gate

    testsupport::CountWait started; ///< tasks that have begun
    testsupport::CountWait gate; ///< opened (raised to 1) by the test

    std::mutex orderLock;
    std::vector<std::pair<std::thread::id, int>> order; ///< (thread, task) in the order the tasks began
};

void runTask (void* context, int index)
{
    auto& b = *static_cast<Batch*> (context);

    {
        const std::lock_guard<std::mutex> guard (b.orderLock);
        b.order.emplace_back (std::this_thread::get_id(), index);
    }

    b.started.add();

    // The tasks' own work: tasks that meet or hold keep their threads busy until the test lets them go.
    if (b.meetAt > 0)
        EXPECT_TRUE (b.started.waitForAtLeast (b.meetAt)) << "task " << index;

    if (b.holdUntilOpened)
        EXPECT_TRUE (b.gate.waitForAtLeast (1)) << "task " << index;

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
        const int n = 1 + round % rack::Workers::maxTasks;
        // The first batches of more than one task wait until two of their tasks run side by side: a worker takes part.
        b.meetAt = round < 5 && n > 1 ? 2 : 0;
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

TEST (Workers, ABatchIsCutIntoRangesOfAboutTheSameCostOrCount)
{
    struct Case
    {
        int n, parts;
        std::vector<float> costs; ///< empty: none
        std::vector<int> ends;
    };

    const Case cases[] = {
        { 32, 5, {}, { 6, 12, 19, 25, 32 } },
        { 8, 2, {}, { 4, 8 } },
        { 3, 5, {}, { 0, 1, 1, 2, 3 } }, // more threads than tasks: some ranges are empty
        { 4, 2, { 3.0f, 1.0f, 1.0f, 1.0f }, { 1, 4 } }, // one heavy task is a range of its own
        { 6, 3, { 1.0f, 1.0f, 1.0f, 1.0f, 4.0f, 4.0f }, { 4, 5, 6 } },
        { 4, 2, { 1.0f, 1.0f, 1.0f, 1.0f }, { 2, 4 } },
        { 4, 2, { 0.0f, 0.0f, 0.0f, 0.0f }, { 2, 4 } }, // no cost known: by count
        { 5, 1, { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f }, { 5 } },
    };

    for (const auto& c : cases)
    {
        std::vector<int> ends ((size_t) c.parts, -1);
        rack::Workers::cutTaskRanges (c.n, c.parts, c.costs.empty() ? nullptr : c.costs.data(), ends.data());
        EXPECT_EQ (ends, c.ends) << c.n << " tasks in " << c.parts;
    }
}

TEST (Workers, EachThreadRunsItsOwnRangeFromItsStartAndTakesTheOthersFromTheirEnds)
{
    // Whatever the workers' timing, the caller's tasks begin with its own range (from task 0 on, one after the
    // other) and any it takes from a worker's range come from that range's end, last first.
    constexpr int n = 32;
    std::array<float, n> costs {};
    costs.fill (1.0f);
    costs[0] = 6.0f; // the caller's range is short: it takes the others' tasks once its own are done

    for (const int workerCount : { 1, 3 })
    {
        rack::Workers pool;
        pool.start (workerCount);
        std::array<int, rack::Workers::maxWorkers + 1> ends {};
        rack::Workers::cutTaskRanges (n, workerCount + 1, costs.data(), ends.data());
        const auto rangeOf = [&] (int task)
        { return (int) (std::upper_bound (ends.begin(), ends.begin() + workerCount + 1, task) - ends.begin()); };

        for (int round = 0; round < 100; ++round)
        {
            Batch b;
            pool.runBatch (runTask, &b, n, costs.data());
            std::vector<int> onCaller;

            for (const auto& [thread, task] : b.order)
                if (thread == std::this_thread::get_id())
                    onCaller.push_back (task);

            for (int i = 0; i < n; ++i)
                ASSERT_EQ (b.runs[(size_t) i].load(), 1) << "task " << i;

            size_t k = 0;

            while (k < onCaller.size() && onCaller[k] == (int) k && rangeOf (onCaller[k]) == 0)
                ++k;

            std::array<int, rack::Workers::maxWorkers + 1> lastTaken {};
            lastTaken.fill (n);

            for (; k < onCaller.size(); ++k)
            {
                const auto range = rangeOf (onCaller[k]);
                EXPECT_NE (range, 0) << "round " << round << ": task " << onCaller[k] << " out of order";
                EXPECT_LT (onCaller[k], lastTaken[(size_t) range]) << "round " << round;
                lastTaken[(size_t) range] = onCaller[k];
            }
        }
    }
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
        b.meetAt = 4;
        pool.runBatch (runTask, &b, 4);

        // The caller rings one worker; the others it needs are woken too, so the four tasks meet side by side.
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

    EXPECT_TRUE (testsupport::waitUntil ([&] { return pool.getWorkersInWorkgroup() >= 3; }));
    EXPECT_EQ (pool.getWorkersInWorkgroup(), 3);
}

TEST (Workers, StopWaitsForARunningBatchAndNeverFreesABusyWorker)
{
    rack::Workers pool;
    pool.start (2);
    Batch b;
    b.holdUntilOpened = true;

    std::thread audio ([&] { pool.runBatch (runTask, &b, 3); });

    // The batch runs: all three tasks have begun and are held.
    EXPECT_TRUE (b.started.waitForAtLeast (3));
    rack::Workers::StopReport report;
    testsupport::CountWait stopped;
    std::thread stopper (
        [&]
        {
            report = pool.stop();
            stopped.add();
        });

    // The stop waits for the held batch: it has not returned when the pool can no longer take a batch, and returns
    // once the tasks are let go.
    EXPECT_TRUE (testsupport::waitUntil ([&] { return pool.getWorkerCount() == 0; }));
    EXPECT_EQ (stopped.get(), 0);
    b.gate.add();
    EXPECT_TRUE (stopped.waitForAtLeast (1));
    stopper.join();
    audio.join();

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (b.runs[(size_t) i].load(), 1);

    EXPECT_EQ (report.stopped + report.detached, 2);
    EXPECT_EQ (report.detached, 0);
}

TEST (Workers, AWorkerThatWillNotEndIsDetachedAndReported)
{
    Batch b;
    b.holdUntilOpened = true;
    rack::Workers::StopReport report;

    {
        rack::Workers pool;
        pool.start (1);
        pool.setStopTimeouts (20, 20);
        std::thread audio ([&] { pool.runBatch (runTask, &b, 2); });

        // Both tasks have begun and are held (the caller with one, the worker with the other): the stop gives up
        // on the batch and leaves the worker running. Then the tasks are let go.
        EXPECT_TRUE (b.started.waitForAtLeast (2));
        report = pool.stop();
        b.gate.add();
        audio.join();
    }

    EXPECT_EQ (report.detached, 1);
    EXPECT_EQ (b.runs[0].load() + b.runs[1].load(), 2);
}

namespace
{
/** A batch whose tasks also note the kernel id of the thread each ran on. */
struct NotedBatch
{
    Batch batch;
    std::mutex lock;
    std::set<int> threads;
};

void notedTask (void* context, int index)
{
    auto& noted = *static_cast<NotedBatch*> (context);

    {
        const std::lock_guard<std::mutex> guard (noted.lock);
        noted.threads.insert (testsupport::currentThreadKernelId());
    }

    runTask (&noted.batch, index);
}
} // namespace

TEST (Workers, APoolDestroyedWhileItsWorkersAreBusyOrAsleepWaitsForEveryWorkerToEnd)
{
    for (const bool busy : { true, false })
    {
        SCOPED_TRACE (busy ? "the workers busy in held tasks" : "the workers asleep after a batch");
        // The pool's storage outlives its destructor: a caller still in a batch after it would write to it.
        std::optional<rack::Workers> pool;
        pool.emplace();
        pool->start (2);
        pool->setStopTimeouts (20, 20);

        // Three tasks on three threads side by side: the caller's and both workers'.
        NotedBatch noted;
        noted.batch.holdUntilOpened = busy;
        noted.batch.meetAt = busy ? 0 : 3;
        std::thread audio ([&noted, &pool] { pool->runBatch (notedTask, &noted, 3); });
        EXPECT_TRUE (noted.batch.started.waitForAtLeast (3));

        if (! busy)
            audio.join();

        testsupport::CountWait destroyed;
        std::thread unloader (
            [&]
            {
                pool.reset();
                destroyed.add();
            });

        // Held far past the stop's time-outs, the busy workers are still waited for: the pool goes once they are
        // let go.
        if (busy)
        {
            juce::Thread::sleep (200);
            EXPECT_EQ (destroyed.get(), 0);
            noted.batch.gate.add();
            audio.join();
        }

        EXPECT_TRUE (destroyed.waitForAtLeast (1));
        unloader.join();

        // No thread that ran a task is left: the workers have ended (and so has the caller's, joined).
        EXPECT_EQ (noted.threads.size(), 3u);
        EXPECT_TRUE (testsupport::waitUntil (
            [&]
            {
                const auto now = testsupport::processThreadIds();
                return std::none_of (noted.threads.begin(), noted.threads.end(),
                                     [&now] (int id) { return now.count (id) > 0; });
            },
            1000));
    }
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

    // The first pool a process starts brings one thread more than its workers (a test run alone sees four new
    // threads): a pool started and gone before, so that the new threads here are the pool's own
    {
        rack::Workers first;
        first.start (1);
    }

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

                // Batches until both workers have taken one after the caller's scheduling was published. Between
                // them the caller sleeps, as a host's audio thread does between its blocks: a caller that never left
                // its processor would keep a worker of its priority or below off it, and on two processors a
                // worker that watches for the next batch keeps the other one off the second.
                for (int i = 0; i < 10000 && ! followed; ++i)
                {
                    pool.runBatch (busyTask, nullptr, 3);
                    followed = allFollow();

                    if (! followed)
                        std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
            });
        caller.join();

        // What each new thread runs at now, for a failure's message
        juce::String seen;

        for (const auto id : workers)
        {
            sched_param p {};
            const auto policy = sched_getscheduler (id);
            seen << " " << id << ": " << policy << "/" << (sched_getparam (id, &p) == 0 ? p.sched_priority : -1);
        }

        if (granted)
            EXPECT_TRUE (followed) << "policy " << c.policy << ", workers" << seen;
        else
            EXPECT_NE (c.policy, SCHED_OTHER); // every thread may take the normal policy
    }
}
#endif
