/*
 * Delays audio in place through one ring per channel, all sharing a single write position. prepare
 * must have sized the ring for the delay and block before process has any effect.
 */
#include "processor/rack/runtime/CompensationDelay.h"

#include <algorithm>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void CompensationDelay::prepare (int delay, int maxBlock)
{
    const auto newLength = std::max (1, std::max (0, delay) + std::max (0, maxBlock) + 1);

    // An unchanged length keeps the samples still in the ring, so preparing again does not cut the
    // delayed signal.
    if (newLength == length && storage != nullptr)
        return;

    length = newLength;
    stride = (newLength + 3) & ~3;
    storage.calloc ((size_t) stride * numChannels);
    writePosition = 0;
}

void CompensationDelay::process (juce::AudioBuffer<float>& buffer, int channels, int n, int delay) noexcept
{
    if (delay < 1 || n < 1 || storage == nullptr || delay + n - 1 >= length || n > buffer.getNumSamples())
        return;

    const auto count = std::min ({ buffer.getNumChannels(), numChannels, channels });
    const auto start = writePosition;

    for (int c = 0; c < count; ++c)
    {
        auto* ring = storage.get() + (size_t) c * (size_t) stride;
        auto* data = buffer.getWritePointer (c);
        auto p = start;
        // With length 8, position 1 and delay 3 this gives -2, which wraps to 6.
        auto readPosition = (p - delay) % length;

        if (readPosition < 0)
            readPosition += length;

        for (int i = 0; i < n; ++i)
        {
            ring[p] = data[i];
            data[i] = ring[readPosition];

            if (++p == length)
                p = 0;

            if (++readPosition == length)
                readPosition = 0;
        }
    }

    // Moves once, after the loop, because each channel must start from the same position.
    writePosition = (start + n) % length;
}

} // namespace velmora::processor
