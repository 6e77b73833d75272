// The CAL tab of the voice panel: voice profiles, calibration and the guided set-up.

#include "ui/editor/voicepanel/VoicePanelCalTab.h"

#include "engine/settings/AppFolders.h"
#include "engine/voice/VoiceCalibrator.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelCalibration.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ModalButtonLook.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The value of getCalibrationStage() at which showFor offers RESET ALL.
constexpr int vowelStage = 2;
} // namespace

// calibrationPart is built in the initialiser list because the set-up calls below already reach
// the calibrator through it. setUpCalibration comes after setUpTakeSlots, as it ends by updating
// the buttons prepared there.
VoicePanelCalTab::VoicePanelCalTab (VoicePanelContext& context)
    : ctx (context)
    , calibrationPart (std::make_unique<VoicePanelCalibration> (context))
{
    setUpProfiles();
    setUpTakeSlots();
    setUpCalibration();
    // A plain pointer to the part owned here; the destructor takes it back before the part goes.
    guidedView.setSource (calibrationPart.get());

    calibrationStatusLabel.setFont (makeUiFont (10.0f));
    calibrationStatusLabel.setMinimumHorizontalScale (0.75f);
    calibrationStatusLabel.setJustificationType (juce::Justification::centredLeft);
    ctx.addHidden (calibrationStatusLabel);
    // Scans last, once setUpProfiles has installed onRescanned, which sets whether DEL is enabled.
    profileList.rescanProfiles();
}

void VoicePanelCalTab::setUpProfiles()
{
    constexpr int tab = VoiceSettingsComponent::calTab;

    profileBox.setTooltip ("Whose voice the jaw/tongue axes are scaled to. Factory entries are published population "
                           "averages - a reasonable start, and a sanity reference. Calibrating measures YOUR mouth, "
                           "which is always better.");
    profileBox.setTextWhenNothingSelected ("Calibration...");
    profileBox.onChange = [this] { chooseProfile (profileBox.getSelectedId()); };
    // Only a saved profile can be deleted, so DEL is off while a factory entry or nothing is
    // selected.
    profileList.onRescanned = [this]
    { profileDeleteButton.setEnabled (profileList.selectedSavedProfile().isNotEmpty()); };
    ctx.addOnTab (profileBox, tab);

    profileNameEditor.setTextToShowWhenEmpty ("profile name", juce::Colour (0xff64748b));
    profileNameEditor.setTooltip ("Name to save the current profile under.");
    ctx.addHidden (profileNameEditor);

    profileSaveAsButton.setButtonText ("SAVE AS");
    profileSaveAsButton.setTooltip (
        "Save this calibration, choosing the name in the profiles folder - keep the name to overwrite, type a new one "
        "to add. Profiles are ordinary files; rename or delete them there, then SCAN.");
    profileSaveAsButton.onClick = [this] { profileList.saveProfileAs(); };

    profileScanButton.setButtonText ("SCAN");
    profileScanButton.setTooltip (
        "Re-read the profiles folder. Use after adding, renaming or deleting files there yourself.");
    profileScanButton.onClick = [this] { profileList.rescanProfiles(); };

    calibrationResetButton.setButtonText ("RESET");
    calibrationResetButton.setTooltip (
        "Clear every measurement and start over, exactly as this tab looks the first time it is opened. Your SAVED "
        "profiles are not touched - they stay in the folder and in the list, so pick one to come back.");
    calibrationResetButton.onClick = [this] { resetCalibration(); };

    profileDeleteButton.setButtonText ("DEL");
    profileDeleteButton.setTooltip ("Delete the selected profile from your library.");
    profileDeleteButton.onClick = [this] { deleteSelectedProfile(); };

    calibrateVoiceButton.setButtonText ("CALIBRATE VOICE");
    calibrateVoiceButton.setTooltip (
        "Measures YOUR voice instead of a population average: room noise floor, a comfortable-loud level, then OO OH "
        "AH EH EE held three times each. The jaw/tongue axes are then scaled to the range you actually sing, and the "
        "brightness->F2 curve that carries every dark vowel is fitted to you. Takes under a minute.");

    guidedSetupButton.setButtonText ("START GUIDED SETUP");
    guidedSetupButton.setTooltip ("Walks the three measurements in order, one step at a time. Every take applies "
                                  "itself; nothing else to decide until it is done.");

    // setLookAndFeel takes no ownership: the tab holds these objects, and they must outlive their
    // use by the buttons. DEL and CALIBRATE VOICE get none of them.
    greenButtonLnF = std::make_unique<VoiceStyle::ModalBtnLF> (0xff4ade80, true);
    greyButtonLnF = std::make_unique<VoiceStyle::ModalBtnLF> (0xff94a3b8, false);
    redButtonLnF = std::make_unique<VoiceStyle::ModalBtnLF> (0xffef4444, true);
    profileSaveAsButton.setLookAndFeel (greenButtonLnF.get());
    guidedSetupButton.setLookAndFeel (greenButtonLnF.get());
    profileScanButton.setLookAndFeel (greyButtonLnF.get());
    calibrationResetButton.setLookAndFeel (redButtonLnF.get());

    for (auto* b : { &profileSaveAsButton, &profileScanButton, &calibrationResetButton, &profileDeleteButton,
                     &calibrateVoiceButton, &guidedSetupButton })
    {
        b->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        ctx.addOnTab (*b, tab);
    }
}

