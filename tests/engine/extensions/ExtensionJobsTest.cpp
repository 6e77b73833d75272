#include "engine/extensions/ExtensionJobs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>

namespace
{
/** A gate the jobs wait at until the test opens it. */
struct Gate
{
    void wait()
    {
        std::unique_lock<std::mutex> lock (mutex);
        condition.wait (lock, [this] { return open; });
    }

    void release()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            open = true;
        }
        condition.notify_all();
    }

    std::mutex mutex;
    std::condition_variable condition;
    bool open = false;
};

/** Opens once it has been counted down to zero; the wait's limit only bounds a failing run. */
struct Countdown
{
    explicit Countdown (int count)
        : left (count)
    {
    }

    void countDown()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            --left;
        }
        condition.notify_all();
    }

    bool waitFor (std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return condition.wait_for (lock, limit, [this] { return left <= 0; });
    }

    std::mutex mutex;
    std::condition_variable condition;
    int left;
};

/** Counts its countdown down when it goes. A job's captures live in its thread's callable, which goes after the
    thread has marked the job done: once every job's token has gone, every job reads as done. */
struct CountsDownWhenGone
{
    explicit CountsDownWhenGone (std::shared_ptr<Countdown> c)
        : countdown (std::move (c))
    {
    }

    ~CountsDownWhenGone() { countdown->countDown(); }

    std::shared_ptr<Countdown> countdown;

    JUCE_DECLARE_NON_COPYABLE (CountsDownWhenGone)
};

constexpr std::chrono::milliseconds failureBound { 20000 };
} // namespace

TEST (ExtensionJobs, SixRunAtOnceAndAFinishedOneMakesRoom)
{
    auto gate = std::make_shared<Gate>();
    auto finished = std::make_shared<std::atomic<int>> (0);
    auto allDone = std::make_shared<Countdown> (ExtensionJobs::maxJobs);
    ExtensionJobs jobs;

    for (int i = 0; i < ExtensionJobs::maxJobs; ++i)
        ASSERT_TRUE (jobs.runBackgroundJob (
            [gate, finished, token = std::make_shared<CountsDownWhenGone> (allDone)]
            {
                gate->wait();
                ++*finished;
            }));

    EXPECT_FALSE (jobs.runBackgroundJob ([] {}));

    gate->release();

    // Every thread has set its done flag: the next start reaps all six.
    ASSERT_TRUE (allDone->waitFor (failureBound));
    EXPECT_EQ (finished->load(), ExtensionJobs::maxJobs);
    EXPECT_TRUE (jobs.runBackgroundJob ([] {}));
    EXPECT_EQ (jobs.getNumJobs(), 1);
}

TEST (ExtensionJobs, TeardownWaitsForRunningJobs)
{
    auto finished = std::make_shared<std::atomic<bool>> (false);

    {
        ExtensionJobs jobs;
        jobs.runBackgroundJob (
            [finished]
            {
                juce::Thread::sleep (50);
                finished->store (true);
            });
    }

    EXPECT_TRUE (finished->load());
}

TEST (ExtensionJobs, TeardownLeavesAStuckJobToItself)
{
    auto gate = std::make_shared<Gate>();
    auto finished = std::make_shared<std::atomic<bool>> (false);
    auto ended = std::make_shared<Countdown> (1);

    {
        ExtensionJobs jobs (50);
        jobs.runBackgroundJob (
            [gate, finished, ended]
            {
                gate->wait();
                finished->store (true);
                ended->countDown();
            });
    } // returns although the job is still waiting

    EXPECT_FALSE (finished->load());
    gate->release();

    // The job left to itself still ends once it may.
    ASSERT_TRUE (ended->waitFor (failureBound));
    EXPECT_TRUE (finished->load());
}
