// The TRIG tab's voice sounds: the list (at most eight, never empty), the selected sound's settings, the capture
// switch, the sample and the kit files the sounds are saved to and loaded from.

#include "ui/editor/voicepanel/VoicePanelTrigTab.h"

#include "engine/settings/AppFolders.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/EditorSide.h"
#include "ui/editor/EditorServices.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VoiceCommands.h"
#include "ui/editor/VoicePanelState.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int guardForType[] { 0, 45, 40, 30, 30, 30 }; // by type; Auto keeps the guard
} // namespace

juce::File VoicePanelTrigTab::kitsFolder() { return voicekit::kitsFolderIn (getVoiceProfilesFolder()); }

VoiceSound* VoicePanelTrigTab::selectedVoiceSound()
{
    auto& state = ctx.panelState();
    const int index = state.selectedSound;
    return index >= 0 && index < (int) state.voiceSounds.size() ? &state.voiceSounds[(size_t) index] : nullptr;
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
        if (std::exchange (saveAsNewArmed, false))
            saveKitAsNew();
        else
            saveKit();
    };
    loadKitButton.onClick = [this] { showLoadKit(); };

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

        if (sound == nullptr || id < 1 || id > 6 || id == sound->type + 1)
            return;

        sound->type = id - 1;

        // A chosen kind brings its guard
        if (sound->type != VoiceSound::autoType)
        {
            sound->guardMs = (float) guardForType[sound->type];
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
    ctx.panelState().soundsActive = on;
    soundsActiveToggle.setToggleState (on, juce::dontSendNotification);

    if (on)
        publishVoiceSounds();
    else
    {
        if (capturing)
            toggleCapture();

        ctx.tracker().triggersActive.store (false);
    }

    // The page again, with or without the sound editor
    if (auto* panel = dynamic_cast<VoiceSettingsComponent*> (&ctx.getPanel()))
        panel->setTab (panel->getCurrentTab());
    else
        showFor (true);
}

void VoicePanelTrigTab::publishVoiceSounds()
{
    auto& tracker = ctx.tracker();
    const auto& sounds = ctx.panelState().voiceSounds;
    std::array<TriggerSlot, VoiceSoundTriggers::maxSlots> slots {};
    const int count = std::min ((int) sounds.size(), VoiceSoundTriggers::maxSlots);

    for (int i = 0; i < count; ++i)
        slots[(size_t) i] = sounds[(size_t) i].toTriggerSlot (tracker.getHopMs());

    tracker.getTriggers().publishSlots (slots.data(), count);
    tracker.triggersActive.store (ctx.panelState().soundsActive);
}

void VoicePanelTrigTab::refreshSoundControls()
{
    // A sound can be removed only while another is left
    deleteSoundButton.setEnabled (ctx.panelState().voiceSounds.size() >= 2);
    const auto* sound = selectedVoiceSound();

    if (sound == nullptr)
        return;

    soundNameEditor.setText (sound->name, juce::dontSendNotification);
    soundNoteBox.setSelectedId (sound->note, juce::dontSendNotification);
    velocityFromHitToggle.setToggleState (sound->velocityFromHit, juce::dontSendNotification);
    soundTypeBox.setSelectedId (sound->type + 1, juce::dontSendNotification);
    cutSelfToggle.setToggleState (sound->cutSelf, juce::dontSendNotification);
    guardKnob.setValue (sound->guardMs, juce::dontSendNotification);

    // The sample button names the sound's sample while it exists
    const juce::File sample (juce::File::isAbsolutePath (sound->samplePath) ? sound->samplePath : juce::String());
    sampleButton.setButtonText (sample.existsAsFile() ? sample.getFileName()
                                                      : juce::String ("SMP - drop or click to load"));
    sampleButton.setColour (juce::TextButton::textColourOffId,
                            juce::Colour (sound->samplePath.isNotEmpty() ? 0xff22c55eu : 0xffcbd5e1u));
}

void VoicePanelTrigTab::soundsChanged()
{
    if (onSoundsChanged)
        onSoundsChanged();

    refreshSoundControls();
    ctx.layOut();
    ctx.repaintPanel();
}

void VoicePanelTrigTab::selectSound (int index)
{
    auto& state = ctx.panelState();
    state.selectedSound = juce::jlimit (0, std::max (0, (int) state.voiceSounds.size() - 1), index);
    soundsChanged();
}

void VoicePanelTrigTab::addSound()
{
    auto& state = ctx.panelState();

    if ((int) state.voiceSounds.size() >= voicekit::maxSounds)
        return;

    state.voiceSounds.push_back (VoiceSound::makeNew ((int) state.voiceSounds.size() + 1));
    state.selectedSound = (int) state.voiceSounds.size() - 1;
    publishVoiceSounds();
    soundsChanged();
}

