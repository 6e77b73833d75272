/*
 * Passes work from a render thread to the message thread and settles who runs it, or whether it
 * runs at all. Each job is shared by the posted message and the waiting caller, and is also
 * offered to runWaiting while the caller waits. Its atomic stage leaves queued once, for running
 * or abandoned, so the work cannot run twice or start after being given up.
 */
#include "processor/plugin/shell/OfflineRenderHandOff.h"

#include <algorithm>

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

    // The posted message and runWaiting may both get here with the same job; only the one that
    // moves it out of queued runs the work.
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

    // Signalled after error is stored and also when the work threw, so the waiter always wakes and
    // can read error.
    job.done.signal();
    return true;
}

OfflineRenderHandOff::~OfflineRenderHandOff()
{
    const std::lock_guard<std::mutex> held (lock);

    for (auto& job : leftPosted)
    {
        auto expected = (int) Job::queued;

        // A failed exchange writes the actual stage into expected. A job that has already finished
        // still reads running, but its signal is still set, so the wait returns at once.
        if (! job->stage.compare_exchange_strong (expected, Job::abandoned) && expected == Job::running)
            job->done.wait (-1);
    }
}

bool OfflineRenderHandOff::runOnMessageThread (std::function<void()> work, const std::atomic<bool>* cancel,
                                               int timeoutMs)
{
    return hand (std::move (work), cancel, timeoutMs, false) == Outcome::ran;
}

OfflineRenderHandOff::Outcome OfflineRenderHandOff::runOrLeavePosted (std::function<void()> work, int timeoutMs)
{
    return hand (std::move (work), nullptr, timeoutMs, true);
}

OfflineRenderHandOff::Outcome OfflineRenderHandOff::hand (std::function<void()> work, const std::atomic<bool>* cancel,
                                                          int timeoutMs, bool leavePostedWhenLate)
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();

    if (messages == nullptr || messages->isThisTheMessageThread())
    {
        work();
        return Outcome::ran;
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

    // The message holds the job by shared pointer and does not capture this, so a message that
    // arrives late still finds a valid job and does nothing if it was abandoned.
    if (! juce::MessageManager::callAsync ([job] { runJob (*job); }))
    {
        withdraw();
        return Outcome::refused;
    }

    const auto start = juce::Time::getMillisecondCounter();

    // Waiting in 10 ms steps lets a cancel be noticed soon, well before a long timeout is over.
    while (! job->done.wait (10))
    {
        const auto late = (int) (juce::Time::getMillisecondCounter() - start) >= timeoutMs;

        if (late || (cancel != nullptr && cancel->load()))
        {
            if (late && leavePostedWhenLate && job->stage.load() == Job::queued)
            {
                // It stays in the message queue; the hand-off's end gives it up if it has not run by then.
                withdraw();
                // Taken only after withdraw, which locks the same non-recursive mutex itself.
                const std::lock_guard<std::mutex> held (lock);
                leftPosted.erase (std::remove_if (leftPosted.begin(), leftPosted.end(),
                                                  [] (const auto& j) { return j->stage.load() != Job::queued; }),
                                  leftPosted.end());
                leftPosted.push_back (job);
                return Outcome::posted;
            }

            auto expected = (int) Job::queued;

            // The work may have started since the last check; if so the exchange fails and the job
            // can no longer be refused.
            if (job->stage.compare_exchange_strong (expected, Job::abandoned))
            {
                withdraw();
                return Outcome::refused;
            }

            job->done.wait (-1); // already running: it ends on its own
            break;
        }
    }

    withdraw();

    // Rethrows on the waiting thread what the work threw on the message thread.
    if (job->error != nullptr)
        std::rethrow_exception (job->error);

    return Outcome::ran;
}

bool OfflineRenderHandOff::runWaiting()
{
    std::shared_ptr<Job> job;

    {
        const std::lock_guard<std::mutex> held (lock);
        // Only the pointer is copied under the lock; the work runs without it, since the waiting
        // thread needs the lock to withdraw the job.
        job = waiting;
    }

    return job != nullptr && runJob (*job);
}

} // namespace velmora::processor
