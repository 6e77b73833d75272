#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/**
    The offline render's work for the message thread (the hosted synth and the effects prepare there) and the
    render's wait for it. The work is posted to the message queue; a caller on the message thread that itself waits
    for the render (an editor closing while its export runs) runs it at once through runWaiting, so that neither
    waits for the other.
*/
class OfflineRenderHandOff
{
public:
    /** Runs work on the message thread and waits for it (at once when this is the message thread). False when the
        message thread did not take the work within the time or the render was cancelled first; an exception of the
        work comes out here.
    */
    bool runOnMessageThread (std::function<void()> work, const std::atomic<bool>* cancel, int timeoutMs);

    /** On the message thread: runs the work a render waits for now, rather than at its turn in the message queue.
        True when there was some.
    */
    bool runWaiting();

private:
    struct Job;

    /** Runs the job's work unless it already ran or was given up; true when it ran it here. */
    static bool runJob (Job& job);

    std::mutex lock;
    std::shared_ptr<Job> waiting; ///< the job a render waits for; null when none
};

} // namespace velmora::processor
