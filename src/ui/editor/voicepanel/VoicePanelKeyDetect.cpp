// Key detection of the voice panel: the sung notes' pitch classes, counted while DETECT listens, name the key.

#include "ui/editor/voicepanel/VoicePanelKeyDetect.h"

#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int majorScaleId = 2, minorScaleId = 3;
} // namespace

VoicePanelKeyDetect::VoicePanelKeyDetect (VoicePanelContext& context, VoicePanelTuneTab& tune, VoicePanelOutTab& out)
    : ctx (context)
    , tuneTab (tune)
    , outTab (out)
{
    results.reserve (3);
    detectKeyButton.setButtonText ("DETECT");
    detectKeyButton.setTooltip (
        "Sing a melody and Velmora names the three most likely keys. It listens to your RAW pitch, never the "
        "corrected one - detecting key from already-tuned pitch would only report the key it was correcting to. "
        "Click a result to use it.");
    detectKeyButton.onClick = [this] { toggle(); };
    ctx.addOnTab (detectKeyButton, VoiceSettingsComponent::tuneTab);
}

void VoicePanelKeyDetect::setListening (bool listening)
{
    keyListening = listening;
    outTab.setKeyDetectListening (listening);

    if (const juce::String text = listening ? "LISTENING" : "DETECT"; detectKeyButton.getButtonText() != text)
    {
        detectKeyButton.setButtonText (text);
        detectKeyButton.repaint();
    }

    if (! listening && std::exchange (keyStartedVoiceInput, false))
        ctx.editor().getVoice().setVoiceInputActive (false);
}

void VoicePanelKeyDetect::toggle()
{
    auto& editor = ctx.editor();

    if (! keyListening)
    {
        if (! ctx.panelState().voiceInputOn)
        {
            editor.getVoice().setVoiceInputActive (true);
            keyStartedVoiceInput = true;
        }

        keyHistogram.fill (0.0);
        keyHeldNote = keyFirstPitchClass = keyLastPitchClass = -1;
        keyHeldTicks = keyTicks = keyNotesHeard = 0;
        results.clear();
        setListening (true);

        editor.getServices().showToast ("Key detect", "Sing a melody - a phrase or two is plenty.");
    }
    else
    {
        setListening (false);
        detectKey();

        // Three notes or fewer are too little to name a key, whatever weight the histogram holds; the
        // candidates otherwise wait for a click to be used
        if (keyNotesHeard <= 3)
        {
            results.clear();
            editor.getServices().showToast (
                "Not enough to go on", keyNotesHeard > 0
                                           ? "Only " + juce::String (keyNotesHeard)
                                                 + " notes heard. Sing a phrase or two so the key has something to "
                                                   "stand on."
                                           : juce::String ("No sung notes were heard - check the mic and try again."));
        }
    }

    ctx.repaintPanel();
}

void VoicePanelKeyDetect::cancel()
{
    if (keyListening)
        setListening (false);
}

void VoicePanelKeyDetect::addSungPitch (float rawPitch, int noteId)
{
    if (! keyListening)
        return;

    // A glide through a pitch never holds a note: only the ticks of a note kept for three ticks count
    if (noteId >= 0 && noteId == keyHeldNote)
        ++keyHeldTicks;
    else
        keyHeldTicks = 0;

    keyHeldNote = noteId;

    if (keyHeldTicks <= 1 || ! std::isfinite (rawPitch) || rawPitch <= 12.0f)
        return;

    const int pitchClass = juce::roundToInt (rawPitch) % 12;
    keyHistogram[(size_t) pitchClass] += 1.0;

    if (keyHeldTicks == 2)
        ++keyNotesHeard;

    ++keyTicks;

    if (keyFirstPitchClass < 0)
        keyFirstPitchClass = pitchClass;

    keyLastPitchClass = pitchClass;

    // The key panel shows how many notes it heard
    if (keyTicks % 8 == 0)
        ctx.repaintPanel();
}

void VoicePanelKeyDetect::detectKey()
{
    results = rankSungKeys (keyHistogram, 3, keyFirstPitchClass, keyLastPitchClass);
}

juce::String VoicePanelKeyDetect::keyText (int index) const
{
    if (index < 0 || index >= (int) results.size() || results[(size_t) index].tonic < 0)
        return {};

    return VoiceSettingsComponent::keyName (results[(size_t) index]);
}

void VoicePanelKeyDetect::applyDetectedKey (int index)
{
    const auto text = keyText (index);

    if (text.isEmpty())
        return;

    applyKey (results[(size_t) index]);
    ctx.editor().getServices().showToast ("Key set", text + " - auto-tune targets follow it now.");
}

void VoicePanelKeyDetect::applyKey (const KeyCandidate& key)
{
    tuneTab.keyBox.setSelectedId (juce::jlimit (0, 11, key.tonic) + 1, juce::sendNotificationSync);
    tuneTab.scaleBox.setSelectedId (key.isMinor() ? minorScaleId : majorScaleId, juce::sendNotificationSync);
    ctx.repaintPanel();
}

} // namespace velmora::ui
