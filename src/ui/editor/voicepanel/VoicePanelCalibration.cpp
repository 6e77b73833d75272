// The CAL page's voice calibration: the calibrator on the panel's engines, knobs, profile and toasts.

#include "ui/editor/voicepanel/VoicePanelCalibration.h"

#include "engine/voice/InputRecorder.h"
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelStatus.h"
#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The context knows its panel only as a plain component, so the INPUT tab is reached by a cast.
// Null means the panel is of another type; the callers below then fall back to "off", 0 dB or
// doing nothing.
VoicePanelInputTab* inputTabOf (VoicePanelContext& ctx)
{
    auto* panel = dynamic_cast<VoiceSettingsComponent*> (&ctx.getPanel());
    return panel != nullptr ? &panel->input() : nullptr;
}
} // namespace

// The host base gets its recorder and tracker first, and ctx is bound before calib is built. The
// calibrator therefore receives a host whose overrides can already use ctx.
VoicePanelCalibration::VoicePanelCalibration (VoicePanelContext& context)
    : EngineHost (context.recorder(), context.tracker())
    , ctx (context)
    , calib (*this)
{
}

// The calibrator works on the editor's current profile itself, not on a copy, so what it writes is
// at once what the editor holds.
VoiceProfile& VoicePanelCalibration::profile() { return ctx.editor().getVoice().profiles.getCurrent(); }
void VoicePanelCalibration::applyVowelCalibration() { ctx.editor().getVoice().profiles.applyVowelCalibration(); }
// A failed save of the working profile is not reported: the profile stays current in the editor
void VoicePanelCalibration::saveVoiceProfile() { ctx.editor().getVoice().profiles.saveActiveVoiceProfile(); }
// Overwrites the current profile in place with a default one. Nothing is applied or saved here.
void VoicePanelCalibration::resetProfile() { ctx.editor().getVoice().profiles.getCurrent() = {}; }
bool VoicePanelCalibration::isVoiceInputActive() { return ctx.editor().getVoice().voicePanelState.voiceInputOn; }
void VoicePanelCalibration::setVoiceInputActive (bool on) { ctx.editor().getVoice().setVoiceInputActive (on); }

// The knob's enabled state is the answer itself; no separate flag is kept. Without an INPUT tab
// manual gain counts as off.
bool VoicePanelCalibration::isManualGainEnabled()
{
    const auto* input = inputTabOf (ctx);
    return input != nullptr && input->gainKnob.isEnabled();
}

// The fallback of 0 dB looks the same as a knob standing at 0, so only isManualGainEnabled() tells
// whether the value counts.
float VoicePanelCalibration::getManualGainDb()
{
    const auto* input = inputTabOf (ctx);
    return input != nullptr ? (float) input->gainKnob.getValue() : 0.0f;
}

// The slider limits the value to its own range, so getManualGainDb() can afterwards return another
// number than the one passed in.
void VoicePanelCalibration::setManualGainDb (float db)
{
    // The knob's own handler applies the gain at once
    if (auto* input = inputTabOf (ctx))
        input->gainKnob.setValue (db, juce::sendNotificationSync);
}

bool VoicePanelCalibration::isGateLinked()
{
    const auto* input = inputTabOf (ctx);
    return input != nullptr && input->gateSameToggle.getToggleState();
}

bool VoicePanelCalibration::isQuietLinked()
{
    const auto* input = inputTabOf (ctx);
    return input != nullptr && input->anchorQuietToggle.getToggleState();
}

// Unlike setManualGainDb(), this moves the knobs without notification: their handlers do not run,
// so nothing reaches the engine through them from here.
void VoicePanelCalibration::showLevelsOnKnobs (float gateOnDb, float gateOffDb, float quietDb, float fullDb)
{
    if (auto* input = inputTabOf (ctx))
    {
        input->noteOnKnob.setValue (gateOnDb, juce::dontSendNotification);
        input->noteOffKnob.setValue (gateOffDb, juce::dontSendNotification);
        input->quietKnob.setValue (quietDb, juce::dontSendNotification);
        input->fullKnob.setValue (fullDb, juce::dontSendNotification);
    }
}

void VoicePanelCalibration::showToast (const juce::String& title, const juce::String& text)
{
    ctx.editor().getServices().showToast (title, text);
}

// The callback is optional; a change reported while none is set is dropped.
void VoicePanelCalibration::calibrationChanged (bool refreshTab)
{
    if (onChanged)
        onChanged (refreshTab);
}

void VoicePanelCalibration::guidedModeChanged()
{
    if (onGuidedModeChanged)
        onGuidedModeChanged();
}

