/*
 * Each load is a shared object that passes from its loader thread to the message thread. start()
 * runs the work on a new thread, end() stores the finish and wakes a waiter, and runFinish() runs
 * it on the message thread, either from the posted call or earlier from finishStateReadLoads();
 * whichever comes first claims it. A timer joins ended threads and reports late ones. Where both
 * locks are needed, the loader's is taken before the load's; work, finishes and isCurrent run with
 * neither held.
 */
#include "processor/plugin/shell/InstrumentFileLoader.h"

#include "model/platform/RegularFile.h"
#include "processor/plugin/shell/MessageThread.h"

#include <algorithm>
#include <thread>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
constexpr int maxMessages = 16;

} // namespace

//==============================================================================
void InstrumentFileLoader::Load::reading (const juce::String& fileName)
{
    const std::lock_guard<std::mutex> sl (lock);
    current = fileName;
}

void InstrumentFileLoader::Load::findingFile (bool finding) noexcept
{
    // 0 means not asking, so a counter that reads 0 is stored as 1.
    findingSinceMs.store (finding ? std::max<juce::uint32> (1, juce::Time::getMillisecondCounter()) : 0);
}

bool InstrumentFileLoader::Load::waitUntilEnded (int milliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) std::max (0, milliseconds);
    std::unique_lock<std::mutex> sl (lock);

    // In short steps, so that a load stuck asking a mount where its file is stops the wait.
    for (;;)
    {
        // A load asking since 1000 is still waited for at 1019 and given up at 1020, even with
        // most of the wait left. The load itself goes on and its finish arrives through the posted
        // call.
        const auto now = juce::Time::getMillisecondCounter();

        if (ended || now >= deadline)
            return ended;

        if (const auto since = findingSinceMs.load(); since != 0 && now - since >= (juce::uint32) findingWaitMs)
            return false;

        const auto step = std::min<juce::uint32> (deadline - now, 5);

        // wait_for releases the lock while it sleeps, which lets end() take it. With 3 ms left the
        // step is 3 ms, not 5.
        if (endedSignal.wait_for (sl, std::chrono::milliseconds (step), [this] { return ended; }))
            return true;
    }
}

void InstrumentFileLoader::Load::end (Finish result)
{
    {
        const std::lock_guard<std::mutex> sl (lock);
        // The finish and the flag change under one lock, so whoever sees ended also finds the
        // finish in place.
        finish = std::move (result);
        ended = true;
    }

    endedSignal.notify_all();
}

void InstrumentFileLoader::Load::runFinish()
{
    Finish job;

    {
        const std::lock_guard<std::mutex> sl (lock);

        if (! ended || finishTaken)
            return;

        // Claimed under the lock, so the posted call and a state read's wait can't both run the
        // finish. A call that comes before the end claims nothing.
        finishTaken = true;
        job = std::move (finish);
    }

    // Run unlocked, since the job is code from elsewhere and may take its time. A null job, left
    // by work that threw, applies nothing.
    if (job)
        job();
}

//==============================================================================
InstrumentFileLoader::InstrumentFileLoader (std::shared_ptr<ProcessorLifetime> processorLifetime)
    : lifetime (std::move (processorLifetime))
{
}

InstrumentFileLoader::~InstrumentFileLoader()
{
    stopTimer();

    const std::lock_guard<std::mutex> sl (lock);

    for (auto& entry : running)
    {
        // An entry whose thread could not be started holds an empty std::thread, and joining that
        // would throw.
        if (! entry.thread.joinable())
            continue;

        bool ended = false;

        {
            const std::lock_guard<std::mutex> ll (entry.load->lock);
            ended = entry.load->ended;
        }

        if (ended)
        {
            entry.thread.join();
            continue;
        }

        // Its thread may be blocked in the system for good: it owns everything it touches, and the code it returns
        // into stays loaded.
        platform::keepThisBinaryLoaded();
        entry.thread.detach();
    }
}

void InstrumentFileLoader::start (Work work, std::function<bool()> isCurrent, bool waitForIt, bool instrumentFiles)
{
    auto load = std::make_shared<Load>();
    load->isCurrent = std::move (isCurrent);
    load->readsInstrumentFiles = instrumentFiles;
    load->startedMs = juce::Time::getMillisecondCounter();

    // The thread owns the load, the lifetime guard and the work, and takes no pointer to the
    // loader, which may be gone before the work ends.
    auto body = [load, guard = lifetime, work = std::move (work)]() mutable
    {
        juce::Thread::setCurrentThreadName ("Velmora File Loader");
        Finish finish;

        try
        {
            finish = work (*load);
        }
        catch (...)
        {
            // An exception that left the thread's function would terminate the process. Caught
            // here, the load still ends, with nothing to apply.
            finish = nullptr;
        }

        // Whatever the work captured is released here on the loader thread, before the load can be
        // seen as ended.
        work = nullptr;
        load->end (std::move (finish));
        juce::MessageManager::callAsync (ProcessorLifetime::guard (guard, [load] { load->runFinish(); }));
    };

    std::thread thread;

    try
    {
        thread = std::thread (std::move (body));
    }
    catch (const std::system_error&)
    {
        // The load ends like any other, with a finish that reports "Could not read the
        // instrument's file: no thread free to read it on". It captures this, so it runs only
        // under the lifetime guard.
        load->end ([this] { reportUnreadable ({}, "no thread free to read it on"); });
        juce::MessageManager::callAsync (ProcessorLifetime::guard (lifetime, [load] { load->runFinish(); }));
    }

    {
        const std::lock_guard<std::mutex> sl (lock);
        running.push_back ({ load, std::move (thread) });

        if (waitForIt)
            toWaitFor.push_back (load);
    }

    // Started only when it is not running: a restart would begin the 250 ms anew, and frequent
    // loads could keep putting the tick off.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && ! isTimerRunning())
        startTimer (250);
}

