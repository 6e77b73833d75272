#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class RoutingDialog;
class VelmoraAudioProcessorEditor;

/** The MIDI Settings dialog over the window: its values from the processor, the callbacks that carry its changes
    back, its ports and status; and the MPE set-up guide and MPE check cards (MidiSettingsCommands.cpp,
    MidiSettingsCommandsDialog.cpp). The dialog and the cards live in the editor's EditorDialogs.
*/
class MidiSettingsCommands
{
public:
    explicit MidiSettingsCommands (VelmoraAudioProcessorEditor& editor);

    void copyMidiSettingsInto (RoutingDialog& dialog);
    void installMidiSettingsCallbacks (RoutingDialog& dialog);
    /** Opens the dialog (or refreshes the open one) on a tab: 0 MPE & PITCH, 1 MIDI IN, 2 MIDI OUT, -1 the last. */
    void showMidiSettings (int tab);
    /** The open dialog's ports and status from the system and the processor; nothing without a dialog. */
    void refreshMidiSettings();

    /** The MPE set-up guide for a synth and the MPE check card, over the whole window; a second opening of the
        guide replaces it, of the check does nothing while one is open.
    */
    void showMpeGuide (const juce::String& synthName, const juce::String& hint);
    void openMpeCheckDialog();
    juce::Component* getMpeGuide() const noexcept;
    juce::Component* getMpeCheckDialog() const noexcept;
    RoutingDialog* getMidiSettingsDialog() const noexcept;

private:
    VelmoraAudioProcessorEditor& editor;
    EditorSide& side;

    JUCE_DECLARE_NON_COPYABLE (MidiSettingsCommands)
};

} // namespace velmora::ui
