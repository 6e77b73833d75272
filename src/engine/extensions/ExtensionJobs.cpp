/*
 * Runs each job on a thread of its own and keeps a done flag for it, shared by the thread and the
 * list entry, so either may go first. Starting a job first joins the finished ones, which frees
 * their places under the limit. The destructor refuses further starts, then waits for what still
 * runs.
 */
#include "engine/extensions/ExtensionJobs.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

ExtensionJobs::ExtensionJobs (int teardownWaitMs)
    : teardownWait (teardownWaitMs)
{
}

ExtensionJobs::~ExtensionJobs()
{
    std::vector<Job> running;

    {
        const std::lock_guard<std::mutex> lock (jobLock);
        stopping->store (true);
        running.swap (jobs);
    }

    // One deadline covers all the jobs together: with 3000 ms, a first job that takes 2900 leaves
    // the second about 100.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) teardownWait;

    for (auto& job : running)
    {
        while (! job.done->load() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (5);

        if (job.done->load())
            job.thread.join();
        else
            job.thread.detach(); // it owns its work and its flag: it ends on its own
    }
}

void ExtensionJobs::reapFinished()
{
    for (auto it = jobs.begin(); it != jobs.end();)
    {
        if (it->done->load())
        {
            // The join is needed although the job has finished: erasing a thread that is still
            // joinable would end the program.
            it->thread.join();
            it = jobs.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

bool ExtensionJobs::runBackgroundJob (std::function<void()> job)
{
    const std::lock_guard<std::mutex> lock (jobLock);

    if (stopping->load() || job == nullptr)
        return false;

    reapFinished();

    if ((int) jobs.size() >= maxJobs)
        return false;

    auto done = std::make_shared<std::atomic<bool>> (false);
    jobs.push_back ({ std::thread (
                          [work = std::move (job), done]
                          {
                              work();
                              done->store (true);
                          }),
                      done });
    return true;
}

int ExtensionJobs::getNumJobs() const
{
    const std::lock_guard<std::mutex> lock (jobLock);
    return (int) jobs.size();
}

} // namespace velmora::engine
