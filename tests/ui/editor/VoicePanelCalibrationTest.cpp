// The CAL page runs the voice calibration: its buttons start and stop takes, the panel's timer captures them
// from the recorder, and a finished VOLUME measurement sets the tracker's gates and the INPUT page's knobs.

#include "ui/editor/voicepanel/VoicePanelCalibration.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceCalibrator.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/VoiceInput.h"
#include "support/GuiTestHelpers.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/editor/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::ui;

namespace voicepanelcalibrationtest
{
struct CalibrationFixture : editortest::EditorFixture
{
    InputRecorder& recorder() { return processor.getVoiceInput().getRecorder(); }
    VoiceTracker& tracker() { return processor.getVoiceInput().getTracker(); }

    std::unique_ptr<VoiceSettingsComponent> open()
    {
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
        panel->stopTimer();
        panel->setSize (480, 850);
        return panel;
    }

    void feed (float value, int n)
    {
        std::vector<float> block (512);

        for (size_t i = 0; i < block.size(); ++i)
            block[i] = (i / 20) % 2 == 0 ? value : -value;

        const float* channels[] { block.data() };

        for (int done = 0; done < n; done += 512)
            recorder().feedBlock (channels, 1, std::min (512, n - done));
    }

    /** One take: the record button pressed, ticks of the timer with the input at a level, pressed again. */
    void take (VoicePanelCalTab& cal, int k, float level)
    {
        cal.vowelRecordButtons[(size_t) k].onClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        for (int i = 0; i < 12; ++i)
        {
            feed (level, 1470);
            cal.tickCalibration();
        }

        cal.vowelRecordButtons[(size_t) k].onClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
};
} // namespace voicepanelcalibrationtest

using namespace voicepanelcalibrationtest;

TEST_F (CalibrationFixture, GuidedVolumeSetsTheGatesAndMovesOnToPitch)
{
    const auto panel = open();
    auto& cal = panel->cal();
    ASSERT_EQ (panel->getCurrentTab(), VoiceSettingsComponent::calTab);
    ASSERT_TRUE (cal.guidedSetupButton.isEnabled());

    cal.guidedSetupButton.onClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_EQ (cal.guidedSetupButton.getButtonText(), "EXIT");
    EXPECT_EQ (cal.getCalibrationStage(), 0);
    EXPECT_TRUE (cal.vowelRecordButtons[0].isVisible());
    panel->resized();
    const auto record = cal.vowelRecordButtons[0].getBounds();
    EXPECT_FALSE (record.isEmpty()) << "at the right of the VOLUME card's header";
    EXPECT_TRUE (panel->getGeometry().measurementHeaderBounds[0].contains (record));

    // A take switches voice input on by itself and off again when it ends
    cal.vowelRecordButtons[0].onClick();
    EXPECT_TRUE (cal.calibrator().isCapturing());
    EXPECT_TRUE (editor->getVoice().voicePanelState.voiceInputOn);
    EXPECT_EQ (cal.vowelRecordButtons[0].getButtonText(), juce::String::fromUTF8 ("\xe2\x96\xa0"));
    cal.vowelRecordButtons[0].onClick();
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceInputOn);
    EXPECT_EQ (cal.calibrator().getTakeResultText (0, 0), "no signal");

    take (cal, 0, 0.001f);
    take (cal, 1, 0.05f);
    take (cal, 2, 0.3f);

    EXPECT_TRUE (toasts.joinIntoString ("\n").contains ("Gates set from your voice|Note starts at "));
    const auto& profile = editor->getVoice().profiles.getCurrent();
    EXPECT_TRUE (profile.haveLevels);
    EXPECT_NEAR (tracker().gateOn.load(), std::pow (10.0f, profile.gateOnDb / 20.0f), 1e-5f);
    EXPECT_NEAR (tracker().quietDb.load(), profile.loudFloorDb, 1e-4f);
    EXPECT_NEAR (panel->input().noteOnKnob.getValue(), profile.gateOnDb, 0.5);
    EXPECT_EQ (cal.getCalibrationStage(), 1) << "on to PITCH";
    EXPECT_TRUE (VoiceProfiles::getVoiceProfileFile().existsAsFile()) << "the working profile is saved";

    // A press on a closed card opens it; one on the open card's header closes it
    const auto pressAt = [&] (juce::Point<int> p)
    { panel->mouseDown (testsupport::mouseEventAt (*panel, p.toFloat())); };
    pressAt (panel->getGeometry().measurementCardBounds[2].getCentre());
    EXPECT_EQ (cal.getCalibrationStage(), 2);
    pressAt (panel->getGeometry().measurementHeaderBounds[2].getTopLeft() + juce::Point<int> (20, 5));
    EXPECT_EQ (cal.getCalibrationStage(), -1);
    pressAt (panel->getGeometry().measurementCardBounds[0].getCentre());
    EXPECT_EQ (cal.getCalibrationStage(), 0);
    EXPECT_EQ (cal.calibrator().measurementResultLine (0).substring (0, 5), "room ");

    // Leaving CAL ends a running take and the voice input it switched on
    cal.vowelRecordButtons[0].onClick();
    ASSERT_TRUE (cal.calibrator().isCapturing());
    panel->setTab (VoiceSettingsComponent::inputTab);
    EXPECT_FALSE (cal.calibrator().isCapturing());
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceInputOn);
    EXPECT_FALSE (cal.vowelRecordButtons[0].isVisible());
}

TEST_F (CalibrationFixture, AClosedPanelEndsTheTakeAndTheVoiceInputItSwitchedOn)
{
    auto panel = open();
    panel->cal().vowelRecordButtons[0].onClick();
    ASSERT_TRUE (editor->getVoice().voicePanelState.voiceInputOn);
    panel.reset();
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceInputOn);
}
