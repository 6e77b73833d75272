/*
 * Opens the MIDI Settings dialog on a chosen tab and keeps its port lists and status in step with
 * the system and the processor. Opening creates the dialog only when the slot is empty, copies the
 * settings in, then runs the same refresh that the dialog later calls through onRefresh. The
 * refresh compares the port names with those it showed before, and only a difference updates the
 * processor's port table and the racks' input masks. The echo count is shared by the whole
 * process, while the rest of the status belongs to this window.
 */
#include "ui/editor/devices/MidiSettingsCommands.h"

// Opening the MIDI Settings dialog and refreshing its ports and status while it is open.

#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/platform/MidiPorts.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/midi/MidiBridgeOut.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/sides/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::StringArray namesOf (const juce::Array<platform::MidiPortInfo>& ports)
{
    juce::StringArray names;

    for (auto& port : ports)
        names.add (port.name);

    return names;
}

/** The echo count the last refresh saw, for every dialog of the process. */
std::atomic<int> lastEchoSkipCount { 0 };
} // namespace

void MidiSettingsCommands::showMidiSettings (int tab)
{
    // Opening the settings the output pill's call-out points at retires the call-out.
    editor.dismissFirstRunHint();
    editor.getSoundPage().hostedPluginEditor.hidePluginEditor();

    // The callbacks are installed only with a new dialog; one that is already open keeps its own
    // and just gets fresh values below.
    if (editor.getDialogs().routingDialog == nullptr)
    {
        editor.getDialogs().routingDialog = std::make_unique<RoutingDialog>();
        editor.getDialogs().routingDialog->setComponentID ("midi_settings");
        editor.getDialogs().routingDialog->startTimer (100);
        installMidiSettingsCallbacks (*editor.getDialogs().routingDialog);
    }

    auto& dialog = *editor.getDialogs().routingDialog;
    dialog.onRefresh = [this] { refreshMidiSettings(); };
    copyMidiSettingsInto (dialog);
    refreshMidiSettings();

    // A negative tab means the last one used, so -1 after tab 2 opens 2, and 5 is cut to 2.
    editor.getDialogs().lastMidiSettingsTab =
        tab < 0 ? juce::jmax (0, editor.getDialogs().lastMidiSettingsTab) : juce::jmin (tab, 2);
    dialog.activeTab = editor.getDialogs().lastMidiSettingsTab;
    dialog.setVisible (true);
    // JUCE's addChildComponent leaves the visible flag as set above, and does nothing for a dialog
    // that is already a child.
    editor.addChildComponent (dialog);
    dialog.setBounds (editor.getLocalBounds());
    dialog.toFront (true);

    if (dialog.isShowing())
        dialog.grabKeyboardFocus();

    // The lesson's step "mpe" is done once MIDI Settings opens
    editor.getPianoRoll().getServices().notifyTutorialAction ("mpe");
}

void MidiSettingsCommands::refreshMidiSettings()
{
    if (editor.getDialogs().routingDialog == nullptr)
        return;

    auto& dialog = *editor.getDialogs().routingDialog;
    auto& ports = platform::getMidiPorts();
    const auto inputs = namesOf (ports.listInputs());

    // The comparison includes the order, so ports that merely swapped places also renew the table.
    if (inputs != dialog.inputNames)
    {
        const auto old = dialog.inputNames;
        dialog.inputNames = inputs;

        // A device that appears while others were listed is scrolled into view and outlined for a moment
        if (! old.isEmpty())
        {
            for (int i = 0; i < inputs.size(); ++i)
            {
                // Ports are told apart by name, and the search ends at the first new one.
                if (old.contains (inputs[i]))
                    continue;

                auto& first = dialog.firstVisibleInput;
                // Four rows are in view. With the first row at 0, a new device at index 5 moves it
                // to 2, so rows 2 to 5 show; one above the view becomes the first row, and one
                // inside it moves nothing. The clamp then keeps the view within the list.
                first = i >= first + 4 ? i - 3 : (i < first ? i : first);
                first = juce::jlimit (0, juce::jmax (0, inputs.size() - 4), first);
                dialog.newInputIndex = i;
                dialog.newInputTime = juce::Time::getMillisecondCounter();
                break;
            }
        }

        // The table takes the first 16 names, the same limit the activity loop below uses.
        side.getMidiIo().getInputs().setPortTable (
            inputs.isEmpty() ? juce::StringArray()
                             : juce::StringArray (inputs.begin(), juce::jmin (16, inputs.size())));
        side.getRacks().updateLayerInputMasks(); // the rack's device inputs name ports whose slots just moved
        dialog.repaint();
    }

    dialog.outputPortNames = namesOf (ports.listOutputs());
    auto& bridge = side.getMidiIo().getBridge();
    auto& settings = side.getSettings();
    dialog.outputPortName = bridge.getDeviceName();
    dialog.playOffsetMs = settings.playOffsetMs.load();
    dialog.midiOutRate = settings.midiOutRate.load();
    dialog.passthrough = bridge.passthrough.load();

    const int echoes = bridge.echoSkipCount.load();
    const int seen = lastEchoSkipCount.exchange (echoes);
    // A changed count lights the mark, and it stays lit while the count is above zero: going from
    // 3 to 5 sets it, and 5 again keeps it.
    dialog.echoBlocked = echoes != seen || (echoes > 0 && dialog.echoBlocked);

    // Both lists are rebuilt in the order of inputNames, since their entries are matched by index.
    dialog.noteAgeMs.clearQuick();
    dialog.messageAgeMs.clearQuick();

    for (int i = 0; i < dialog.inputNames.size(); ++i)
    {
        const bool tracked = i < 16;
        const auto& name = dialog.inputNames[i];
        // Ports beyond the sixteenth have no place in the table and get -1.
        dialog.noteAgeMs.add (
            tracked ? side.getMidiIo().millisSinceMidiInput (name, ProcessorMidiInputs::Activity::channelMessage) : -1);
        dialog.messageAgeMs.add (
            tracked ? side.getMidiIo().millisSinceMidiInput (name, ProcessorMidiInputs::Activity::anyMessage) : -1);
    }

    dialog.enabledInputs = side.getMidiIo().getInputs().getEnabledMidiInputs();

    // The host stopped calling the audio thread while a device's messages wait for a block to take them
    const auto& deviceInputs = side.getMidiIo().getInputs();
    // Zero means no block time to measure from, so it never counts as suspended. With a device
    // open and messages waiting, 300 ms since the last block does, 200 ms does not.
    const auto lastBlock = deviceInputs.lastBlockMs.load();
    dialog.hostSuspended = deviceInputs.anyOpen() && deviceInputs.hasDeviceMidiWaiting() && lastBlock != 0
                           && juce::Time::getMillisecondCounter() - lastBlock > 250u;
    dialog.midiInIgnoreHost = settings.midiInIgnoreHost.load();
    dialog.liveThroughEngine = getAppSettings().getBool ("liveThroughEngine");
    dialog.showHostSection = ! editor.isStandaloneWrapper();
}

// The getters return null while nothing is open. The editor's slots keep ownership, so a pointer
// must not be kept past the close.
juce::Component* MidiSettingsCommands::getMpeGuide() const noexcept { return editor.getDialogs().mpeGuideCard.get(); }
juce::Component* MidiSettingsCommands::getMpeCheckDialog() const noexcept
{
    return editor.getDialogs().mpeCheckDialog.get();
}
RoutingDialog* MidiSettingsCommands::getMidiSettingsDialog() const noexcept
{
    return editor.getDialogs().routingDialog.get();
}

} // namespace velmora::ui
