#pragma once

#include "rack/runtime/RackEffects.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace rack
{

/** The rack's effect-return bus and its output chains: the stereo bus the layers send to, with its effect chain,
    and for the main output (index 0) and host output buses 1 to 15 an effect chain and a compensation delay each.
    The processor builds and prepares it (message thread) and publishes it to the render, which only runs it. */
struct ReturnBus
{
    static constexpr int numOutputs = 16;

    juce::AudioBuffer<float> buffer;
    std::atomic<bool> active { true };
    std::vector<std::unique_ptr<EffectSlot>> chain;
    std::array<std::vector<std::unique_ptr<EffectSlot>>, numOutputs> outputChains;
    std::array<CompensationDelay, numOutputs> outputDelayLines;
    std::array<int, numOutputs> outputDelays {};
    juce::MidiBuffer effectMidi;

    /** Sizes the bus, the delay lines and every slot for blocks up to max(b, 4096) samples (message thread). */
    void prepare (int b);

    /** True when the bus is on and long enough for a block of n samples. */
    bool fits (int n) const noexcept
    {
        return active.load() && buffer.getNumChannels() >= 2 && buffer.getNumSamples() >= n;
    }

    /** Runs the bus chain over its buffer and adds the result to channels 0 and 1 of audio (audio thread). A slot
        that takes MIDI hears the block's MIDI on its note channel (-1: all channels). */
    void runBus (juce::AudioBuffer<float>& audio, int n, double sampleRate, juce::AudioPlayHead* playHead,
                 const juce::MidiBuffer& midi, const int* tagsNow, const int* tagsLast) noexcept;

    /** Runs the main output's chain (when audio has 2 channels) and each enabled host bus's that has effects or a
        delay, in place over its pair, then its compensation delay (audio thread). */
    void runOutputs (juce::AudioBuffer<float>& audio, int n, double sampleRate, juce::AudioPlayHead* playHead,
                     const juce::MidiBuffer& midi, const int* tagsNow, const int* tagsLast,
                     const std::array<bool, numOutputs>& hostBusEnabled,
                     const std::array<int, numOutputs>& hostBusChannel) noexcept;

private:
    void runChain (std::vector<std::unique_ptr<EffectSlot>>& slots, juce::AudioBuffer<float>& pair, int n,
                   double sampleRate, juce::AudioPlayHead* playHead, const juce::MidiBuffer& midi, const int* tagsNow,
                   const int* tagsLast) noexcept;
};

} // namespace rack
