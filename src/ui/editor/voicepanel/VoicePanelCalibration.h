#pragma once

#include "engine/voice/VoiceCalibrator.h"
#include "ui/editor/voicepanel/VoicePanelContext.h"
#include "ui/editor/voicepanel/VoicePanelGuidedView.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The voice calibration as the CAL page runs it: the calibrator on the panel's tracker and recorder, with the
    editor's profile, the INPUT page's gain, gate and loudness knobs and link switches, the voice input switch
    and the roll's toasts. The page's buttons read the calibrator through calibrator(); the guided set-up view
    reads it as its source.
*/
class VoicePanelCalibration
    : public GuidedSetupViewSource
    , private VoiceCalibrator::EngineHost
{
public:
    explicit VoicePanelCalibration (VoicePanelContext& context);

    VoiceCalibrator& calibrator() noexcept { return calib; }
    const VoiceCalibrator& calibrator() const noexcept { return calib; }

    /** The advice line about the measured input: a text and its colour (empty and 0 when all is well). */
    struct Advice
    {
        juce::String text;
        juce::uint32 colour = 0;
    };
    Advice calibrationInputAdvice() const;

    /** Whether take k of measurement m offers REDO: once the take is done and nothing records; on VOWELS also
        while a hold records or once a hold has completed. */
    static bool offersRedo (const VoiceCalibrator& calib, int m, int k) noexcept;

    /** The cards, takes, holds, score and advice of the calibration, with the profile's five vowels. */
    void fillGuidedSetupView (GuidedSetupViewState& state) const override;

    /** Called after every change: the CAL page's buttons follow; refreshTab re-applies the page. */
    std::function<void (bool refreshTab)> onChanged;
    /** The guided mode turned on or off. */
    std::function<void()> onGuidedModeChanged;

private:
    VoiceProfile& profile() override;
    void applyVowelCalibration() override;
    void saveVoiceProfile() override;
    void resetProfile() override;
    bool isVoiceInputActive() override;
    void setVoiceInputActive (bool on) override;
    bool isManualGainEnabled() override;
    float getManualGainDb() override;
    void setManualGainDb (float db) override;
    bool isGateLinked() override;
    bool isQuietLinked() override;
    void showLevelsOnKnobs (float gateOnDb, float gateOffDb, float quietDb, float fullDb) override;
    void showToast (const juce::String& title, const juce::String& text) override;
    void calibrationChanged (bool refreshTab) override;
    void guidedModeChanged() override;

    VoicePanelContext& ctx;
    VoiceCalibrator calib;
};

} // namespace velmora::ui
