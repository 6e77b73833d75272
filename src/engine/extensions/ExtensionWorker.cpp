/*
 * Moves jobs and calls between the message thread and one worker thread through two queues guarded
 * by a single mutex. start fills jobs; run takes them one by one and puts each job's done into
 * forMessageThread, the queue that callOnMessageThread also uses while a job is running. The
 * message thread empties that queue from handleAsyncUpdate or runUntilIdle. stopping is set once
 * and not reset, so a stopped worker cannot be started again.
 */
#include "engine/extensions/ExtensionWorker.h"

#include "engine/extensions/ExtensionHost.h"

#include <chrono>
#include <memory>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

ExtensionWorker::ExtensionWorker() = default;

ExtensionWorker::~ExtensionWorker() { stop(); }

bool ExtensionWorker::isWorkerThread() const noexcept { return std::this_thread::get_id() == workerId.load(); }

bool ExtensionWorker::start (std::function<void()> work, std::function<void()> done)
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        // Work must be set, whereas an empty done is accepted: its item still goes through the
        // queue and marks the job as finished.
        if (stopping.load() || work == nullptr)
            return false;

        jobs.push_back ({ std::move (work), std::move (done) });
        ++unfinished;

        if (! thread.joinable())
        {
            // The new thread blocks on the lock held here until workerId is stored, so no job can
            // run before isWorkerThread gives the right answer.
            thread = std::thread ([this] { run(); });
            workerId.store (thread.get_id());
        }
    }

    jobsChanged.notify_all();
    return true;
}

bool ExtensionWorker::isBusy() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return unfinished > 0;
}

void ExtensionWorker::run()
{
    for (;;)
    {
        Job job;

        {
            std::unique_lock<std::mutex> guard (lock);
            jobsChanged.wait (guard, [this] { return stopping.load() || ! jobs.empty(); });

            if (stopping.load())
                return;

            job = std::move (jobs.front());
            jobs.pop_front();
        }

        try
        {
            job.work();
        }
        catch (...)
        {
            // Nothing crosses out of the worker: the job's done still runs and finds no answer
        }

        {
            const std::lock_guard<std::mutex> guard (lock);

            // A job that ends after stop has begun leaves no done behind.
            if (stopping.load())
                return;

            forMessageThread.push_back ({ std::move (job.done), true });
        }

        // The message side is woken in two ways: the notify reaches a runUntilIdle that is
        // blocking the message loop, the async update reaches a loop that runs normally.
        messageSideChanged.notify_all();
        triggerAsyncUpdate();
    }
}

bool ExtensionWorker::callOnMessageThread (const std::function<void()>& fn)
{
    if (! isWorkerThread())
    {
        fn();
        return true;
    }

    enum class State
    {
        waiting,
        running,
        finished,
        cancelled
    };

    // Shared with the queued item, because the item can outlive this frame when the wait is given
    // up.
    auto state = std::make_shared<State> (State::waiting);

    {
        const std::lock_guard<std::mutex> guard (lock);

        if (stopping.load())
            return false;

        // fn belongs to this waiting frame: the message thread runs it only while the frame still waits
        forMessageThread.push_back ({ [this, state, &fn]
                                      {
                                          {
                                              // Under the lock either this item claims the call or
                                              // the waiting side cancels it. fn is held by
                                              // reference, so it must not be touched once its
                                              // frame has returned.
                                              const std::lock_guard<std::mutex> running (lock);

                                              if (*state != State::waiting)
                                                  return;

                                              *state = State::running;
                                          }

                                          fn();

                                          {
                                              const std::lock_guard<std::mutex> finished (lock);
                                              *state = State::finished;
                                          }

                                          messageSideChanged.notify_all();
                                      },
                                      false });
    }

    messageSideChanged.notify_all();
    triggerAsyncUpdate();

    std::unique_lock<std::mutex> guard (lock);
    // A call already running is waited for even while stopping, because fn still uses this stack
    // frame; only one that has not begun is given up.
    messageSideChanged.wait (guard, [&]
                             { return *state == State::finished || (stopping.load() && *state == State::waiting); });

    if (*state == State::finished)
        return true;

    *state = State::cancelled;
    return false;
}

