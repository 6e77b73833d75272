#pragma once

#include "CompensationDelay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace rack
{

/** The settings block of one loaded effect, shared with the editor: each field is written with an atomic store
    and read once per block. */
struct EffectSettings
{
    std::atomic<bool> bypass { false };
    std::atomic<float> mix { 1.0f };
    std::atomic<bool> midi { false };
    std::atomic<int> noteChannel { -1 }; ///< -1 none, -2 all
    std::atomic<std::uint32_t> midiEvents { 0 };
    std::atomic<float> timeMs { 0.0f };
};

/** One effect instance in a chain, with a dry path delayed by its latency and a wet level that fades over
    about 10 ms whenever bypass or mix changes. */
struct EffectSlot
{
    std::unique_ptr<juce::AudioProcessor> plugin;
    std::shared_ptr<EffectSettings> settings;
    int latencyCompensation = 0;
    float wet = 1.0f;
    juce::AudioBuffer<float> dry;
    CompensationDelay dryDelay;
    juce::MidiBuffer midi;

    /** Sizes the dry path for blocks up to m samples and sets the wet level from the settings. */
    void prepare (int m);

    /** Runs the effect in place over the first two channels of n samples (any rack thread). */
    void process (juce::AudioBuffer<float>& buffer, int n, double sampleRate, juce::AudioPlayHead* playHead,
                  const juce::MidiBuffer* midiIn) noexcept;
};

/** A layer's effect set: the layer bus chain, one per-note chain per copy, and the layer bus. */
struct LayerEffects
{
    std::vector<std::unique_ptr<EffectSlot>> busChain;
    std::vector<int> effectIds;
    std::vector<std::vector<std::unique_ptr<EffectSlot>>> copyChains;
    int copiesTail = 0;
    juce::AudioBuffer<float> bus;
    CompensationDelay busDelayLine;
    int busDelay = 0;
    int busTail = 0;
    int busSilence = 0;
    bool busSilent = false;
    bool sendActive = false;
    juce::MidiBuffer busMidi, effectMidi;

    /** Sizes every buffer and slot for blocks up to max(b, 4096) samples (message thread). */
    void prepare (int b);

    /** The effect at the position of this id in the id list, in copy n's chain; null when missing. */
    EffectSlot* copyEffect (int copy, int id) const noexcept;
};

/** Copies the short channel messages of source that the note channel takes into out: all with -2, channel 1
    always, else channels whose note carries that tag (this block's tags once a note-on was seen on the channel,
    or when there are no last tags; else last block's). */
void buildEffectMidi (const juce::MidiBuffer& source, const int* tagsNow, int noteChannel, juce::MidiBuffer& out,
                      const int* tagsLast) noexcept;

} // namespace rack
