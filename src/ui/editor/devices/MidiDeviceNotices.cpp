#include "ui/editor/devices/MidiDeviceNotices.h"

#include "ui/editor/shell/EditorServices.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollRecordPanel.h"

#include "engine/notes/EngineDebugLog.h"
#include "engine/platform/MidiPorts.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "processor/plugin/sides/EditorSide.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The standalone application's device manager as switches. */
class DeviceManagerInputSwitches final : public MidiInputSwitches
{
public:
    explicit DeviceManagerInputSwitches (juce::AudioDeviceManager& managerToUse)
        : manager (managerToUse)
    {
    }

    void setInputEnabled (const juce::String& identifier, bool enabled) override
    {
        manager.setMidiInputDeviceEnabled (identifier, enabled);
    }

    bool isInputEnabled (const juce::String& identifier) const override
    {
        return manager.isMidiInputDeviceEnabled (identifier);
    }

    juce::String getDefaultOutputName() const override
    {
        auto* output = manager.getDefaultMidiOutput();
        return output != nullptr ? output->getName() : juce::String();
    }

    juce::AudioDeviceManager& manager;
};
} // namespace

MidiDeviceNotices::MidiDeviceNotices (VelmoraAudioProcessorEditor& editorToUse)
    : editor (editorToUse)
{
}

MidiDeviceNotices::~MidiDeviceNotices() = default;

MidiInputSwitches* MidiDeviceNotices::findSwitches() const
{
    if (switchesOverride != nullptr)
        return switchesOverride;

    auto* manager = processor::standaloneaudio::getDeviceManager();

    if (manager == nullptr)
        return nullptr;

    if (applicationSwitches == nullptr || switchedManager != manager)
    {
        applicationSwitches = std::make_unique<DeviceManagerInputSwitches> (*manager);
        switchedManager = manager;
    }

    return applicationSwitches.get();
}

void MidiDeviceNotices::runFirstRunStep()
{
    if (midiFirstRunChecked)
        return;

    auto* switches = findSwitches();

    if (switches == nullptr)
        return;

    midiFirstRunChecked = true;
    auto& inputs = editor.getSide().getMidiIo().getInputs();
    const auto stored = inputs.getEnabledMidiInputs();
    const auto available = platform::getMidiPorts().listInputs();

    // Later runs: the inputs the Scrivet names are opened again; devices that are gone are skipped quietly
    if (! stored.isEmpty())
    {
        for (const auto& device : available)
            if (stored.contains (device.name))
                switches->setInputEnabled (device.identifier, true);

        return;
    }

    // No inputs stored after the user chose: nothing opens by itself
    if (getAppSettings().getBool ("midiInputsChosen"))
        return;

    juce::StringArray opened;

    for (const auto& device : available)
    {
        switches->setInputEnabled (device.identifier, true);

        if (switches->isInputEnabled (device.identifier))
            opened.add (device.name);
    }

    getAppSettings().setBool ("midiInputsChosen", true);

    if (! opened.isEmpty())
    {
        inputs.setEnabledMidiInputs (opened);
        editor.getServices().showToast (
            opened.size() == 1 ? "MIDI input enabled: " + opened[0]
                               : juce::String (opened.size()) + " MIDI inputs enabled",
            "First run - your controllers are switched on. Change this any time in MIDI Settings.");
    }
    else if (! available.isEmpty())
    {
        editor.getServices().showToast ("MIDI ports are in use by another program",
                                        juce::String (available.size())
                                            + " port(s) found but none could be opened - close the DAW or "
                                              "standalone holding them, then enable them in MIDI Settings.");
    }
}

void MidiDeviceNotices::writeDeviceLog()
{
    auto& log = EngineDebugLog::instance();
    const bool on = log.isEnabled();
    auto* switches = findSwitches();

    if (on && ! midiDeviceListLogged && switches != nullptr)
    {
        for (const auto& device : platform::getMidiPorts().listInputs())
        {
            if (! log.isEnabled())
                break;

            log.write ("MIDI-IN " + juce::String (switches->isInputEnabled (device.identifier) ? "[ON ] " : "[off] ")
                       + device.name);
        }

        const auto output = switches->getDefaultOutputName();
        log.write ("MIDI-OUT " + (output.isNotEmpty() ? output : juce::String ("(none)")));
    }

    midiDeviceListLogged = on;
}

bool MidiDeviceNotices::refreshRecordingInputs (juce::uint32 nowMs)
{
    auto& roll = editor.getPianoRoll();

    if (! roll.getPanels().getRecordPanel().isMpeRecordModalOpen())
        return false;

    if (recordPanelRefreshed && nowMs - recordPanelRefreshMs <= 1000)
        return false;

    recordPanelRefreshMs = nowMs;
    recordPanelRefreshed = true;

    if (auto* switches = findSwitches())
    {
        juce::StringArray enabled;

        for (const auto& device : platform::getMidiPorts().listInputs())
            if (switches->isInputEnabled (device.identifier))
                enabled.addIfNotAlreadyThere (device.name);

        editor.getSide().getMidiIo().getInputs().setEnabledMidiInputs (enabled);
    }

    roll.repaint();
    return true;
}

} // namespace velmora::ui