bool ExtensionWorker::runLeftItems()
{
    bool ranAny = false;

    for (;;)
    {
        Item item;

        {
            const std::lock_guard<std::mutex> guard (lock);

            if (forMessageThread.empty())
                return ranAny;

            item = std::move (forMessageThread.front());
            forMessageThread.pop_front();
        }

        ranAny = true;

        // The lock is free again here: queued calls take it themselves, a done may call start, and
        // the mutex is not recursive.
        if (item.fn != nullptr)
            item.fn();

        if (item.finishesJob)
        {
            {
                const std::lock_guard<std::mutex> guard (lock);
                // The count drops only after done has returned. When a done queues the next job
                // the count goes 1, 2, 1, so isBusy does not report idle between the two.
                unfinished = juce::jmax (0, unfinished - 1);
            }

            messageSideChanged.notify_all();
        }
    }
}

void ExtensionWorker::handleAsyncUpdate() { runLeftItems(); }

bool ExtensionWorker::runUntilIdle (int timeoutMs)
{
    // The timeout limits the waiting, not the items: one that runs long is finished before the
    // time is looked at.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    for (;;)
    {
        runLeftItems();
        std::unique_lock<std::mutex> guard (lock);

        if (unfinished == 0)
            return true;

        // When the time is up the predicate's own value comes back, so an item that arrived at the
        // last moment still gets another round.
        if (! messageSideChanged.wait_until (guard, until,
                                             [this] { return unfinished == 0 || ! forMessageThread.empty(); }))
            return false;
    }
}

void ExtensionWorker::stop()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Set under the lock, so a thread between testing its wait condition and falling asleep
        // cannot miss the notify.
        stopping.store (true);
        jobs.clear();
    }

    jobsChanged.notify_all();
    messageSideChanged.notify_all();

    // Not joinable when no job was ever queued or when stop has run before, so the destructor can
    // call stop again.
    if (thread.joinable())
        thread.join();

    {
        const std::lock_guard<std::mutex> guard (lock);
        forMessageThread.clear();
        unfinished = 0;
    }

    // An update triggered earlier may still be pending and must be withdrawn before the object
    // goes away.
    cancelPendingUpdate();
}

// Each wrapper keeps a reference to the worker, so the worker must outlive the returned table. An
// unset service stays unset. A service without a line here would run on the worker thread itself
// when a job calls it.
HostCallbacks extensions::onMessageThread (HostCallbacks services, ExtensionWorker& worker)
{
    auto& s = services;
    s.toast = onMessageThread (std::move (s.toast), worker);
    s.pitchAt = onMessageThread (std::move (s.pitchAt), worker);
    s.laneAt = onMessageThread (std::move (s.laneAt), worker);
    s.ccAt = onMessageThread (std::move (s.ccAt), worker);
    s.log = onMessageThread (std::move (s.log), worker);
    s.patternNotes = onMessageThread (std::move (s.patternNotes), worker);
    s.readClipboard = onMessageThread (std::move (s.readClipboard), worker);
    s.noteName = onMessageThread (std::move (s.noteName), worker);
    s.chordName = onMessageThread (std::move (s.chordName), worker);
    s.keyOf = onMessageThread (std::move (s.keyOf), worker);
    s.readScrivetData = onMessageThread (std::move (s.readScrivetData), worker);
    s.writeScrivetData = onMessageThread (std::move (s.writeScrivetData), worker);
    s.synthParams = onMessageThread (std::move (s.synthParams), worker);
    s.synthGet = onMessageThread (std::move (s.synthGet), worker);
    s.synthText = onMessageThread (std::move (s.synthText), worker);
    s.synthValueFor = onMessageThread (std::move (s.synthValueFor), worker);
    s.synthRecipes = onMessageThread (std::move (s.synthRecipes), worker);
    s.synthMacros = onMessageThread (std::move (s.synthMacros), worker);
    s.synthOptions = onMessageThread (std::move (s.synthOptions), worker);
    return services;
}

} // namespace velmora::engine
