/*
 * Answers questions about the roll's tool windows as a group and closes them together. Each window
 * sits in its own owning slot, and a null slot means that window is not open. Closing empties the
 * slot at once but puts off the window's destruction to a later message, so code that tests the
 * slots sees the new state straight away.
 */
#include "RollToolWindows.h"

#include "extensions/ExtensionPanel.h"
#include "lessons/TutorialOverlay.h"
#include "midi/KeyboardMidiDialog.h"
#include "midi/MidiTriggerDialog.h"
#include "tools/ArpDialog.h"
#include "tools/ChopDialog.h"
#include "tools/EquationDialog.h"
#include "tools/ExpressionToolDialog.h"
#include "tools/GrooveDialog.h"
#include "tools/JoinSettingsDialog.h"
#include "tools/LFODialog.h"
#include "tools/PitchSimplifyDialog.h"
#include "tools/QuantizeDialog.h"
#include "tools/RampDialog.h"
#include "tools/RhythmDialog.h"
#include "tools/SimplifyDialog.h"
#include "tools/StrumDialog.h"
#include "tools/TuneDialog.h"
#include "tools/UnisonDialog.h"
#include "tuning/ScaleHighlightDialog.h"
#include "tuning/TuneFromPanel.h"

#include <algorithm>
#include <iterator>
#include <memory>

// Defined here, where the includes make the window types complete, as unique_ptr needs in order to
// delete them.
RollToolWindows::RollToolWindows() = default;
RollToolWindows::~RollToolWindows() = default;

// The tutorial overlay and the tune-from panel are left out of this list, though isAnyShowing
// counts them.
bool RollToolWindows::isPanelAreaWindow (const juce::Component* child) const noexcept
{
    const juce::Component* const windows[] = {
        arpWindow.get(),           tuneDialog.get(),
        rampDialog.get(),          joinSettingsDialog.get(),
        strumDialog.get(),         lfoWindow.get(),
        unisonWindow.get(),        chopDialog.get(),
        rhythmDialog.get(),        scaleHighlightDialog.get(),
        keyboardMidiDialog.get(),  quantizeWindow.get(),
        grooveWindow.get(),        simplifyDialog.get(),
        pitchSimplifyDialog.get(), equationDialog.get(),
        midiTriggerDialog.get(),   exprToolWindow.get(),
        extensionPanel.get(),
    };

    // Slots without a window put nulls in the array, so a null child would match one of them
    // without the first test.
    return child != nullptr && std::find (std::begin (windows), std::end (windows), child) != std::end (windows);
}

bool RollToolWindows::isAnyShowing() const noexcept
{
    const juce::Component* const windows[] = {
        tutorialOverlay.get(),     tuneFromPanel.get(),      arpWindow.get(),         tuneDialog.get(),
        rampDialog.get(),          joinSettingsDialog.get(), strumDialog.get(),       lfoWindow.get(),
        unisonWindow.get(),        chopDialog.get(),         rhythmDialog.get(),      scaleHighlightDialog.get(),
        keyboardMidiDialog.get(),  quantizeWindow.get(),     grooveWindow.get(),      simplifyDialog.get(),
        pitchSimplifyDialog.get(), equationDialog.get(),     midiTriggerDialog.get(), exprToolWindow.get(),
        extensionPanel.get(),
    };

    // A window that exists but is hidden does not count.
    return std::any_of (std::begin (windows), std::end (windows),
                        [] (const juce::Component* w) { return w != nullptr && w->isVisible(); });
}

namespace
{
// Lets a window be closed from within one of its own callbacks: it leaves its parent now, but is
// deleted only after the current message has been handled.
template <typename WindowType>
void closeLater (std::unique_ptr<WindowType>& slot)
{
    if (slot == nullptr)
        return;

    // A shared_ptr, because callAsync takes a std::function, whose callable must be copyable; a
    // unique_ptr capture would not compile.
    std::shared_ptr<juce::Component> window (slot.release());

    if (auto* parent = window->getParentComponent())
        parent->removeChildComponent (window.get());

    juce::MessageManager::callAsync ([window]() mutable { window.reset(); });
}
} // namespace

void RollToolWindows::closeAllButTutorial()
{
    closeLater (tuneFromPanel);
    closeLater (lfoWindow);
    // The id belongs to the LFO slot, so it is cleared along with the window.
    lfoNoteId = -1;
    closeLater (arpWindow);
    closeLater (tuneDialog);
    closeLater (rampDialog);
    closeLater (unisonWindow);
    closeLater (chopDialog);
    closeLater (strumDialog);
    closeLater (joinSettingsDialog);
    closeLater (rhythmDialog);
    closeLater (quantizeWindow);
    closeLater (grooveWindow);
    closeLater (scaleHighlightDialog);
    closeLater (keyboardMidiDialog);
    closeLater (simplifyDialog);
    closeLater (pitchSimplifyDialog);
    closeLater (equationDialog);
    closeLater (midiTriggerDialog);
    closeLater (exprToolWindow);
    closeLater (extensionPanel);
}
