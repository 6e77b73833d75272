#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/widgets/DeferredDelete.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Floating tool windows and overlays the canvas owns (defined with their own features)
class ArpDialog;
class ChopDialog;
class CustomNoteSettingsDialog;
class EquationDialog;
class ExpressionToolDialog;
class ExtensionPanel;
class GrooveDialog;
class JoinSettingsDialog;
class KeyboardMidiDialog;
class LFODialog;
class MidiTriggerDialog;
class PitchSimplifyDialog;
class QuantizeDialog;
class RampDialog;
class ScaleHighlightDialog;
class SimplifyDialog;
class StrumDialog;
class TuneDialog;
class TuneFromPanel;
class TutorialOverlay;
class UnisonDialog;

/**
    The floating tool windows and overlays the roll owns: one slot per window, null while it is closed.

    A window is opened by making its slot and adding it to the roll as a child; it is closed with the roll's
    closeToolWindow. The roll keeps the windows of the panel area inside that area as they move.
*/
struct RollToolWindows
{
    RollToolWindows();
    ~RollToolWindows();

    /** True for the windows the roll keeps inside its panel area (every one but the two overlays). */
    bool isPanelAreaWindow (const juce::Component* child) const noexcept;

    /** True while any of the windows and the Tune From overlay is open and visible. The lesson overlay does not
        count: it lets every click through to the roll, which stays free to work (and to be saved) under it.
    */
    bool isAnyShowing() const noexcept;

    /** Closes every window and overlay but the tutorial's: each leaves its parent at once and is deleted later
        on the message thread, never inside the call.
    */
    void closeAllButTutorial();

    std::unique_ptr<TutorialOverlay> tutorialOverlay;
    std::unique_ptr<TuneFromPanel> tuneFromPanel;
    std::unique_ptr<LFODialog> lfoDialog;
    int lfoDialogNoteId = -1;
    std::unique_ptr<ArpDialog> arpDialog;
    std::unique_ptr<TuneDialog> tuneDialog;
    std::unique_ptr<RampDialog> rampDialog;
    std::unique_ptr<UnisonDialog> unisonDialog;
    std::unique_ptr<ChopDialog> chopDialog;
    std::unique_ptr<StrumDialog> strumDialog;
    std::unique_ptr<JoinSettingsDialog> joinSettingsDialog;
    std::unique_ptr<QuantizeDialog> quantizeDialog;
    std::unique_ptr<GrooveDialog> grooveDialog;
    std::unique_ptr<ScaleHighlightDialog> scaleHighlightDialog;
    std::unique_ptr<CustomNoteSettingsDialog> customNoteSettingsDialog; ///< the key strip's Note Settings card
    std::unique_ptr<KeyboardMidiDialog> keyboardMidiDialog;
    std::unique_ptr<SimplifyDialog> simplifyDialog;
    std::unique_ptr<PitchSimplifyDialog> pitchSimplifyDialog;
    std::unique_ptr<EquationDialog> equationDialog;
    std::unique_ptr<MidiTriggerDialog> midiTriggerDialog;
    std::unique_ptr<ExpressionToolDialog> expressionTool;
    std::unique_ptr<ExtensionPanel> extensionPanel;
};

/** Removes a slot's window from its parent at once and deletes it later on the message thread, never inside the
    call (a window may call this from its own button). An empty slot is left alone.
*/
template <typename ChildType>
void releaseChildAsync (juce::Component& parent, std::unique_ptr<ChildType>& slot)
{
    if (slot == nullptr)
        return;

    std::unique_ptr<juce::Component> child (slot.release());

    if (const int index = parent.getIndexOfChildComponent (child.get()); index >= 0)
        parent.removeChildComponent (index);

    deleteLater (std::move (child));
}

} // namespace velmora::ui
