/*
 * Shows the kit panel's timed status line and its single modal overlay. Confirmations and text
 * prompts are both built as a ConfirmDialog and go through showDialog, which owns the overlay and
 * wraps the caller's answer in its own result callback. That callback first takes the dialog off
 * the panel, then passes the answer on. Dismissed dialogs are deleted later on the message queue,
 * so code running inside a dialog's callback can still use it.
 */
#include "ui/instruments/KitPanelDialogs.h"

#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

KitPanelDialogs::KitPanelDialogs (juce::Component& owner)
    : panel (owner)
{
}

KitPanelDialogs::~KitPanelDialogs()
{
    // The panel is going: a dialog still open is taken out and deleted now, without its answer.
    if (overlay != nullptr)
    {
        overlay->onResult = nullptr;
        panel.removeChildComponent (overlay.get());
    }
}

void KitPanelDialogs::showStatus (const juce::String& text)
{
    statusText = text;
    recentStatuses.add (text);

    // One text is added per call, so dropping a single entry is enough to keep the list at eight.
    if (recentStatuses.size() > 8)
        recentStatuses.remove (0);

    statusUntil = (clock ? clock() : juce::Time::getMillisecondCounter()) + (juce::uint32) statusMillis;
    panel.repaint();
}

juce::String KitPanelDialogs::getVisibleStatus() const
{
    const auto now = clock ? clock() : juce::Time::getMillisecondCounter();
    // The text is never cleared when it expires; it is only hidden. With a status set at 1000 ms,
    // 4499 still shows it and 4500 gives an empty string.
    return statusText.isNotEmpty() && now < statusUntil ? statusText : juce::String();
}

void KitPanelDialogs::showConfirm (const juce::String& title, const juce::String& message,
                                   const juce::String& confirmLabel, std::function<void()> action)
{
    auto dialog = std::make_unique<ConfirmDialog> (title, message, confirmLabel, true, "Cancel");
    showDialog (std::move (dialog),
                [action = std::move (action)] (bool confirmed)
                {
                    if (confirmed && action)
                        action();
                });
}

void KitPanelDialogs::showTextInput (const juce::String& title, const juce::String& message,
                                     const juce::String& initialText, const juce::String& fieldLabel,
                                     const juce::String& confirmLabel, std::function<void (const juce::String&)> onText)
{
    auto dialog = std::make_unique<ConfirmDialog> (title, message, confirmLabel, false, "Cancel");
    dialog->addTextField (initialText, fieldLabel);
    auto* raw = dialog.get();

    // The answer arrives while the dialog still exists (it is deleted later from the message queue).
    showDialog (std::move (dialog),
                [raw, onText = std::move (onText)] (bool confirmed)
                {
                    const auto text = raw->getText().trim();

                    if (confirmed && text.isNotEmpty() && onText)
                        onText (text);
                });
}

void KitPanelDialogs::showDialog (std::unique_ptr<ConfirmDialog> dialog, std::function<void (bool)> onAnswer)
{
    // This runs before the null check, so passing a null dialog still closes the one that is open.
    dismissOverlay();

    if (dialog == nullptr)
        return;

    juce::Component::SafePointer<juce::Component> safePanel (&panel);
    auto* raw = dialog.get();

    dialog->onResult = [this, safePanel, raw, onAnswer = std::move (onAnswer)] (bool confirmed)
    {
        // The overlay check drops late answers: a dialog that was dismissed or replaced but not
        // yet deleted no longer matches the overlay, so its action does not run.
        if (safePanel == nullptr || overlay.get() != raw)
            return;

        // Dismissing before answering leaves the overlay slot free, so the answer may open a
        // follow-up dialog without having it closed here.
        dismissOverlay();

        if (onAnswer)
            onAnswer (confirmed);

        safePanel->repaint();
    };

    overlay = std::move (dialog);
    panel.addAndMakeVisible (*overlay);
    overlay->setBounds (panel.getLocalBounds());
    overlay->toFront (true);
}

void KitPanelDialogs::dismissOverlay()
{
    if (overlay == nullptr)
        return;

    panel.removeChildComponent (overlay.get());

    // The dialog may be inside its own result callback: it is deleted from the message queue, never here.
    auto* released = overlay.release();
    juce::MessageManager::callAsync ([released] { delete released; });
}

} // namespace velmora::ui
