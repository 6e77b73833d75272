#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/tools/RollToolWindows.h"

#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Shows a ConfirmDialog over the canvas with one text field (the initial text; the placeholder shows while it is
// empty), the confirm label and "Cancel". Confirm calls onConfirm with the field's text, Cancel calls nothing; then
// the dialog closes and the canvas repaints. A dialog still open is replaced.
void PianoRollEditor::Services::showConfirmDialog (const juce::String& title, const juce::String& message,
                                                   const juce::String& confirmLabel, const juce::String& initialText,
                                                   const juce::String& placeholder,
                                                   std::function<void (const juce::String&)> onConfirm)
{
    releaseChildAsync (canvas, canvas.commandParts->confirmDialog);

    canvas.commandParts->confirmDialog =
        std::make_unique<ConfirmDialog> (title, message, confirmLabel, false, "Cancel");
    canvas.commandParts->confirmDialog->addTextField (initialText, placeholder);

    auto* dialog = canvas.commandParts->confirmDialog.get();
    dialog->onResult = [this, dialog, onConfirm = std::move (onConfirm)] (bool confirmed)
    {
        const auto text = dialog->getText();

        // The dialog goes first, so a callback may open the next one
        if (canvas.commandParts->confirmDialog.get() == dialog)
            releaseChildAsync (canvas, canvas.commandParts->confirmDialog);

        if (confirmed && onConfirm)
            onConfirm (text);

        canvas.repaint();
    };

    canvas.addAndMakeVisible (*dialog);
    dialog->setBounds (canvas.getLocalBounds());
    dialog->grabKeyboardFocus();
}

} // namespace velmora::ui
