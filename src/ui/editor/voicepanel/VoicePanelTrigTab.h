#pragma once

#include "ui/editor/VoiceKnob.h"
#include "ui/editor/voicepanel/VoicePanelContext.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The TRIG tab: the voice sounds' master switch and identity wait, and, while sounds are active, the editor
    of the selected sound (name, note, velocity from hit, type, self-cut, guard, sample) with the kit buttons.
    The sounds themselves, their teaching and the kit files come with the voice-sounds kit; until then the
    sound editor shows the first sound's defaults.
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

private:
    void setUpSoundEditor();

    VoicePanelContext& ctx;
};

} // namespace velmora::ui
