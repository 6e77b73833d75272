#pragma once

#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The latency the processor reports to the host: the effect chain's, the hosted instrument's while its sound is
    heard, and the rack's compensation. A report never waits for the effect chain (a busy chain keeps its last
    sum) and tells the host only when the total changed. Message thread.
*/
class ProcessorLatency
{
public:
    struct Links
    {
        std::function<bool (int&)> tryEffectLatency; ///< false when the chain is busy
        std::function<int()> effectLatency; ///< waits for the chain
        std::function<int()> instrumentLatency; ///< 0 without an instrument or while its sound is off
        std::function<int()> rackLatency;
        std::function<int()> currentLatency; ///< what the host sees now
        std::function<void (int)> setLatency; ///< sets it and tells the host
    };

    explicit ProcessorLatency (Links linksToUse)
        : links (std::move (linksToUse))
    {
    }

    /** Sums the effect chain (waiting for it) and reports. */
    void update()
    {
        fxLatency = links.effectLatency != nullptr ? links.effectLatency() : 0;
        report();
    }

    /** Reports the total; true when the host was told of a change. */
    bool report()
    {
        int fx = fxLatency;

        if (links.tryEffectLatency != nullptr && links.tryEffectLatency (fx))
            fxLatency = fx;

        const auto total = (long long) fxLatency + instrumentLatency() + rack();
        const auto clamped = (int) (total > 0x7fffffff ? 0x7fffffff : (total < 0 ? 0 : total));

        if (clamped == lastTotal)
            return false;

        lastTotal = clamped;

        if (links.currentLatency != nullptr && links.currentLatency() == clamped)
            return false;

        if (links.setLatency != nullptr)
            links.setLatency (clamped);

        return true;
    }

    int getLastTotal() const noexcept { return lastTotal; }

private:
    int instrumentLatency() const { return links.instrumentLatency != nullptr ? links.instrumentLatency() : 0; }
    int rack() const { return links.rackLatency != nullptr ? links.rackLatency() : 0; }

    Links links;
    int fxLatency = 0;
    int lastTotal = -1;
};

} // namespace velmora::processor
