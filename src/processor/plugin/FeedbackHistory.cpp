/*
 * Reduces the incoming and outgoing audio to two slower rings of averaged values that stay in step
 * with each other. Within a block, addInput collects input first, then addOutput walks the output,
 * pairs each sample with the input at the same position and closes the block by emptying the input
 * store. The running sums and phase carry over between blocks, so a window may span several of
 * them.
 */
#include "processor/plugin/FeedbackHistory.h"

#include <algorithm>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void FeedbackHistory::prepare (int maximumBlockSize)
{
    // A maximum block of 512 still gets 4096 places, while 2048 gets 8192; addInput drops what
    // doesn't fit.
    blockInput.assign ((size_t) std::max (4096, 4 * std::max (1, maximumBlockSize)), 0.0f);
    blockInputCount = 0;
}

void FeedbackHistory::addInput (const float* samples, int numSamples) noexcept
{
    if (samples == nullptr || numSamples < 1)
        return;

    const int room = (int) blockInput.size() - blockInputCount;
    const int n = std::min (numSamples, room);

    if (n > 0)
    {
        std::copy (samples, samples + n, blockInput.data() + blockInputCount);
        blockInputCount += n;
    }
}

void FeedbackHistory::addOutput (const float* samples, int numSamples) noexcept
{
    if (samples != nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            outputSum += samples[i];

            if (i < blockInputCount)
            {
                inputSum += blockInput[(size_t) i];
                ++inputSamples;
            }

            if (++phase == decimation)
            {
                const auto n = count.load (std::memory_order_relaxed);
                const auto index = (size_t) (n % (std::uint32_t) ringSize);
                // The mean covers only the positions that had input, and a window without input
                // stores 0.
                inputRing[index] = inputSamples > 0 ? (float) (inputSum / inputSamples) : 0.0f;
                outputRing[index] = (float) (outputSum * 0.0625);
                // The count rises after both ring writes, so a reader that acquires it also sees
                // the values.
                count.store (n + 1, std::memory_order_release);
                inputSum = outputSum = 0.0;
                inputSamples = phase = 0;
            }
        }
    }

    blockInputCount = 0;
}

} // namespace velmora::processor
