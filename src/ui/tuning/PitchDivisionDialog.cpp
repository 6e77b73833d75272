/*
 * Asks for a whole number and hands back either that number or -1. Return, Escape, the two buttons
 * and a press outside the card all end in finish, where the finished flag lets just the first one
 * through. computeLayout measures the fonts afresh for each caller, so resized, paint and
 * getCardBounds agree on where things lie without storing a layout. The range 2 to 128 steers what
 * paint shows, while finish passes the number on as typed.
 */
#include "ui/tuning/PitchDivisionDialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/tuning/GridDialogFrame.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
float textWidth (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }

const char* const titleText = "Custom Pitch Division";
const char* const promptText = "Enter the number of equal divisions per octave:";
const char* const goodHint = "2 to 128 divisions. 12 is standard 12-TET.";
const char* const badHint = "Outside 2-128 - the division will not change.";
} // namespace

PitchDivisionDialog::PitchDivisionDialog (int currentDivisions)
{
    setWantsKeyboardFocus (true);
    griddialog::styleField (field, makeUiFont (14.0f));
    // Three digits at most, so the largest value that can be typed is 999 and a minus sign cannot
    // be entered; -1 therefore stays free to mean cancel.
    field.setInputRestrictions (3, "0123456789");
    field.setTextToShowWhenEmpty ("Divisions (2-128)", juce::Colour (0xff64748bu));
    field.setText (juce::String (currentDivisions), juce::dontSendNotification);
    // The preview and the hint are drawn by the window, not by the field, so each edit has to
    // repaint the window.
    field.onTextChange = [this] { repaint(); };
    // While the field has the focus it sees Return and Escape before the window does, so it needs
    // its own handlers beside keyPressed.
    field.onReturnKey = [this] { finish (parsedValue()); };
    field.onEscapeKey = [this] { finish (-1); };
    addAndMakeVisible (field);

    applyButton.setGlowColour (juce::Colour (0xff22c55eu));
    applyButton.setPrimary (true);
    applyButton.onClick = [this] { finish (parsedValue()); };
    cancelButton.setGlowColour (juce::Colour (0xffef4444u));
    cancelButton.setPrimary (true);
    cancelButton.onClick = [this] { finish (-1); };
    addAndMakeVisible (applyButton);
    addAndMakeVisible (cancelButton);
}

// Read as decimal even with leading zeros: "012" gives 12.
int PitchDivisionDialog::parsedValue() const { return field.getText().trim().getIntValue(); }

void PitchDivisionDialog::finish (int result) { griddialog::finishOnce (*this, finished, onResult, result); }

void PitchDivisionDialog::focusField()
{
    // A component can take the keyboard focus only while it and its parents are on screen, and the
    // window may be made visible before it has a parent.
    if (isShowing())
    {
        field.grabKeyboardFocus();
        // With everything selected, the first digit typed replaces the old number.
        field.selectAll();
    }
}

// Stacks the rows downwards: each top is the previous top plus that row's height plus a gap,
// measured from the card's top edge. A new row has to be linked into this chain, or the rows below
// it will not move.
PitchDivisionDialog::Layout PitchDivisionDialog::computeLayout() const
{
    Layout l {};
    l.pad = 18.0f;
    l.title = 16.0f;
    l.titleH = makeUiFontSemiBold (18.0f).getHeight();
    l.prompt = l.title + l.titleH + 6.0f;
    l.promptH = makeUiFont (12.5f).getHeight();
    l.labelRow = l.prompt + l.promptH + 16.0f;
    l.labelRowH = std::max (makeLabelFontSemiBold (10.0f).getHeight(), makeUiFontSemiBold (11.0f).getHeight());
    l.fieldTop = l.labelRow + l.labelRowH + 5.0f;
    l.fieldH = makeUiFont (14.0f).getHeight() + 12.0f;
    l.hint = l.fieldTop + l.fieldH + 8.0f;
    l.hintH = makeUiFont (11.0f).getHeight();
    l.buttons = l.hint + l.hintH + 18.0f;
    const auto buttonFont = makeUiFontSemiBold (12.5f);
    l.buttonsH = std::max (buttonFont.getHeight() + 14.0f, 30.0f);
    l.ch = l.buttons + l.buttonsH + 16.0f;
    l.buttonW = std::max ({ textWidth (buttonFont, "Cancel") + 34.0f, textWidth (buttonFont, "Apply") + 34.0f, 96.0f });
    // The widest content decides the width. The label row carries two texts on one line, so their
    // widths are added with a gap of 16, and "128-EDO" stands for the longest preview that can
    // appear.
    const float inner =
        std::max ({ 2.0f * l.buttonW + 8.0f,
                    textWidth (makeUiFontSemiBold (11.0f), "128-EDO")
                        + textWidth (makeLabelFontSemiBold (10.0f), "DIVISIONS PER OCTAVE") + 16.0f,
                    textWidth (makeUiFontSemiBold (18.0f), titleText), textWidth (makeUiFont (12.5f), promptText),
                    textWidth (makeUiFont (11.0f), goodHint), textWidth (makeUiFont (11.0f), badHint) });
    // Content up to 344 wide keeps the card at 380, since the padding takes 18 on either side.
    l.cw = std::max (380.0f, 2.0f * l.pad + inner);
    return l;
}

