#include "processor/hosting/MpeCheckCopy.h"

#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/SynthHost.h"
#include "processor/platform/PluginGuard.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
constexpr int checkBlockSize = MpeTestRig::blockSize;

/** The hidden copy's one owner. It is destroyed on the message thread; where its last reference goes elsewhere (a
    result that could not be posted, at the end of the process) the instance is left alone rather than destroyed
    on the wrong thread.
*/
struct CopyOwner
{
    explicit CopyOwner (pluginguard::InstancePtr<juce::AudioPluginInstance> made)
        : instance (std::move (made))
    {
    }

    ~CopyOwner()
    {
        if (instance != nullptr && ! juce::MessageManager::existsAndIsCurrentThread())
            (void) instance.release();
    }

    /** Message thread: releases the copy's resources and destroys it (a faulted one stays). */
    void finish()
    {
        if (instance == nullptr)
            return;

        pluginguard::releaseResources (*instance);
        instance.reset();
    }

    pluginguard::InstancePtr<juce::AudioPluginInstance> instance;

    JUCE_DECLARE_NON_COPYABLE (CopyOwner)
};

MpeCheckResult failure (const juce::String& error)
{
    MpeCheckResult result;
    result.error = error;
    return result;
}

juce::String faultOf (juce::AudioProcessor& instance, const char* stage)
{
    const auto fault = pluginguard::describeFault (&instance);
    return fault.isNotEmpty() ? "the copy faulted in " + fault : "the copy failed in " + juce::String (stage);
}

/** The checks' threads, kept joinable: the window waits for them when it closes (a plug-in's code must not go on
    rendering while its module is unloaded). A finished thread is joined when the next one starts.
*/
struct CheckThreads
{
    std::mutex lock;
    std::vector<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> threads;

    ~CheckThreads() { reap (true); }

    void start (std::function<void()> job)
    {
        auto finished = std::make_shared<std::atomic<bool>> (false);
        std::thread thread (
            [job = std::move (job), finished]
            {
                job();
                finished->store (true);
            });

        const std::lock_guard<std::mutex> guard (lock);
        reap (false);
        threads.emplace_back (std::move (thread), std::move (finished));
    }

    void reap (bool all)
    {
        for (auto it = threads.begin(); it != threads.end();)
        {
            if (all || it->second->load())
            {
                if (it->first.joinable())
                    it->first.join();

                it = threads.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }
};

CheckThreads& checkThreads()
{
    static CheckThreads threads;
    return threads;
}

void startOnThread (std::function<void()> job) { checkThreads().start (std::move (job)); }

/** On the check's thread: the run, then the result and the copy back to the message thread. */
void runAndPost (std::shared_ptr<CopyOwner> owner, double sampleRate, int bendRange, MpeCheckCopy::Done onDone)
{
    MpeCheckResult result;

    try
    {
        result = runMpeCheck (*owner->instance, sampleRate, bendRange);
    }
    catch (const std::exception& e)
    {
        result = failure (e.what());
    }
    catch (...)
    {
        result = failure ("the check stopped with an unknown error");
    }

    // The posted job takes the only reference: the copy is destroyed on the message thread
    juce::MessageManager::callAsync (
        [owner = std::move (owner), result, onDone = std::move (onDone)]() mutable
        {
            owner->finish();
            owner.reset();

            if (onDone)
                onDone (result, false);
        });
}

/** On the message thread, once the format made (or did not make) the copy. */
void copyArrived (std::unique_ptr<juce::AudioPluginInstance> made, const juce::String& error,
                  const juce::MemoryBlock& state, double sampleRate, int bendRange,
                  const std::function<bool()>& stillWanted, const MpeCheckCopy::Done& onDone,
                  const MpeCheckCopy::ThreadStarter& startThread, bool& reported)
{
    pluginguard::InstancePtr<juce::AudioPluginInstance> instance (std::move (made));

    if (stillWanted != nullptr && ! stillWanted())
        return;

    if (instance == nullptr)
    {
        reported = true;
        onDone (failure (error.isNotEmpty() ? error : juce::String ("could not load a second copy")), false);
        return;
    }

    auto& copy = *instance;

    if (state.getSize() > 0 && ! pluginguard::setState (copy, state))
    {
        reported = true;
        onDone (failure (faultOf (copy, "setStateInformation")), false);
        return;
    }

    if (! pluginguard::call (copy, "enableAllBuses", [&copy] { copy.enableAllBuses(); }))
    {
        reported = true;
        onDone (failure (faultOf (copy, "enableAllBuses")), false);
        return;
    }

    if (! pluginguard::prepareToPlay (copy, sampleRate, checkBlockSize))
    {
        reported = true;
        onDone (failure (faultOf (copy, "prepareToPlay")), false);
        return;
    }

    auto owner = std::make_shared<CopyOwner> (std::move (instance));

    reported = true;

    try
    {
        startThread ([owner, sampleRate, bendRange, onDone]() mutable
                     { runAndPost (std::move (owner), sampleRate, bendRange, std::move (onDone)); });
    }
    catch (const std::exception& e) // std::system_error when no thread can start
    {
        owner->finish();
        onDone (failure ("the check's thread could not start (" + juce::String (e.what()) + ")"), true);
    }
}
} // namespace

bool MpeCheckCopy::start (SynthHost& host, double sampleRate, int bendRange, std::function<bool()> stillWanted,
                          Done onDone, ThreadStarter startThread)
{
    auto* live = host.getPluginInstance();
    const auto description = host.getLoadedDescription();

    if (live == nullptr || description.name.isEmpty())
        return false;

    if (startThread == nullptr)
        startThread = startOnThread;

    if (pluginguard::hasFaulted (live) || pluginguard::moduleFaulted (description.fileOrIdentifier))
    {
        onDone (failure (description.name + " faulted in this session"), false);
        return true;
    }

    // The live instance is only asked for its state, here on the message thread
    juce::MemoryBlock state;

    if (! pluginguard::getState (*live, state))
    {
        onDone (failure ("could not read the state of " + description.name), false);
        return true;
    }

    writeHostBreadcrumb ("[mpe-check] hidden copy of '" + description.name + "'");

    // The copy's load leaves a dead-man record as the host's own load does: a load that takes the process down is
    // named at the next start, which then does not restore that synth
    const auto token = juce::Uuid().toString().toLowerCase();
    registerLoadToken (token);
    writeDeadmanFile (description, token);

    host.getFormatManager().createPluginInstanceAsync (
        description, sampleRate, checkBlockSize,
        [state = std::move (state), sampleRate, bendRange, stillWanted = std::move (stillWanted),
         onDone = std::move (onDone), startThread = std::move (startThread),
         token] (std::unique_ptr<juce::AudioPluginInstance> made, const juce::String& error)
        {
            // Made, restored and prepared (or given up): the load is over, whatever follows
            const juce::ScopeGuard loadOver { [&token] { clearDeadmanFile (token); } };
            bool reported = false;

            try
            {
                copyArrived (std::move (made), error, state, sampleRate, bendRange, stillWanted, onDone, startThread,
                             reported);
            }
            catch (...)
            {
                try
                {
                    if (! reported && onDone != nullptr)
                        onDone (failure ("the copy could not be set up"), false);
                }
                catch (...)
                {
                }
            }
        });

    return true;
}

void MpeCheckCopy::waitForRunningChecks()
{
    auto& threads = checkThreads();
    const std::lock_guard<std::mutex> guard (threads.lock);
    threads.reap (true);
}

} // namespace velmora::processor
