#pragma once

#include "instruments/AuxOutputs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/** The host of one outside instrument plug-in, as the processor drives it.

    For now nothing can be loaded: the host is never ready, so the processor never renders through
    it. Scanning, loading and the hosted graph plug in behind this interface.
*/
class SynthHost
{
public:
    SynthHost() = default;

    /** Called on the message thread when an asynchronous load has completed. */
    std::function<void()> onLoadSuccess;

    void prepareToPlay (double newSampleRate, int blockSize)
    {
        sampleRate = newSampleRate;
        maxBlockSize = blockSize;
        prepared.store (true);
    }

    /** Waits up to timeoutMs for the audio callback to leave the hosted graph. */
    bool waitForGraphIdle (int /*timeoutMs*/) noexcept { return true; }

    void releaseResources() noexcept { prepared.store (false); }
    void releasePlugin() noexcept {}

    void unloadPlugin() noexcept
    {
        loadGeneration.fetch_add (1);
        releasePlugin();
    }

    bool isPluginReady() const noexcept { return false; }
    bool isPrepared() const noexcept { return prepared.load(); }

    juce::AudioProcessor* getPluginInstance() const noexcept { return nullptr; }
    juce::String getPluginName() const { return {}; }

    void setPlayHead (juce::AudioPlayHead* head) noexcept { playHead = head; }

    /** Renders the hosted plug-in over the buffer with the block's MIDI. */
    void renderBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) noexcept {}

    /** The processor's auxiliary outputs, for the hosted instrument's extra output pairs. */
    void setAuxOutputs (AuxOutputs* outputs) noexcept { auxOutputs = outputs; }

    /** Read access to the processor's output mode and multi-channel switch. */
    void setOutputModeSources (const std::atomic<int>* mode, const std::atomic<bool>* multiChannel) noexcept
    {
        midiOutputMode = mode;
        multiChannelOut = multiChannel;
    }

    /** Raised once when the blocks after a load's default preset have used up two seconds. */
    std::atomic<bool> settleFlag { false };

    std::atomic<int> loadGeneration { 0 };
    int getLatencySamples() const noexcept { return 0; }

private:
    AuxOutputs* auxOutputs = nullptr;
    juce::AudioPlayHead* playHead = nullptr;
    const std::atomic<int>* midiOutputMode = nullptr;
    const std::atomic<bool>* multiChannelOut = nullptr;
    std::atomic<bool> prepared { false };
    double sampleRate = 44100.0;
    int maxBlockSize = 512;

    JUCE_DECLARE_NON_COPYABLE (SynthHost)
};
