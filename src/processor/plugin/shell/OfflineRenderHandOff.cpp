#include "processor/plugin/shell/OfflineRenderHandOff.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

struct OfflineRenderHandOff::Job
{
    enum : int
    {
        queued,
        running,
        abandoned
    };

    std::function<void()> work;
    std::atomic<int> stage { queued };
    std::exception_ptr error;
    juce::WaitableEvent done;
};

bool OfflineRenderHandOff::runJob (Job& job)
{
    auto expected = (int) Job::queued;

    if (! job.stage.compare_exchange_strong (expected, Job::running))
        return false;

    try
    {
        job.work();
    }
    catch (...)
    {
        job.error = std::current_exception();
    }

    job.done.signal();
    return true;
}

bool OfflineRenderHandOff::runOnMessageThread (std::function<void()> work, const std::atomic<bool>* cancel,
                                               int timeoutMs)
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();

    if (messages == nullptr || messages->isThisTheMessageThread())
    {
        work();
        return true;
    }

    auto job = std::make_shared<Job>();
    job->work = std::move (work);

    {
        const std::lock_guard<std::mutex> held (lock);
        waiting = job;
    }

    // Whatever ends the wait, the job is no longer offered to runWaiting
    const auto withdraw = [this, &job]
    {
        const std::lock_guard<std::mutex> held (lock);

        if (waiting == job)
            waiting = nullptr;
    };

    if (! juce::MessageManager::callAsync ([job] { runJob (*job); }))
    {
        withdraw();
        return false;
    }

    const auto start = juce::Time::getMillisecondCounter();

    while (! job->done.wait (10))
    {
        const auto late = (int) (juce::Time::getMillisecondCounter() - start) >= timeoutMs;

        if (late || (cancel != nullptr && cancel->load()))
        {
            auto expected = (int) Job::queued;

            if (job->stage.compare_exchange_strong (expected, Job::abandoned))
            {
                withdraw();
                return false;
            }

            job->done.wait (-1); // already running: it ends on its own
            break;
        }
    }

    withdraw();

    if (job->error != nullptr)
        std::rethrow_exception (job->error);

    return true;
}

bool OfflineRenderHandOff::runWaiting()
{
    std::shared_ptr<Job> job;

    {
        const std::lock_guard<std::mutex> held (lock);
        job = waiting;
    }

    return job != nullptr && runJob (*job);
}

} // namespace velmora::processor
