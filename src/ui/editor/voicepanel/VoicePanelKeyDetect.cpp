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
// Item ids in the TUNE tab's scaleBox, used by applyKey; they must stay in step with the entries
// of that box.
constexpr int majorScaleId = 2, minorScaleId = 3;
} // namespace

// Keeps references to the context and both tabs, so all three must outlive this object. The button
// runs toggle, which opens and closes a listening run; between the two presses addSungPitch fills
// the tally that detectKey ranks.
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

// The one place where the listening state changes, so the flag, the OUT tab, the button text and
// the voice input stay in agreement for both toggle and cancel.
void VoicePanelKeyDetect::setListening (bool listening)
{
    keyDetectListening = listening;
    outTab.setKeyDetectListening (listening);

    if (const juce::String text = listening ? "LISTENING" : "DETECT"; detectKeyButton.getButtonText() != text)
    {
        detectKeyButton.setButtonText (text);
        detectKeyButton.repaint();
    }

    // Switches voice input off only if DETECT had switched it on; input that was already running
    // stays on. The exchange reads and clears the flag in one step, so a second stop does nothing
    // here.
    if (! listening && std::exchange (voiceInputStartedByDetect, false))
        ctx.editor().getVoice().setVoiceInputActive (false);
}

void VoicePanelKeyDetect::toggle()
{
    auto& editor = ctx.editor();

    if (! keyDetectListening)
    {
        // Records that the input belongs to this run, which is what setListening looks at when the
        // run ends.
        if (! ctx.panelState().voiceInputOn)
        {
            editor.getVoice().setVoiceInputActive (true);
            voiceInputStartedByDetect = true;
        }

        // Everything from the last run is cleared before listening starts, so old notes cannot
        // weigh on the new key.
        pitchClassTally.fill (0.0);
        keyDetectNoteId = keyDetectFirstClass = keyDetectLastClass = -1;
        keyDetectHoldTicks = keyDetectFrames = keyDetectNotes = 0;
        results.clear();
        setListening (true);

        editor.getServices().showToast ("Key detect", "Sing a melody - a phrase or two is plenty.");
    }
    else
    {
        // Stopping leaves the tally and the first and last classes in place, so detectKey can
        // still rank them.
        setListening (false);
        detectKey();

        // Three notes or fewer are too little to name a key, whatever weight the histogram holds; the
        // candidates otherwise wait for a click to be used
        if (keyDetectNotes <= 3)
        {
            // The ranking has already run by now, so its results are dropped again and keyText
            // returns empty for every index.
            results.clear();
            editor.getServices().showToast (
                "Not enough to go on", keyDetectNotes > 0
                                           ? "Only " + juce::String (keyDetectNotes)
                                                 + " notes heard. Sing a phrase or two so the key has something to "
                                                   "stand on."
                                           : juce::String ("No sung notes were heard - check the mic and try again."));
        }
    }

    ctx.repaintPanel();
}

void VoicePanelKeyDetect::cancel()
{
    if (keyDetectListening)
        setListening (false);
}

// The hold count is 0 on a note's first tick and 1 on its second, and counting begins at 2. A note
// held for ten ticks with a valid pitch therefore adds eight to its pitch class and one to the
// note count. A changed id, or -1, starts the hold again.
void VoicePanelKeyDetect::addSungPitch (float rawPitch, int noteId)
{
    if (! keyDetectListening)
        return;

    // A glide through a pitch never holds a note: only the ticks of a note kept for three ticks count
    if (noteId >= 0 && noteId == keyDetectNoteId)
        ++keyDetectHoldTicks;
    else
        keyDetectHoldTicks = 0;

    keyDetectNoteId = noteId;

    // Also keeps the index below valid: a finite pitch above 12 cannot give a negative remainder.
    if (keyDetectHoldTicks <= 1 || ! std::isfinite (rawPitch) || rawPitch <= 12.0f)
        return;

    // Pitch is in semitones, so 61.6 rounds to 62 and falls in class 2.
    const int pitchClass = juce::roundToInt (rawPitch) % 12;
    pitchClassTally[(size_t) pitchClass] += 1.0;

    // Equal to 2, not at least 2, so a long note is not counted again on later ticks.
    if (keyDetectHoldTicks == 2)
        ++keyDetectNotes;

    ++keyDetectFrames;

    if (keyDetectFirstClass < 0)
        keyDetectFirstClass = pitchClass;

    keyDetectLastClass = pitchClass;

    // The key panel shows how many notes it heard
    if (keyDetectFrames % 8 == 0)
        ctx.repaintPanel();
}

void VoicePanelKeyDetect::detectKey()
{
    // Replaces the earlier results without looking at the note count; toggle applies that limit
    // afterwards.
    results = rankSungKeys (pitchClassTally, 3, keyDetectFirstClass, keyDetectLastClass);
}

juce::String VoicePanelKeyDetect::keyText (int index) const
{
    if (index < 0 || index >= (int) results.size() || results[(size_t) index].tonic < 0)
        return {};

    return VoiceSettingsComponent::keyName (results[(size_t) index]);
}

void VoicePanelKeyDetect::applyDetectedKey (int index)
{
    // The text doubles as the validity check: it is empty for an index out of range or a negative
    // tonic, so the access below uses an index that exists.
    const auto text = keyText (index);

    if (text.isEmpty())
        return;

    applyKey (results[(size_t) index]);
    ctx.editor().getServices().showToast ("Key set", text + " - auto-tune targets follow it now.");
}

void VoicePanelKeyDetect::applyKey (const KeyCandidate& key)
{
    // Tonics 0 to 11 become ids 1 to 12: a minor key with tonic 3 selects key id 4 and scale id 3.
    // The synchronous notification lets the boxes' own handlers run before the repaint.
    tuneTab.keyBox.setSelectedId (juce::jlimit (0, 11, key.tonic) + 1, juce::sendNotificationSync);
    tuneTab.scaleBox.setSelectedId (key.isMinor() ? minorScaleId : majorScaleId, juce::sendNotificationSync);
    ctx.repaintPanel();
}

} // namespace velmora::ui
