#include "ui/editor/devices/DeviceStateSaver.h"

#include "processor/plugin/shell/StandaloneAudioDevice.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

VelmoraAudioProcessorEditor::DeviceStateSaver::DeviceStateSaver()
{
    attach();

    if (manager != nullptr)
        return;

    juce::WeakReference<DeviceStateSaver> saver (this);
    juce::MessageManager::callAsync (
        [saver]
        {
            if (auto* self = saver.get())
                self->attach();
        });
}

void VelmoraAudioProcessorEditor::DeviceStateSaver::attach()
{
    if (manager != nullptr)
        return;

    manager = standaloneaudio::getDeviceManager();

    if (manager != nullptr)
        manager->addChangeListener (this);
}

VelmoraAudioProcessorEditor::DeviceStateSaver::~DeviceStateSaver()
{
    if (manager != nullptr)
        manager->removeChangeListener (this);
}

void VelmoraAudioProcessorEditor::DeviceStateSaver::changeListenerCallback (juce::ChangeBroadcaster*)
{
    standaloneaudio::storeDeviceState();
}

} // namespace velmora::ui
