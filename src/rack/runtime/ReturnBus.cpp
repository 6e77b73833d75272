/*
 * Runs the effect chains of the return bus and of the outputs for one audio block. prepare must
 * come first, as it sizes the buffers that the render calls use. runBus and runOutputs both go
 * through runChain and share effectMidi as scratch space, so they must not run at the same time.
 */
#include "ReturnBus.h"

namespace rack
{

void ReturnBus::prepare (int b)
{
    const auto m = juce::jmax (b, 4096);
    buffer.setSize (2, m, false, true, true);
    // Reserved here so that filling it during a block need not allocate while its events fit in
    // 65536 bytes.
    effectMidi.ensureSize (65536);

    for (auto& slot : chain)
        slot->prepare (m);

    for (size_t k = 0; k < outputChains.size(); ++k)
    {
        for (auto& slot : outputChains[k])
            slot->prepare (m);

        // outputDelays must be set before this call, as it fixes the delay each line is prepared
        // for; a negative delay counts as 0.
        outputDelayLines[k].prepare (juce::jmax (0, outputDelays[k]), m);
    }
}

void ReturnBus::runChain (std::vector<std::unique_ptr<EffectSlot>>& slots, juce::AudioBuffer<float>& pair, int n,
                          double sampleRate, juce::AudioPlayHead* playHead, const juce::MidiBuffer& midi,
                          const int* tagsNow, const int* tagsLast) noexcept
{
    for (auto& slot : slots)
    {
        const auto takesMidi = slot->settings != nullptr && slot->settings->midi.load (std::memory_order_relaxed);

        if (! takesMidi)
        {
            slot->process (pair, n, sampleRate, playHead, nullptr);
            continue;
        }

        const auto noteChannel = slot->settings->noteChannel.load (std::memory_order_relaxed);
        // Rebuilt for each slot that takes MIDI, as note channels can differ between slots; the
        // contents hold only until the next such slot. A setting of -1 is passed on as -2.
        buildEffectMidi (midi, tagsNow, noteChannel == -1 ? -2 : noteChannel, effectMidi, tagsLast);
        slot->process (pair, n, sampleRate, playHead, &effectMidi);
    }
}

void ReturnBus::runBus (juce::AudioBuffer<float>& audio, int n, double sampleRate, juce::AudioPlayHead* playHead,
                        const juce::MidiBuffer& midi, const int* tagsNow, const int* tagsLast) noexcept
{
    if (! fits (n))
        return;

    runChain (chain, buffer, n, sampleRate, playHead, midi, tagsNow, tagsLast);

    // Mono audio gets only the left channel of the bus.
    for (int c = 0; c < juce::jmin (2, audio.getNumChannels()); ++c)
        audio.addFrom (c, 0, buffer, c, 0, n);
}

void ReturnBus::runOutputs (juce::AudioBuffer<float>& audio, int n, double sampleRate, juce::AudioPlayHead* playHead,
                            const juce::MidiBuffer& midi, const int* tagsNow, const int* tagsLast,
                            const std::array<bool, numOutputs>& hostBusEnabled,
                            const std::array<int, numOutputs>& hostBusChannel) noexcept
{
    for (int k = 0; k < numOutputs; ++k)
    {
        auto& slots = outputChains[(size_t) k];
        const auto delay = outputDelays[(size_t) k];

        if (slots.empty() && delay <= 0)
            continue;

        // A host bus without a positive channel entry falls back on 2 * k: bus 3 then starts at
        // channel 6 and needs at least 8 channels.
        const auto first = k == 0 ? 0 : (hostBusChannel[(size_t) k] > 0 ? hostBusChannel[(size_t) k] : 2 * k);

        if ((k > 0 && ! hostBusEnabled[(size_t) k]) || audio.getNumChannels() < first + 2)
            continue;

        float* channels[] = { audio.getWritePointer (first), audio.getWritePointer (first + 1) };
        juce::AudioBuffer<float> pair (channels, 2, n);
        runChain (slots, pair, n, sampleRate, playHead, midi, tagsNow, tagsLast);

        if (delay > 0)
            outputDelayLines[(size_t) k].process (pair, 2, n, delay);
    }
}

} // namespace rack
