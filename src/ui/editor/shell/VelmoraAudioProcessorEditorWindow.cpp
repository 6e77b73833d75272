/*
 * Handles the stacking of a detached plug-in window against the editor, and the dialogs drawn
 * inside the editor's own window. Hovering drops the detached window behind the editor and leaving
 * pins it on top again. An alert is a confirmation whose answer only closes it; both kinds share
 * the single slot inWindowAlert, so at most one is held at a time.
 */
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"

#include "engine/settings/AppSettings.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/platform/WindowHooks.h"
#include "ui/widgets/ConfirmDialog.h"

#include <cmath>

//==============================================================================
// Detached plug-in window stacking

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The window moves only when it is detached, no earlier step is pending, the detachedSynthOnTop
// setting is off and no modal component is up.
void VelmoraAudioProcessorEditor::SmartZOrderListener::mouseEnter (const juce::MouseEvent&)
{
    auto& hosted = owner->parts->pages->sound->hostedPluginEditor;

    if (! hosted.isEditorDetached() || hosted.getFloating().zOrderStepPending
        || getAppSettings().getBool ("detachedSynthOnTop") || juce::Component::getCurrentlyModalComponent() != nullptr)
        return;

    platform::placeWindowBehind (*hosted.getFloating().detachedWindow, *owner);
    // While this flag stays set, further mouseEnter calls return early instead of restacking the
    // windows again.
    hosted.getFloating().zOrderStepPending = true;
}

void VelmoraAudioProcessorEditor::SmartZOrderListener::mouseExit (const juce::MouseEvent&)
{
    auto& hosted = owner->parts->pages->sound->hostedPluginEditor;

    if (hosted.isEditorDetached())
        hosted.pinFloatWindowOnTop();
}

//==============================================================================
// In-window alert

void VelmoraAudioProcessorEditor::showInWindowAlert (const juce::String& title, const juce::String& message)
{
    auto alert = std::make_unique<ConfirmDialog> (title, message, "OK", false, juce::String());
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);
    // The raw pointer is taken before the move empties alert; it then identifies this card.
    auto* card = alert.get();
    showInWindowConfirmation (std::move (alert),
                              [safeThis, card] (bool)
                              {
                                  // By the time the answer comes the editor may be gone or another
                                  // dialog may fill the slot, so both are checked. Deletion is
                                  // deferred because this callback is stored in the card itself,
                                  // which must outlive the call.
                                  if (safeThis != nullptr && safeThis->parts->dialogs->inWindowAlert.get() == card)
                                      removeOwnedChildAndDeleteLater (*safeThis,
                                                                      safeThis->parts->dialogs->inWindowAlert);
                              });

    // A component that is not showing cannot take the keyboard focus.
    if (card->isShowing())
        card->grabKeyboardFocus();
}

juce::Component* VelmoraAudioProcessorEditor::getInWindowAlert() const noexcept
{
    return parts->dialogs->inWindowAlert.get();
}

void VelmoraAudioProcessorEditor::showInWindowConfirmation (std::unique_ptr<ConfirmDialog> dialog,
                                                            std::function<void (bool)> onAnswer)
{
    // A new dialog replaces an open one, whose onResult is not called here.
    if (parts->dialogs->inWindowAlert != nullptr)
    {
        removeChildComponent (parts->dialogs->inWindowAlert.get());
        parts->dialogs->inWindowAlert.reset();
    }

    parts->dialogs->inWindowAlert = std::move (dialog);
    // The handler is set before the dialog becomes visible, so no answer can come without one.
    parts->dialogs->inWindowAlert->onResult = std::move (onAnswer);
    addAndMakeVisible (*parts->dialogs->inWindowAlert);
    parts->dialogs->inWindowAlert->setBounds (getLocalBounds());
    parts->dialogs->inWindowAlert->toFront (true);
}

} // namespace velmora::ui
