// An effect that the hosting tests load as an outside VST3 plug-in: it delays its stereo input by 64 samples and
// reports that as its latency.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace
{
class TestDelayEffect : public juce::AudioProcessor
{
public:
    static constexpr int delaySamples = 64;

    TestDelayEffect()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        setLatencySamples (delaySamples);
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

    void prepareToPlay (double, int) override { releaseResources(); }

    void releaseResources() override
    {
        for (auto& ring : rings)
            ring.fill (0.0f);

        position = 0;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const auto channels = juce::jmin (buffer.getNumChannels(), (int) rings.size());
        auto p = position;

        for (int c = 0; c < channels; ++c)
        {
            auto* data = buffer.getWritePointer (c);
            p = position;

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto delayed = rings[(size_t) c][(size_t) p];
                rings[(size_t) c][(size_t) p] = data[i];
                data[i] = delayed;
                p = (p + 1) % delaySamples;
            }
        }

        position = p;
    }

private:
    std::array<std::array<float, delaySamples>, 2> rings {};
    int position = 0;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TestDelayEffect(); }
