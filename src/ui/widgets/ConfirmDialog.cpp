/*
 * Lays out and paints a modal card whose buttons, Return and Escape all end in answer(), which
 * lets only the first answer through to onResult. resized() measures the texts and rows to find
 * the card's height, then cuts the card into the rectangles that paint() draws in, so both must
 * use the same fonts and line spacing. Changes of parent, parent size or visibility make the
 * dialog cover its parent again or start and stop cardFocus. The callback may delete the dialog,
 * so callers of answer() touch no member afterwards.
 */
#include "ui/widgets/ConfirmDialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The title, message and label heights serve both the measuring in resized() and the drawing in
// paint(); using another value in one of them would make the text miss its rectangle.
constexpr float titleHeight = 16.0f;
constexpr float messageHeight = 13.0f;
constexpr float fieldFontHeight = 14.0f;
constexpr float fieldLabelHeight = 10.5f;
constexpr float buttonFontHeight = 12.0f;
constexpr float confirmLineSpacing = 1.3f;

juce::Colour toColour (std::uint32_t argb) noexcept { return juce::Colour (argb); }
} // namespace

//==============================================================================
/** A notched card button; the confirm button is filled with its colour. */
class ConfirmDialog::DialogButton : public juce::Button
{
public:
    DialogButton (ConfirmDialog& dialogToUse, const juce::String& label, bool isPrimary)
        : juce::Button (label)
        , dialog (dialogToUse)
        , primary (isPrimary)
    {
        // A click on a button leaves the keyboard focus where it was, so Return and Escape still
        // reach the dialog or its text field.
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    float getIdealWidth() const
    {
        // 16 pixels of room on each side of the text, but at least 88 in all: a 40-pixel label
        // gives 88, a 70-pixel one 102.
        return juce::jmax (88.0f, getTextWidthWithFallback (makeLabelFontSemiBold (buttonFontHeight), getButtonText())
                                      + 32.0f);
    }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        // The half-pixel inset keeps a one-pixel stroke along the outline inside the button's
        // bounds.
        const auto area = getLocalBounds().toFloat().reduced (0.5f);
        const auto outline = makeNotchedRectPath (area, 4.0f, 6.0f);
        const auto& themes = getThemeManager();
        std::uint32_t textColour = themes.getTextColour();

        if (primary)
        {
            auto fill = dialog.getConfirmColour();

            // A pressed button is usually highlighted as well, so the pressed look is tested
            // first.
            if (down)
                fill = colourmath::scaled (fill, 0.85f);
            else if (highlighted)
                fill = colourmath::lifted (fill, 0.9f);

            drawCardHighlight (g, outline, fill);
            // Chosen from the final fill, after the pressed or hover change, so the label suits
            // the shade that is really drawn.
            textColour = pickReadableTextColour (fill);
        }
        else
        {
            drawCardBackground (g, outline, area, false, themes.getAccentColour(), highlighted || down);
        }

        g.setColour (toColour (textColour));
        drawTextWithFallback (g, getButtonText(), makeLabelFontSemiBold (buttonFontHeight), area.reduced (4.0f, 0.0f),
                              juce::Justification::centred);
    }

private:
    // The dialog owns this button, so the reference stays valid for the button's whole life.
    ConfirmDialog& dialog;
    const bool primary;
};

//==============================================================================
/** The text field: Return and Escape answer the dialog at once instead of going to the field's listeners. */
class ConfirmDialog::DialogTextField : public juce::TextEditor
{
public:
    explicit DialogTextField (ConfirmDialog& dialogToUse)
        : dialog (dialogToUse)
    {
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // isKeyCode compares the key code alone, so Return with Shift or another modifier answers
        // too.
        if (key.isKeyCode (juce::KeyPress::returnKey))
        {
            // This call may delete the dialog and this field with it; only the constant result
            // follows.
            dialog.answer (true);
            return true;
        }

        if (key.isKeyCode (juce::KeyPress::escapeKey))
        {
            dialog.answer (false);
            return true;
        }

        return juce::TextEditor::keyPressed (key);
    }

private:
    ConfirmDialog& dialog;
};

//==============================================================================
ConfirmDialog::ConfirmDialog (juce::String titleText, juce::String messageText, juce::String confirmText,
                              bool isDestructive, juce::String cancelText)
    : title (std::move (titleText))
    , message (std::move (messageText))
    , confirmLabel (std::move (confirmText))
    , cancelLabel (std::move (cancelText))
    , destructive (isDestructive)
{
    // Reads the member, as titleText was moved from in the initialiser list; the same holds for
    // the labels below.
    setTitle (title);
    setWantsKeyboardFocus (true);
    // Clicks on the backdrop stop here instead of reaching the components behind, while the
    // buttons and the field still get theirs.
    setInterceptsMouseClicks (true, true);

    confirmButton = std::make_unique<DialogButton> (*this, confirmLabel, true);
    confirmButton->onClick = [this] { answer (true); };
    addAndMakeVisible (*confirmButton);

    // Without a cancel button Escape still answers false, so onResult must handle false in either
    // case.
    if (cancelLabel.isNotEmpty())
    {
        cancelButton = std::make_unique<DialogButton> (*this, cancelLabel, false);
        cancelButton->onClick = [this] { answer (false); };
        addAndMakeVisible (*cancelButton);
    }
}

