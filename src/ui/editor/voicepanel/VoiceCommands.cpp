/*
 * Switches voice input and the voice record flag, manages the one settings window, and carries the
 * route texts between the panel state and the processor's voice input. Each switch writes its flag
 * in voicePanelState first, then brings the header button, the tracker's mutes and the audio
 * source in line with it. The standalone captures from its own audio device, while in a host the
 * recorder is fed blocks that are stopped once nothing needs them. That test reads both the switch
 * and the window pointer, so both must be up to date before it runs.
 */
#include "ui/editor/voicepanel/VoiceCommands.h"

#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceTakes.h"

#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** In a host the recorder takes the fed voice blocks only while the voice input is on or its panel is open: an
    idle plug-in does no voice work. */
void stopVoiceFeedWhenUnused (VelmoraAudioProcessorEditor& editor)
{
    auto& side = editor.getSide();

    if (side.getAudioProcessor().wrapperType != juce::AudioProcessor::wrapperType_Standalone
        && ! editor.getVoice().voicePanelState.voiceInputOn
        && editor.getVoice().voicePanelState.voiceSettingsWindow == nullptr)
        side.getVoiceInput().getRecorder().stopFeeding();
}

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
        // The window owns the panel and deletes it with itself or when the content is replaced;
        // true makes the window take the panel's size.
        setContentOwned (new VoiceSettingsComponent (owner), true);
        setResizable (true, false);
        setResizeLimits (440, 360, 1000, 1600);
    }

    void closeButtonPressed() override
    {
        // Resetting the pointer here would destroy the window while its own method is still
        // running, so it waits for the message loop. The lambda copies the SafePointer rather than
        // capturing this, and does nothing when the editor has gone by then.
        juce::MessageManager::callAsync (
            [safe = editor]
            {
                if (auto* e = safe.getComponent())
                {
                    // Comes before the feed test, which keeps the feed running as long as this
                    // pointer is set.
                    e->getVoice().voicePanelState.voiceSettingsWindow.reset();
                    stopVoiceFeedWhenUnused (*e);
                }
            });
    }

private:
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> editor;
};
} // namespace

VoiceCommands::VoiceCommands (VelmoraAudioProcessorEditor& ownerEditor)
    : presets (ownerEditor)
    , profiles (ownerEditor)
    , editor (ownerEditor)
    , side (ownerEditor.getSide())
    , audioPrint (ownerEditor)
    , takes (std::make_unique<VoiceTakes> (ownerEditor))
{
}

// Defined here because the header only forward-declares VoiceTakes, and unique_ptr needs the
// complete type to delete it.
VoiceCommands::~VoiceCommands() = default;

void VoiceCommands::showVoiceSettingsDialog()
{
    // At most one window exists; asking again raises it and keeps its panel as it is.
    if (auto& window = voicePanelState.voiceSettingsWindow)
    {
        window->toFront (true);
        return;
    }

    auto window = std::make_unique<VoiceSettingsWindow> (editor);
    window->setAlwaysOnTop (true);
    window->centreAroundComponent (&editor, window->getWidth(), window->getHeight());
    window->setVisible (true);
    // From here voicePanelState owns the window, and resetting the pointer closes it.
    voicePanelState.voiceSettingsWindow = std::move (window);
}

//==============================================================================
void VoiceCommands::updateVoiceButton()
{
    editor.getHeader().micButton.voiceOn = voicePanelState.voiceInputOn;
    editor.getHeader().micButton.recordTakesOnPlay = voicePanelState.voiceRecordOn;
    editor.getHeader().micButton.repaint();
}

