#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The Velmora Audio Send plug-in: passes its track through unchanged and keeps its send settings.
    Sending to the voice bus arrives with the voice bus itself.
*/
class VoiceSendProcessor : public juce::AudioProcessor
{
public:
    VoiceSendProcessor();
    ~VoiceSendProcessor() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Velmora Audio Send"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Selects the voice bus, 0..7 (A..H); out-of-range values are clamped. */
    void setBus (int newBus) noexcept { bus.store (juce::jlimit (0, 7, newBus)); }
    int getBus() const noexcept { return bus.load(); }

    std::atomic<bool> enabled { true };
    std::atomic<float> gainDb { 0.0f };

private:
    std::atomic<int> bus { 0 };
    double sampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceSendProcessor)
};
