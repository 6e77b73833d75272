/*
 * Averages the output and the voice input that came with it over runs of 16 samples and stores the
 * two means at the same index of two rings. Within a block addInput has to run before addOutput,
 * which pairs the stored input with the output and then discards it. A run that the block cuts off
 * stays in the sums and in phase, and the next block continues it.
 */
#include "processor/plugin/voice/FeedbackHistory.h"

#include <algorithm>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void FeedbackHistory::prepare (int maximumBlockSize)
{
    // At least 4096 samples, otherwise four blocks: 512 gives 4096, 2048 gives 8192.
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
    // A run of samples up to the next entry at a time: its output sum, the input that came with it, the entry.
    for (int i = 0; samples != nullptr && i < numSamples;)
    {
        // With phase 10 and 64 samples the runs are 6, 16, 16, 16 and 10 long; the last one stays
        // open.
        const int end = std::min (numSamples, i + (decimation - phase));
        // With 20 input samples, the run from 16 to 32 sums input 16 to 19, and the run after it
        // gets an empty range.
        const int inputEnd = std::clamp (blockInputCount, i, end);

        for (int k = i; k < end; ++k)
            outputSum += samples[k];

        for (int k = i; k < inputEnd; ++k)
            inputSum += blockInput[(size_t) k];

        inputSamples += inputEnd - i;
        phase += end - i;
        i = end;

        if (phase == decimation)
        {
            const auto n = count.load (std::memory_order_relaxed);
            const auto index = (size_t) (n % (std::uint32_t) ringSize);
            inputRing[index] = inputSamples > 0 ? (float) (inputSum / inputSamples) : 0.0f;
            // 0.0625 is 1 / 16 and has to change together with decimation.
            outputRing[index] = (float) (outputSum * 0.0625);
            count.store (n + 1, std::memory_order_release);
            inputSum = outputSum = 0.0;
            inputSamples = phase = 0;
        }
    }

    // Also reached when samples is null, so old input is never paired with a later block.
    blockInputCount = 0;
}

} // namespace velmora::processor
