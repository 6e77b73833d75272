// The TRIG tab's voice sounds: the list (at most eight, never empty), the selected sound's settings, the capture
// switch, the sample and the kit files the sounds are saved to and loaded from.

#include "ui/editor/voicepanel/VoicePanelTrigTab.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/PathQuery.h"
#include "engine/voice/VoiceKitModel.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/choosers/ChooserTable.h"
#include "ui/editor/shell/EditorServices.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The pointer goes into the state's vector, so addSound, deleteSound and loadKit can invalidate
// it; callers ask for it afresh instead of keeping it. An index outside the list gives nullptr, so
// they check before they write.
VoiceSoundKit* VoicePanelTrigTab::selectedVoiceSound()
{
    auto& state = ctx.panelState();
    const int index = state.selectedSound;
    return index >= 0 && index < (int) state.sounds.size() ? &state.sounds[(size_t) index] : nullptr;
}

void VoicePanelTrigTab::setUpSoundCallbacks()
{
    soundTeachButton.onClick = [this] { toggleCapture(); };
    addSoundButton.onClick = [this] { addSound(); };
    deleteSoundButton.onClick = [this] { deleteSound(); };
    clearSoundButton.onClick = [this] { clearSoundTakes(); };
    sampleButton.onClick = [this] { chooseSample(); };
    saveKitButton.onClick = [this]
    {
        // Reads and clears the flag in one step, so one armed click saves as a new kit and the
        // next click saves over the open kit again.
        if (std::exchange (saveAsNewArmed, false))
            saveKit();
        else
            saveVoiceKit();
    };
    loadKitButton.onClick = [this] { loadVoiceKit(); };

    soundNameEditor.onTextChange = [this]
    {
        if (auto* sound = selectedVoiceSound())
        {
            sound->name = soundNameEditor.getText();
            ctx.repaintPanel();
        }
    };

    soundNoteBox.onChange = [this]
    {
        auto* sound = selectedVoiceSound();

        // JUCE reports id 0 when no item is selected. Item ids are the MIDI notes themselves, so
        // without this check an empty box would set the note to 0.
        if (sound == nullptr || soundNoteBox.getSelectedId() <= 0)
            return;

        sound->note = soundNoteBox.getSelectedId();
        publishVoiceSounds();
        ctx.repaintPanel();
    };

    velocityFromHitToggle.onClick = [this]
    {
        if (auto* sound = selectedVoiceSound())
        {
            sound->velocityFromHit = velocityFromHitToggle.getToggleState();
            publishVoiceSounds();
        }
    };

    soundTypeBox.onChange = [this]
    {
        auto* sound = selectedVoiceSound();
        const int id = soundTypeBox.getSelectedId();

        // Ids 1 to 6 stand for kinds 0 to 5, so choosing id 3 stores kind 2. Picking the type the
        // sound already has returns here, which keeps a tuned guard from going back to the type's
        // default.
        if (sound == nullptr || id < 1 || id > 6 || id == sound->kind + 1)
            return;

        sound->kind = id - 1;

        // A chosen kind brings its guard
        if (sound->kind != (int) VoiceSoundKind::autoKind)
        {
            sound->guardMs = defaultGuardMsForKind (sound->kind);
            // Set silently, because the knob's own handler would publish once more; the single
            // publish below carries both the kind and the guard. The auto kind skips this and
            // leaves the guard as it was.
            guardKnob.setValue (sound->guardMs, juce::dontSendNotification);
        }

        publishVoiceSounds();
    };

    cutSelfToggle.onClick = [this]
    {
        if (auto* sound = selectedVoiceSound())
        {
            sound->cutSelf = cutSelfToggle.getToggleState();
            publishVoiceSounds();
        }
    };

    guardKnob.onValueChange = [this]
    {
        if (auto* sound = selectedVoiceSound())
        {
            sound->guardMs = (float) guardKnob.getValue();
            publishVoiceSounds();
        }
    };
}

