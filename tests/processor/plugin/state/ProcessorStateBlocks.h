#pragma once

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetState.h"

#include <memory>
#include <thread>

using namespace velmora::processor;

/** Saving, parsing and loading a processor's state block, for the tests of what a state keeps. */
namespace stateblocks
{
inline juce::MemoryBlock stateOf (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline std::unique_ptr<juce::XmlElement> rootOf (const juce::MemoryBlock& block)
{
    juce::String error;
    return ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), error);
}

inline juce::MemoryBlock blockOf (const juce::XmlElement& root)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

inline void load (VelmoraAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

/** Has a host thread read the block into the processor and save it again at once, before the message thread
    runs; gives what that save wrote. */
inline juce::MemoryBlock loadAndSaveOnAHostThread (VelmoraAudioProcessor& processor, const juce::MemoryBlock& block)
{
    juce::MemoryBlock saved;
    std::thread host (
        [&]
        {
            load (processor, block);
            processor.getStateInformation (saved);
        });
    host.join();
    return saved;
}

/** Runs the message loop long enough for a read's queued work (cues, routes) to be applied. */
inline void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }
} // namespace stateblocks
