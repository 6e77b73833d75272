#pragma once

#include "ui/editor/voicepanel/VoicePanelContext.h"

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The CAL tab: the voice profiles (factory entries and the saved ".vvc" files), CALIBRATE VOICE, the guided
    set-up and the six take slots of a calibration stage. The measurements themselves come with the
    calibration; until then the tab lists and rescans the profiles, and RESET starts the set-up afresh.
*/
class VoicePanelCalTab
{
public:
    static constexpr int numTakeSlots = 6;
    static constexpr int firstSavedProfileId = 100;

    explicit VoicePanelCalTab (VoicePanelContext& context);

    /** The factory entries (ids 1..5) and the saved profiles of the profiles folder (ids from 100). */
    void rescanProfiles();
    /** Clears the calibration: the guided set-up starts again, the saved profiles stay. */
    void resetCalibration();
    /** Shows the tab's controls for the calibration stage (RESET ALL only in the vowel stage). */
    void showFor (bool tabShown);

    const juce::Array<juce::File>& getProfileFiles() const noexcept { return profileFiles; }
    int getCalibrationStage() const noexcept { return calibrationStage; }

    juce::TextButton calibrateVoiceButton, profileSaveAsButton, profileScanButton, calibrationResetButton;
    juce::TextButton profileDeleteButton, guidedSetupButton, vowelResetAllButton;
    juce::Label calibrationStatusLabel;
    juce::ComboBox profileBox;
    juce::TextEditor profileNameEditor;
    std::array<juce::TextButton, numTakeSlots> vowelRecordButtons, vowelRedoButtons;

private:
    void setUpProfiles();
    void setUpTakeSlots();

    VoicePanelContext& ctx;
    juce::Array<juce::File> profileFiles;
    int calibrationStage = -1;
};

} // namespace velmora::ui
