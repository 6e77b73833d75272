#pragma once

#include "processor/plugin/shell/ProcessorLifetime.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Reads the files a state names for the built-in instruments (the sampler's sample, the kit's sounds, the
    SoundFont) on threads of their own, so that no file system ever holds the host's calls.

    A load's work runs on a thread of its own and sees only what it was given: it never touches the processor, holds
    none of its locks, and neither the host's save nor the destructor ever waits for it. What the work returns runs
    on the message thread under the processor's lifetime guard, only while the processor lives. A load that has not
    ended within the time limit is reported to the user ("Could not read …: no answer in 10 s") and still applies if
    it ends later and its read is still the newest. A thread whose work has ended is joined (it only posts its
    finish then); one still in its work when the loader goes is detached and left to end on its own, and the
    plug-in's binary stays loaded from then on: a thread blocked in open() or read() on a file system that does not
    answer must never return into unloaded code.
*/
class InstrumentFileLoader : private juce::Timer
{
public:
    /** What a load's work hands back: run on the message thread, under the lifetime guard. */
    using Finish = std::function<void()>;

    /** One load; its work names the file it reads through reading(), for the message when it does not answer. */
    class Load
    {
    public:
        /** The loader thread: the file it opens next. */
        void reading (const juce::String& fileName);

        /** The loader thread: the work asks the file system where its file is (true) or is done asking (false).
            A state read's wait does not wait for a load that stays asking: the mount may never answer.
        */
        void findingFile (bool finding) noexcept;

    private:
        friend class InstrumentFileLoader;

        bool waitUntilEnded (int milliseconds);
        void end (Finish result);
        void runFinish();

        std::mutex lock;
        std::condition_variable endedSignal;
        bool ended = false, finishTaken = false, reported = false;
        Finish finish;
        juce::String current;
        juce::uint32 startedMs = 0;
        std::function<bool()> isCurrent;
        std::atomic<juce::uint32> findingSinceMs { 0 }; // 0 when not asking
        bool readsInstrumentFiles = true;
    };

    using Work = std::function<Finish (Load&)>;

    static constexpr int timeLimitMs = 10'000;

    /** How long a state read on the message thread waits, with nothing locked, for its sample and kit sounds. */
    static constexpr int stateReadWaitMs = 2'000;

    /** How long that wait gives a load that is still asking where its file is. */
    static constexpr int findingWaitMs = 20;

    explicit InstrumentFileLoader (std::shared_ptr<ProcessorLifetime> lifetime);

    /** Waits for no load's work: a thread whose work has not ended is left to end on its own. Message thread. */
    ~InstrumentFileLoader() override;

    /** Any thread: runs work on a thread of its own; the Finish it returns runs on the message thread. isCurrent
        (message thread) says whether the load still matters, for the time-limit message. With waitForIt, the next
        finishStateReadLoads() waits for it. Work that reads no instrument's files (it only looks for a document's
        or a plug-in's file) passes instrumentFiles false: countRunning() leaves it out.
    */
    void start (Work work, std::function<bool()> isCurrent, bool waitForIt, bool instrumentFiles = true);

    /** The message thread, with no lock held: waits up to stateReadWaitMs for the loads started with waitForIt and
        finishes those that ended, at once. Elsewhere it only forgets them: their results arrive through the message
        thread.
    */
    void finishStateReadLoads();

    /** The text the user reads for a file that can't be read: "Could not read <file name>: <reason>". */
    static juce::String describeUnreadable (const juce::String& path, const juce::String& reason);

    /** Message thread: keeps describeUnreadable's text for the user (the last 16). */
    void reportUnreadable (const juce::String& path, const juce::String& reason);

    /** The texts kept since the last call, oldest first (the editor shows them on its status line). */
    juce::StringArray takeMessages();

    /** Loads of instruments' files whose work has not ended yet: until they have, a save writes the instruments as
        the state read them. */
    int countRunning() const;

    /** Tests: a shorter limit than timeLimitMs, so that a stuck load is reported sooner. */
    void setTimeLimitForTests (int milliseconds) noexcept { limitMs.store (milliseconds); }

private:
    void timerCallback() override;

    /** A load and its thread: joined once its work has ended (it then only posts its finish), else detached. */
    struct Running
    {
        std::shared_ptr<Load> load;
        std::thread thread;
    };

    std::shared_ptr<ProcessorLifetime> lifetime;
    mutable std::mutex lock;
    std::vector<Running> running;
    std::vector<std::shared_ptr<Load>> toWaitFor;
    juce::StringArray messages;
    std::atomic<int> limitMs { timeLimitMs };
};

} // namespace velmora::processor