VoicePanelCalTab::~VoicePanelCalTab()
{
    // Detaches the four buttons that were given a look, since JUCE expects no component to use a
    // LookAndFeel when it is deleted.
    for (auto* b : { &profileSaveAsButton, &profileScanButton, &calibrationResetButton, &guidedSetupButton })
        b->setLookAndFeel (nullptr);

    guidedView.setSource (nullptr);
    // Both callbacks capture this, so they are cleared before the tab's members are destroyed.
    calibrationPart->onChanged = nullptr;
    calibrationPart->onGuidedModeChanged = nullptr;
}

VoiceCalibrator& VoicePanelCalTab::calibrator() noexcept { return calibrationPart->calibrator(); }

// Negative while no measurement is open.
int VoicePanelCalTab::getCalibrationStage() const noexcept
{
    return calibrationPart->calibrator().getCurrentMeasurement();
}

void VoicePanelCalTab::setUpCalibration()
{
    auto& calib = calibrator();

    // CALIBRATE VOICE opens the first unfinished measurement when none is open, then starts or stops its take
    calibrateVoiceButton.onClick = [this]
    {
        auto& c = calibrator();

        if (c.getCurrentMeasurement() < 0)
        {
            // Stays 0 when every measurement is complete, so the button then opens the first one
            // again. With progress 1.0, 0.4 and 0 at the front, index 1 is opened.
            int first = 0;

            for (int m = 0; m < VoiceCalibrator::numMeasurements; ++m)
                if (c.measurementProgress (m) < 1.0f)
                {
                    first = m;
                    break;
                }

            c.openMeasurement (first);
        }

        // The current measurement is read again here, because openMeasurement may just have
        // changed it.
        c.pressCalibrationTake (c.getCurrentTake (c.getCurrentMeasurement()));
    };
    guidedSetupButton.onClick = [this] { calibrator().pressGuidedSetup(); };

    for (int slot = 0; slot < numTakeSlots; ++slot)
    {
        // The slot is captured by value, so each button keeps its own index after the loop.
        vowelRecordButtons[(size_t) slot].onClick = [this, slot] { calibrator().pressCalibrationTake (slot); };
        vowelRedoButtons[(size_t) slot].onClick = [this, slot]
        {
            auto& c = calibrator();

            // Vowel holds have their own redo in the calibrator, which takes no slot; the other
            // measurements simply press the same take again.
            if (c.getCurrentMeasurement() == VoiceCalibrator::vowels)
                c.redoVowelHold();
            else
                c.pressCalibrationTake (slot);
        };
    }

    vowelResetAllButton.onClick = [this] { calibrator().resetAllVowelHolds(); };

    // Synced before onChanged is installed, so it cannot call calibrationChanged while the tab is
    // still being set up. The updateTakeButtons call at the end brings the buttons up to date
    // instead.
    calib.syncGuidedFromProfile();
    calibrationPart->onChanged = [this] (bool refreshTab) { calibrationChanged (refreshTab); };
    calibrationPart->onGuidedModeChanged = [this]
    {
        const juce::String text = calibrator().isGuidedActive() ? "EXIT" : "START GUIDED SETUP";

        // The callback may come without a change of mode, so the button is touched only when its
        // text differs.
        if (guidedSetupButton.getButtonText() != text)
        {
            guidedSetupButton.setButtonText (text);
            guidedSetupButton.repaint();
        }
    };
    updateTakeButtons();
}

