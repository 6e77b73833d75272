/*
 * Measures how long a scope runs and keeps its decaying peak cost.
 */
#include "processor/plugin/block/ProcessorStageCosts.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

ScopedPeakTimer::ScopedPeakTimer (std::atomic<float>& targetMs, bool isEnabled) noexcept
    : target (targetMs)
    , enabled (isEnabled)
{
    if (enabled)
        startMs = juce::Time::getMillisecondCounterHiRes();
}

ScopedPeakTimer::~ScopedPeakTimer()
{
    // With a stored peak of 10 ms, a 2 ms run leaves 9.95 ms.
    if (enabled)
        target.store (
            juce::jmax (target.load() * 0.995f, (float) (juce::Time::getMillisecondCounterHiRes() - startMs)));
}

} // namespace velmora::processor
