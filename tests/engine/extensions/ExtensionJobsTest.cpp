#include "engine/extensions/ExtensionJobs.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <condition_variable>

using namespace velmora::engine;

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

/** Raises a count when it goes. A job's captures live in its thread's callable, which goes after the thread has
    marked the job done: once every job's token has gone, every job reads as done. */
struct CountsWhenGone
{
    explicit CountsWhenGone (std::shared_ptr<testsupport::CountWait> c)
        : gone (std::move (c))
    {
    }

    ~CountsWhenGone() { gone->add(); }

    std::shared_ptr<testsupport::CountWait> gone;

    JUCE_DECLARE_NON_COPYABLE (CountsWhenGone)
};
} // namespace

TEST (ExtensionJobs, SixRunAtOnceAndAFinishedOneMakesRoom)
{
    auto gate = std::make_shared<Gate>();
    auto finished = std::make_shared<std::atomic<int>> (0);
    auto allDone = std::make_shared<testsupport::CountWait>();
    ExtensionJobs jobs;

    for (int i = 0; i < ExtensionJobs::maxJobs; ++i)
        ASSERT_TRUE (jobs.runBackgroundJob (
            [gate, finished, token = std::make_shared<CountsWhenGone> (allDone)]
            {
                gate->wait();
                ++*finished;
            }));

    EXPECT_FALSE (jobs.runBackgroundJob ([] {}));

    gate->release();

    // Every thread has set its done flag: the next start reaps all six.
    ASSERT_TRUE (allDone->waitForAtLeast (ExtensionJobs::maxJobs));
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
    auto ended = std::make_shared<testsupport::CountWait>();

    {
        ExtensionJobs jobs (50);
        jobs.runBackgroundJob (
            [gate, finished, ended]
            {
                gate->wait();
                finished->store (true);
                ended->add();
            });
    } // returns although the job is still waiting

    EXPECT_FALSE (finished->load());
    gate->release();

    // The job left to itself still ends once it may.
    ASSERT_TRUE (ended->waitForAtLeast (1));
    EXPECT_TRUE (finished->load());
}
