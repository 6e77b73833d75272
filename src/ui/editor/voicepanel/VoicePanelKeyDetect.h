#pragma once

#include "engine/voice/SungKeyDetect.h"
#include "ui/editor/voicepanel/VoicePanelContext.h"

#include <array>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VoicePanelTuneTab;
class VoicePanelOutTab;

/** DETECT on the TUNE tab: one press listens to the raw sung pitch (voice input switched on for it when the
    live preview is off, and the voice kept silent meanwhile), the next stops and keeps the three likeliest
    keys (none from three notes or fewer); a click on one sets the TUNE tab's key and scale.
*/
class VoicePanelKeyDetect
{
public:
    VoicePanelKeyDetect (VoicePanelContext& context, VoicePanelTuneTab& tune, VoicePanelOutTab& out);

    /** Starts listening, or stops and ranks the keys (the button's action): "Not enough to go on" from three
        notes or fewer.
    */
    void toggle();
    /** Stops listening without ranking (leaving the tab, closing the panel). */
    void cancel();
    /** Timer, while listening: the raw sung pitch (before correction) and the tracker's note (-1 none). Only a
        held note counts: from its third tick on, each tick adds one to its pitch class, and the note itself is
        counted once.
    */
    void addSungPitch (float rawPitch, int noteId);
    /** Ranks the three likeliest keys of the histogram (the phrase's first and last notes pull the tonic
        toward themselves); none when nothing was counted.
    */
    void detectKey();
    /** Result i as the key's spelled name ("Eb major", "F# minor"); empty when there is no result i. */
    juce::String keyText (int index) const;
    /** Result i, clicked: into the key and scale boxes, with the "Key set" toast. Nothing without result i. */
    void applyDetectedKey (int index);
    /** A key into the TUNE tab's key and scale boxes (a major or minor scale). */
    void applyKey (const KeyCandidate& key);

    bool isListening() const noexcept { return keyDetectListening; }
    int getNoteCount() const noexcept { return keyDetectNotes; }
    int getTalliedFrames() const noexcept { return keyDetectFrames; }
    /** Pitch classes of the first and of the latest counted tick while listening (-1 before the first). */
    int getFirstClass() const noexcept { return keyDetectFirstClass; }
    int getLastClass() const noexcept { return keyDetectLastClass; }
    const std::array<double, 12>& getPitchClassTally() const noexcept { return pitchClassTally; }
    const std::vector<KeyCandidate>& getResults() const noexcept { return results; }

    juce::TextButton detectKeyButton;

private:
    void setListening (bool listening);

    VoicePanelContext& ctx;
    VoicePanelTuneTab& tuneTab;
    VoicePanelOutTab& outTab;
    bool keyDetectListening = false, voiceInputStartedByDetect = false;
    std::array<double, 12> pitchClassTally {};
    int keyDetectNoteId = -1, keyDetectHoldTicks = 0, keyDetectFrames = 0, keyDetectNotes = 0;
    int keyDetectFirstClass = -1, keyDetectLastClass = -1;
    std::vector<KeyCandidate> results;
};

} // namespace velmora::ui
