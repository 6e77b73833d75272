#pragma once

#include "ui/editor/voicepanel/VoicePanelContext.h"

#include <array>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The CAL tab: the voice profiles (factory entries and the saved ".vvc" files), CALIBRATE VOICE, the guided
    set-up and the six take slots of a calibration stage. Choosing an entry makes it the editor's calibration;
    SAVE AS, DEL and RESET keep, remove and clear profiles. Measuring comes with the guided set-up's calibrator.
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

    /** A built-in voice (ids 1..99) or a saved profile (ids from 100) becomes the calibration. */
    void chooseProfile (int id);
    /** The "Save calibration" dialog: the calibration is saved under the chosen name in the profiles folder. */
    void saveProfileAs();
    /** The dialog's answer: the name of the chosen file, saved in the profiles folder; nothing chosen says so. */
    void saveProfileChosen (const juce::File& file);
    /** Moves the saved profile the box shows to the trash. */
    void deleteSelectedProfile();
    /** The saved profile the box shows; empty for a built-in voice or none. */
    juce::String selectedSavedProfile() const;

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
    void refreshAfterProfileChange();

    VoicePanelContext& ctx;
    juce::Array<juce::File> profileFiles;
    std::unique_ptr<juce::FileChooser> saveChooser;
    int calibrationStage = -1;
};

} // namespace velmora::ui
