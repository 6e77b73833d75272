/*
 * Finds where an input bus's channels start by adding up the channels of the enabled buses before
 * it, then wraps that stretch of the chosen source buffer in a buffer that owns no samples.
 */
#include "processor/plugin/block/InputBusView.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

juce::AudioBuffer<float> getInputBusBuffer (juce::AudioProcessor& processor, juce::AudioBuffer<float>& block,
                                            juce::AudioBuffer<float>* activeInputCopy, int busIndex) noexcept
{
    const auto* bus =
        busIndex >= 0 && busIndex < processor.getBusCount (true) ? processor.getBus (true, busIndex) : nullptr;
    const auto count = bus != nullptr && bus->isEnabled() ? bus->getNumberOfChannels() : 0;

    if (count < 1)
        return {};

    int offset = 0;

    // Disabled buses take up no channels: with a stereo bus 0, a disabled bus 1 and a mono bus 2,
    // bus 2 starts at offset 2.
    for (int i = 0; i < busIndex; ++i)
        if (const auto* before = processor.getBus (true, i); before != nullptr && before->isEnabled())
            offset += before->getNumberOfChannels();

    auto& source = activeInputCopy != nullptr ? *activeInputCopy : block;

    if (offset + count > source.getNumChannels())
        return {};

    const auto samples =
        activeInputCopy != nullptr ? std::min (block.getNumSamples(), source.getNumSamples()) : block.getNumSamples();
    return juce::AudioBuffer<float> (source.getArrayOfWritePointers() + offset, count, samples);
}

} // namespace velmora::processor