void VoicePanelTrigTab::deleteSound()
{
    auto& state = ctx.panelState();
    auto& sounds = state.voiceSounds;

    if (sounds.size() < 2 || state.selectedSound < 0 || state.selectedSound >= (int) sounds.size())
        return;

    sounds.erase (sounds.begin() + state.selectedSound);
    state.selectedSound = juce::jlimit (0, (int) sounds.size() - 1, state.selectedSound);
    publishVoiceSounds();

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
    pendingTake = -1;
    publishVoiceSounds();
    ctx.repaintPanel();
}

void VoicePanelTrigTab::refreshSoundTeachButton()
{
    soundTeachButton.setButtonText (juce::String (
        juce::CharPointer_UTF8 (capturing ? "\xe2\x96\xa0" : "\xe2\x97\x8f"))); // a square stops, a dot arms
    soundTeachButton.setTooltip (capturing ? "Stop capturing"
                                           : "Arm, then make the selected sound - every hit lands as its own take");
    soundTeachButton.setColour (juce::TextButton::buttonColourId, juce::Colour (capturing ? 0xffdc2626u : 0xff0f0f14u));
    soundTeachButton.setColour (juce::TextButton::textColourOffId,
                                juce::Colour (capturing ? 0xffffffffu : 0xffef4444u));
}

void VoicePanelTrigTab::toggleCapture()
{
    capturing = ! capturing;
    // While capturing, the tracker hands every hit over as a take instead of firing it
    ctx.tracker().triggerTeach.store (capturing);

    if (capturing)
    {
        captureHits = 0;
        pendingTake = -1;

        if (! ctx.panelState().voiceInputOn)
        {
            ctx.editor().getVoice().setVoiceInputActive (true);
            captureSwitchedInput = true;
        }
    }
    else if (captureSwitchedInput)
    {
        captureSwitchedInput = false;
        ctx.editor().getVoice().setVoiceInputActive (false);
    }

    refreshSoundTeachButton();
    ctx.repaintPanel();
}

void VoicePanelTrigTab::chooseSample()
{
    if (selectedVoiceSound() == nullptr)
        return;

    juce::Component::SafePointer<juce::Component> panel (&ctx.getPanel());
    const EditorServices::ChooserRequest request { "Assign sample", {}, "*.wav;*.aif;*.aiff;*.mp3;*.flac", false };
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
    sound->samplePath = file.getFullPathName();

    if (onSampleChosen)
        onSampleChosen (ctx.panelState().selectedSound, file);

    refreshSoundControls();
    ctx.repaintPanel();
}

void VoicePanelTrigTab::saveKit()
{
    const auto kit = ctx.panelState().openKitFile;

    if (kit == juce::File() || ! kit.getParentDirectory().isDirectory())
    {
        saveKitAsNew();
        return;
    }

    const bool saved = voicekit::writeKitFile (ctx.panelState().voiceSounds, kit);
    ctx.editor().getServices().showToast (saved ? "Kit saved" : "Couldn't save the kit", kit.getFileName());
}

void VoicePanelTrigTab::saveKitAsNew()
{
    const auto folder = kitsFolder();
    folder.createDirectory();
    juce::Component::SafePointer<juce::Component> panel (&ctx.getPanel());
    const EditorServices::ChooserRequest request { "Save kit", folder.getChildFile ("Kit.vlkit"), "*.vlkit", true };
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

    const auto file = chosen.withFileExtension (".vlkit");
    auto& state = ctx.panelState();

    if (! voicekit::writeKitFile (state.voiceSounds, file))
    {
        ctx.editor().getServices().showToast ("Couldn't save the kit", file.getFileName());
        return;
    }

    state.openKitFile = file;
    updateKitName();
    ctx.editor().getServices().showToast ("Kit saved", file.getFileName());
}

void VoicePanelTrigTab::showLoadKit()
{
    const auto folder = kitsFolder();
    folder.createDirectory();
    juce::Component::SafePointer<juce::Component> panel (&ctx.getPanel());
    const EditorServices::ChooserRequest request { "Load kit", folder, "*.vlkit", false };
    ctx.editor().getServices().launchChooser (request,
                                              [this, panel] (const juce::File& file)
                                              {
                                                  if (panel != nullptr && file.existsAsFile())
                                                      loadKit (file);
                                              });
}

void VoicePanelTrigTab::loadKit (const juce::File& file)
{
    std::vector<VoiceSound> sounds;
    const auto result = voicekit::readKitFile (file, sounds);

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

    auto& state = ctx.panelState();
    state.voiceSounds = std::move (sounds);
    state.selectedSound = 0;
    state.openKitFile = file;
    pendingTake = -1;
    updateKitName();
    publishVoiceSounds();

    if (onSoundListChanged)
        onSoundListChanged();

    soundsChanged();
}

void VoicePanelTrigTab::updateKitName()
{
    const auto kit = ctx.panelState().openKitFile;
    kitNameLabel.setText (kit == juce::File() ? juce::String ("Unsaved kit") : kit.getFileNameWithoutExtension(),
                          juce::dontSendNotification);
}

} // namespace velmora::ui
