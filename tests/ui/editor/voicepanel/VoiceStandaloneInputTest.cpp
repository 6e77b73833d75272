/*
 * Runs voice input in the standalone application on a test audio device and checks what the
 * recorder, the panel state and the toasts show for it. Each test first calls open(), then
 * switches the voice through the editor's voice commands or by building a VoiceSettingsComponent
 * on the editor. The recorder is the common witness: isRunningOnDevice() tells whether the switch
 * reached the device, while voicePanelState tells what the editor believes. The two can differ,
 * since the settings panel runs the recorder for its meters without turning voice input on.
 */
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "support/HandAudioDevice.h"
#include "ui/editor/shell/StandaloneEditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct StandaloneVoice : editortest::StandaloneEditorFixture
{
    // The first count is what the device offers, the second how many of those are open at the
    // start: (2, 0) is a device with two inputs, both closed.
    void open (int inputs, int openInputs) { openStandalone (inputs, openInputs); }
};
} // namespace

TEST_F (StandaloneVoice, VoiceInputRecordsFromTheApplicationsDeviceAndStopsAgain)
{
    open (2, 2);

    standaloneEditor->getVoice().setVoiceInputActive (true);
    EXPECT_TRUE (standaloneEditor->getVoice().voicePanelState.voiceInputOn);
    EXPECT_TRUE (recorder().isRunningOnDevice());
    EXPECT_EQ (recorder().getSampleRate(), 48000.0) << "the device's rate";
    EXPECT_TRUE (recorder().isAnalysisEnabled());

    standaloneEditor->getVoice().setVoiceInputActive (false);
    EXPECT_FALSE (standaloneEditor->getVoice().voicePanelState.voiceInputOn);
    EXPECT_FALSE (recorder().isRunningOnDevice());
}

TEST_F (StandaloneVoice, ClosedInputsAreOpenedWhenVoiceInputStarts)
{
    open (2, 0);

    standaloneEditor->getVoice().setVoiceInputActive (true);
    EXPECT_TRUE (recorder().isRunningOnDevice()) << "the second try, after opening the inputs, attaches";
    // Both of the device's inputs end up active, not just one of them.
    EXPECT_EQ (devices->getCurrentAudioDevice()->getActiveInputChannels().countNumberOfSetBits(), 2);
}

TEST_F (StandaloneVoice, ADeviceWithoutInputsHintsAndOpensTheAudioSettings)
{
    open (0, 0);

    standaloneEditor->getVoice().switchVoiceInput (true, true);
    // An ASSERT, because the next line reads the first toast.
    ASSERT_EQ (toasts.size(), 1);
    // The captured toast holds its title and its detail text, joined by a bar.
    EXPECT_EQ (toasts[0], "No audio inputs available on this device|Pick an input device in Audio/MIDI Settings");
    EXPECT_EQ (settingsOpened, 1);
    EXPECT_EQ (standaloneEditor->getVoice().voicePanelState.voiceSettingsWindow, nullptr)
        << "no window without an input";
    EXPECT_FALSE (recorder().isRunningOnDevice());

    // The direct command bypasses the switch and its hint, so the recorder has to stay stopped on
    // this path too.
    standaloneEditor->getVoice().setVoiceInputActive (true);
    EXPECT_FALSE (recorder().isRunningOnDevice()) << "nothing to record from";
}

TEST_F (StandaloneVoice, WithAnInputTheSwitchStartsLiveTrackingWithItsNotesAndOpensTheWindow)
{
    open (2, 2);

    standaloneEditor->getVoice().switchVoiceInput (true, true);
    EXPECT_TRUE (toasts.isEmpty());
    EXPECT_NE (standaloneEditor->getVoice().voicePanelState.voiceSettingsWindow, nullptr);
    EXPECT_TRUE (standaloneEditor->getVoice().voicePanelState.voiceEnabled);
    EXPECT_TRUE (standaloneEditor->getVoice().voicePanelState.voiceInputOn) << "the mic button is lit";
    EXPECT_TRUE (recorder().isRunningOnDevice());
    // The mute flags are atomics, hence load(). Live tracking clears both, and switching off below
    // sets muteNotes again so that the tracker plays no more notes.
    EXPECT_FALSE (standalone->getVoiceInput().getTracker().muteNotes.load())
        << "the tracker's notes reach the instrument";
    EXPECT_FALSE (standalone->getVoiceInput().getTracker().muteRoutes.load());

    standaloneEditor->getVoice().switchVoiceInput (false, false);
    EXPECT_EQ (standaloneEditor->getVoice().voicePanelState.voiceSettingsWindow, nullptr);
    EXPECT_FALSE (standaloneEditor->getVoice().voicePanelState.voiceInputOn);
    EXPECT_FALSE (recorder().isRunningOnDevice());
    EXPECT_TRUE (standalone->getVoiceInput().getTracker().muteNotes.load());
}

TEST_F (StandaloneVoice, ThePanelRunsTheInputForItsMetersAndOffersTheRoundTrip)
{
    open (2, 2);
    // Makes sure the run seen below comes from building the panel and not from the fixture.
    ASSERT_FALSE (recorder().isRunning());

    // The panel is built directly instead of through switchVoiceInput(), so nothing asks for
    // tracking and voiceInputOn must stay false.
    auto panel = std::make_unique<VoiceSettingsComponent> (*standaloneEditor);
    // The size lays out the children; the bounds checked below depend on it.
    panel->setSize (480, 850);
    EXPECT_TRUE (recorder().isRunningOnDevice()) << "the meters move while the panel is open";
    EXPECT_FALSE (standaloneEditor->getVoice().voicePanelState.voiceInputOn) << "without the live preview, no tracking";
    EXPECT_TRUE (panel->roundTrip().roundTripButton.isVisible());
    EXPECT_FALSE (panel->roundTrip().roundTripButton.getBounds().isEmpty());
    // The bus choice and its status area have no place here, where the input comes from the
    // device.
    EXPECT_FALSE (panel->input().voiceBusBox.isVisible());
    EXPECT_TRUE (panel->getGeometry().busStatus.isEmpty());
    // The panel goes before the capture stops, as it is the panel that keeps the input running.
    panel.reset();
    recorder().stopCapture();
}

TEST_F (StandaloneVoice, TheDeviceButtonNamesTheInputAndOpensTheAudioSettingsAndAFileHidesIt)
{
    open (2, 2);
    auto panel = std::make_unique<VoiceSettingsComponent> (*standaloneEditor);
    panel->setSize (480, 850);
    auto& src = panel->source();

    // The milliseconds follow from buffer and rate: 480 / 48000 = 0.010 s, shown as 10.0 ms.
    EXPECT_EQ (src.inputDeviceButton.getButtonText(), "Mic: Hand   buffer 480 (10.0 ms)");
    EXPECT_TRUE (src.inputDeviceButton.isVisible());
    EXPECT_FALSE (src.inputDeviceButton.getBounds().isEmpty());
    EXPECT_FALSE (src.inputDeviceButton.getBounds().intersects (panel->roundTrip().roundTripButton.getBounds()));

    // triggerClick() only posts a message, so the loop has to run for a moment before the click
    // has any effect.
    src.inputDeviceButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (settingsOpened, 1);

    src.setInputFromFile (true);
    EXPECT_FALSE (src.inputDeviceButton.isVisible()) << "a file needs no device";
    EXPECT_FALSE (panel->roundTrip().roundTripButton.isVisible());
    EXPECT_TRUE (src.filePlayButton.isVisible());

    // Back to the device input, so that the test does not end in file mode.
    src.setInputFromFile (false);
    panel.reset();
    recorder().stopCapture();
}
