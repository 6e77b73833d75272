#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** True for Ctrl and Alt held (Shift may be too) with a digit, a letter or F1..F12: the keys extension entries
    can be given.
*/
bool isExtensionShortcutKey (const juce::KeyPress& key) noexcept;

/** The modifier words the shortcut rule names: "Cmd + Option" on macOS, else "Ctrl + Alt". */
juce::String extensionShortcutModifierText();

/**
    The card over the roll that waits for an extension entry's shortcut keys. An accepted key (Ctrl + Alt with a
    letter, digit or F-key) goes to onChosen and the card closes 450 ms later; Backspace or Delete removes the
    shortcut (onChosen with an empty text) and closes; plain Escape or a press outside the card closes without a
    change; any other key shows the rule in amber and keeps waiting. It covers the whole roll; onClose is expected
    to delete it later (from a posted message), never inside its own handlers.
*/
class ShortcutCapture : public juce::Component
{
public:
    ShortcutCapture (juce::String toolName, juce::String currentText);
    ~ShortcutCapture() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    std::function<void (const juce::String&)> onChosen;
    std::function<void()> onClose;

    /** The card's place: 400 x 190 in the middle. */
    juce::Rectangle<float> getCardBounds() const noexcept;

    const juce::String& getPressedText() const noexcept { return pressedText; }
    const juce::String& getWarningText() const noexcept { return warningText; }
    /** What the key box reads: the accepted key, else "Now: " and the present key, else "Press the keys...". */
    juce::String getKeyBoxText() const;

private:
    void close();

    juce::String toolName;
    juce::String currentText;
    juce::String pressedText;
    juce::String warningText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShortcutCapture)
};

} // namespace velmora::ui