void VoicePanelTrigTab::setSoundsActive (bool on)
{
    // The state and the toggle are both set before anything else runs: publishVoiceSounds reads
    // the state, while showFor decides by the toggle.
    ctx.panelState().soundsActive = on;
    soundsActiveToggle.setToggleState (on, juce::dontSendNotification);

    if (on)
        publishVoiceSounds();
    else
    {
        // toggleCapture flips the flag, so calling it without this check would start a capture
        // instead of ending one. Ending it also switches off voice input that the capture had
        // switched on.
        if (soundTeachArmed)
            toggleCapture();

        ctx.tracker().triggersActive.store (false);
    }

    // The page again, with or without the sound editor
    if (auto* panel = dynamic_cast<VoiceSettingsComponent*> (&ctx.getPanel()))
        panel->setTab (panel->getCurrentTab());
    else
        showFor (true);
}

// Hands over the whole list with the master switch at each call, not just the edited sound, so
// callers write their change into the state first. Edits made while sounds are off are passed on
// too, with the switch given as off.
void VoicePanelTrigTab::publishVoiceSounds()
{
    publishVoiceKitModel (ctx.panelState().sounds, ctx.panelState().soundsActive, ctx.tracker());
}

// Copies from the sound to the controls without notification; otherwise the handlers would take
// the new values for user edits, write them back and publish. The delete button is set before the
// early return, so it is right even when nothing is selected.
void VoicePanelTrigTab::refreshSoundEditor()
{
    // A sound can be removed only while another is left
    deleteSoundButton.setEnabled (ctx.panelState().sounds.size() >= 2);
    const auto* sound = selectedVoiceSound();

    if (sound == nullptr)
        return;

    soundNameEditor.setText (sound->name, juce::dontSendNotification);
    soundNoteBox.setSelectedId (sound->note, juce::dontSendNotification);
    velocityFromHitToggle.setToggleState (sound->velocityFromHit, juce::dontSendNotification);
    soundTypeBox.setSelectedId (sound->kind + 1, juce::dontSendNotification);
    cutSelfToggle.setToggleState (sound->cutSelf, juce::dontSendNotification);
    guardKnob.setValue (sound->guardMs, juce::dontSendNotification);

    // The sample button names the sound's sample while it exists (asked within a probe's deadline)
    const juce::File sample (juce::File::isAbsolutePath (sound->sample) ? sound->sample : juce::String());
    const bool there = sample != juce::File()
                       && pathquery::reachOf (pathquery::probe (sample.getFullPathName(), pathquery::Kind::isFile))
                              == pathquery::Reach::there;
    sampleButton.setButtonText (there ? sample.getFileName() : juce::String ("SMP - drop or click to load"));
    // The colour follows the stored path, not the probe, so a sound whose sample file cannot be
    // found still looks different from one without a sample.
    sampleButton.setColour (juce::TextButton::textColourOffId,
                            juce::Colour (sound->sample.isNotEmpty() ? 0xff22c55eu : 0xffcbd5e1u));
}

// Does not publish, as a new selection alone changes none of the sounds; addSound, deleteSound and
// loadKit publish before they call this.
void VoicePanelTrigTab::soundsChanged()
{
    if (onSoundsChanged)
        onSoundsChanged();

    refreshSoundEditor();
    ctx.layOut();
    ctx.repaintPanel();
}

void VoicePanelTrigTab::selectSound (int index)
{
    auto& state = ctx.panelState();
    // With three sounds, index 7 becomes 2 and -1 becomes 0. For an empty list the inner max keeps
    // the upper limit at 0 instead of -1, and selectedVoiceSound then returns nullptr.
    state.selectedSound = juce::jlimit (0, std::max (0, (int) state.sounds.size() - 1), index);
    soundsChanged();
}

void VoicePanelTrigTab::addSound()
{
    auto& state = ctx.panelState();

    if ((int) state.sounds.size() >= voicekit::maxSounds)
        return;

    // The number is taken before the push: with three sounds the new one is made with 4 and then
    // selected as index 3. The push may move the vector's storage, so no sound pointer may be held
    // across it.
    state.sounds.push_back (VoiceSoundKit::makeNew ((int) state.sounds.size() + 1));
    state.selectedSound = (int) state.sounds.size() - 1;
    publishVoiceSounds();
    soundsChanged();
}

