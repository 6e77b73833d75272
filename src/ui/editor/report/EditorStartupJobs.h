#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The window's one-shot jobs after it opens (a tip, the window report, the Standalone's Options button). The
    window's timer runs each once its delay has passed on the jobs' clock; they go with the window, so none runs
    once it is gone.
*/
class EditorStartupJobs
{
public:
    /** Milliseconds of the system's counter; a test gives its own. */
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

    /** Runs the job once delayMs have passed from now on the clock. */
    void runAfter (int delayMs, std::function<void()> job);

    /** Runs the jobs that are due, in the order they fall due (the window's timer). */
    void runDue();

    /** How many jobs wait. */
    int countWaiting() const noexcept { return (int) jobs.size(); }

private:
    struct Job
    {
        juce::uint32 dueAt = 0;
        std::function<void()> run;
    };

    std::vector<Job> jobs;
};

} // namespace velmora::ui
