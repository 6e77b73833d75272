/*
 * Takes a key press from the user as a shortcut and reports it through onChosen. keyPressed sorts
 * each key into remove, cancel, refuse or accept, with isExtensionShortcutKey deciding between the
 * last two. A refused key sets warningText and an accepted one pressedText, and paint shows them
 * in the card. The ways out go through close, which just calls onClose: the component neither
 * hides nor deletes itself, so that is left to the owner.
 */
#include "ui/extensions/library/ShortcutCapture.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool isExtensionShortcutKey (const juce::KeyPress& key) noexcept
{
    const auto mods = key.getModifiers();

    if (! mods.isCtrlDown() || ! mods.isAltDown())
        return false;

    const int code = key.getKeyCode();

    // Letters pass in either case, so the result doesn't depend on which one the key code carries.
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'))
        return true;

    // JUCE defines these codes per platform, so each is compared by name and nothing rests on
    // their being consecutive.
    const int functionKeys[] = { juce::KeyPress::F1Key,  juce::KeyPress::F2Key,  juce::KeyPress::F3Key,
                                 juce::KeyPress::F4Key,  juce::KeyPress::F5Key,  juce::KeyPress::F6Key,
                                 juce::KeyPress::F7Key,  juce::KeyPress::F8Key,  juce::KeyPress::F9Key,
                                 juce::KeyPress::F10Key, juce::KeyPress::F11Key, juce::KeyPress::F12Key };

    for (const int functionKey : functionKeys)
        if (code == functionKey)
            return true;

    return false;
}

juce::String extensionShortcutModifierText()
{
#if JUCE_MAC
    return "Cmd + Option";
#else
    return "Ctrl + Alt";
#endif
}

//==============================================================================
ShortcutCapture::ShortcutCapture (juce::String tool, juce::String current)
    : toolName (std::move (tool))
    , currentText (std::move (current))
{
    setWantsKeyboardFocus (true);
}

ShortcutCapture::~ShortcutCapture() = default;

juce::Rectangle<float> ShortcutCapture::getCardBounds() const noexcept
{
    // In an 800 x 600 component the card starts at (200, 205). An odd size gives half pixels,
    // which row in paint rounds.
    return { (float) getWidth() * 0.5f - 200.0f, (float) getHeight() * 0.5f - 95.0f, 400.0f, 190.0f };
}

juce::String ShortcutCapture::getKeyBoxText() const
{
    if (pressedText.isNotEmpty())
        return pressedText;

    return currentText.isNotEmpty() ? "Now: " + currentText : juce::String ("Press the keys...");
}

void ShortcutCapture::close()
{
    if (onClose)
        onClose();
}

void ShortcutCapture::mouseDown (const juce::MouseEvent& event)
{
    if (! getCardBounds().contains (event.position))
        close();
}

void ShortcutCapture::visibilityChanged()
{
    // Focus can be taken only once the component is on screen, so the creator should add the card
    // to a showing parent first and then make it visible. Without focus keyPressed isn't reached.
    if (isVisible() && isShowing())
        grabKeyboardFocus();
}

bool ShortcutCapture::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();

    // Tested before the shortcut rule and whatever the modifiers, so Ctrl + Alt + Backspace also
    // removes the shortcut.
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        if (onChosen)
            onChosen ({});

        close();
        return true;
    }

    // Escape with Shift, Ctrl or Alt held is no cancel: it falls through to the rule below and
    // brings up the warning. Each branch returns true, so no key goes on to the parent components.
    if (code == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        close();
        return true;
    }

    if (! isExtensionShortcutKey (key))
    {
        warningText = "Use " + extensionShortcutModifierText() + " with a letter, digit or F-key.";
        repaint();
        return true;
    }

    pressedText = key.getTextDescription();
    repaint();

    // The card is still used after this call, so onChosen must not delete it.
    if (onChosen)
        onChosen (pressedText);

    // The delay leaves the accepted key readable in the box. If the owner deletes the card within
    // those 450 ms, the SafePointer becomes null and the delayed call does nothing.
    juce::Component::SafePointer<ShortcutCapture> safe (this);
    juce::Timer::callAfterDelay (450,
                                 [safe]
                                 {
                                     if (safe != nullptr)
                                         safe->close();
                                 });
    return true;
}

void ShortcutCapture::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xb8060a12));

    const auto card = getCardBounds();
    g.setColour (juce::Colour (0xf20a0e16));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (juce::Colour (0xff334155));
    // A 1 px stroke is centred on its path, so the half pixel inset keeps it inside the 400 x 190
    // card.
    g.drawRoundedRectangle (card.getX() + 0.5f, card.getY() + 0.5f, 399.0f, 189.0f, 6.0f, 1.0f);

    const auto row = [&card] (float y, float height)
    { return juce::Rectangle<float> (card.getX() + 18.0f, card.getY() + y, 364.0f, height).toNearestInt(); };

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (16.0f));
    g.drawText ("Shortcut for " + toolName, row (18.0f, 24.0f), juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (makeUiFont (12.5f));
    g.drawFittedText (extensionShortcutModifierText()
                          + " with a letter, digit or F-key. Esc cancels; Delete removes the shortcut.",
                      row (48.0f, 36.0f), juce::Justification::topLeft, 2);

    const auto keyBox = row (94.0f, 40.0f);
    g.setColour (juce::Colour (0xf0040810));
    g.fillRect (keyBox);
    g.setColour (juce::Colour (getThemeManager().getAccentColour()));
    g.drawRect (keyBox, 1);

    g.setColour (juce::Colour (pressedText.isNotEmpty() ? 0xffe2e8f0 : 0xff64748b));
    g.setFont (makeUiFontSemiBold (15.0f));
    g.drawText (getKeyBoxText(), keyBox, juce::Justification::centred, true);

    if (warningText.isNotEmpty())
    {
        g.setColour (juce::Colour (0xfff59e0b));
        g.setFont (makeUiFont (11.5f));
        g.drawText (warningText, row (134.0f, 24.0f), juce::Justification::centredLeft, true);
    }
}

} // namespace velmora::ui
