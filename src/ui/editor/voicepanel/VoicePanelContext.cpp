/*
 * Sets up the voice panel's controls by common rules and records for each the tab that shows it.
 * The setup methods end in addOnTab(), which makes the control a child of the panel and notes its
 * tab; showTab() later walks that list to switch visibility. Engine access goes from the editor to
 * its side and on to the voice input's tracker and recorder. Controls are held by plain pointer,
 * so they must live as long as the list is used.
 */
#include "ui/editor/voicepanel/VoicePanelContext.h"

#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceKnob.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The editor comes in as a reference, so owner is not null and the accessors use it unchecked.
VoicePanelContext::VoicePanelContext (VelmoraAudioProcessorEditor& editorToUse, juce::Component& panelToUse,
                                      float scale)
    : owner (&editorToUse)
    , panel (panelToUse)
    , uiScale (scale)
    , busStatus (editorToUse.getSide())
{
}

EditorSide& VoicePanelContext::side() const noexcept { return owner->getSide(); }
VoiceTracker& VoicePanelContext::tracker() const noexcept { return side().getVoiceInput().getTracker(); }
InputRecorder& VoicePanelContext::recorder() const noexcept { return side().getVoiceInput().getRecorder(); }
VoicePanelState& VoicePanelContext::panelState() const noexcept { return owner->getVoice().voicePanelState; }

// The control becomes visible at once whichever tab is open, so showTab() has to run after the
// setup. A control added under two tabs has two entries, and the later one decides its visibility.
void VoicePanelContext::addOnTab (juce::Component& control, int tab)
{
    panel.addAndMakeVisible (control);
    tabControls.emplace_back (&control, tab);
}

void VoicePanelContext::addHidden (juce::Component& control) { panel.addChildComponent (control); }

void VoicePanelContext::setupKnob (juce::Slider& knob, double minimum, double maximum, double step, double value,
                                   const juce::String& suffix, const juce::String& tooltip, int tab)
{
    // The range comes first because the slider limits a new value to the range it has at that
    // moment.
    knob.setRange (minimum, maximum, step);
    knob.setValue (value, juce::dontSendNotification);

    // Only plain sliders get the text box on the right; a VoiceKnob keeps the style it has.
    if (dynamic_cast<VoiceKnob*> (&knob) == nullptr)
        knob.setTextBoxStyle (juce::Slider::TextBoxRight, false, scaled (74.0f), scaled (20.0f));

    knob.setTextValueSuffix (suffix);
    knob.setTooltip (tooltip);
    addOnTab (knob, tab);
}

void VoicePanelContext::setUpToggle (juce::ToggleButton& toggle, const juce::String& text, const juce::String& tooltip,
                                     bool state, std::function<void (bool)> store, int tab)
{
    toggle.setButtonText (text);
    toggle.setTooltip (tooltip);
    toggle.setToggleState (state, juce::dontSendNotification);
    // The handler belongs to the toggle, so its reference to the toggle stays valid. The button
    // has already switched when onClick runs, so store receives the new state.
    toggle.onClick = [&toggle, store = std::move (store)] { store (toggle.getToggleState()); };
    addOnTab (toggle, tab);
}

void VoicePanelContext::setUpToggle (juce::ToggleButton& toggle, const juce::String& text, const juce::String& tooltip,
                                     std::atomic<bool>& flag, int tab)
{
    // The click handler keeps a reference to the flag, so the flag must outlive the toggle.
    setUpToggle (
        toggle, text, tooltip, flag.load(), [&flag] (bool on) { flag.store (on); }, tab);
}

void VoicePanelContext::makeLabel (juce::Label& label, const juce::String& text, int tab)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (makeUiFontSemiBold (13.0f));
    addOnTab (label, tab);
}

void VoicePanelContext::showTab (int tab)
{
    // A tab number that no control was added with hides all listed controls. Those added by
    // addHidden() are not in the list and stay as they are.
    for (auto& [control, shownOn] : tabControls)
        control->setVisible (shownOn == tab);
}

std::vector<juce::Component*> VoicePanelContext::controlsOfTab (int tab) const
{
    std::vector<juce::Component*> result;

    for (const auto& [control, shownOn] : tabControls)
        if (shownOn == tab)
            result.push_back (control);

    return result;
}

} // namespace velmora::ui