void InstrumentFileLoader::finishStateReadLoads()
{
    std::vector<std::shared_ptr<Load>> loads;

    {
        const std::lock_guard<std::mutex> sl (lock);
        // The swap empties the list, so a load is waited for by one call at most, and the waiting
        // below goes on without the loader's lock.
        loads.swap (toWaitFor);
    }

    if (! isMessageThread())
        return;

    // One deadline for all the loads together. If the first takes 1500 ms, the second has 500 ms;
    // once the time is used up, the rest get 0 ms, which still finishes those that have already
    // ended.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) stateReadWaitMs;

    for (auto& load : loads)
    {
        const auto now = juce::Time::getMillisecondCounter();
        const int left = now < deadline ? (int) (deadline - now) : 0;

        if (load->waitUntilEnded (left))
            lifetime->runIfAlive ([&load] { load->runFinish(); });
    }
}

juce::String InstrumentFileLoader::describeUnreadable (const juce::String& path, const juce::String& reason)
{
    // Both separators are cut in turn, whatever the platform: "/kits/kick.wav" and
    // "C:\kits\kick.wav" both give "kick.wav". A path that ends in a separator leaves no name and
    // gets the general wording.
    const auto name = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return "Could not read " + (name.isNotEmpty() ? name : juce::String ("the instrument's file")) + ": " + reason;
}

void InstrumentFileLoader::reportUnreadable (const juce::String& path, const juce::String& reason)
{
    // The lock is not recursive, so callers must not hold it. The timer therefore collects its
    // late loads first and reports them after letting go.
    const std::lock_guard<std::mutex> sl (lock);
    messages.add (describeUnreadable (path, reason));

    if (messages.size() > maxMessages)
        messages.removeRange (0, messages.size() - maxMessages);
}

juce::StringArray InstrumentFileLoader::takeMessages()
{
    const std::lock_guard<std::mutex> sl (lock);
    juce::StringArray taken;
    taken.swapWith (messages);
    return taken;
}

int InstrumentFileLoader::countRunning() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return (int) std::count_if (running.begin(), running.end(),
                                [] (const Running& entry)
                                {
                                    const std::lock_guard<std::mutex> ll (entry.load->lock);
                                    return entry.load->readsInstrumentFiles && ! entry.load->ended;
                                });
}

void InstrumentFileLoader::timerCallback()
{
    // Under the guard: the processor may be deleted on another thread than this one.
    lifetime->runIfAlive (
        [this]
        {
            const auto now = juce::Time::getMillisecondCounter();
            const auto limit = (juce::uint32) std::max (0, limitMs.load());
            std::vector<std::shared_ptr<Load>> late;

            {
                const std::lock_guard<std::mutex> sl (lock);

                // A load whose work ended has only its finish to post: its thread is joined at once.
                running.erase (std::remove_if (running.begin(), running.end(),
                                               [now, limit, &late] (Running& entry)
                                               {
                                                   auto& load = *entry.load;
                                                   bool ended = false;

                                                   {
                                                       const std::lock_guard<std::mutex> ll (load.lock);
                                                       ended = load.ended;

                                                       if (! ended && ! load.reported && now - load.startedMs >= limit)
                                                       {
                                                           // Set under the load's lock, so a load is listed as
                                                           // late once, however many ticks it stays stuck.
                                                           load.reported = true;
                                                           late.push_back (entry.load);
                                                       }
                                                   }

                                                   if (ended && entry.thread.joinable())
                                                       entry.thread.join();

                                                   return ended;
                                               }),
                               running.end());

                // start() sets the timer going again with the next load.
                if (running.empty())
                    stopTimer();
            }

            const auto seconds = juce::String (limit / 1000.0, limit % 1000 == 0 ? 0 : 1);

            for (auto& load : late)
            {
                // A load that a newer one has replaced gets no message. Without an isCurrent
                // function it counts as current.
                if (load->isCurrent != nullptr && ! load->isCurrent())
                    continue;

                juce::String name;

                {
                    const std::lock_guard<std::mutex> ll (load->lock);
                    name = load->current;
                }

                reportUnreadable (name, "no answer in " + seconds + " s");
            }
        });
}

} // namespace velmora::processor
