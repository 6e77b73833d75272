#pragma once

#include "engine/voice/VoiceSoundKitFiles.h"
#include "ui/editor/voicepanel/VoiceKnob.h"
#include "ui/editor/voicepanel/VoicePanelContext.h"

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The TRIG tab: the voice sounds' master switch and identity wait, and, while sounds are active, the editor
    of the selected sound (name, note, velocity from hit, type, self-cut, guard, sample), the capture button, the
    sound list buttons and the kit's save and load. The sounds are the editor's (its voice panel state), so they
    outlive a rebuilt panel; every change that the tracker matches by is pushed to it at once.
*/
class VoicePanelTrigTab
{
public:
    explicit VoicePanelTrigTab (VoicePanelContext& context);

    /** The master switch and the identity wait show on TRIG; the rest only while sounds are active. */
    void showFor (bool tabShown);
    bool soundsActive() const noexcept;

    juce::ToggleButton soundsActiveToggle;
    juce::ComboBox trigWaitBox;
    juce::TextButton soundTeachButton, addSoundButton, deleteSoundButton, sampleButton, clearSoundButton;
    juce::TextButton saveKitButton, loadKitButton;
    juce::TextEditor soundNameEditor;
    juce::ComboBox soundNoteBox, soundTypeBox;
    juce::ToggleButton velocityFromHitToggle, cutSelfToggle;
    juce::Label soundInputHeader, soundOutputHeader, kitNameLabel;
    VoiceKnob guardKnob { "GUARD" };

    /** The sound editor's controls (everything but the master switch and the identity wait). */
    std::vector<juce::Component*> soundEditorControls();

    /** "Sounds active": on pushes the sounds to the tracker; off stops a capture and the tracker's triggers. */
    void setSoundsActive (bool on);
    /** "+ SOUND": appends a new sound and selects it (nothing with eight sounds). */
    void addSound();
    /** "DELETE": removes the selected sound; the last sound stays. */
    void deleteSound();
    /** "CLEAR": the selected sound forgets its takes and what it learned. */
    void clearSoundTakes();
    /** The capture button: arms or ends the capture of takes (switching voice input on for it when needed). */
    void toggleCapture();
    bool isSoundTeachArmed() const noexcept { return soundTeachArmed; }
    /** The teach button: a square that stops while teaching is armed, else a dot that arms, with its colours and tip. */
    void refreshSoundTeachButton();
    /** Where a chosen sample goes (the pads' sample loader), and what follows a changed list (their slots). */
    std::function<void (int sound, const juce::File& file)> onSampleChosen;
    std::function<void()> onSoundListChanged;
    /** Called before the page is laid out again for a changed list or selection (the grid's cells follow it). */
    std::function<void()> onSoundsChanged;
    /** Picks a sound of the list (clamped) and shows it. */
    void selectSound (int index);
    /** The sounds' trigger slots and the master switch to the tracker. */
    void publishVoiceSounds();
    /** The sound editor's controls from the selected sound (without notification). */
    void refreshSoundEditor();

    /** The sample button's "Assign sample" chooser (the editor's); its result goes to assignSample. */
    void chooseSample();
    /** An existing file (not a folder) becomes the selected sound's sample; anything else changes nothing. */
    void assignSample (const juce::File& file);

    /** SAVE KIT: over the open kit, or (none open yet) as a new kit through saveKit. */
    void saveVoiceKit();
    /** The save chooser of a new kit, proposing "Kit.vlkit" in the kits folder; its result goes to saveKitTo. */
    void saveKit();
    /** Writes the kit to a chosen file (its extension made ".vlkit"), which becomes the open kit; a toast says
        whether it was saved.
    */
    void saveKitTo (const juce::File& chosen);
    /** The click that follows a right press on SAVE KIT saves as a new kit. */
    void armSaveKitAsNew() noexcept { saveAsNewArmed = true; }
    /** LOAD KIT: the "Load kit" chooser in the kits folder; its result goes to loadKit. */
    void loadVoiceKit();
    /** Reads a kit file into the sounds; a drum kit of the kit engine or an unreadable file changes nothing and
        says so.
    */
    void loadKit (const juce::File& file);
    /** The kit label: the open kit's name, or "Unsaved kit". */
    void refreshKitName();

private:
    void setUpSoundEditor();
    void setUpSoundCallbacks();
    engine::VoiceSoundKit* selectedVoiceSound();
    /** The rate take audio is stored from and read at: the processor's, 44.1 kHz before it runs. */
    double kitSampleRate() const;
    void soundsChanged();

    VoicePanelContext& ctx;
    bool soundTeachArmed = false, voiceInputStartedByTeach = false, saveAsNewArmed = false;
};

} // namespace velmora::ui
