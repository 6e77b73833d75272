/*
 * Switches voice input on and off for the editor and manages its settings window. The state lives
 * in voicePanelState; the mic button holds copies that updateVoiceButton refreshes, so it has to
 * run after a change to those flags. switchVoiceInput is the full switch, with window, hint and
 * take handling, and it calls setVoiceInputActive for the input itself. The standalone and the
 * hosted plugin take different paths through both.
 */
#include "editor/VelmoraAudioProcessorEditor.h"

#include "processor/VelmoraAudioProcessor.h"
#include "processor/VoiceLiveInput.h"
#include "voice/panel/VoiceSettingsComponent.h"

namespace
{
/** "Voice / Input Settings": owns one voice panel. Its close button asks the editor, later, to delete it. */
class VoiceSettingsWindow : public juce::DocumentWindow
{
public:
    explicit VoiceSettingsWindow (VelmoraAudioProcessorEditor& owner)
        : juce::DocumentWindow ("Voice / Input Settings", juce::Colour (0xff050508), juce::DocumentWindow::closeButton,
                                true)
        , editor (&owner)
    {
        setUsingNativeTitleBar (true);
        // The window takes ownership of the panel and, through the true, fits itself to the
        // panel's size.
        setContentOwned (new VoiceSettingsComponent (owner), true);
        setResizable (true, false);
        setResizeLimits (440, 520, 1000, 1600);
    }

    void closeButtonPressed() override
    {
        // Deleting the window inside its own button callback would destroy an object still in use,
        // so the reset waits for a later message. The lambda copies the SafePointer instead of
        // this, and does nothing if the editor has gone by then.
        juce::MessageManager::callAsync (
            [safe = editor]
            {
                if (auto* e = safe.getComponent())
                    e->voicePanelState.voiceSettingsWindow.reset();
            });
    }

private:
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> editor;
};
} // namespace

void VelmoraAudioProcessorEditor::showVoiceSettingsDialog()
{
    // At most one settings window exists; asking again brings the open one to the front.
    if (auto& window = voicePanelState.voiceSettingsWindow)
    {
        window->toFront (true);
        return;
    }

    auto window = std::make_unique<VoiceSettingsWindow> (*this);
    window->setAlwaysOnTop (true);
    window->centreAroundComponent (this, window->getWidth(), window->getHeight());
    window->setVisible (true);
    voicePanelState.voiceSettingsWindow = std::move (window);
}

//==============================================================================
void VelmoraAudioProcessorEditor::updateVoiceButton()
{
    micButton.voiceOn = voicePanelState.voiceInputOn;
    micButton.recordTakesOnPlay = voicePanelState.voiceRecordOn;
    micButton.repaint();
}

void VelmoraAudioProcessorEditor::setVoiceInputActive (bool on)
{
    // The flag and the button change first, so they follow the request even when a running take
    // makes the standalone branch return early.
    voicePanelState.voiceInputOn = on;
    updateVoiceButton();

    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        // The standalone's own device input: a take being written keeps it as it is
        if (processor.getInputRecorder().isRecording())
            return;

        voicelive::switchOff (processor);
        return;
    }

    if (on)
        voicelive::switchOnInHost (processor);
    else
        voicelive::switchOff (processor);
}

void VelmoraAudioProcessorEditor::switchVoiceInput (bool on, bool openWindow)
{
    if (on)
    {
        voicePanelState.voiceEnabled = true;
        updateVoiceButton();

        // In a host, switching on also starts the input and checks the voice bus. In the
        // standalone it sets voiceEnabled and opens the window if asked, without calling
        // setVoiceInputActive.
        if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        {
            if (openWindow)
                showVoiceSettingsDialog();

            setVoiceInputActive (true);
            const auto& bus = processor.getVoiceBusReader();

            // The hint appears when the bus is closed, or open with no sender block counted yet.
            // Testing showToast keeps an unset callback from being called.
            if ((! bus.isOpen() || bus.getSenderBlockCount() == 0) && showToast)
                showToast ("Add Velmora Audio Send to your mic's track",
                           "Voice input reaches the plugin through Velmora Audio Send - set both to the same Voice "
                           "bus.");
        }
        else if (openWindow)
        {
            showVoiceSettingsDialog();
        }
    }
    else
    {
        // The take has to stop first: in the standalone, setVoiceInputActive returns before
        // switchOff for as long as the recorder is recording.
        if (processor.getInputRecorder().isRecording())
            processor.getInputRecorder().stopTake();

        setVoiceInputActive (false);
        voicePanelState.voiceEnabled = false;
        updateVoiceButton();
        voicePanelState.voiceSettingsWindow.reset();
    }

    micButton.repaint();
}

// A negative current note means that none is held, and then no MIDI is sent at all.
void VelmoraAudioProcessorEditor::releaseVoiceNote()
{
    // The tracker sends the note-off and the centred bend itself (its note state stays its own); the pressure
    // it may have left goes back to 0
    if (processor.voiceTracker.getCurrentNote() < 0)
        return;

    processor.voiceTracker.releaseNote (1024);
    processor.pushUiMidi (juce::MidiMessage::channelPressureChange (VoiceTracker::midiChannel, 0));
}