// Applies the live state only: voiceEnabled, the user's switch, belongs to switchVoiceInput.
void VoiceCommands::setVoiceInputActive (bool on)
{
    // Written first, because the button and the monitor rule below work from the panel state.
    voicePanelState.voiceInputOn = on;
    updateVoiceButton();

    // The tracker's note and route mutes follow the switch: set while it was off, they would keep the voice's
    // notes from the instrument and the host (only its bends came through)
    if (auto* panel = voicePanelState.voiceSettingsWindow != nullptr ? dynamic_cast<VoiceSettingsComponent*> (
                          voicePanelState.voiceSettingsWindow->getContentComponent())
                                                                     : nullptr)
        panel->applyMonitorSwitches();
    else
        VoicePanelOutTab::applyMonitorRule (voicePanelState, side.getVoiceInput().getTracker(), false);

    if (side.getAudioProcessor().wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        // The standalone's own device input: a take being written keeps it as it is
        auto& recorder = side.getVoiceInput().getRecorder();

        if (recorder.isRecording())
            return;

        // Whatever runs is stopped before a new start, so a repeated call with on set restarts the
        // input instead of stacking a second one.
        if (recorder.isRunningOnDevice())
            recorder.stopCapture();

        side.switchVoiceOff();

        // With on false, or with no device manager, the voice stays off after the stop above.
        if (auto* manager = standaloneaudio::getDeviceManager(); on && manager != nullptr)
            side.switchVoiceOnStandalone (*manager);

        return;
    }

    if (on)
        side.switchVoiceOnInHost();
    else
        side.switchVoiceOff();

    // Has an effect only after switching off; while the settings panel is open the feed goes on
    // for it.
    stopVoiceFeedWhenUnused (editor);
}

