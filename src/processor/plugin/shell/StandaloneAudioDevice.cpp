/*
 * Holds what the standalone application lends in process-wide statics, and serves the device
 * queries and set-up changes from them. The setters fill the slots, and the other functions fetch
 * them afresh on each call, so a cleared slot turns into false or a default result. Only the
 * manager pointer is atomic; the opener and the settings have no lock and rely on the message
 * thread.
 */
#include "processor/plugin/shell/StandaloneAudioDevice.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace standaloneaudio
{
namespace
{
std::atomic<juce::AudioDeviceManager*> deviceManager { nullptr };

// The function-local static is built on first call, so a setter works however early it runs.
std::function<void()>& settingsOpener()
{
    static std::function<void()> open;
    return open;
}

DeviceSettings& deviceSettings()
{
    static DeviceSettings settings;
    return settings;
}
} // namespace

void setDeviceManager (juce::AudioDeviceManager* manager) noexcept { deviceManager.store (manager); }

juce::AudioDeviceManager* getDeviceManager() noexcept { return deviceManager.load(); }

void setAudioSettingsOpener (std::function<void()> open) { settingsOpener() = std::move (open); }

bool showAudioSettings()
{
    if (! settingsOpener())
        return false;

    settingsOpener()();
    return true;
}

void setDeviceSettings (DeviceSettings settings) { deviceSettings() = std::move (settings); }

const DeviceSettings& getDeviceSettings() noexcept { return deviceSettings(); }

bool storeDeviceState()
{
    auto* manager = getDeviceManager();
    const auto& settings = getDeviceSettings();

    // Checked before anything is written, so the two keys are stored together or not at all.
    if (manager == nullptr || settings.properties == nullptr)
        return false;

    // PropertySet writes an element on one line without a declaration, and a void value for none
    const auto setup = manager->createStateXml();
    settings.properties->setValue ("audioSetup", setup.get());
    settings.properties->setValue ("shouldMuteInput", settings.isInputMuted != nullptr && settings.isInputMuted());

    // The next start opens the same device even when this run ends before the file's own save timer
    if (auto* file = dynamic_cast<juce::PropertiesFile*> (settings.properties))
        file->saveIfNeeded();

    return true;
}

InputInfo describeInput()
{
    InputInfo info;
    auto* manager = getDeviceManager();
    auto* device = manager != nullptr ? manager->getCurrentAudioDevice() : nullptr;

    if (device == nullptr)
        return info;

    info.hasDevice = true;
    info.hasInput = device->getActiveInputChannels().countNumberOfSetBits() > 0;
    info.name = manager->getAudioDeviceSetup().inputDeviceName;

    // The set-up's input name can be empty while a device is open.
    if (info.name.isEmpty())
        info.name = device->getName();

    info.bufferSize = device->getCurrentBufferSizeSamples();
    info.sampleRate = device->getCurrentSampleRate();
    return info;
}
} // namespace standaloneaudio

namespace
{
bool hasActiveInput (juce::AudioDeviceManager& manager)
{
    auto* device = manager.getCurrentAudioDevice();
    return device != nullptr && device->getActiveInputChannels().countNumberOfSetBits() > 0;
}
} // namespace

bool ensureAudioInputEnabled()
{
    auto* manager = standaloneaudio::getDeviceManager();

    if (manager == nullptr)
        return false;

    // A working input is left alone, which avoids reopening the device and keeps the user's
    // channel choice.
    if (hasActiveInput (*manager))
        return true;

    auto setup = manager->getAudioDeviceSetup();
    setup.inputChannels.clear();
    // Sets bits 0 and 1, the first two inputs.
    setup.inputChannels.setRange (0, 2, true);
    // While this flag is true the manager ignores the mask above and picks its default channels.
    setup.useDefaultInputChannels = false;

    // The call returns an error text; empty means success.
    if (manager->setAudioDeviceSetup (setup, /* treatAsChosenDevice */ true).isNotEmpty())
        return false;

    // Success alone does not prove an input: a device without input channels can open too, so the
    // active channels are counted again.
    return hasActiveInput (*manager);
}

} // namespace velmora::processor
