#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** A small pool of background threads for the extension state's network work (catalogue and image fetches,
    downloads): at most six at a time, no queue. A job must hand its results to the message thread through a
    weak reference and touch nothing of its owner.

    Teardown waits for running jobs only up to a limit: a job stuck in a network call cannot hold the roll's
    closing (and the host's message thread) for good. A job still running then is left to finish on its own
    thread; it owns everything it uses.
*/
class ExtensionJobs
{
public:
    static constexpr int maxJobs = 6;

    explicit ExtensionJobs (int teardownWaitMs = 3000);
    ~ExtensionJobs();

    /** Starts the job on a thread of its own; false when stopping or when six jobs still run. */
    bool runBackgroundJob (std::function<void()> job);

    /** The flag set when the jobs stop (the owner goes): a job polls it, from any thread, to give up early. */
    std::shared_ptr<const std::atomic<bool>> getStopFlag() const noexcept { return stopping; }

    /** Jobs started and not yet reaped (finished ones are reaped by the next start). */
    int getNumJobs() const;

private:
    struct Job
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void reapFinished();

    const int teardownWait;
    std::shared_ptr<std::atomic<bool>> stopping = std::make_shared<std::atomic<bool>> (false);
    mutable std::mutex jobLock;
    std::vector<Job> jobs;

    JUCE_DECLARE_NON_COPYABLE (ExtensionJobs)
};

} // namespace velmora::engine
