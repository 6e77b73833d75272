#pragma once

#include "processor/hosting/MpeCheck.h"

#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class SynthHost;

/** The MPE check on a hidden second instance of the synth host's loaded plug-in, so the instance the user plays
    is only asked for its state.

    start asks the host's format manager for a new instance of the loaded description (the one the host loaded
    from its catalogue, never another file), restores the live instance's state into it, prepares it for the rate
    in 512-sample blocks and runs runMpeCheck on a thread of its own. The result comes back on the message
    thread, where the copy is released and destroyed; a copy that faulted is kept for the rest of the process, as
    every faulted instance is (pluginguard::InstanceDeleter). Message thread.
*/
struct MpeCheckCopy
{
    /** The outcome, on the message thread: the result (its error says why the check did not run) and whether the
        check's thread could not start. */
    using Done = std::function<void (const MpeCheckResult& result, bool threadFailed)>;

    /** Starts a job on a new thread (std::thread, detached); may throw std::system_error. Tests replace it. */
    using ThreadStarter = std::function<void (std::function<void()> job)>;

    /** Starts a check; false (and nothing called) when the host has no loaded plug-in. stillWanted is asked when
        the copy arrives: false drops it unused and calls nothing. onDone is called once otherwise.
    */
    static bool start (SynthHost& host, double sampleRate, int bendRange, std::function<bool()> stillWanted,
                       Done onDone, ThreadStarter startThread = {});

    /** Waits for the checks still rendering on their threads (at most about a second each); their results still
        arrive through the message loop, to owners that may be gone.
    */
    static void waitForRunningChecks();
};

} // namespace velmora::processor
