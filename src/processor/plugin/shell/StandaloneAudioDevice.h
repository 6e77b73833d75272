#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** What the standalone application lends the plug-in: its audio device manager (the voice input records from
    it) and its audio settings window. The application sets both while its window lives and clears them before
    the window goes; inside a plug-in host neither is ever set.
*/
namespace standaloneaudio
{
/** Message thread. The manager stays the application's; pass nullptr to clear it. */
void setDeviceManager (juce::AudioDeviceManager* manager) noexcept;
juce::AudioDeviceManager* getDeviceManager() noexcept;

/** Message thread. Opens the application's audio device settings; empty clears it. */
void setAudioSettingsOpener (std::function<void()> open);
/** Opens the audio device settings; false when there is nothing to open (a plug-in host). */
bool showAudioSettings();

/** Where the application keeps its device set-up: its settings file and its mute-input switch. */
struct DeviceSettings
{
    juce::PropertySet* properties = nullptr; ///< the application's; nullptr when it has none
    std::function<bool()> isInputMuted; ///< the switch as it stands now; empty reads as off
};

/** Message thread. Lent with the device manager; a default DeviceSettings clears it. */
void setDeviceSettings (DeviceSettings settings);
const DeviceSettings& getDeviceSettings() noexcept;

/** Message thread. Writes the manager's set-up to the lent settings at once: "audioSetup" as the manager's
    saved set-up on one line without a declaration (a void value when it has none) and "shouldMuteInput" as the
    switch. False, writing nothing, without a lent manager or settings file (a plug-in host).
*/
bool storeDeviceState();

/** The lent device's input as the voice panel names it. */
struct InputInfo
{
    bool hasDevice = false; ///< a device is open
    bool hasInput = false; ///< it has at least one active input channel
    juce::String name; ///< the set-up's input device name, else the device's own name
    int bufferSize = 0;
    double sampleRate = 0.0;
};

/** Message thread. A default InputInfo without a lent manager or an open device. */
InputInfo describeInput();
} // namespace standaloneaudio

/** Makes sure the standalone audio device has input channels open before the voice recorder attaches to it:
    with no active input, the current set-up is applied again with inputs 1 and 2. True when the device has
    an active input afterwards; false inside a host, when applying the set-up fails, or when the device still
    has no input.
*/
bool ensureAudioInputEnabled();

} // namespace velmora::processor
