#include "processor/platform/FreedMemory.h"

#include <juce_events/juce_events.h>

#include <atomic>

#if JUCE_LINUX && defined(__GLIBC__)
    #include <malloc.h>
#endif

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
#if JUCE_LINUX && defined(__GLIBC__)
std::atomic<juce::uint32> releaseDue { 0 };
std::atomic<bool> releasePending { false };

/** Milliseconds until the due time (negative once it has passed). */
int msUntilDue() { return (int) (releaseDue.load() - juce::Time::getMillisecondCounter()); }

/** On the message thread: hands the freed memory back once the latest request's due time has come. */
void releaseWhenQuiet (int delayMs)
{
    juce::Timer::callAfterDelay (delayMs,
                                 []
                                 {
                                     if (const auto left = msUntilDue(); left > 0)
                                     {
                                         releaseWhenQuiet (left);
                                         return;
                                     }

                                     releasePending.store (false);
                                     malloc_trim (0);
                                 });
}
#endif
} // namespace

void releaseFreedMemoryLater (int delayMs)
{
#if JUCE_LINUX && defined(__GLIBC__)
    const auto due = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, delayMs);
    auto current = releaseDue.load();

    // A pending release keeps the later of the two due times.
    while ((! releasePending.load() || (int) (due - current) > 0) && ! releaseDue.compare_exchange_weak (current, due))
    {
    }

    if (releasePending.exchange (true))
        return;

    if (! juce::MessageManager::callAsync ([] { releaseWhenQuiet (juce::jmax (0, msUntilDue())); }))
        releasePending.store (false);
#else
    juce::ignoreUnused (delayMs);
#endif
}

} // namespace velmora::processor