// Defined here because the unique_ptr members need the complete DialogButton and DialogTextField,
// which the header only declares.
ConfirmDialog::~ConfirmDialog() = default;

juce::Button* ConfirmDialog::getConfirmButton() const noexcept { return confirmButton.get(); }

juce::Button* ConfirmDialog::getCancelButton() const noexcept { return cancelButton.get(); }

void ConfirmDialog::answer (bool confirmed)
{
    if (answered)
        return;

    // Set before the callback runs, so an answer() made from inside onResult returns at once. The
    // answer is used up even when onResult is empty.
    answered = true;
    // Must come before the callback, after which cardFocus may no longer exist.
    cardFocus.stop();

    // A copy: the owner may delete this dialog, and with it onResult, from inside the call.
    if (auto callback = onResult)
        callback (confirmed);
}

void ConfirmDialog::addTextField (const juce::String& initialText, const juce::String& label)
{
    const auto& themes = getThemeManager();

    // A second call keeps the existing editor and only renews its label, colours, font and text.
    if (textField == nullptr)
    {
        textField = std::make_unique<DialogTextField> (*this);
        textField->setComponentID ("dialog.field");
        textField->setMultiLine (false);
        textField->setReturnKeyStartsNewLine (false);
        textField->setEscapeAndReturnKeysConsumed (true);
        textField->setJustification (juce::Justification::centredLeft);
        // The name a test finds the field by (the Standalone's test control channel)
        textField->setComponentID ("dialog.field");
        addAndMakeVisible (*textField);
    }

    // Stored before resized() runs below, which reserves the label row only when this is not
    // empty.
    fieldLabel = label;

    const auto font = makeUiFont (fieldFontHeight);
    textField->setColour (juce::TextEditor::backgroundColourId, toColour (themes.getFieldColour()));
    // A TextEditor gives text the colour in force when it is inserted, so this comes before
    // setText.
    textField->setColour (juce::TextEditor::textColourId, toColour (themes.getTextColour()));
    textField->setColour (juce::TextEditor::outlineColourId, toColour (themes.getRaisedColour()));
    textField->setColour (juce::TextEditor::focusedOutlineColourId, toColour (themes.getAccentColour()));
    textField->setColour (juce::TextEditor::highlightColourId, toColour (themes.getAccentColour()).withAlpha (0.35f));
    textField->setColour (juce::CaretComponent::caretColourId, toColour (themes.getTextColour()));
    textField->setFont (font);
    // false: the change is not announced to the editor's listeners.
    textField->setText (initialText, false);
    textField->applyFontToAllText (font);
    textField->setTextToShowWhenEmpty (label, toColour (themes.getHintTextColour()));
    textField->setTitle (label);
    // With everything selected, the first typed character replaces the initial text.
    textField->selectAll();

    // Called directly because the card grows by the field's rows while the dialog's own bounds
    // stay the same, so no resize would trigger a layout.
    resized();
    repaint();
}

juce::String ConfirmDialog::getText() const { return textField != nullptr ? textField->getText() : juce::String(); }

std::uint32_t ConfirmDialog::getConfirmColour() const
{
    return destructive ? destructiveColour : getThemeManager().getAccentColour();
}

//==============================================================================
void ConfirmDialog::resized()
{
    const auto bounds = getLocalBounds().toFloat();
    const auto pad = 20.0f;
    // At most 420 wide, with 16 pixels free on each side of a narrow parent: 800 gives 420 with
    // 380 for text, 300 gives 268 with 228. The lower limit of 1 keeps the wrapping width positive
    // in a tiny or unsized dialog.
    const auto cardWidth = juce::jmin (420.0f, bounds.getWidth() - 32.0f);
    const auto innerWidth = juce::jmax (1.0f, cardWidth - 2.0f * pad);

    const auto titleFont = makeUiFontSemiBold (titleHeight);
    const auto messageFont = makeUiFont (messageHeight);
    // Missing parts get height 0, so they take no room in the sum or in the cutting below.
    const auto titleH = title.isNotEmpty() ? titleFont.getHeight() * confirmLineSpacing : 0.0f;
    const auto messageLines = message.isNotEmpty() ? wrapTextWithFallback (messageFont, message, innerWidth).size() : 0;
    const auto messageH = (float) messageLines * messageFont.getHeight() * confirmLineSpacing;
    const auto labelH = fieldLabel.isNotEmpty() ? makeLabelFontSemiBold (fieldLabelHeight).getHeight() + 4.0f : 0.0f;
    const auto fieldH = 28.0f;
    const auto buttonH = 32.0f;

    // This sum must match the cuts made below, gap for gap. With no title, message or field it is
    // 20 + 20 + 32 + 20 = 92; a field without a label adds 14 + 28, giving 134.
    auto cardHeight = pad + titleH;

    if (messageLines > 0)
        cardHeight += (titleH > 0.0f ? 8.0f : 0.0f) + messageH;

    if (textField != nullptr)
        cardHeight += 14.0f + labelH + fieldH;

    cardHeight += 20.0f + buttonH + pad;

    const auto card = juce::Rectangle<float> (juce::jmax (0.0f, cardWidth), cardHeight).withCentre (bounds.getCentre());
    cardBounds = card.getSmallestIntegerContainer();

    auto content = card.reduced (pad);
    titleBounds = content.removeFromTop (titleH).getSmallestIntegerContainer();

    if (messageLines > 0)
    {
        content.removeFromTop (titleH > 0.0f ? 8.0f : 0.0f);
        messageBounds = content.removeFromTop (messageH).getSmallestIntegerContainer();
    }
    else
    {
        messageBounds = {};
    }

    if (textField != nullptr)
    {
        content.removeFromTop (14.0f);
        fieldLabelBounds = content.removeFromTop (labelH).getSmallestIntegerContainer();
        textField->setBounds (content.removeFromTop (fieldH).getSmallestIntegerContainer());
    }

    // Taken from the bottom, which leaves the 20-pixel gap above the buttons.
    auto buttonRow = content.removeFromBottom (buttonH);
    // Confirm takes its width first, at the right; on a narrow card the cancel button gets what
    // remains.
    confirmButton->setBounds (buttonRow.removeFromRight (confirmButton->getIdealWidth()).getSmallestIntegerContainer());

    if (cancelButton != nullptr)
    {
        buttonRow.removeFromRight (8.0f);
        cancelButton->setBounds (
            buttonRow.removeFromRight (cancelButton->getIdealWidth()).getSmallestIntegerContainer());
    }
}

