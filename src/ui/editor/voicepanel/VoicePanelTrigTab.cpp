// The TRIG tab of the voice panel: the voice sounds' switch, identity wait and sound editor.

#include "ui/editor/voicepanel/VoicePanelTrigTab.h"

#include "engine/tuning/NoteNames.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The controls are filled first, then get their handlers, and only then take the selected sound's
// values. Handlers attached earlier could react to the set-up, and setSelectedId finds no entry in
// a box that has no items yet.
VoicePanelTrigTab::VoicePanelTrigTab (VoicePanelContext& context)
    : ctx (context)
{
    constexpr int tab = VoiceSettingsComponent::trigTab;

    soundsActiveToggle.setButtonText ("Sounds active");
    soundsActiveToggle.setTooltip (
        "Master switch for voice sounds. Off, nothing here listens or fires; your sung notes are untouched either way.");
    soundsActiveToggle.setToggleState (ctx.panelState().soundsActive, juce::dontSendNotification);
    // A ToggleButton has already flipped when onClick runs, so its state is the new value to set.
    soundsActiveToggle.onClick = [this] { setSoundsActive (soundsActiveToggle.getToggleState()); };
    ctx.addOnTab (soundsActiveToggle, tab);

    int id = 1;

    for (const char* text : { "Fastest - may jump a frame", "Balanced", "Accurate - waits when unsure" })
        trigWaitBox.addItem (text, id++);

    trigWaitBox.setTooltip ("How long identity waits after a hit opens. Faster leans harder on the learned velocity "
                            "bloom and judges the shape on fewer frames; Accurate is steadiest. Teaching measures at "
                            "the SAME moment, so re-teach after changing this for exact velocity.");
    // The box ids 1 to 3 are the tracker's wait values. A stored 0 would show as 1 and a 7 as 3;
    // the clamp affects only what is shown, as nothing is written back here.
    trigWaitBox.setSelectedId (juce::jlimit (1, 3, ctx.tracker().trigWait.load()), juce::dontSendNotification);
    trigWaitBox.onChange = [this]
    {
        const int selected = trigWaitBox.getSelectedId();
        // Id 0, no selection, is stored as 1. The value goes straight to the tracker's atomic; it
        // is not part of the sounds and needs no publish.
        ctx.tracker().trigWait.store (selected > 0 ? juce::jlimit (1, 3, selected) : 1);
    };
    ctx.addOnTab (trigWaitBox, tab);

    setUpSoundEditor();
    setUpSoundCallbacks();
    refreshSoundEditor();
    refreshKitName();
}