void VoiceCommands::switchVoiceInput (bool on, bool openWindow)
{
    if (on)
    {
        // Set for the standalone too, before the device is checked; setVoiceRecordOn reads this
        // flag to decide whether voice must be switched on.
        voicePanelState.voiceEnabled = true;
        updateVoiceButton();

        // Voice input goes on before the window opens, so the panel starts with the switch as it is
        if (side.getAudioProcessor().wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        {
            setVoiceInputActive (true);

            if (openWindow)
                showVoiceSettingsDialog();

            const auto& bus = side.getVoiceInput().getBusReader();

            // A bus that is not open and a bus with no blocks from a sender get the same hint.
            // Voice input stays on, so audio that arrives later is used.
            if ((! bus.isOpen() || bus.getSenderBlockCount() == 0))
                editor.getServices().showToast (
                    "Add Velmora Audio Send to your mic's track",
                    "Voice input reaches the plugin through Velmora Audio Send - set both to the same Voice "
                    "bus.");
        }
        else if (! ensureAudioInputEnabled())
        {
            // Without an input device voice input is not started; the user is sent to the audio
            // settings instead.
            editor.getServices().showToast ("No audio inputs available on this device",
                                            "Pick an input device in Audio/MIDI Settings");

            standaloneaudio::showAudioSettings();
        }
        else
        {
            setVoiceInputActive (true);

            if (openWindow)
                showVoiceSettingsDialog();
        }
    }
    else
    {
        // The take ends first: in the standalone, setVoiceInputActive leaves the device alone
        // while the recorder is recording, so the input would stay open.
        if (side.getVoiceInput().getRecorder().isRecording())
            takes->stopVoiceTake();

        setVoiceInputActive (false);
        voicePanelState.voiceEnabled = false;
        updateVoiceButton();
        voicePanelState.voiceSettingsWindow.reset();
        // Needed again after the reset: the call inside setVoiceInputActive may still have seen an
        // open window and kept the feed.
        stopVoiceFeedWhenUnused (editor);
    }

    editor.getHeader().micButton.repaint();
}

void VoiceCommands::releaseVoiceNote()
{
    // The tracker sends the note-off and the centred bend itself (its note state stays its own); the pressure
    // it may have left goes back to 0
    if (side.getVoiceInput().getTracker().getCurrentNote() < 0)
        return;

    side.getVoiceInput().getTracker().releaseNote (1024);
    side.getMidiIo().pushUiMidi (juce::MidiMessage::channelPressureChange (VoiceTracker::midiChannel, 0));
}

// Switching off clears the flag only and leaves voice input running. Switching on opens no
// settings window.
void VoiceCommands::setVoiceRecordOn (bool on)
{
    voicePanelState.voiceRecordOn = on;

    if (on && ! voicePanelState.voiceEnabled)
        switchVoiceInput (true, false);

    updateVoiceButton();
}

// Unlike setVoiceRecordOn, this never switches voice input on.
void VoiceCommands::setRecordTakesOnPlay (bool on)
{
    voicePanelState.voiceRecordOn = on;
    updateVoiceButton();
}

void VoiceCommands::showVoiceToast (const juce::String& title, const juce::String& text)
{
    editor.getServices().showToast (title, text);
}

int VoiceCommands::getHostedSynthLatencySamples()
{
    auto& host = side.getSoundSources().getSynthHost();
    // A negative latency from the plug-in is raised to 0.
    return host.getPluginInstance() != nullptr ? juce::jmax (0, host.getPluginLatencySamples()) : 0;
}

//==============================================================================
void VoiceCommands::refreshVoiceSettingsWindow()
{
    auto* window = voicePanelState.voiceSettingsWindow.get();

    if (window == nullptr)
        return;

    // The old panel is deleted here, so a callback of one of its own controls must not call this
    // directly; the CAL tab defers it with callAsync.
    window->setContentOwned (new VoiceSettingsComponent (editor), true);
    window->setVisible (true);
    window->toFront (true);
}

namespace
{
/** Route indices from comma-separated text: 0..10, first occurrence only (a non-number reads as 0). */
std::vector<int> routeSlotsFrom (const juce::String& text)
{
    std::vector<int> slots;
    juce::StringArray parts;
    parts.addTokens (text, ",", "");

    // Order is kept: "3, 3, 12, x, 1" gives 3, 0, 1, since the second 3 repeats, 12 is out of
    // range and x reads as 0. Empty text gives an empty list.
    for (const auto& part : parts)
    {
        const int route = part.trim().getIntValue();

        if (route >= 0 && route <= 10 && std::find (slots.begin(), slots.end(), route) == slots.end())
            slots.push_back (route);
    }

    return slots;
}
} // namespace

juce::String VoiceCommands::routeSlotsText() const
{
    juce::StringArray parts;

    for (const int route : voicePanelState.routeSlots)
        parts.add (juce::String (route));

    return parts.joinIntoString (",");
}

void VoiceCommands::updateVoiceSettingsStrings()
{
    juce::StringArray spacing;

    for (const int ms : voicePanelState.routeSpacingMs)
        spacing.add (juce::String (ms));

    side.getVoiceInput().setRouteTexts (routeSlotsText(), spacing.joinIntoString (","));
}

void VoiceCommands::setRouteSlotsFromText (const juce::String& text)
{
    // The text is parsed and then written back from the parsed list, so the processor keeps the
    // cleaned form, not what was typed.
    voicePanelState.routeSlots = routeSlotsFrom (text);
    updateVoiceSettingsStrings();
}

void VoiceCommands::restoreVoicePanelState()
{
    // An empty text leaves the current routes as they are.
    if (const auto slots = side.getVoiceInput().getVoiceRouteSlots(); slots.isNotEmpty())
        voicePanelState.routeSlots = routeSlotsFrom (slots);

    if (const auto spacing = side.getVoiceInput().getVoiceRouteSpacing(); spacing.isNotEmpty())
    {
        juce::StringArray parts;
        parts.addTokens (spacing, ",", "");

        // The shorter of the two lists sets the limit: two stored numbers replace the first two
        // spacings and keep the rest, and surplus numbers are ignored.
        for (int i = 0; i < std::min (parts.size(), (int) voicePanelState.routeSpacingMs.size()); ++i)
            voicePanelState.routeSpacingMs[(size_t) i] = parts[i].trim().getIntValue();
    }

    // Runs after both texts are in, because the new panel is built from this state.
    refreshVoiceSettingsWindow();
    editor.repaint();
}

} // namespace velmora::ui