juce::Rectangle<float> PitchDivisionDialog::getCardBounds() const
{
    const auto l = computeLayout();
    return griddialog::cardBounds ((float) getWidth(), (float) getHeight(), l.cw, l.ch);
}

void PitchDivisionDialog::resized()
{
    const auto l = computeLayout();
    const auto card = getCardBounds();
    field.setBounds (
        juce::Rectangle<float> (card.getX() + l.pad, card.getY() + l.fieldTop, l.cw - 2.0f * l.pad, l.fieldH)
            .toNearestInt());
    // Placed from the right edge, with Apply one button and a gap of 8 further left. With the
    // card's right edge at 600 and buttons 96 wide, Cancel starts at 486 and Apply at 382.
    const juce::Rectangle<float> cancel (card.getRight() - l.pad - l.buttonW, card.getY() + l.buttons, l.buttonW,
                                         l.buttonsH);
    cancelButton.setBounds (cancel.toNearestInt());
    applyButton.setBounds (cancel.translated (-(l.buttonW + 8.0f), 0.0f).toNearestInt());
}

void PitchDivisionDialog::paint (juce::Graphics& g)
{
    const auto l = computeLayout();
    const auto card = getCardBounds();
    griddialog::paintCard (g, getLocalBounds().toFloat(), card, 1.0f);

    const juce::Colour accent (getThemeManager().getAccentColour());
    const float x = card.getX() + l.pad, w = l.cw - 2.0f * l.pad, y = card.getY();

    g.setFont (makeUiFontSemiBold (18.0f));
    g.setColour (juce::Colours::white);
    g.drawText (titleText, juce::Rectangle<float> (x, y + l.title, w, l.titleH), juce::Justification::centredLeft);

    g.setFont (makeUiFont (12.5f));
    g.setColour (accent);
    g.drawText (promptText, juce::Rectangle<float> (x, y + l.prompt, w, l.promptH), juce::Justification::centredLeft);

    const juce::Rectangle<float> labelRow (x, y + l.labelRow, w, l.labelRowH);
    g.setFont (makeLabelFontSemiBold (10.0f));
    g.setColour (juce::Colour (0xff94a3b8u));
    g.drawText ("DIVISIONS PER OCTAVE", labelRow, juce::Justification::centredLeft);

    const int v = parsedValue();
    // An empty field reads as 0 and so counts as out of range: no preview, and the hint turns red.
    const bool inRange = v >= 2 && v <= 128;

    if (inRange)
    {
        g.setFont (makeUiFontSemiBold (11.0f));
        g.setColour (accent.withAlpha ((juce::uint8) 0xd9));
        g.drawText (juce::String (v) + "-EDO", labelRow, juce::Justification::centredRight);
    }

    g.setFont (makeUiFont (11.0f));
    g.setColour (juce::Colour (inRange ? 0xff64748bu : 0xffef4444u));
    g.drawText (inRange ? goodHint : badHint, juce::Rectangle<float> (x, y + l.hint, w, l.hintH),
                juce::Justification::centredLeft);
}

void PitchDivisionDialog::mouseDown (const juce::MouseEvent& e)
{
    if (! getCardBounds().contains (e.position))
        finish (-1);
}

bool PitchDivisionDialog::keyPressed (const juce::KeyPress& key)
{
    if (isPlainKey (key, juce::KeyPress::escapeKey))
        finish (-1);
    else if (isPlainKey (key, juce::KeyPress::returnKey))
        finish (parsedValue());

    // Other keys are swallowed too, so they do not travel on to the components behind the window.
    return true;
}

void PitchDivisionDialog::visibilityChanged()
{
    // finish hides the window as well and so comes through here; the test keeps that from asking
    // for the focus again.
    if (isVisible())
        focusField();
}

// The new bounds lead to resized, which places the field and buttons on the moved card.
void PitchDivisionDialog::parentSizeChanged() { griddialog::fillParent (*this); }

} // namespace velmora::ui
