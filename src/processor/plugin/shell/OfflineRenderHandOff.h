#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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
    OfflineRenderHandOff() = default;
    /** Work still posted (see runOrLeavePosted) never runs after the hand-off: it is given up, or waited for while
        it runs. */
    ~OfflineRenderHandOff();

    /** Runs work on the message thread and waits for it (at once when this is the message thread). False when the
        message thread did not take the work within the time or the render was cancelled first; an exception of the
        work comes out here.
    */
    bool runOnMessageThread (std::function<void()> work, const std::atomic<bool>* cancel, int timeoutMs);

    /** What became of work handed to runOrLeavePosted. */
    enum class Outcome
    {
        ran, ///< it ran within the time (an exception of it came out of the call)
        posted, ///< the message thread did not take it in time: it runs once that thread is free
        refused ///< it never runs: the message thread takes no work
    };

    /** As runOnMessageThread without a cancel, but work the message thread does not take within the time is not
        given up: it stays posted and runs at its turn (an exception of it is then dropped).
    */
    Outcome runOrLeavePosted (std::function<void()> work, int timeoutMs);

    /** On the message thread: runs the work a render waits for now, rather than at its turn in the message queue.
        True when there was some.
    */
    bool runWaiting();

private:
    struct Job;

    /** Runs the job's work unless it already ran or was given up; true when it ran it here. */
    static bool runJob (Job& job);

    /** Hands work to the message thread and waits up to timeoutMs (or until cancelled); work not taken by then is
        given up, or left posted when leavePostedWhenLate. */
    Outcome hand (std::function<void()> work, const std::atomic<bool>* cancel, int timeoutMs, bool leavePostedWhenLate);

    std::mutex lock;
    std::shared_ptr<Job> waiting; ///< the job a render waits for; null when none
    std::vector<std::shared_ptr<Job>> leftPosted; ///< jobs that may still run at their turn
};

} // namespace velmora::processor
