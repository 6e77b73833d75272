/*
 * Carries out the user's port switches on the processor and mirrors the result into the selection
 * that the dialog shows. Both functions first refuse a choice that would close a MIDI loop, before
 * any port or setting is touched, then switch the port and record success or failure. The two
 * refusals complement each other: one compares against the bridge's current device, the other
 * against the enabled inputs, and both ask the processor rather than the selection.
 */
#include "processor/plugin/midi/MidiPortChoices.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/midi/MidiBridgeOut.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace midiportchoices
{
std::optional<MidiPortNotice> guardMidiInputPort (VelmoraAudioProcessor& processor, const juce::String& name, bool on,
                                                  MidiPortSelection& selection)
{
    auto& bridge = processor.getMidiIo().getBridge();

    if (on && name == bridge.getDeviceName())
        return MidiPortNotice { "That port is our MIDI OUTPUT",
                                "Enabling it as an input too would loop our own MIDI back into itself forever. Pick "
                                "a different port, or change the output." };

    // Set after the refusal above, so a refused port does not count as a choice, while one that
    // fails to open does.
    getAppSettings().setBool ("midiInputsChosen", true);
    // The switch call below stands left of the || so that it also runs when on is false; with the
    // operands swapped, turning a port off would do nothing.
    std::optional<MidiPortNotice> notice;

    // Turning a port off always counts as done
    if (processor.getMidiIo().setMidiInputEnabled (name, on) || ! on)
    {
        selection.failedInputs.removeString (name);
    }
    else
    {
        selection.failedInputs.addIfNotAlreadyThere (name);
        // The standalone program has no DAW around it: the port is held by another program beside it
        const bool standalone = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
        notice = MidiPortNotice { "Could not open " + name,
                                  standalone ? "Another program holds that port - often a DAW or another standalone "
                                               "instrument. Close it there, then enable this port again."
                                             : "Another program holds that port - usually your DAW. Free it there, "
                                               "then enable it here again." };
    }

    // Read back from the inputs, so a port that failed to open does not appear as enabled.
    selection.enabledInputs = processor.getMidiIo().getInputs().getEnabledMidiInputs();
    return notice;
}

std::optional<MidiPortNotice> guardMidiOutputPort (VelmoraAudioProcessor& processor, const juce::String& name,
                                                   MidiPortSelection& selection)
{
    if (name.isNotEmpty() && processor.getMidiIo().getInputs().getEnabledMidiInputs().contains (name))
        return MidiPortNotice { "That port is already a MIDI INPUT",
                                "Sending to a port we also listen on would loop our own MIDI back into itself. Turn "
                                "it off as an input first." };

    auto& bridge = processor.getMidiIo().getBridge();
    // The old port closes before the new one is tried, so after a failure there is no port to fall
    // back to and the name is cleared.
    bridge.closeDevice();

    if (name.isEmpty())
    {
        selection.outputPortName = {};
        selection.outputPortFailed = false;
        return std::nullopt;
    }

    if (bridge.openDevice (name))
    {
        selection.outputPortName = name;
        selection.outputPortFailed = false;
        return MidiPortNotice { "MIDI out: " + name,
                                "MPE goes straight to the port, around the host. Thin it below if the receiver "
                                "chokes on dense data." };
    }

    selection.outputPortName = {};
    selection.outputPortFailed = true;
    return MidiPortNotice { "Could not open " + name, "Another program may hold that port. Free it and try again." };
}
} // namespace midiportchoices

} // namespace velmora::processor
