/*
 * Stands in for audio hardware so that device handling can be tested without any.
 * `makeFakeDeviceManager` registers the fake type, the type creates the device, and the manager
 * then opens and starts it through the usual JUCE calls. The device only keeps track of its open
 * state, active channels and callback, so a test that wants audio has to call the callback itself.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace testsupport
{
/** An audio device with a fixed number of inputs and two outputs that opens whatever channels it has of
    those asked for; it never runs its callback on its own.
*/
class FakeAudioDevice final : public juce::AudioIODevice
{
public:
    explicit FakeAudioDevice (int inputs)
        : AudioIODevice ("Fake", "Fake")
        , numInputs (inputs)
    {
    }

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override
    {
        juce::StringArray names;

        for (int i = 0; i < numInputs; ++i)
            names.add ("In " + juce::String (i + 1));

        return names;
    }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256 }; }
    int getDefaultBufferSize() override { return 256; }

    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double, int) override
    {
        activeInputs = inputs;
        // Clears the bits from `numInputs` upwards. With 2 inputs and channels 0 to 4 asked for,
        // the highest bit is 4, so 4 + 1 - 2 = 3 bits from bit 2 are cleared and channels 0 and 1
        // remain. An empty set has highest bit -1, and the `max` turns the negative count into 0.
        activeInputs.setRange (numInputs, std::max (0, activeInputs.getHighestBit() + 1 - numInputs), false);
        activeOutputs = outputs;
        // The same trim for two outputs: highest bit + 1 - 2 is highest bit - 1.
        activeOutputs.setRange (2, std::max (0, activeOutputs.getHighestBit() - 1), false);
        opened = true;
        // An empty string is how JUCE reports a successful open.
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        // The callback hears about the device before it is stored, so `isPlaying()` is still false
        // during this call unless an earlier callback was set.
        if (newCallback != nullptr)
            newCallback->audioDeviceAboutToStart (this);

        callback = newCallback;
    }
    void stop() override
    {
        // The pointer is emptied before the old callback is told, so a second `stop()` does
        // nothing.
        if (auto* old = std::exchange (callback, nullptr))
            old->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 256; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    int numInputs;
    bool opened = false;
    juce::BigInteger activeInputs, activeOutputs;
    // Not owned; null while stopped.
    juce::AudioIODeviceCallback* callback = nullptr;
};

/** The one device type of a manager: fake devices with a given number of inputs. */
class FakeAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    explicit FakeAudioDeviceType (int inputs)
        : AudioIODeviceType ("Fake")
        , numInputs (inputs)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Fake" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    // The caller takes ownership of the device. Both names are ignored, as there is only one kind.
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override
    {
        return new FakeAudioDevice (numInputs);
    }

private:
    int numInputs;
};

/** A device manager on one fake device with `inputs` inputs, chosen as the input device too, of which the
    first `openInputs` are open at first.
*/
inline std::unique_ptr<juce::AudioDeviceManager> makeFakeDeviceManager (int inputs, int openInputs)
{
    auto manager = std::make_unique<juce::AudioDeviceManager>();
    manager->addAudioDeviceType (std::make_unique<FakeAudioDeviceType> (inputs));
    // The fake type has to be added before this call: JUCE creates the platform's own device types
    // when the list is still empty.
    manager->initialise (2, 2, nullptr, false);

    auto setup = manager->getAudioDeviceSetup();
    setup.inputDeviceName = "Fake";
    setup.inputChannels.clear();
    setup.inputChannels.setRange (0, openInputs, true);
    // With this left true the manager would replace the chosen channels with its default set.
    setup.useDefaultInputChannels = false;
    manager->setAudioDeviceSetup (setup, true);
    return manager;
}
} // namespace testsupport
