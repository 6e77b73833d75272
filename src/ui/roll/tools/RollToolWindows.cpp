/*
 * Answers two questions about the roll's floating windows and closes them together. Both queries
 * gather raw pointers from the slots at the time of the call, so a closed window appears in their
 * lists as a null that has to be skipped. Closing empties the slot first, then takes the component
 * out of its parent and passes it to deleteLater, which leaves the slot free for a new window
 * while the old one still waits for deletion.
 */
#include "ui/roll/tools/RollToolWindows.h"

#include "ui/extensions/ExtensionPanel.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/midi/KeyboardMidiDialog.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/roll/design/CustomNoteSettingsDialog.h"
#include "ui/tools/ArpDialog.h"
#include "ui/tools/ChopDialog.h"
#include "ui/tools/EquationDialog.h"
#include "ui/tools/ExpressionToolDialog.h"
#include "ui/tools/GrooveDialog.h"
#include "ui/tools/JoinSettingsDialog.h"
#include "ui/tools/LFODialog.h"
#include "ui/tools/PitchSimplifyDialog.h"
#include "ui/tools/QuantizeDialog.h"
#include "ui/tools/RampDialog.h"
#include "ui/tools/SimplifyDialog.h"
#include "ui/tools/StrumDialog.h"
#include "ui/tools/UnisonDialog.h"
#include "ui/tuning/ScaleHighlightDialog.h"
#include "ui/tuning/TuneDialog.h"
#include "ui/tuning/TuneFromPanel.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Constructor and destructor are defined here because unique_ptr needs the complete window types
// to delete them, and the header merely forward-declares those types.
RollToolWindows::RollToolWindows() = default;
RollToolWindows::~RollToolWindows() = default;

bool RollToolWindows::isPanelAreaWindow (const juce::Component* child) const noexcept
{
    const juce::Component* const windows[] = {
        arpDialog.get(),          tuneDialog.get(),          rampDialog.get(),
        joinSettingsDialog.get(), strumDialog.get(),         lfoDialog.get(),
        unisonDialog.get(),       chopDialog.get(),          scaleHighlightDialog.get(),
        keyboardMidiDialog.get(), quantizeDialog.get(),      grooveDialog.get(),
        simplifyDialog.get(),     pitchSimplifyDialog.get(), equationDialog.get(),
        midiTriggerDialog.get(),  expressionTool.get(),      extensionPanel.get(),
    };

    // The null test is needed because closed slots put nulls into the array: a null child would
    // otherwise match a closed window and return true.
    return child != nullptr && std::find (std::begin (windows), std::end (windows), child) != std::end (windows);
}

bool RollToolWindows::isAnyShowing() const noexcept
{
    const juce::Component* const windows[] = {
        tuneFromPanel.get(),       arpDialog.get(),
        tuneDialog.get(),          rampDialog.get(),
        joinSettingsDialog.get(),  strumDialog.get(),
        lfoDialog.get(),           unisonDialog.get(),
        chopDialog.get(),          scaleHighlightDialog.get(),
        keyboardMidiDialog.get(),  quantizeDialog.get(),
        grooveDialog.get(),        simplifyDialog.get(),
        pitchSimplifyDialog.get(), equationDialog.get(),
        midiTriggerDialog.get(),   expressionTool.get(),
        extensionPanel.get(),
    };

    // A slot that is filled but whose window is hidden does not count as showing.
    return std::any_of (std::begin (windows), std::end (windows),
                        [] (const juce::Component* w) { return w != nullptr && w->isVisible(); });
}

namespace
{
template <typename WindowType>
void closeLater (std::unique_ptr<WindowType>& slot)
{
    if (slot == nullptr)
        return;

    // Ownership moves to a base-class pointer and the slot becomes null before the parent is
    // touched, so code that runs during the removal already sees the window as closed.
    std::unique_ptr<juce::Component> window (slot.release());

    if (auto* parent = window->getParentComponent())
        parent->removeChildComponent (window.get());

    deleteLater (std::move (window));
}
} // namespace

void RollToolWindows::closeAllButTutorial()
{
    closeLater (tuneFromPanel);
    closeLater (lfoDialog);
    // The note id goes back to its default together with the LFO window it belongs to.
    lfoDialogNoteId = -1;
    closeLater (arpDialog);
    closeLater (tuneDialog);
    closeLater (rampDialog);
    closeLater (unisonDialog);
    closeLater (chopDialog);
    closeLater (strumDialog);
    closeLater (joinSettingsDialog);
    closeLater (quantizeDialog);
    closeLater (grooveDialog);
    closeLater (scaleHighlightDialog);
    closeLater (customNoteSettingsDialog);
    closeLater (keyboardMidiDialog);
    closeLater (simplifyDialog);
    closeLater (pitchSimplifyDialog);
    closeLater (equationDialog);
    // Detaching has to come before closeLater, which empties the slot: the dialog lives on until
    // the deferred deletion and would stay attached for that time.
    if (midiTriggerDialog != nullptr)
        midiTriggerDialog->detachFromProcessor();

    closeLater (midiTriggerDialog);
    closeLater (expressionTool);
    closeLater (extensionPanel);
}

} // namespace velmora::ui
