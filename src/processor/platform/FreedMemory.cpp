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
std::atomic<juce::uint32> lastReleaseRequest { 0 };
std::atomic<bool> releasePending { false };

/** On the message thread: hands the freed memory back once no request has come for a while. */
void releaseWhenQuiet (int delayMs)
{
    juce::Timer::callAfterDelay (delayMs,
                                 []
                                 {
                                     const auto since =
                                         (int) (juce::Time::getMillisecondCounter() - lastReleaseRequest.load());

                                     if (since < releaseDelayMs)
                                     {
                                         releaseWhenQuiet (releaseDelayMs - since);
                                         return;
                                     }

                                     releasePending.store (false);
                                     malloc_trim (0);
                                 });
}
#endif
} // namespace

void releaseFreedMemoryLater()
{
#if JUCE_LINUX && defined(__GLIBC__)
    lastReleaseRequest.store (juce::Time::getMillisecondCounter());

    if (releasePending.exchange (true))
        return;

    if (! juce::MessageManager::callAsync ([] { releaseWhenQuiet (releaseDelayMs); }))
        releasePending.store (false);
#endif
}

} // namespace velmora::processor
