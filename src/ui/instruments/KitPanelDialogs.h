#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class ConfirmDialog;

/**
    The kit panel's two ways of talking to the user besides drawing: the short status message of its header
    and the one modal dialog laid over the whole panel (confirmations and renaming). The clock is injectable
    so that tests can step time.
*/
class KitPanelDialogs
{
public:
    /** How long a status message shows, in milliseconds. */
    static constexpr int statusMillis = 3500;

    explicit KitPanelDialogs (juce::Component& panel);
    ~KitPanelDialogs();

    /** Shows text in the header for 3.5 s from now; a later call replaces it and restarts the time. */
    void showStatus (const juce::String& text);

    /** The status message while it shows, else empty. */
    juce::String getVisibleStatus() const;

    /** The last status messages shown (at most 8), oldest first, whether or not they still show. */
    const juce::StringArray& getRecentStatuses() const noexcept { return recentStatuses; }

    /** Lays a destructive confirmation over the panel ("Cancel" cancels); the action runs on confirm only. A
        dialog already open is dismissed first without running its action.
    */
    void showConfirm (const juce::String& title, const juce::String& message, const juce::String& confirmLabel,
                      std::function<void()> action);

    /** Lays a dialog with one text field over the panel. `onText` gets the trimmed text when the user confirms a
        non-empty one; Cancel, Escape or an empty field call nothing.
    */
    void showTextInput (const juce::String& title, const juce::String& message, const juce::String& initialText,
                        const juce::String& fieldLabel, const juce::String& confirmLabel,
                        std::function<void (const juce::String& text)> onText);

    /** Lays a dialog built by the caller over the panel; `onAnswer` is called
        with the result after the dialog was dismissed, while the panel still exists.
    */
    void showDialog (std::unique_ptr<ConfirmDialog> dialog, std::function<void (bool confirmed)> onAnswer);

    /** Takes the open dialog out of the panel and deletes it later from the message queue. */
    void dismissOverlay();

    /** The open dialog, or null. */
    ConfirmDialog* getOverlay() const noexcept { return overlay.get(); }

    /** Milliseconds now; Time::getMillisecondCounter unless a test sets another clock. */
    std::function<juce::uint32()> clock;

private:
    juce::Component& panel;
    std::unique_ptr<ConfirmDialog> overlay;
    juce::String statusText;
    juce::StringArray recentStatuses;
    juce::uint32 statusUntil = 0;

    JUCE_DECLARE_NON_COPYABLE (KitPanelDialogs)
};

} // namespace velmora::ui