// Brings the guided steps in line with the current profile, then the take buttons, which are drawn
// from the calibrator's state.
void VoicePanelCalTab::syncGuidedFromProfile()
{
    calibrator().syncGuidedFromProfile();
    updateTakeButtons();
}

void VoicePanelCalTab::calibrationChanged (bool refreshTab)
{
    updateTakeButtons();
    // The status line has three cases: a score with no capture running is shown, a negative score
    // clears the line, and a score during a capture leaves the text as it is.
    const auto& c = calibrator();

    // The vowel score of a finished pass stays under the buttons until the next take
    if (! c.isCapturing() && c.getVowelScore() >= 0)
        calibrationStatusLabel.setText ("score " + juce::String (c.getVowelScore()) + "/100 - " + c.getVowelHint(),
                                        juce::dontSendNotification);
    else if (c.getVowelScore() < 0)
        calibrationStatusLabel.setText ({}, juce::dontSendNotification);

    // A full refresh selects the current tab again through the panel and returns, skipping the
    // local refresh below. Without that request, or when the panel is of another type, the tab
    // refreshes itself.
    if (auto* panel = dynamic_cast<VoiceSettingsComponent*> (&ctx.getPanel()); refreshTab && panel != nullptr)
    {
        panel->setTab (panel->getCurrentTab());
        return;
    }

    // Follows the text change, because the label is visible only when it has text. The layout
    // comes next, since the set of visible controls may have changed.
    showFor (tabIsShown);
    ctx.layOut();
    ctx.repaintPanel();
}

// Returns false only when a capture is running and the calibrator's tick() returned false. With no
// capture it returns true without ticking.
bool VoicePanelCalTab::tickCalibration()
{
    auto& c = calibrator();

    if (! c.isCapturing())
        return true;

    if (! c.tick())
        return false;

    // A tick can change the capture's state, so the buttons are read from the calibrator again
    // before the repaint.
    updateTakeButtons();
    ctx.repaintPanel();
    return true;
}

void VoicePanelCalTab::stopCalibration()
{
    // Voice input that calibration forced on counts as well: stopCapture is called for it even
    // when no take is running.
    if (calibrator().isCapturing() || calibrator().isVoiceInputForcedOn())
    {
        calibrator().stopCapture();
        updateTakeButtons();
    }
}