void VoicePanelTrigTab::deleteSound()
{
    auto& state = ctx.panelState();
    auto& sounds = state.sounds;

    if (sounds.size() < 2 || state.selectedSound < 0 || state.selectedSound >= (int) sounds.size())
        return;

    sounds.erase (sounds.begin() + state.selectedSound);
    // The index stays where it is, so the sound after the deleted one becomes selected. Deleting
    // the last of three would leave 2 in a list of two, and the clamp makes it 1.
    state.selectedSound = juce::jlimit (0, (int) sounds.size() - 1, state.selectedSound);
    publishVoiceSounds();

    // Sounds behind the deleted one have moved down by one index, so a listener that keeps
    // something per index has to follow.
    if (onSoundListChanged)
        onSoundListChanged();

    soundsChanged();
}

void VoicePanelTrigTab::clearSoundTakes()
{
    auto* sound = selectedVoiceSound();

    if (sound == nullptr)
        return;

    sound->clearTakes();
    // Neither the list nor the selection has changed, so a publish and a repaint do here, without
    // soundsChanged.
    publishVoiceSounds();
    ctx.repaintPanel();
}

void VoicePanelTrigTab::refreshSoundTeachButton()
{
    soundTeachButton.setButtonText (juce::String (
        juce::CharPointer_UTF8 (soundTeachArmed ? "\xe2\x96\xa0" : "\xe2\x97\x8f"))); // a square stops, a dot arms
    soundTeachButton.setTooltip (
        soundTeachArmed ? "Stop capturing" : "Arm, then make the selected sound - every hit lands as its own take");
    soundTeachButton.setColour (juce::TextButton::buttonColourId,
                                juce::Colour (soundTeachArmed ? 0xffdc2626u : 0xff0f0f14u));
    soundTeachButton.setColour (juce::TextButton::textColourOffId,
                                juce::Colour (soundTeachArmed ? 0xffffffffu : 0xffef4444u));
}

void VoicePanelTrigTab::toggleCapture()
{
    soundTeachArmed = ! soundTeachArmed;
    // While teaching is armed, the tracker hands every hit over as a take instead of firing it
    ctx.tracker().triggerTeach.store (soundTeachArmed);

    if (soundTeachArmed)
    {
        // Voice input is switched on only when it was off, and the flag remembers that. If the
        // user already had it on, the flag stays false and ending the capture leaves it on.
        if (! ctx.panelState().voiceInputOn)
        {
            ctx.editor().getVoice().setVoiceInputActive (true);
            voiceInputStartedByTeach = true;
        }
    }
    else if (voiceInputStartedByTeach)
    {
        voiceInputStartedByTeach = false;
        ctx.editor().getVoice().setVoiceInputActive (false);
    }

    refreshSoundTeachButton();
    ctx.repaintPanel();
}

void VoicePanelTrigTab::chooseSample()
{
    if (selectedVoiceSound() == nullptr)
        return;

    // The callback holds a bare this, and the tab is no Component that a SafePointer could watch.
    // The panel is watched in its place: once it is gone, the chosen file is dropped.
    juce::Component::SafePointer<juce::Component> panel (&ctx.getPanel());
    const auto request = getChooserRequest (ChooserKind::voiceAssignSample);
    ctx.editor().getServices().launchChooser (request,
                                              [this, panel] (const juce::File& file)
                                              {
                                                  if (panel != nullptr)
                                                      assignSample (file);
                                              });
}

void VoicePanelTrigTab::assignSample (const juce::File& file)
{
    auto* sound = selectedVoiceSound();

    if (sound == nullptr || ! file.existsAsFile())
        return;

    // The sound keeps its sample in the kit, and its one-shot slot plays it
    sound->sample = file.getFullPathName();

    // The file goes out through this hook and not through publishVoiceSounds, with the sound's
    // index so that the receiver can tell which sound it belongs to.
    if (onSampleChosen)
        onSampleChosen (ctx.panelState().selectedSound, file);

    refreshSoundEditor();
    ctx.repaintPanel();
}

