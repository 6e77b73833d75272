#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The MIDI-generator plug-in slot, as the processor drives it.

    For now the slot stays empty: processBlock leaves the MIDI as it is.
*/
class MidiGeneratorSlot
{
public:
    MidiGeneratorSlot() = default;

    /** Stores the format and sizes the slot's audio buffer (2 channels, at least 16 samples). */
    void prepareToPlay (double newSampleRate, int blockSize)
    {
        sampleRate = newSampleRate;
        maxBlockSize = juce::jmax (16, blockSize);

        if (buffer.getNumChannels() != 2 || buffer.getNumSamples() != maxBlockSize)
            buffer.setSize (2, maxBlockSize, false, true, false);

        buffer.clear();
        prepared.store (true);
    }

    void releaseResources() noexcept { prepared.store (false); }

    /** Runs the hosted generator over the MIDI in place; returns the number of events it produced. */
    int processBlock (juce::MidiBuffer&, juce::AudioPlayHead*, int numSamples) noexcept
    {
        if (! prepared.load() || numSamples > maxBlockSize)
            return 0;

        return 0;
    }

    bool isPrepared() const noexcept { return prepared.load(); }

private:
    juce::AudioBuffer<float> buffer;
    std::atomic<bool> prepared { false };
    double sampleRate = 44100.0;
    int maxBlockSize = 512;

    JUCE_DECLARE_NON_COPYABLE (MidiGeneratorSlot)
};