// The first matching case wins: file input, then the audio device in the standalone build or the
// sender in the plugin build. A default Advice, with empty text and colour 0, means there is
// nothing to say.
VoicePanelCalibration::Advice VoicePanelCalibration::calibrationInputAdvice() const
{
    // Both colours are opaque and so never 0, which leaves 0 free to mean "no advice".
    constexpr juce::uint32 amber = 0xffeab308, red = 0xffef4444;

    if (ctx.recorder().fileInputMode.load())
        return { "Measuring the loaded FILE, not your mic - the room step needs your room. Switch to MIC above.",
                 amber };

    // Each path in this block returns, so the sender check further down is reached in the plugin
    // build only.
    if (! ctx.voiceBus().isPluginBuild())
    {
        auto* manager = standaloneaudio::getDeviceManager();

        // A missing manager gives no advice, while a manager without an open device gives the red
        // line below.
        if (manager == nullptr)
            return {};

        auto* device = manager->getCurrentAudioDevice();

        if (device == nullptr)
            return { "No input device. Choose your mic with the button above before measuring.", red };

        // The low-latency device type on this system is JACK
        if (device->getTypeName() == "JACK")
            return {};

        auto name = manager->getAudioDeviceSetup().inputDeviceName;

        // The device setup can leave the input name empty; the open device's own name then fills
        // the sentence.
        if (name.isEmpty())
            name = device->getName();

        return { "Measuring " + name + " through " + device->getTypeName()
                     + ". JACK gives the lowest delay - change it above.",
                 amber };
    }

    // If the panel is of another type the sender cannot be asked, and the advice is shown as if
    // none were alive.
    if (auto* panel = dynamic_cast<VoiceSettingsComponent*> (&ctx.getPanel());
        panel != nullptr && panel->status().isSenderAlive())
        return {};

    // The limit keeps the letter within A to H: index 2 gives C, and an index of -1 would give A.
    const int bus = juce::jlimit (0, 7, ctx.voiceBus().getVoiceBusIndex());
    return { "No audio yet - put Velmora Audio Send on your mic track and set it to bus "
                 + juce::String::charToString ((juce::juce_wchar) ('A' + bus)) + ".",
             red };
}

bool VoicePanelCalibration::offersRedo (const VoiceCalibrator& calib, int m, int k) noexcept
{
    if (! juce::isPositiveAndBelow (m, VoiceCalibrator::numMeasurements))
        return false;

    if (! calib.isCapturing() && calib.isTakeDone (m, k))
        return true;

    // The take index k plays no part here, so all vowel takes offer REDO together, even those not
    // done yet.
    return m == VoiceCalibrator::vowels && (calib.isVowelHoldActive() || calib.getLastHeldSlot() >= 0);
}

// Copies the calibrator's state into plain values, so the view draws from state and does not call
// the calibrator. Takes and measurements go first, then advice, holds and vowels.
void VoicePanelCalibration::fillGuidedSetupView (GuidedSetupViewState& state) const
{
    const auto& c = calib;
    state.guidedActive = c.isGuidedActive();
    state.currentMeasurement = c.getCurrentMeasurement();
    state.captureMeasurement = c.getCaptureMeasurement();
    state.captureTake = c.getCaptureTake();
    state.pitchNow = c.getPitchNow();
    state.pitchCountdown = c.getPitchCountdown();
    // The capture indices are used for a level only while a take runs; otherwise the meter reads
    // zero.
    state.inputPeak = c.isCapturing() ? c.getLiveLevel (state.captureMeasurement, state.captureTake) : 0.0f;

    for (int m = 0; m < GuidedSetupViewState::numMeasurements; ++m)
    {
        auto& card = state.cards[(size_t) m];
        card.progress = c.measurementProgress (m);
        card.resultLine = c.measurementResultLine (m);
        // The smaller of the row's own count and the slot limit bounds each take index used below.
        const int takes = std::min (VoiceCalibrator::measurementRow (m).takes, VoiceCalibrator::takeSlots);
        // With 3 takes, a current take of 5 is shown as 2. A row without takes yields 0 beside an
        // empty list, so a reader must check the list before indexing it.
        card.currentTake = juce::jlimit (0, std::max (0, takes - 1), c.getCurrentTake (m));
        card.takes.resize ((size_t) std::max (0, takes));

        for (int k = 0; k < takes; ++k)
        {
            auto& take = card.takes[(size_t) k];
            take.label = VoiceCalibrator::takeLabel (m, k);
            take.instruction = VoiceCalibrator::takeHint (m, k);
            take.resultText = c.getTakeResultText (m, k);
            take.done = c.isTakeDone (m, k);
            // The count is limited to the buffer's size before it becomes the end pointer, so the
            // copy cannot run past the history. A count of 0 empties the list.
            const auto* history = c.getLevelHistory (m, k);
            take.levelHistory.assign (
                history, history + juce::jlimit (0, VoiceCalibrator::historySize, c.getLevelHistoryCount (m, k)));
            // Only PITCH takes pick a note; -1 marks the others.
            take.pickedNote = m == VoiceCalibrator::pitch ? c.getPitchPickedNote (k) : -1;
            take.redoEnabled = offersRedo (c, m, k);
        }
    }

    // The text is always copied, so an old advice disappears once the cause is gone. The colour is
    // left alone when it is 0, which would be fully transparent.
    const auto advice = calibrationInputAdvice();
    state.adviceText = advice.text;

    if (advice.colour != 0)
        state.adviceColour = juce::Colour (advice.colour);

    for (int h = 0; h < GuidedSetupViewState::numHolds; ++h)
        state.vowelHoldDone[(size_t) h] = c.isVowelHoldDone (h);

    state.currentVowelHold = c.getCurrentVowelHold();
    state.vowelHoldActive = c.isVowelHoldActive();
    state.vowelScore = c.getVowelScore();
    state.vowelHint = c.getVowelHint();
    // These values come from the editor's current profile rather than the calibrator, so choosing
    // another profile changes them without a new measurement.
    const auto& vowels = ctx.editor().getVoice().profiles.getCurrent().vowels;

    for (size_t v = 0; v < (size_t) GuidedSetupViewState::numVowels; ++v)
    {
        state.vowelReps[v] = vowels[v].reps;
        state.vowelF1[v] = vowels[v].f1;
        state.vowelF2[v] = vowels[v].f2;
    }
}

} // namespace velmora::ui
