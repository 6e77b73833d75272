#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** A two-channel delay line that lines up signal paths of different latency. Its ring keeps its contents
    and position between blocks. prepare allocates (message thread); process never does.
*/
class CompensationDelay
{
public:
    /** Sizes the ring for delays up to this one with blocks up to maxBlock samples: length delay + maxBlock + 1
        (at least 1). Reallocates, clears and rewinds only when the length changes. */
    void prepare (int delay, int maxBlock);

    /** Delays the first min(buffer channels, 2, channels) channels of n samples by delay samples, in place.
        Does nothing when delay is below 1 or does not fit the ring (delay + n - 1 not below the length). */
    void process (juce::AudioBuffer<float>& buffer, int channels, int n, int delay) noexcept;

    int getLength() const noexcept { return length; }

private:
    static constexpr int numChannels = 2;
    juce::HeapBlock<float> storage;
    int length = 0;
    int stride = 0;
    int writePosition = 0;
};

} // namespace velmora::processor