// Derives every take button from the calibrator and tabIsShown, so it can be called after any
// change and in any order with other updates.
void VoicePanelCalTab::updateTakeButtons()
{
    const auto& c = calibrator();
    const int m = c.getCurrentMeasurement();
    // With no measurement open, n is 0 and no slot is shown.
    const int n = m >= 0 ? VoiceCalibrator::measurementRow (m).takes : 0;
    // Clamped to the takes the measurement has: with three takes, a current take of 3 becomes 2,
    // so the last slot stays in view.
    const int a = n > 0 ? juce::jlimit (0, n - 1, c.getCurrentTake (m)) : 0;
    const bool capturing = c.isCapturing();

    for (int i = 0; i < numTakeSlots; ++i)
    {
        auto& record = vowelRecordButtons[(size_t) i];
        auto& redo = vowelRedoButtons[(size_t) i];
        // Only the slot of the current take is shown, so there is one record button on the tab at
        // a time.
        const bool shown = tabIsShown && m >= 0 && n >= 1 && i == a;
        // The measurement on view need not be the one being captured, so both the measurement and
        // the take must match.
        const bool isCapturing = capturing && c.getCaptureMeasurement() == m && c.getCaptureTake() == i;
        const bool hasResult = VoicePanelCalibration::offersRedo (c, m, i);

        record.setVisible (shown);
        redo.setVisible (shown && hasResult);

        // With none open the buttons are hidden, and their text and colours stay as they were.
        if (m >= 0)
        {
            record.setButtonText (isCapturing ? juce::String::fromUTF8 ("\xe2\x96\xa0")
                                              : juce::String::fromUTF8 ("\xe2\x97\x8f"));
            record.setTooltip ({});
            // During a capture only the button of the running take stays enabled, because pressing
            // it again is how the take is stopped.
            record.setEnabled (! capturing || isCapturing);
            record.setColour (juce::TextButton::buttonColourId, juce::Colour (isCapturing ? 0xffef4444u : 0xff0f0f14u));
            redo.setEnabled (hasResult);
            redo.setColour (juce::TextButton::buttonColourId,
                            juce::Colour (0xffef4444).withAlpha (hasResult ? 0.16f : 0.05f));
            redo.setColour (juce::TextButton::textColourOffId, juce::Colour (hasResult ? 0xfff87171u : 0xff6b3a3au));
        }

        // A hidden slot loses its bounds, so showing it again needs a layout pass;
        // calibrationChanged runs layOut after showFor for this reason.
        if (! record.isVisible() || i >= n)
            record.setBounds ({});

        if (! redo.isVisible() || i >= n)
            redo.setBounds ({});
    }
}

void VoicePanelCalTab::setUpTakeSlots()
{
    for (int slot = 0; slot < numTakeSlots; ++slot)
    {
        auto& record = vowelRecordButtons[(size_t) slot];
        record.getProperties().set ("vsGlyph", true);
        record.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff0f0f14));
        record.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffef4444));
        // A starting text only: updateTakeButtons replaces it with a symbol once a measurement is
        // open.
        record.setButtonText ("RECORD");
        ctx.addHidden (record);

        auto& redo = vowelRedoButtons[(size_t) slot];
        redo.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffef4444).withAlpha (0.16f));
        redo.setColour (juce::TextButton::textColourOffId, juce::Colour (0xfff87171));
        redo.setButtonText ("REDO");
        redo.setTooltip ("Throw this take away and record it again.");
        ctx.addHidden (redo);
    }

    vowelResetAllButton.setButtonText ("RESET ALL");
    vowelResetAllButton.setTooltip ("Wipe all ten vowel takes and their measurements - a completely fresh vowel pass. "
                                    "Nothing else is touched.");
    vowelResetAllButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff7f1d1d));
    vowelResetAllButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    ctx.addHidden (vowelResetAllButton);
}

// The id selects the source: from firstSavedProfileId up a saved file, from 1 to just below it a
// built-in profile, and 0 or less, which a combo box gives for no selection, changes nothing.
void VoicePanelCalTab::chooseProfile (int id)
{
    auto& profiles = ctx.editor().getVoice().profiles;

    if (id >= VoicePanelProfiles::firstSavedProfileId)
    {
        const auto name = profileList.selectedSavedProfile();

        // Without a name there is nothing to load, so the current profile and the panel stay as
        // they are.
        if (name.isEmpty())
            return;

        // A failed load shows a toast and still goes on to the refresh below.
        if (! profiles.loadVoiceProfile (name))
            ctx.editor().getServices().showToast ("Could not read profile", name);
    }
    else if (id >= 1)
    {
        profiles.setVoiceProfile (VoiceProfiles::builtInVoiceProfile (id));
    }
    else
    {
        return;
    }

    profileDeleteButton.setEnabled (id >= VoicePanelProfiles::firstSavedProfileId);
    refreshAfterProfileChange();
}

