#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Keeps the standalone application's audio device set-up: each change of the application's device manager is
    written to its settings file at once, so that the next start opens the same device. Registered with the
    lent device manager for its lifetime; the application lends the manager once its window (and with it this
    editor) is made, so a saver made first registers on the next message. Inside a plug-in host there is no
    manager and it does nothing. Message thread.
*/
class VelmoraAudioProcessorEditor::DeviceStateSaver final : public juce::ChangeListener
{
public:
    DeviceStateSaver();
    ~DeviceStateSaver() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** True once registered with a device manager. */
    bool isListening() const noexcept { return manager != nullptr; }

private:
    void attach();

    juce::AudioDeviceManager* manager = nullptr; ///< the one it listens to, unregistered from when it goes

    JUCE_DECLARE_WEAK_REFERENCEABLE (DeviceStateSaver)
    JUCE_DECLARE_NON_COPYABLE (DeviceStateSaver)
};

} // namespace velmora::ui
