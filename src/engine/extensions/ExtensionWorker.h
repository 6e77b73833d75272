#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

struct HostCallbacks;

/** The thread one extension's scripts run on, so a script that runs to its deadline never holds the message thread.
    Its jobs run one at a time in the order they came; each job's done runs on the message thread after it. While a
    job runs, the extension's script engine belongs to the worker thread alone: the message thread touches it only
    before the first job and after stop.

    A job reaches the roll through the extension's host services, which the worker hands to the message thread one
    call at a time and waits for (callOnMessageThread). The message thread never waits for the worker but in
    runUntilIdle, which serves those calls meanwhile, and in stop, which first makes every wait of the worker give
    up.
*/
class ExtensionWorker : private juce::AsyncUpdater
{
public:
    ExtensionWorker();
    ~ExtensionWorker() override;

    /** Message thread: queues work for the worker thread (started on first use) and done for the message thread
        after it. False once stopping.
    */
    bool start (std::function<void()> work, std::function<void()> done);

    /** A job is queued or running, or its done has not run yet. */
    bool isBusy() const;

    /** True from stop on: the script engine's interrupt handler reads it, so a running script ends at once. */
    bool isStopping() const noexcept { return stopping.load(); }

    /** True on the worker's own thread. */
    bool isWorkerThread() const noexcept;

    /** On the worker thread: runs fn on the message thread and waits for it; false, fn not run, when the worker
        stops first. On any other thread fn runs at once.
    */
    bool callOnMessageThread (const std::function<void()>& fn);

    /** Message thread: runs the calls and dones the worker leaves for it until no job is left or timeoutMs have
        passed; true when no job is left.
    */
    bool runUntilIdle (int timeoutMs);

    /** Ends the worker: queued jobs are dropped, a running script is interrupted and every wait of the worker gives
        up, the thread is joined and dones not yet run are dropped. Message thread; never from inside a done or a
        call the worker asked for.
    */
    void stop();

private:
    struct Job
    {
        std::function<void()> work, done;
    };

    struct Item
    {
        std::function<void()> fn;
        bool finishesJob = false;
    };

    void run();
    void handleAsyncUpdate() override;
    /** Runs what is left for the message thread now; true when anything ran. */
    bool runLeftItems();

    mutable std::mutex lock;
    std::condition_variable jobsChanged, messageSideChanged;
    std::deque<Job> jobs;
    std::deque<Item> forMessageThread;
    /** Jobs queued or running plus dones not yet run. */
    int unfinished = 0;
    std::atomic<bool> stopping { false };
    std::thread thread;
    std::atomic<std::thread::id> workerId {};

    JUCE_DECLARE_NON_COPYABLE (ExtensionWorker)
};

namespace extensions
{
/** The service as the worker calls it: on the message thread, its answer handed back; a value-initialised answer
    when the worker stopped first. Called on any other thread, it runs there at once.
*/
template <typename Result, typename... Args>
std::function<Result (Args...)> onMessageThread (std::function<Result (Args...)> service, ExtensionWorker& worker)
{
    if (service == nullptr)
        return {};

    return [service = std::move (service), &worker] (Args... args) -> Result
    {
        if (! worker.isWorkerThread())
            return service (args...);

        if constexpr (std::is_void_v<Result>)
        {
            worker.callOnMessageThread ([&] { service (args...); });
        }
        else
        {
            Result answer {};
            worker.callOnMessageThread ([&] { answer = service (args...); });
            return answer;
        }
    };
}

/** Every service of the table, called from the worker, runs on the message thread. */
HostCallbacks onMessageThread (HostCallbacks services, ExtensionWorker& worker);
} // namespace extensions

} // namespace velmora::engine
