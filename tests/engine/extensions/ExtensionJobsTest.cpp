#include "engine/extensions/ExtensionJobs.h"

#include <gtest/gtest.h>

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
} // namespace

TEST (ExtensionJobs, SixRunAtOnceAndAFinishedOneMakesRoom)
{
    auto gate = std::make_shared<Gate>();
    auto finished = std::make_shared<std::atomic<int>> (0);
    ExtensionJobs jobs;

    for (int i = 0; i < ExtensionJobs::maxJobs; ++i)
        ASSERT_TRUE (jobs.runBackgroundJob (
            [gate, finished]
            {
                gate->wait();
                ++*finished;
            }));

    EXPECT_FALSE (jobs.runBackgroundJob ([] {}));

    gate->release();

    while (finished->load() < ExtensionJobs::maxJobs)
        juce::Thread::sleep (1);

    juce::Thread::sleep (20); // each thread sets its done flag after its work
    EXPECT_TRUE (jobs.runBackgroundJob ([] {}));
    EXPECT_LE (jobs.getNumJobs(), 2);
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

    {
        ExtensionJobs jobs (50);
        jobs.runBackgroundJob (
            [gate, finished]
            {
                gate->wait();
                finished->store (true);
            });
    } // returns although the job is still waiting

    EXPECT_FALSE (finished->load());
    gate->release();

    while (! finished->load())
        juce::Thread::sleep (1);
}
