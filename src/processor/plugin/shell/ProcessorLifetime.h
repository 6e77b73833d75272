#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Lets work posted to the message thread run only while the processor lives.

    A plug-in's message thread need not be the thread that deletes it (an LV2 instance on Linux runs its own
    message thread while the host deletes it from another), so a job that only checked a flag could still be
    running when the processor's parts are freed. end() waits for a job that is running, and no job starts after
    it. The host's state calls run under the guard too, so that a job never runs while another thread reads or
    writes the state. Jobs hold the guard by a shared pointer, so it outlives the processor.
*/
class ProcessorLifetime
{
public:
    /** Runs job and returns true while the processor lives; returns false, without running it, once it ends. */
    template <typename Job>
    bool runIfAlive (Job&& job)
    {
        const std::lock_guard<std::recursive_mutex> sl (mutex);

        if (! alive)
            return false;

        job();
        return true;
    }

    /** The processor's destructor calls this first: it waits for a running job to finish. */
    void end()
    {
        const std::lock_guard<std::recursive_mutex> sl (mutex);
        alive = false;
    }

    bool isAlive() const
    {
        const std::lock_guard<std::recursive_mutex> sl (mutex);
        return alive;
    }

    /** Wraps a job so that it runs only while the processor of this guard lives. */
    static std::function<void()> guard (std::shared_ptr<ProcessorLifetime> lifetime, std::function<void()> job)
    {
        return [lifetime = std::move (lifetime), job = std::move (job)] { lifetime->runIfAlive (job); };
    }

private:
    mutable std::recursive_mutex mutex;
    bool alive = true;
};

} // namespace velmora::processor