// Values set here are starting values; refreshSoundEditor replaces those that belong to a sound as
// soon as the constructor reaches it. They stay on screen only if no sound is selected.
void VoicePanelTrigTab::setUpSoundEditor()
{
    constexpr int tab = VoiceSettingsComponent::trigTab;

    soundTeachButton.getProperties().set ("vsGlyph", true);
    // Colours, glyph and tooltip repeat the disarmed look of refreshSoundTeachButton, because the
    // constructor does not call it. A change to one has to be made in the other, or the button
    // would look different after the first capture.
    soundTeachButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffef4444));
    soundTeachButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff0f0f14));
    soundTeachButton.setButtonText (juce::String (juce::CharPointer_UTF8 ("\xe2\x97\x8f")));
    soundTeachButton.setTooltip ("Arm, then make the selected sound - every hit lands as its own take");
    ctx.addOnTab (soundTeachButton, tab);

    soundNameEditor.setTextToShowWhenEmpty ("sound name", juce::Colour (0xff64748b));
    soundNameEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffcbd5e1));
    soundNameEditor.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff22c55e));
    soundNameEditor.setFont (makeUiFontSemiBold (12.0f));
    ctx.addOnTab (soundNameEditor, tab);

    // The item id is the MIDI note itself, so the handler can store it unchanged and
    // refreshSoundEditor can select by it. JUCE reserves id 0 for no selection, so a range
    // reaching down to note 0 would need an offset.
    for (int note = 24; note <= 84; ++note)
        soundNoteBox.addItem (midiNoteName (note, true) + "   " + juce::String (note), note);

    soundNoteBox.setSelectedId (36, juce::dontSendNotification);
    soundNoteBox.setTooltip ("The MIDI note this sound fires.");
    ctx.addOnTab (soundNoteBox, tab);

    velocityFromHitToggle.setButtonText ("Velocity from hit");
    velocityFromHitToggle.setTooltip (
        "On, the takes' loudness spread becomes velocity - play softer, get a softer note. Off, every hit fires at one "
        "fixed velocity, which is what you want for a sound that should never vary.");
    velocityFromHitToggle.setToggleState (true, juce::dontSendNotification);
    ctx.addOnTab (velocityFromHitToggle, tab);

    // The order of the names fixes the stored kind, which is the id minus 1: Auto is 0 and Reject,
    // id 6, is 5. A seventh name would also need the upper limit raised in the handler of
    // soundTypeBox.
    int id = 1;

    for (const char* text : { "Auto", "Kick", "Snare", "Hi-hat", "Click", "Reject" })
        soundTypeBox.addItem (text, id++);

    soundTypeBox.setTooltip ("What KIND of sound this pad is. Auto reads it from the takes; the type sets how fast the "
                             "pad may fire, how the voice veto treats it, and the guard default.");
    soundTypeBox.setSelectedId (1, juce::dontSendNotification);
    ctx.addOnTab (soundTypeBox, tab);

    cutSelfToggle.setButtonText ("Cut self");
    cutSelfToggle.setTooltip ("A new hit of THIS pad stops its own ringing tail. Off = tails overlap naturally. Pads "
                              "never cut each other.");
    ctx.addOnTab (cutSelfToggle, tab);

    for (auto* header : { &soundInputHeader, &soundOutputHeader })
    {
        header->setFont (juce::Font (11.0f, juce::Font::bold));
        header->setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.45f));
        ctx.addOnTab (*header, tab);
    }

    soundInputHeader.setText ("INPUT - how it hears", juce::dontSendNotification);
    soundOutputHeader.setText ("OUTPUT - what it plays", juce::dontSendNotification);

    kitNameLabel.setFont (juce::Font (11.0f));
    kitNameLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.45f));
    kitNameLabel.setJustificationType (juce::Justification::centredRight);
    kitNameLabel.setText ("Unsaved kit", juce::dontSendNotification);
    ctx.addOnTab (kitNameLabel, tab);

    addSoundButton.setButtonText ("+ SOUND");
    deleteSoundButton.setButtonText ("DELETE");
    deleteSoundButton.setTooltip ("Remove this sound and its takes.");
    sampleButton.setButtonText ("SMP");
    sampleButton.setTooltip ("Assign a one-shot sample to this sound. Stored in the kit; each hit plays it from "
                             "Velmora's own output, beside the MIDI note the sound sends to your synth.");
    saveKitButton.setButtonText ("SAVE KIT");
    saveKitButton.setTooltip ("Save the open kit (overwrites it). Right-click: Save as a new kit. Kits carry every "
                              "pad's teaching, settings, samples and take audio.");
    loadKitButton.setButtonText ("LOAD KIT");
    clearSoundButton.setButtonText ("CLEAR");
    clearSoundButton.setTooltip ("Throw away this sound's takes and start again.");

    loadKitButton.setTooltip ("Load a kit of voice sounds from the Kits folder.");

    for (auto* b : { &addSoundButton, &deleteSoundButton, &sampleButton, &saveKitButton, &loadKitButton })
        ctx.addOnTab (*b, tab);

    // The knob has no handler yet, so setting it up cannot write a guard into a sound;
    // refreshSoundEditor later shows the selected sound's guardMs.
    ctx.setupKnob (guardKnob, 30.0, 250.0, 5.0, 80.0, " ms",
                   "Retrigger guard for THIS pad: after it fires it cannot fire again for this long. Ring-out and "
                   "reflections double-fire inside ~50 ms; the fastest deliberate vocal repeats (rolls) sit near "
                   "80-100 ms. Lower it for fast rolls, raise it if you get accidental doubles.",
                   tab);
    ctx.addOnTab (clearSoundButton, tab);
}

// Answers from the toggle and not from the panel state. setSoundsActive writes both, and code that
// sets only one would make the page and the state disagree.
bool VoicePanelTrigTab::soundsActive() const noexcept { return soundsActiveToggle.getToggleState(); }

// The pointers refer to the tab's own members and hold only as long as the tab does. A new control
// has to be listed here, or showFor would leave its visibility alone.
std::vector<juce::Component*> VoicePanelTrigTab::soundEditorControls()
{
    return { &soundTeachButton, &soundNameEditor, &soundNoteBox,      &velocityFromHitToggle,
             &soundTypeBox,     &cutSelfToggle,   &soundInputHeader,  &soundOutputHeader,
             &kitNameLabel,     &addSoundButton,  &deleteSoundButton, &sampleButton,
             &saveKitButton,    &loadKitButton,   &guardKnob,         &clearSoundButton };
}

void VoicePanelTrigTab::showFor (bool tabShown)
{
    soundsActiveToggle.setVisible (tabShown);
    trigWaitBox.setVisible (tabShown);

    for (auto* c : soundEditorControls())
        c->setVisible (tabShown && soundsActive());
}

} // namespace velmora::ui
