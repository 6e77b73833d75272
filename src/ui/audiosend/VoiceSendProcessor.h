#pragma once

#include "engine/voice/VoiceBus.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Velmora Audio Send plug-in: passes its track through unchanged and writes a trimmed mono copy of
    it to one of the eight voice buses that Velmora's voice input reads.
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

    /** Selects the voice bus, 0..7 (A..H); out-of-range values are clamped. Once the processor has been
        prepared, a change re-maps the bus while processing is suspended; the same bus, mapped, is left alone.
    */
    void setBus (int newBus);
    int getBus() const noexcept { return bus.load(); }

    /** The trim of the sent copy, limited to -12..+24 dB (not a number gives 0 dB). */
    void setGainDb (float newGainDb) noexcept;
    float getGainDb() const noexcept { return gainDb.load (std::memory_order_relaxed); }

    /** Linear peak of the last sent copy after the trim, for the meter. */
    float getPeakLevel() const noexcept { return peakLevel.load (std::memory_order_relaxed); }

    const VoiceBus& getVoiceBus() const noexcept { return voiceBus; }
    VoiceBus& getVoiceBus() noexcept { return voiceBus; }

    static constexpr float minGainDb = -12.0f, maxGainDb = 24.0f;

    std::atomic<bool> enabled { true };

private:
    std::atomic<int> bus { 0 };
    std::atomic<float> gainDb { 0.0f };
    std::atomic<float> peakLevel { 0.0f };
    double sampleRate = 44100.0;
    bool prepared = false;
    std::mutex busOpenLock;
    juce::AudioBuffer<float> monoBuffer;
    VoiceBus voiceBus;

    /** A few times a second on the message thread: the bus's block still has its size (VoiceBus::watchSize). */
    struct BusWatch : juce::Timer
    {
        explicit BusWatch (VoiceSendProcessor& p)
            : owner (p)
        {
        }
        void timerCallback() override { owner.watchBus(); }
        VoiceSendProcessor& owner;
    };

    BusWatch busWatch { *this };

    void reopenBus();
    void watchBus();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceSendProcessor)
};

} // namespace velmora::ui
