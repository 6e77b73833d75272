#pragma once

#include "engine/settings/PathQuery.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport
{
/** A mount that stops answering, in place of the file system behind velmora::engine::pathquery: every query for a
    path at or under held waits until release(), then gets the file system's answer. The rest is answered at once.

    A test asserts that a call returned while a query is still held (isHolding() and not released()): a call that
    had waited for the mount could not have returned before the release. Only a test that failed waits out the
    guard of 20 s, after which the queries are answered anyway and gaveUp() says so.
*/
class StalledPaths
{
public:
    explicit StalledPaths (const juce::String& heldPath)
    {
        const std::lock_guard<std::mutex> sl (state().lock);
        state().reset (heldPath);
        velmora::engine::pathquery::replaceForTests (&query);
    }

    ~StalledPaths()
    {
        release();
        velmora::engine::pathquery::replaceForTests (nullptr);
    }

    static void release()
    {
        {
            const std::lock_guard<std::mutex> sl (state().lock);
            state().isReleased = true;
        }

        state().signal.notify_all();
    }

    static bool released()
    {
        const std::lock_guard<std::mutex> sl (state().lock);
        return state().isReleased;
    }

    static bool gaveUp()
    {
        const std::lock_guard<std::mutex> sl (state().lock);
        return state().timedOut;
    }

    /** Whether a query is held right now. */
    static bool isHolding()
    {
        const std::lock_guard<std::mutex> sl (state().lock);
        return state().holding > 0;
    }

    /** Waits until a query is held (false only when none came within the guard). */
    static bool waitUntilHolding()
    {
        std::unique_lock<std::mutex> sl (state().lock);
        return state().signal.wait_for (sl, guard, [] { return state().holding > 0; });
    }

    /** Every path that was held, in the order asked. */
    static juce::StringArray heldPaths()
    {
        const std::lock_guard<std::mutex> sl (state().lock);
        return state().asked;
    }

private:
    static constexpr auto guard = std::chrono::seconds (20);

    struct State
    {
        std::mutex lock;
        std::condition_variable signal;
        juce::String held;
        juce::StringArray asked;
        int holding = 0;
        bool isReleased = false, timedOut = false;

        void reset (const juce::String& path)
        {
            held = path;
            asked.clear();
            holding = 0;
            isReleased = timedOut = false;
        }
    };

    static State& state()
    {
        static State s;
        return s;
    }

    static juce::String query (const juce::String& path, velmora::engine::pathquery::Kind kind)
    {
        {
            std::unique_lock<std::mutex> sl (state().lock);
            auto& s = state();

            if (path == s.held || path.startsWith (s.held + "/"))
            {
                s.asked.add (path);
                ++s.holding;
                s.signal.notify_all();

                if (! s.signal.wait_for (sl, guard, [&s] { return s.isReleased; }))
                    s.timedOut = true;

                --s.holding;
            }
        }

        return velmora::engine::pathquery::askFileSystem (path, kind);
    }
};
} // namespace testsupport
