#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The audio of one of a processor's input buses in a block, as a buffer that refers to channel data owned
    elsewhere (nothing is copied or allocated). Without an input copy it is the bus's part of the block buffer;
    with one (the block buffer then holds only the main output's channels) it is the bus's channels of the copy,
    with the block's sample count. A missing, disabled or out-of-range bus, or a copy with too few channels,
    gives a buffer without channels. Audio thread. */
juce::AudioBuffer<float> getInputBusBuffer (juce::AudioProcessor& processor, juce::AudioBuffer<float>& block,
                                            juce::AudioBuffer<float>* activeInputCopy, int busIndex) noexcept;

} // namespace velmora::processor
