// An effect that the hosting tests load as an outside VST3 plug-in: it delays its stereo input and reports that as
// its latency. TEST_PLUGIN_KIND 0 delays by 64 samples at any rate; TEST_PLUGIN_KIND 1 by 2 ms, as many samples as
// that is at the rate it was prepared at.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace
{
// Runs each channel through its own ring of past samples, so the output is the input delaySamples
// later. The delay is set at construction and again in prepareToPlay, which reports it as latency
// and empties the rings before blocks run. Both channels share one position, carried from block to
// block.
class TestDelayEffect : public juce::AudioProcessor
{
public:
    static constexpr int maxDelaySamples = 1024;

    TestDelayEffect()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        // Member initialisers run before this body, so delaySamples already holds the delay for 48
        // kHz and a latency is reported before any preparation.
        setLatencySamples (delaySamples);
    }

    /** The delay at a rate: 64 samples, or 2 ms. */
    static int delayAt ([[maybe_unused]] double rate)
    {
#if TEST_PLUGIN_KIND == 1
        // At 44100 Hz, 88.2 rounds to 88 samples. The lower limit keeps the modulus in
        // processBlock above zero, the upper one keeps its index inside a ring.
        return juce::jlimit (1, maxDelaySamples, juce::roundToInt (rate * 0.002));
#else
        return 64;
#endif
    }

    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        return layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
               && layout.getMainInputChannelSet() == juce::AudioChannelSet::stereo();
    }

    const juce::String getName() const override { return JucePlugin_Name; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    void prepareToPlay (double rate, int) override
    {
        delaySamples = delayAt (rate);
        setLatencySamples (delaySamples);
        // Clears audio left from an earlier run and puts position back below the new, perhaps
        // shorter, delay.
        releaseResources();
    }

    void releaseResources() override
    {
        for (auto& ring : rings)
            ring.fill (0.0f);

        position = 0;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const auto channels = juce::jmin (buffer.getNumChannels(), (int) rings.size());
        // With no channels the loop is skipped and position is stored back unchanged.
        auto p = position;

        for (int c = 0; c < channels; ++c)
        {
            auto* data = buffer.getWritePointer (c);
            // Each channel starts at the same slot, so the two stay aligned.
            p = position;

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // Read before the slot is overwritten: it holds the input from delaySamples ago,
                // or silence just after a preparation. With a delay of 64, input sample 0 comes
                // out as sample 64, even within one block.
                const auto delayed = rings[(size_t) c][(size_t) p];
                rings[(size_t) c][(size_t) p] = data[i];
                data[i] = delayed;
                p = (p + 1) % delaySamples;
            }
        }

        position = p;
    }

private:
    // Only the first delaySamples slots of each ring are used; the fixed size means preparing
    // allocates nothing.
    std::array<std::array<float, maxDelaySamples>, 2> rings {};
    int delaySamples = delayAt (48000.0);
    int position = 0;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TestDelayEffect(); }
