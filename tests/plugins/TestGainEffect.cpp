// "Velmora Test Gain": an effect that the hosting tests load as an outside VST3 plug-in.
//   - Its output is its input times Gain (0..1, the parameter's value, 1 by default) plus a constant 0.25 on every
//     sample of both channels: a block it processed never reads as silence or as its input, so a test tells its
//     processing from a bypass (silence in, 0.25 out; bypassed, silence out).
//   - "Gain" changes only from its editor's slider, which sends a begin and an end gesture around each drag.
//   - "Drift" moves by itself 50 times a second while the plug-in is prepared, on the plug-in's message thread
//     (never inside a gesture, whether blocks run or not), a triangle between 0.41 and 0.59 in steps of 0.025: a
//     host that looks every 33 ms sees it move each time, and never by more than 0.18 from where it was. It starts
//     only once the host has set the plug-in up and activated it, never while the host still builds its view.
//   - It reports 32 samples of latency (it does not delay anything).
//   - Its editor is resizable (300 x 200 up to 1200 x 800, 480 x 300 at first); its "Bigger" button, or
//     requestSize, makes the editor resize itself. The button sits 12 pixels in from the editor's bottom-left corner,
//     100 x 28.

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
class TestGainEffect final
    : public juce::AudioProcessor
    , private juce::Timer
{
public:
    static constexpr int latencySamples = 32;
    static constexpr float mark = 0.25f;

    TestGainEffect()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        addParameter (gain = new juce::AudioParameterFloat ({ "gain", 1 }, "Gain", 0.0f, 1.0f, 1.0f));
        addParameter (drift = new juce::AudioParameterFloat ({ "drift", 1 }, "Drift", 0.0f, 1.0f, 0.5f));
        setLatencySamples (latencySamples);
    }

    ~TestGainEffect() override { stopTimer(); }

    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        return layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
               && layout.getMainInputChannelSet() == juce::AudioChannelSet::stereo();
    }

    const juce::String getName() const override { return JucePlugin_Name; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& block) override
    {
        juce::MemoryOutputStream out (block, false);
        out.writeFloat (gain->get());
    }

    void setStateInformation (const void* data, int size) override
    {
        juce::MemoryInputStream in (data, (size_t) size, false);

        if (in.getNumBytesRemaining() >= 4)
            *gain = in.readFloat();
    }

    void prepareToPlay (double, int) override { startTimer (20); }
    void releaseResources() override { stopTimer(); }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const auto g = gain->get();

        for (int c = 0; c < juce::jmin (2, buffer.getNumChannels()); ++c)
        {
            auto* data = buffer.getWritePointer (c);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                data[i] = data[i] * g + mark;
        }
    }

    juce::AudioParameterFloat* gain = nullptr;

private:
    /** A change the plug-in makes on its message thread reaches the host at once (from the audio thread it would
        only reach the plug-in's own controller). */
    void timerCallback() override
    {
        auto next = drift->get() + driftStep;

        if (next > 0.59f || next < 0.41f)
        {
            driftStep = -driftStep;
            next = drift->get() + driftStep;
        }

        drift->setValueNotifyingHost (drift->convertTo0to1 (next));
    }

    juce::AudioParameterFloat* drift = nullptr;
    float driftStep = 0.025f;
};

/** The gain slider (one gesture per drag) and a button that makes the editor grow by 100 x 50. */
class TestGainEditor final : public juce::AudioProcessorEditor
{
public:
    explicit TestGainEditor (TestGainEffect& p)
        : juce::AudioProcessorEditor (p)
        , effect (p)
    {
        slider.setRange (0.0, 1.0);
        slider.setValue (effect.gain->get(), juce::dontSendNotification);
        slider.onDragStart = [this] { effect.gain->beginChangeGesture(); };
        slider.onValueChange = [this] { *effect.gain = (float) slider.getValue(); };
        slider.onDragEnd = [this] { effect.gain->endChangeGesture(); };
        bigger.onClick = [this] { requestSize (getWidth() + 100, getHeight() + 50); };
        addAndMakeVisible (slider);
        addAndMakeVisible (bigger);

        setResizable (true, false);
        setResizeLimits (300, 200, 1200, 800);
        setSize (480, 300);
    }

    /** Resizes the editor from its own side, as a plug-in whose view changes its size does. */
    void requestSize (int width, int height) { setSize (width, height); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkolivegreen); }

    void resized() override
    {
        auto area = getLocalBounds().reduced (12);
        bigger.setBounds (area.removeFromBottom (28).removeFromLeft (100));
        slider.setBounds (area.removeFromTop (40));
    }

private:
    TestGainEffect& effect;
    juce::Slider slider;
    juce::TextButton bigger { "Bigger" };
};

juce::AudioProcessorEditor* TestGainEffect::createEditor() { return new TestGainEditor (*this); }
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TestGainEffect(); }
