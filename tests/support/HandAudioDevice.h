#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>

namespace testsupport
{
/** An audio device the test drives by hand at 48 kHz: `inputs` input channels (run feeds the first), one
    output; it opens whichever of its inputs are asked for. Its type is named `typeName` ("ALSA", "JACK"...).
*/
class HandDevice : public juce::AudioIODevice
{
public:
    explicit HandDevice (int inputs, const juce::String& typeName = "Hand")
        : juce::AudioIODevice ("Hand", typeName)
        , numInputs (inputs)
    {
    }

    juce::StringArray getOutputChannelNames() override { return { "Out" }; }
    juce::StringArray getInputChannelNames() override
    {
        juce::StringArray names;

        for (int i = 0; i < numInputs; ++i)
            names.add (i == 0 ? juce::String ("In") : "In " + juce::String (i + 1));

        return names;
    }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 480 }; }
    int getDefaultBufferSize() override { return 480; }

    juce::String open (const juce::BigInteger& ins, const juce::BigInteger&, double, int) override
    {
        activeInputs = ins;
        activeInputs.setRange (numInputs, 32, false);
        opened = true;
        return {};
    }

    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* cb) override
    {
        if (cb != nullptr)
            cb->audioDeviceAboutToStart (this);

        callback.store (cb);
    }

    void stop() override { callback.store (nullptr); }
    bool isPlaying() override { return callback.load() != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 480; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 24; }
    juce::BigInteger getActiveOutputChannels() const override { return 1; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** One block of the given input samples through whatever callback is attached. */
    void run (const float* input)
    {
        float out[480] {};
        float* outputs[] = { out };
        const float* inputs[] = { input };

        if (auto* cb = callback.load())
            cb->audioDeviceIOCallbackWithContext (inputs, numInputs > 0 ? 1 : 0, outputs, 1, 480, {});
    }

private:
    int numInputs;
    juce::BigInteger activeInputs;
    bool opened = false;
    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };
};

class HandDeviceType : public juce::AudioIODeviceType
{
public:
    explicit HandDeviceType (int inputs, const juce::String& typeName = "Hand")
        : juce::AudioIODeviceType (typeName)
        , numInputs (inputs)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Hand" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice*, bool) const override { return 0; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override
    {
        return new HandDevice (numInputs, getTypeName());
    }

private:
    int numInputs;
};

/** A device manager on one hand-driven device with `inputs` inputs, chosen as the input device too, of which
    the first `openInputs` are open at first; its device type is named `typeName`.
*/
inline std::unique_ptr<juce::AudioDeviceManager> makeHandDeviceManager (int inputs, int openInputs,
                                                                        const juce::String& typeName = "Hand")
{
    auto manager = std::make_unique<juce::AudioDeviceManager>();
    manager->addAudioDeviceType (std::make_unique<HandDeviceType> (inputs, typeName));
    manager->initialise (2, 2, nullptr, false);

    auto setup = manager->getAudioDeviceSetup();
    setup.inputDeviceName = "Hand";
    setup.inputChannels.clear();
    setup.inputChannels.setRange (0, openInputs, true);
    setup.useDefaultInputChannels = false;
    manager->setAudioDeviceSetup (setup, true);
    return manager;
}
} // namespace testsupport
