#include "processor/rack/runtime/Workers.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace
{
/** Bounds a wait that should end long before it: only a failing run reaches it. */
constexpr auto failureBound = std::chrono::seconds (20);

struct Batch
{
    std::array<std::atomic<int>, rack::Workers::maxTasks> runs {};
    std::array<std::atomic<std::thread::id>, rack::Workers::maxTasks> threads {};
    int sleepMs = 0;

    /** Tasks that have started, and a wait for them. */
    int started = 0;
    std::mutex startLock;
    std::condition_variable startedMore;

    void taskStarted()
    {
        {
            const std::lock_guard<std::mutex> lock (startLock);
            ++started;
        }

        startedMore.notify_all();
    }

    bool waitForStarted (int count)
    {
        std::unique_lock<std::mutex> lock (startLock);
        return startedMore.wait_for (lock, failureBound, [&] { return started >= count; });
    }
};

void runTask (void* context, int index)
{
    auto& b = *static_cast<Batch*> (context);
    b.taskStarted();

    // The tasks' own work: long ones keep their threads busy.
    if (b.sleepMs > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (b.sleepMs));

    b.runs[(size_t) index].fetch_add (1);
    b.threads[(size_t) index].store (std::this_thread::get_id());
}

/** Checks a condition that another thread makes true, until it holds; false when it still does not hold at the
    failure bound. */
bool waitUntil (const std::function<bool()>& holds)
{
    const auto end = std::chrono::steady_clock::now() + failureBound;

    while (! holds())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1)); // between looks only
    }

    return true;
}

/** The kernel's ids of this process's threads. */
std::set<int> threadIds()
{
    std::set<int> ids;

    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        ids.insert (entry.getFile().getFileName().getIntValue());

    return ids;
}

/** True when each of these threads sleeps in the kernel (a worker sleeps only on its bell once its tasks are done). */
bool allAsleep (const std::set<int>& ids)
{
    for (const auto id : ids)
    {
        std::ifstream file ("/proc/self/task/" + std::to_string (id) + "/stat");
        std::string stat;
        std::getline (file, stat);
        const auto afterName = stat.rfind (')');

        if (afterName == std::string::npos || afterName + 2 >= stat.size() || stat[afterName + 2] != 'S')
            return false;
    }

    return true;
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
    const auto before = threadIds();
    pool.start (3);
    std::set<int> workers;

    for (const auto id : threadIds())
        if (before.count (id) == 0)
            workers.insert (id);

    ASSERT_EQ (workers.size(), 3u);

    for (int round = 0; round < 3; ++round)
    {
        // Past the short watch after a batch: every worker sleeps when the batch comes.
        ASSERT_TRUE (waitUntil ([&] { return allAsleep (workers); })) << "round " << round;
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
    ASSERT_TRUE (waitUntil ([&] { return pool.getWakeCount() >= 2; }));
    const auto before = pool.getWakeCount();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE (waitUntil ([&] { return pool.getWakeCount() >= before + 10; }));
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
    pool.setWorkgroup (platform::AudioWorkgroup::makeValid());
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
    EXPECT_TRUE (b.waitForStarted (3));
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
        EXPECT_TRUE (b.waitForStarted (2));
        report = pool.stop();
        audio.join();
    }

    EXPECT_EQ (report.detached, 1);
    EXPECT_EQ (b.runs[0].load() + b.runs[1].load(), 2);
}