void ConfirmDialog::paint (juce::Graphics& g)
{
    const auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();

    g.fillAll (juce::Colours::black.withAlpha (light ? 0.35f : 0.55f));

    // Before a usable layout there is no card, only the dimmed backdrop.
    if (cardBounds.isEmpty())
        return;

    const auto card = cardBounds.toFloat();
    const auto outline = makeNotchedRectPath (card, 4.0f, 10.0f);
    const auto panel = themes.getPanelColour();
    const auto top = light ? themes.getPanelTopColour (panel) : colourmath::lifted (panel, 0.95f);
    const auto bottom = light ? themes.getPanelBottomColour (panel) : panel;

    fillGlowPill (g, card, 4.0f, 1.0f);
    // Forced opaque, so neither the backdrop nor the glow shows through the card.
    g.setGradientFill (juce::ColourGradient::vertical (toColour (top).withAlpha (1.0f), card.getY(),
                                                       toColour (bottom).withAlpha (1.0f), card.getBottom()));
    g.fillPath (outline);
    g.setColour (toColour (themes.getRaisedColour()));
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    if (title.isNotEmpty())
    {
        g.setColour (toColour (themes.getTextColour()));
        drawTextWithFallback (g, title, makeUiFontSemiBold (titleHeight), titleBounds.toFloat(),
                              juce::Justification::centredLeft);
    }

    if (message.isNotEmpty())
    {
        g.setColour (toColour (themes.getSecondaryTextColour()));
        // Same font and spacing as in resized(), so the lines fill the height measured there.
        drawWrappedTextWithFallback (g, message, makeUiFont (messageHeight), messageBounds.toFloat(),
                                     juce::Justification::topLeft, confirmLineSpacing);
    }

    if (textField != nullptr && fieldLabel.isNotEmpty())
    {
        g.setColour (toColour (themes.getHintTextColour()));
        drawTextWithFallback (g, fieldLabel, makeLabelFontSemiBold (fieldLabelHeight), fieldLabelBounds.toFloat(),
                              juce::Justification::topLeft);
    }
}

bool ConfirmDialog::keyPressed (const juce::KeyPress& key)
{
    // Runs when the dialog itself has the focus or the field passes a key up. Modifiers are
    // ignored, as in the field.
    if (key.isKeyCode (juce::KeyPress::returnKey))
        answer (true);
    else if (key.isKeyCode (juce::KeyPress::escapeKey))
        answer (false);

    // The card is modal: no key reaches the components behind it.
    return true;
}

void ConfirmDialog::focusGained (FocusChangeType)
{
    // Focus landing on the card moves on to the field; a component must be showing to take it.
    if (textField != nullptr && textField->isShowing())
        textField->grabKeyboardFocus();
}

void ConfirmDialog::parentHierarchyChanged()
{
    // Also called on removal: with no parent the bounds stay, and the next call stops the focus
    // following.
    coverParent();
    followFocusWhenShown();
}

void ConfirmDialog::visibilityChanged() { followFocusWhenShown(); }

void ConfirmDialog::followFocusWhenShown()
{
    // Adding to a parent and making visible both lead here, so their order does not matter; the
    // isFollowing() test keeps a repeated call from starting again.
    if (answered || ! isShowing())
        cardFocus.stop();
    else if (! cardFocus.isFollowing())
        cardFocus.follow (this);
}

void ConfirmDialog::parentSizeChanged() { coverParent(); }

void ConfirmDialog::coverParent()
{
    // The parent's local bounds, since a child's position is relative to its parent.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

} // namespace velmora::ui