void VoicePanelTrigTab::saveVoiceKit()
{
    auto& state = ctx.panelState();

    if (! state.kitFiles.canSaveInPlace())
    {
        saveKit();
        return;
    }

    const auto file = state.kitFiles.getKitFile();
    const bool saved = state.kitFiles.saveVoiceSoundKit (file, state.sounds, kitSampleRate());
    ctx.editor().getServices().showToast (saved ? "Kit saved" : "Couldn't save the kit", file.getFileName());
}

void VoicePanelTrigTab::saveKit()
{
    juce::Component::SafePointer<juce::Component> panel (&ctx.getPanel());
    const auto request = getChooserRequest (ChooserKind::voiceSaveKit);
    ctx.editor().getServices().launchChooser (request,
                                              [this, panel] (const juce::File& file)
                                              {
                                                  if (panel != nullptr && file != juce::File())
                                                      saveKitTo (file);
                                              });
}

void VoicePanelTrigTab::saveKitTo (const juce::File& chosen)
{
    if (chosen == juce::File() || chosen.isDirectory())
        return;

    // withFileExtension replaces an extension that is there and adds one that is not: "Beat.wav"
    // and "Beat" both become "Beat.vlkit".
    const auto file = chosen.withFileExtension (".vlkit");
    auto& state = ctx.panelState();

    if (! state.kitFiles.saveVoiceSoundKit (file, state.sounds, kitSampleRate()))
    {
        ctx.editor().getServices().showToast ("Couldn't save the kit", file.getFileName());
        return;
    }

    refreshKitName();
    ctx.editor().getServices().showToast ("Kit saved", file.getFileName());
}

void VoicePanelTrigTab::loadVoiceKit()
{
    juce::Component::SafePointer<juce::Component> panel (&ctx.getPanel());
    const auto request = getChooserRequest (ChooserKind::voiceLoadKit);
    ctx.editor().getServices().launchChooser (request,
                                              [this, panel] (const juce::File& file)
                                              {
                                                  if (panel != nullptr && file.existsAsFile())
                                                      loadKit (file);
                                              });
}

void VoicePanelTrigTab::loadKit (const juce::File& file)
{
    // Reads into a local list, so that a failed load leaves the panel's sounds and selection as
    // they were.
    std::vector<VoiceSoundKit> sounds;
    auto& state = ctx.panelState();
    const auto result = state.kitFiles.loadVoiceSoundKit (file, sounds, kitSampleRate());

    // Tested before the general failure below, which would otherwise catch it, since drumKit is
    // not ok either.
    if (result == voicekit::ReadResult::drumKit)
    {
        ctx.editor().getServices().showToast ("That's a drum kit", "Open it from the Kit engine instead");
        return;
    }

    if (result != voicekit::ReadResult::ok)
    {
        ctx.editor().getServices().showToast ("Couldn't load the kit", file.getFileName());
        return;
    }

    // Pointers to the old sounds are invalid from here on. Selection, label and publish come
    // before the two hooks, so that listeners see the finished new list.
    state.sounds = std::move (sounds);
    state.selectedSound = 0;
    refreshKitName();
    publishVoiceSounds();

    if (onSoundListChanged)
        onSoundListChanged();

    soundsChanged();
}

void VoicePanelTrigTab::refreshKitName()
{
    kitNameLabel.setText (ctx.panelState().kitFiles.kitTitle(), juce::dontSendNotification);
}

double VoicePanelTrigTab::kitSampleRate() const
{
    // JUCE gives 0 until the processor has been prepared. Saving and loading both take their rate
    // from here.
    const double rate = ctx.side().getAudioProcessor().getSampleRate();
    return rate > 0.0 ? rate : 44100.0;
}

} // namespace velmora::ui