void VoicePanelCalTab::refreshAfterProfileChange()
{
    // The panel is rebuilt after the box's callback has returned, so that every knob shows the new levels
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (&ctx.editor())]
        {
            // The editor can close before this runs, hence the SafePointer. Neither this nor ctx
            // is captured, because the rebuild deletes the panel that this tab works in.
            if (auto* e = safe.getComponent())
                e->getVoice().refreshVoiceSettingsWindow();
        });
}

void VoicePanelCalTab::deleteSelectedProfile()
{
    const auto name = profileList.selectedSavedProfile();

    // A factory entry or an empty selection gives no name, so only saved profiles get past this
    // point.
    if (name.isEmpty())
        return;

    ctx.editor().getVoice().profiles.deleteVoiceProfile (name);
    // Scans after the deletion, so that the list is read without the removed profile.
    profileList.rescanProfiles();
    ctx.repaintPanel();
}

void VoicePanelCalTab::resetCalibration()
{
    // The profile box is refreshed before the calibrator's toast and page refresh
    profileBox.setSelectedId (0, juce::dontSendNotification);
    calibrationStatusLabel.setText ({}, juce::dontSendNotification);
    auto& profiles = ctx.editor().getVoice().profiles;
    // Replaces the editor's current profile in place with a default one; saved profiles are not
    // touched.
    profiles.getCurrent() = {};
    profileList.rescanProfiles();
    // Comes last, when the profile is already blank and the box and status line are cleared, so a
    // refresh it triggers shows the reset state.
    calibrator().resetCalibration();
}

void VoicePanelCalTab::refreshGuidedView()
{
    if (! guidedView.hasSource())
        return;

    const auto state = guidedView.currentState();
    const int m = state.currentMeasurement;
    // Null when no measurement is open or the index is out of range. It points into the local
    // state copy, so it must not be kept beyond this call.
    const auto* takes =
        juce::isPositiveAndBelow (m, GuidedSetupViewState::numMeasurements) ? &state.cards[(size_t) m].takes : nullptr;

    // Redo needs an open measurement, a take in this slot and that take's own redoEnabled; a
    // measurement with fewer takes than slots leaves the rest disabled.
    for (size_t t = 0; t < numTakeSlots; ++t)
        vowelRedoButtons[t].setEnabled (takes != nullptr && t < takes->size() && (*takes)[t].redoEnabled);

    // The advice line comes and goes with the input (a device opened, audio arriving from the send plug-in)
    if (const bool advice = state.adviceText.isNotEmpty(); advice != adviceShown)
    {
        // Remembered so that the layout runs only when the line appears or disappears, not at each
        // refresh; a change of wording needs just the repaint.
        adviceShown = advice;
        ctx.layOut();
    }

    ctx.repaintPanel();
}

void VoicePanelCalTab::showFor (bool tabShown)
{
    // Stored first, because updateTakeButtons reads it; calibrationChanged also passes it back in
    // to refresh without switching tabs.
    tabIsShown = tabShown;
    // RESET ALL needs both the visible tab and the vowel measurement open, so it has to be set
    // again whenever either changes.
    vowelResetAllButton.setVisible (tabShown && getCalibrationStage() == vowelStage);
    calibrationStatusLabel.setVisible (tabShown && calibrationStatusLabel.getText().isNotEmpty());
    updateTakeButtons();
}

} // namespace velmora::ui
