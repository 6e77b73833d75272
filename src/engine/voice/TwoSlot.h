#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Two copies of a block of data: one writer fills the idle copy and publishes it with one index store; one
    reader takes the published copy for a while and gives it back.

    The reader announces the copy it holds, so a writer that publishes twice in a row never overwrites the copy
    the reader is still reading: it waits (on its own thread, never the reader's) until that copy is let go.
    The reader never waits. An index of -1 publishes nothing (an empty bank).
*/
template <typename Value>
class TwoSlot
{
public:
    /** Writer: fills the idle copy with value and publishes it (or nothing when publishEmpty). */
    void publish (const Value& value, bool publishEmpty = false)
    {
        const int current = active.load();
        const int target = current == 0 ? 1 : 0;

        // The copy may still be held by a reader that took it before the last publish
        for (int tries = 0; inUse.load() == target; ++tries)
        {
            if (tries < 64)
                juce::Thread::yield();
            else
                juce::Thread::sleep (1);
        }

        slots[(size_t) target] = value;
        active.store (publishEmpty ? -1 : target);
    }

    /** Reader: the copy to read until release, or -1 when nothing is published. */
    int acquire() noexcept
    {
        for (;;)
        {
            const int index = active.load();

            if (index < 0)
                return -1;

            inUse.store (index);

            if (active.load() == index)
                return index;
        }
    }

    void release() noexcept { inUse.store (-1); }

    const Value& get (int index) const noexcept { return slots[(size_t) (index & 1)]; }

    /** The published index (0, 1 or -1). */
    int getActive() const noexcept { return active.load(); }

    /** Before any reader runs: both copies and the published one at once. */
    void reset (const Value& value, bool publishEmpty)
    {
        slots[0] = value;
        slots[1] = value;
        active.store (publishEmpty ? -1 : 0);
    }

private:
    std::array<Value, 2> slots {};
    std::atomic<int> active { -1 };
    std::atomic<int> inUse { -1 };
};

} // namespace velmora::engine
