#pragma once

#include "ui/editor/voicepanel/VoicePanelContext.h"
#include "ui/editor/voicepanel/VoicePanelGuidedView.h"
#include "ui/editor/voicepanel/VoicePanelProfiles.h"

#include <array>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::engine
{
class VoiceCalibrator;
} // namespace velmora::engine

namespace velmora::ui
{

class VoicePanelCalibration;

namespace VoiceStyle
{
class ModalBtnLF;
} // namespace VoiceStyle

/** The CAL tab: the voice profiles (factory entries and the saved ".vvc" files), CALIBRATE VOICE, the guided
    set-up and the six take slots of the open measurement. Choosing an entry makes it the editor's calibration;
    SAVE AS, DEL and RESET keep, remove and clear profiles. CALIBRATE VOICE and the take buttons start and stop
    the takes of the voice calibration (VoicePanelCalibration), which the panel's timer captures.
*/
class VoicePanelCalTab
{
public:
    static constexpr int numTakeSlots = 6;

    explicit VoicePanelCalTab (VoicePanelContext& context);
    ~VoicePanelCalTab();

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
    /** The open measurement of the calibration (0 VOLUME, 1 PITCH, 2 VOWELS), -1 none. */
    int getCalibrationStage() const noexcept;

    /** The voice calibration: measurements, takes, results, score (read by the CAL page's view). */
    VoiceCalibrator& calibrator() noexcept;
    VoicePanelCalibration& calibration() noexcept { return *calibrationPart; }
    /** The panel timer's capture of a running take; false when the tick ended a PITCH take by its countdown
        (the timer then skips its last repaint). */
    bool tickCalibration();
    /** Leaving the CAL page: a running take ends unevaluated and voice input it switched on goes off. */
    void stopCalibration();
    /** Shows, labels and colours the record and REDO buttons of the open measurement's current take. */
    void updateTakeButtons();
    /** Rebuilds the measurements' state from the editor's current profile. */
    void syncGuidedFromProfile();

private:
    VoicePanelContext& ctx;

public:
    /** The looks of the profile and set-up buttons: SAVE AS and the guided set-up green, SCAN grey, RESET red. They
        are declared before the buttons so that they outlive them.
    */
    std::unique_ptr<VoiceStyle::ModalBtnLF> greenButtonLnF, greyButtonLnF, redButtonLnF;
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
    void setUpCalibration();
    void calibrationChanged (bool refreshTab);

    std::unique_ptr<VoicePanelCalibration> calibrationPart;
    bool tabIsShown = false;
    bool adviceShown = false;
};

} // namespace velmora::ui
