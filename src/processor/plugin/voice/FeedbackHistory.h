#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The recent voice input and the recent output, decimated by 16, side by side: what the editor's feedback-loop
    detector compares to notice its own output coming back as voice input.

    One entry is added to both rings every 16 output samples, at index count mod 4096, and the count is then
    advanced with release ordering. An output entry is the mean of 16 consecutive samples of output channel 0; the
    input entry beside it is the mean of the voice-input samples that arrived with those 16 output samples (0 when
    none arrived). Within a block, voice input sample i arrives with output sample i.

    prepare belongs to the message thread (prepareToPlay); addInput and addOutput run on the audio thread, once
    each per block, and never allocate or lock. The message thread reads the count (acquire) and then the rings
    without a lock: an entry overwritten while it reads only spoils that one reading.
*/
class FeedbackHistory
{
public:
    static constexpr int ringSize = 4096;
    static constexpr int decimation = 16;

    /** Sizes the store for one block's voice input. */
    void prepare (int maximumBlockSize);

    /** Audio thread: the voice input this block hands the recorder (its first channel); what does not fit the
        block's store is left out. */
    void addInput (const float* samples, int numSamples) noexcept;

    /** Audio thread: output channel 0 of the block; writes the entries it completes and forgets the block's input. */
    void addOutput (const float* samples, int numSamples) noexcept;

    /** Entries written so far (acquire). */
    std::uint32_t getCount() const noexcept { return count.load (std::memory_order_acquire); }

    const std::array<float, ringSize>& getInputRing() const noexcept { return inputRing; }
    const std::array<float, ringSize>& getOutputRing() const noexcept { return outputRing; }

private:
    std::array<float, ringSize> inputRing {}, outputRing {};
    std::atomic<std::uint32_t> count { 0 };

    // Audio thread only: this block's voice input, and the entry being summed.
    std::vector<float> blockInput;
    int blockInputCount = 0;
    double inputSum = 0.0, outputSum = 0.0;
    int inputSamples = 0, phase = 0;
};

} // namespace velmora::processor
