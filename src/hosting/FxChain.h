#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The four insert effect slots after the instrument, as the processor drives them.

    For now no effect can be loaded: the chain passes audio through unchanged.
*/
class FxChain
{
public:
    static constexpr int numSlots = 4;

    FxChain() = default;

    void prepareToPlay (double newSampleRate, int blockSize)
    {
        sampleRate = newSampleRate;
        maxBlockSize = blockSize;
        midiBuffer.ensureSize (16384);
        prepared.store (true);
    }

    void releaseResources() noexcept { prepared.store (false); }

    /** True when an effect slot that takes MIDI is loaded and not bypassed. */
    bool hasActiveMidiSlot() const noexcept { return false; }

    /** Runs the effect slots over the audio (up to two channels). */
    void processBlock (juce::AudioBuffer<float>&, juce::AudioPlayHead*, juce::MidiBuffer*) noexcept {}

    /** The MIDI the block hands to a slot that takes MIDI. */
    juce::MidiBuffer midiBuffer;

    float masterGain = 1.0f;
    float generatorGain = 1.0f;

    int getLatencySamples() const noexcept { return 0; }
    bool isPrepared() const noexcept { return prepared.load(); }

private:
    std::atomic<bool> prepared { false };
    double sampleRate = 44100.0;
    int maxBlockSize = 512;

    JUCE_DECLARE_NON_COPYABLE (FxChain)
};
