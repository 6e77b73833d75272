#pragma once

#include "ui/editor/voicepanel/VoiceBusStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::engine
{
class VoiceTracker;
class InputRecorder;
} // namespace velmora::engine

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;
struct VoicePanelState;

/** What every tab of the voice panel shares: the engines its controls write to, the rules that set a
    control up, and the list of controls with the tab that shows each. The panel owns it and hands it to
    its tab parts; it never outlives the panel.
*/
class VoicePanelContext
{
public:
    VoicePanelContext (VelmoraAudioProcessorEditor& editor, juce::Component& panel, float uiScale);

    VelmoraAudioProcessorEditor& editor() const noexcept { return *owner; }
    EditorSide& side() const noexcept;
    VoiceTracker& tracker() const noexcept;
    InputRecorder& recorder() const noexcept;
    VoicePanelState& panelState() const noexcept;
    VoiceBusStatus& voiceBus() noexcept { return busStatus; }

    float getUiScale() const noexcept { return uiScale; }
    int scaled (float v) const noexcept { return juce::roundToInt (v * uiScale); }

    /** The knob rule: range, value without notification, suffix, tooltip; added and shown on its tab. */
    void setupKnob (juce::Slider& knob, double minimum, double maximum, double step, double value,
                    const juce::String& suffix, const juce::String& tooltip, int tab);
    /** The label rule: text and the semi-bold font at 13; added and shown on its tab. */
    void makeLabel (juce::Label& label, const juce::String& text, int tab);
    /** Adds a control that only its tab shows. */
    void addOnTab (juce::Component& control, int tab);
    /** Adds a control that no tab shows by itself (the panel's own layout places it). */
    void addHidden (juce::Component& control);
    /** The toggle rule: text, tooltip, state without notification; a click hands the new state to store. */
    void setUpToggle (juce::ToggleButton& toggle, const juce::String& text, const juce::String& tooltip, bool state,
                      std::function<void (bool)> store, int tab);
    /** The toggle rule for a toggle that shows and stores one engine flag. */
    void setUpToggle (juce::ToggleButton& toggle, const juce::String& text, const juce::String& tooltip,
                      std::atomic<bool>& flag, int tab);

    /** Shows the controls of one tab and hides the others'. */
    void showTab (int tab);
    /** The controls of the given tab, in the order they were added. */
    std::vector<juce::Component*> controlsOfTab (int tab) const;

    /** The panel lays itself out again, or repaints. */
    void layOut() { panel.resized(); }
    void repaintPanel() { panel.repaint(); }
    juce::Component& getPanel() const noexcept { return panel; }

private:
    VelmoraAudioProcessorEditor* owner;
    juce::Component& panel;
    float uiScale;
    VoiceBusStatus busStatus;
    std::vector<std::pair<juce::Component*, int>> tabControls; // each control with the tab that shows it
};

} // namespace velmora::ui
