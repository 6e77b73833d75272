#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Runs one piece of file work (a notes file read, an export written) on a thread of its own, so that a big file
    never holds the message thread, and hands its answer to the message thread. One piece at a time; the thread is
    joined before the next starts and when this goes.
*/
class FileWork
{
public:
    /** What the work leaves for the message thread: called there unless the work was cancelled first, and
        otherwise only destroyed there (so what it holds, a temporary file say, goes with it).
    */
    using Answer = std::function<void()>;

    FileWork() = default;
    ~FileWork();

    /** Starts work on the thread. False, starting nothing, while other work runs. */
    bool start (std::function<Answer()> work);

    /** The running work's answer is not delivered. */
    void cancel() noexcept;

    /** True while work runs that was not cancelled. */
    bool isRunning() const noexcept;

    /** True once the last work's answer reached the message thread, delivered or not (or none was started). */
    bool hasEnded() const noexcept;

private:
    struct Shared
    {
        std::atomic<bool> cancelled { false }, finished { false }, threadDone { false };
    };

    struct Worker
    {
        std::shared_ptr<Shared> shared;
        std::thread thread;
    };

    /** Joins the threads of cancelled work that have ended; all of them when waitForAll. */
    void joinEnded (bool waitForAll);

    Worker current;
    std::vector<Worker> cancelledWorkers;

    JUCE_DECLARE_NON_COPYABLE (FileWork)
};

/** The card's content while file work runs: what is done to which file ("Reading song.mid") and a bar that runs to
    and fro until the work ends, over a line that says what Cancel leaves. 360 x 62.
*/
class FileWorkProgress
    : public juce::Component
    , private juce::Timer
{
public:
    FileWorkProgress (juce::String text, juce::String cancelNote);
    ~FileWorkProgress() override;

    /** "Reading song.mid". */
    juce::String getText() const { return text; }

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    juce::String text, cancelNote;
    int phase = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileWorkProgress)
};

} // namespace velmora::ui
