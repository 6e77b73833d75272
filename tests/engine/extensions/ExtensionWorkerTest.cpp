/*
 * Checks which thread runs what around an ExtensionWorker: jobs run on the worker's thread, while
 * done callbacks and marshalled service calls run on the thread that calls runUntilIdle. The gtest
 * thread plays the message thread here, so it has to pump before a waiting job can go on. Two
 * tests leave out the pump on purpose and shut down while a job is stuck, to show that this ends
 * quickly.
 */
#include "engine/extensions/ExtensionTestSupport.h"

#include "engine/extensions/ExtensionHost.h"
#include "engine/extensions/ExtensionWorker.h"

#include <chrono>
#include <condition_variable>
#include <thread>

using namespace velmora::engine;

namespace
{
/** A one-shot latch a thread waits at until another opens it. */
struct Latch
{
    // Sets the flag under the lock, so a waiter that has just found it false cannot miss the
    // notify. The lock is released first, so a woken thread need not wait for it.
    void open()
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            opened = true;
        }

        condition.notify_all();
    }

    // The predicate covers an open that came before the wait as well as spurious wake-ups. False
    // means the time ran out, which turns a hang into a failed assertion.
    bool waitFor (int ms)
    {
        std::unique_lock<std::mutex> guard (mutex);
        return condition.wait_for (guard, std::chrono::milliseconds (ms), [this] { return opened; });
    }

    std::mutex mutex;
    std::condition_variable condition;
    bool opened = false;
};

// Uses the steady clock, so a change of the system time cannot distort the span.
std::int64_t millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

TEST (ExtensionWorker, AJobRunsOnItsThreadAndItsDoneAndServiceCallsOnTheCallersThread)
{
    ExtensionWorker worker;
    const auto here = std::this_thread::get_id();
    std::thread::id workedOn, servedOn, doneOn;
    int answer = 0;
    const std::function<int (int)> service = [&] (int x)
    {
        servedOn = std::this_thread::get_id();
        return x * 2;
    };
    const auto marshalled = extensions::onMessageThread (service, worker);

    ASSERT_TRUE (worker.start (
        [&]
        {
            workedOn = std::this_thread::get_id();
            // Blocks the job until the test thread serves the call, then goes on with 21 * 2 = 42.
            answer = marshalled (21);
        },
        [&] { doneOn = std::this_thread::get_id(); }));
    // Not a race: the job needs this thread for its service call, and this thread has not pumped
    // yet.
    EXPECT_TRUE (worker.isBusy());

    ASSERT_TRUE (worker.runUntilIdle (5000));
    EXPECT_FALSE (worker.isBusy());
    EXPECT_NE (workedOn, here);
    EXPECT_EQ (servedOn, here);
    EXPECT_EQ (doneOn, here);
    EXPECT_EQ (answer, 42);

    // Off the worker the service runs where it is called
    EXPECT_EQ (marshalled (4), 8);
}

TEST (ExtensionWorker, JobsRunOneAtATimeInTheirOrder)
{
    ExtensionWorker worker;
    // Needs no lock, as the done callbacks that fill it run on this thread.
    std::vector<int> order;
    std::atomic<int> running { 0 }, most { 0 };

    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE (worker.start (
            [&running, &most]
            {
                // ++running counts the jobs inside this block, this one included, so an overlap
                // would leave 2 in most.
                most = juce::jmax (most.load(), ++running);
                std::this_thread::yield();
                --running;
            },
            [&order, i] { order.push_back (i); }));

    ASSERT_TRUE (worker.runUntilIdle (5000));
    EXPECT_EQ (order, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ (most.load(), 1);
}

TEST (ExtensionWorker, StoppingWhileAJobWaitsForTheMessageThreadGivesUpTheWait)
{
    auto worker = std::make_unique<ExtensionWorker>();
    Latch asked;
    // answered starts as true, so the false expected below has to come from callOnMessageThread.
    bool served = false, done = false, answered = true;

    ASSERT_TRUE (worker->start (
        [&]
        {
            asked.open();
            answered = worker->callOnMessageThread ([&] { served = true; });
        },
        [&] { done = true; }));

    // The job now waits for a message thread that never serves it
    ASSERT_TRUE (asked.waitFor (5000));
    const auto started = std::chrono::steady_clock::now();
    // The checks below read plain variables that the job writes, so they rely on the job being
    // over when stop returns.
    worker->stop();

    EXPECT_LT (millisecondsSince (started), 1000);
    EXPECT_FALSE (served);
    EXPECT_FALSE (answered);
    EXPECT_FALSE (done);
    EXPECT_FALSE (worker->start ([] {}, {}));
}

TEST_F (ExtensionFolders, UnloadingAnExtensionWhoseScriptRunsOnEndsTheScriptAtOnce)
{
    auto host = std::make_unique<ExtensionHost>();
    juce::String error;
    ASSERT_TRUE (host->load (writeCommandPackage ("endless", "while (true) {}"), {}, error)) << error;

    Latch running;
    juce::String scriptError;
    // The job takes the raw pointer because host.reset() empties the smart pointer while the job
    // still uses the object.
    auto* raw = host.get();
    ASSERT_TRUE (host->worker.start (
        [raw, &running, &scriptError]
        {
            // Opened before the call, since the script loops forever and runCommand does not
            // return on its own.
            running.open();
            raw->runCommand ("go", {}, {}, scriptError);
        },
        {}));
    ASSERT_TRUE (running.waitFor (5000));

    const auto started = std::chrono::steady_clock::now();
    host.reset();

    EXPECT_LT (millisecondsSince (started), 1000);
    EXPECT_EQ (scriptError, scriptOverrunText);
}

TEST_F (ExtensionFolders, AScriptOnTheWorkerReachesItsServicesOnTheMessageThread)
{
    HostCallbacks services;
    std::vector<std::thread::id> loggedOn;
    juce::StringArray logged;
    services.log = [&] (const juce::String& line)
    {
        loggedOn.push_back (std::this_thread::get_id());
        logged.add (line);
    };
    services.noteName = [] (int pitch) { return "N" + juce::String (pitch); };

    ExtensionHost host;
    juce::String error;
    ASSERT_TRUE (host.load (writeCommandPackage ("names", "vlm.log('from the worker'); return vlm.noteName(61);"),
                            services, error))
        << error;

    juce::var result;
    ASSERT_TRUE (host.worker.start ([&] { result = host.runCommand ("go", {}, {}, error); }, {}));
    ASSERT_TRUE (host.worker.runUntilIdle (5000));

    EXPECT_TRUE (error.isEmpty()) << error;
    // The service's return value crosses back to the script: pitch 61 gives "N61".
    EXPECT_EQ (result.toString(), "N61");
    ASSERT_EQ (logged.size(), 1);
    // manifestFor names the package "names tool", and the log line carries that name before the
    // script's text.
    EXPECT_EQ (logged[0], "names tool: from the worker");
    EXPECT_EQ (loggedOn[0], std::this_thread::get_id());
}
