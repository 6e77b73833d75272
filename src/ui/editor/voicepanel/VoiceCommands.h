#pragma once

#include "ui/editor/voicepanel/VoiceAudioPrint.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoicePresetFiles.h"
#include "ui/editor/voicepanel/VoiceProfiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;
class VoiceTakes;

/** The window's voice input commands: the "Voice / Input Settings" window, voice input and voice record on and
    off, the header's voice button, and the voice panel's route texts kept with the processor (VoiceCommands.cpp).
*/
class VoiceCommands
{
public:
    explicit VoiceCommands (VelmoraAudioProcessorEditor& editor);
    ~VoiceCommands();

    /** The voice takes of the standalone's transport and of a recording host, and the timer's voice step. */
    VoiceTakes& getTakes() noexcept { return *takes; }

    /** Opens the "Voice / Input Settings" window over the editor, or brings the open one to the front. */
    void showVoiceSettingsDialog();
    /** The voice panel's state, kept here so that it outlives a rebuilt panel (and its window). */
    VoicePanelState voicePanelState;

    /** Live voice tracking on or off (inside a host: the analysis, the tracker and its MIDI queue). */
    void setVoiceInputActive (bool on);
    /** The user's voice switch: on opens the settings window when asked and hints when no Audio Send is heard. */
    void switchVoiceInput (bool on, bool openWindow);
    /** Ends the note voice input holds: note-off, bend to centre and pressure 0 on the voice channel. */
    void releaseVoiceNote();
    /** Voice record on or off; on switches voice on first when it is off. */
    void setVoiceRecordOn (bool on);
    /** The panel's "Record takes on Play": the flag only, shown by the header's voice button. */
    void setRecordTakesOnPlay (bool on);
    /** A toast on the roll for the voice panel. */
    void showVoiceToast (const juce::String& title, const juce::String& text);
    /** The latency the hosted instrument's processor reports, 0 when none is loaded. */
    int getHostedSynthLatencySamples();
    /** The header's voice button shows voice input and voice record. */
    void updateVoiceButton();
    /** Rebuilds the panel in the open voice settings window (nothing when none is open). */
    void refreshVoiceSettingsWindow();
    /** The route rows and print spacings as the processor's "VoiceRoutes" texts. */
    void updateVoiceSettingsStrings();
    /** Route rows from comma-separated text (0..10, no repeats), then updateVoiceSettingsStrings. */
    void setRouteSlotsFromText (const juce::String& text);
    juce::String routeSlotsText() const;
    /** After a state restore: the processor's route texts back into the panel state, and the panel rebuilt. */
    void restoreVoicePanelState();
    /** "PRINT to notes": the voice panel's loaded file printed at the playhead. */
    VoiceAudioPrint& getAudioPrint() noexcept { return audioPrint; }

    VoicePresetFiles presets; ///< the whole panel as ".vvp" files
    VoiceProfiles profiles; ///< the current calibration and the saved profiles

private:
    VelmoraAudioProcessorEditor& editor;
    EditorSide& side;
    VoiceAudioPrint audioPrint;
    std::unique_ptr<VoiceTakes> takes;

    JUCE_DECLARE_NON_COPYABLE (VoiceCommands)
};

} // namespace velmora::ui
