#pragma once

#include "ui/widgets/CardFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The in-window confirmation card: a dimmed backdrop over its parent with a card that holds a title, a message,
    an optional one-line text field and one or two buttons.

    The confirm button is drawn red (0xffd92626) for a destructive action, otherwise in the theme's accent colour.
    An empty cancel label leaves a single button. Return (or the confirm button) answers true; Escape (or the cancel
    button) answers false. onResult is called exactly once, while the card is still showing; later presses and keys
    do nothing. The owner may delete the dialog from inside onResult.

    The owner adds it to a parent and sizes it to cover the parent (the dialog also follows the parent's size) and
    makes it visible. Once it shows, the dialog takes the keyboard focus itself (its text field when it has one) and
    keeps it for its first moments (CardFocus), also when it was opened from a popup menu whose closing hands the
    focus back to the component behind it a moment later. Message thread only.
*/
class ConfirmDialog : public juce::Component
{
public:
    /** The colour of the confirm button of a destructive action. */
    static constexpr std::uint32_t destructiveColour = 0xffd92626;

    ConfirmDialog (juce::String title, juce::String message, juce::String confirmLabel, bool destructive,
                   juce::String cancelLabel);
    ~ConfirmDialog() override;

    /** Called once with true (confirmed) or false (cancelled). */
    std::function<void (bool confirmed)> onResult;

    /** Adds the dialog's single-line text field (a second call replaces its text and label), holding the initial
        text, with the label drawn above it and shown inside while the field is empty.
    */
    void addTextField (const juce::String& initialText, const juce::String& label);

    /** The text field's current text; empty when the dialog has no text field. */
    juce::String getText() const;

    /** True when the dialog has a text field. */
    bool hasTextField() const noexcept { return textField != nullptr; }

    /** Answers as the confirm (true) or cancel (false) button does; only the first answer counts. */
    void answer (bool confirmed);

    /** True once an answer has been given. */
    bool hasAnswered() const noexcept { return answered; }

    /** The buttons (the cancel button is null when there is only one). */
    juce::Button* getConfirmButton() const noexcept;
    juce::Button* getCancelButton() const noexcept;

    /** The card's area inside the dialog, after the last layout. */
    juce::Rectangle<int> getCardBounds() const noexcept { return cardBounds; }

    bool isDestructive() const noexcept { return destructive; }

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    void parentSizeChanged() override;

private:
    class DialogButton;
    class DialogTextField;

    void coverParent();
    void followFocusWhenShown();
    std::uint32_t getConfirmColour() const;

    const juce::String title, message, confirmLabel, cancelLabel;
    const bool destructive;
    bool answered = false;

    juce::String fieldLabel;
    std::unique_ptr<DialogButton> confirmButton, cancelButton;
    std::unique_ptr<DialogTextField> textField;

    juce::Rectangle<int> cardBounds, titleBounds, messageBounds, fieldLabelBounds;

    CardFocus cardFocus; ///< last, so it lets the card go before the fields go

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmDialog)
};

} // namespace velmora::ui
