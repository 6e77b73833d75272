#pragma once

#include "ui/editor/voicepanel/VoicePanelContext.h"
#include "ui/editor/voicepanel/VoicePanelGuidedView.h"
#include "ui/editor/voicepanel/VoicePanelProfiles.h"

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

    explicit VoicePanelCalTab (VoicePanelContext& context);

    /** Clears the calibration: the guided set-up starts again, the saved profiles stay. */
    void resetCalibration();
    /** Shows the tab's controls for the calibration stage (RESET ALL only in the vowel stage). */
    void showFor (bool tabShown);

    /** The panel's tick on CAL: with a calibrator as the guided view's source, the REDO buttons follow its
        takes and the page repaints its live bars. */
    void refreshGuidedView();

    /** A built-in voice (ids 1..99) or a saved profile (ids from 100) becomes the calibration. */
    void chooseProfile (int id);
    /** Moves the saved profile the box shows to the trash. */
    void deleteSelectedProfile();
    int getCalibrationStage() const noexcept { return calibrationStage; }

private:
    VoicePanelContext& ctx;

public:
    juce::TextButton calibrateVoiceButton, profileSaveAsButton, profileScanButton, calibrationResetButton;
    juce::TextButton profileDeleteButton, guidedSetupButton, vowelResetAllButton;
    juce::Label calibrationStatusLabel;
    juce::ComboBox profileBox;
    juce::TextEditor profileNameEditor;
    std::array<juce::TextButton, numTakeSlots> vowelRecordButtons, vowelRedoButtons;
    /** The box's list of typical voices and saved profiles, and SAVE AS. */
    VoicePanelProfiles profileList { ctx, profileBox };
    /** The guided set-up's measurement cards, take rows and vowel holds; the calibrator is its source. */
    VoicePanelGuidedView guidedView;

private:
    void setUpProfiles();
    void setUpTakeSlots();
    void refreshAfterProfileChange();

    int calibrationStage = -1;
};

} // namespace velmora::ui
