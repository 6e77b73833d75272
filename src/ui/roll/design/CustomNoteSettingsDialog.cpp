/*
 * Draws a settings card and turns presses on it into callbacks. paint works out where each control
 * sits, draws it there and keeps the rectangle in hits; mouseDown and mouseMove then test the
 * pointer against those stored rectangles, so the drawn and the pressable areas cannot drift
 * apart, but nothing answers the mouse until the card has been painted once. Toggling and swatch
 * presses change the card's own state and ask for a repaint. The choice leaves the card as a
 * Result built at the moment Apply or Clear is pressed; Cancel reports no data.
 */
#include "ui/roll/design/CustomNoteSettingsDialog.h"

#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::Colour noteSettingsAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

/** The colour darker by an amount: red, green and blue times 1 / (1 + amount), truncated; alpha kept. */
juce::Colour noteSettingsDarker (juce::Colour c, float amount)
{
    // With an amount of zero or more the factor stays at or below 1, so a channel cannot overflow
    // its eight bits. For example, 0.1 turns 200 into 181.8, stored as 181.
    const float f = 1.0f / (1.0f + amount);
    return juce::Colour ((juce::uint8) (c.getRed() * f), (juce::uint8) (c.getGreen() * f),
                         (juce::uint8) (c.getBlue() * f), c.getAlpha());
}

// Position and size are each truncated on their own, so the right edge can move by more than a
// fraction: x 10.7 with width 20.6 ends at 30, not 31.3. Measured labels therefore ask for 6
// pixels more than their text needs.
juce::Rectangle<float> noteSettingsWholePixels (juce::Rectangle<float> r)
{
    return { std::trunc (r.getX()), std::trunc (r.getY()), std::trunc (r.getWidth()), std::trunc (r.getHeight()) };
}

void fillNoteSettingsButton (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom,
                             juce::Colour outline)
{
    // Both gradient points share one x, which makes the blend run straight down from the top edge
    // to the bottom edge.
    g.setGradientFill (juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (r, 4.0f, 0.8f);
}

void drawNoteSettingsText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                           juce::Rectangle<float> area, juce::Justification justification)
{
    g.setColour (colour);
    drawTextWithFallback (g, text, font, noteSettingsWholePixels (area), justification, true);
}

// Left and top edges count as inside, right and bottom do not: a rectangle at x 16 with width 90
// takes 16 but not 106. An empty rectangle holds no point, which is why the default hits are
// inert.
bool insideNoteSettingsRect (juce::Rectangle<float> r, juce::Point<float> p) noexcept
{
    return p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom();
}

// The bytes go through CharPointer_UTF8 because juce::String's plain char pointer constructor
// expects ASCII.
const juce::String noteSettingsCheckMark = juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93"));

} // namespace

//==============================================================================
CustomNoteSettingsDialog::CustomNoteSettingsDialog (int note, const juce::String& name, const juce::String& customName,
                                                    bool autoColourOn, std::uint32_t rowColour)
    : midiNote (note)
    , noteName (name)
    , colour (autoColourOn ? rowColour : defaultColour)
    , autoColour (autoColourOn)
{
    // The font is set before the text, since TextEditor::setFont applies to text added after the
    // call.
    nameField.setFont (makeUiFont (12.0f));
    // Filling in the stored name is not an edit, so text listeners are not told.
    nameField.setText (customName, juce::dontSendNotification);
    nameField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0a1020));
    nameField.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    nameField.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff334155));
    nameField.setColour (juce::TextEditor::focusedOutlineColourId, noteSettingsAccent());
    nameField.setTextToShowWhenEmpty ("leave empty for default", juce::Colour (0xff475569));
    addAndMakeVisible (nameField);

    // The names a test finds the card and its field by
    setComponentID ("roll.note_settings");
    nameField.setComponentID ("roll.note_settings.name");
}

CustomNoteSettingsDialog::~CustomNoteSettingsDialog() = default;

void CustomNoteSettingsDialog::resized()
{
    // paint places the field's label, the toggle and the swatches relative to this value, so it
    // has to match the y given to setBounds below.
    editorTop = 72.0f;
    // 16 pixels stay free on both sides, 268 of 300 for the field. The clamp covers a card
    // narrower than 32, for which the width would go negative.
    nameField.setBounds (16, 72, std::max (0, getWidth() - 32), 24);
}

// Besides drawing, this rebuilds hits and the "state" property, so a change to the layout here
// moves the press areas too.
void CustomNoteSettingsDialog::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight(), e = editorTop;
    const auto accent = noteSettingsAccent();

    // Card, highlight line and border
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff0c1422), 0.0f, 0.0f, juce::Colour (0xff060a12), 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (juce::Colour (0x18ffffff));
    g.fillRect (4.0f, 0.0f, w - 8.0f, 1.0f);
    g.setColour (juce::Colour (0xff334155));
    // The stroke is centred on its path; the half-pixel inset keeps the whole one-pixel line
    // inside the card.
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 4.0f, 1.0f);

    // Title, the note and its number, separator, the field's label
    const auto left = juce::Justification::centredLeft;
    drawNoteSettingsText (g, "Note Settings", makeUiFontBold (14.0f), juce::Colours::white,
                          { 16.0f, 14.0f, w - 32.0f, 18.0f }, left);
    drawNoteSettingsText (g, noteName + "  (MIDI " + juce::String (midiNote) + ")", makeUiFont (11.0f), accent,
                          { 16.0f, 34.0f, w - 32.0f, 14.0f }, left);
    g.setColour (accent.withAlpha (0.3f));
    g.fillRect (16.0f, 56.0f, w - 32.0f, 1.0f);

    const auto labelFont = makeUiFontSemiBold (11.0f);
    // With the field at 72 the label would start at 57, touching the separator that covers 56 to
    // 57, so the lower limit of 58 decides.
    drawNoteSettingsText (
        g, "Custom Name", labelFont, juce::Colour (0xff94a3b8),
        { 16.0f, std::max (e - 15.0f, 58.0f), getTextWidthWithFallback (labelFont, "Custom Name") + 6.0f, 14.0f },
        left);

    // Auto Color toggle
    hits.toggle = { 16.0f, e + 31.0f, 90.0f, 22.0f };
    const auto& t = hits.toggle;
    g.setGradientFill (juce::ColourGradient (
        autoColour ? noteSettingsDarker (accent, 0.1f) : juce::Colour (0xe0080c14), t.getX(), t.getY(),
        autoColour ? noteSettingsDarker (accent, 0.4f) : juce::Colour (0xf0040810), t.getX(), t.getBottom(), false));
    g.fillRoundedRectangle (t, 4.0f);
    g.setColour (juce::Colour (autoColour ? 0x30ffffffu : 0x15ffffffu));
    // The highlight is the toggle's 90 pixels less 4 at each end, which keeps it off the rounded
    // corners.
    g.fillRect (t.getX() + 4.0f, t.getY(), 82.0f, 1.0f);
    g.setColour (autoColour ? noteSettingsDarker (accent, 0.5f) : juce::Colour (0xff475569));
    g.drawRoundedRectangle (t, 4.0f, 0.8f);
    drawNoteSettingsText (g, autoColour ? "Auto Color ON" : "Auto Color", labelFont,
                          autoColour ? juce::Colours::white : juce::Colour (0xff94a3b8), t,
                          juce::Justification::centred);

    // The colour swatches, only with Auto Color on
    hits.swatches.clear();

    if (autoColour)
    {
        const auto colourFont = makeUiFontSemiBold (10.0f);
        drawNoteSettingsText (g, "Color", colourFont, juce::Colour (0xff94a3b8),
                              { 16.0f, e + 64.0f, getTextWidthWithFallback (colourFont, "Color") + 6.0f, 16.0f }, left);

        for (int i = 0; i < (int) autoColourPalette.size(); ++i)
        {
            // Six to a row at a pitch of 24: index 7 is column 1, row 1, so x is 40 and, with the
            // field at 72, y is 180. The 4-pixel gaps between squares belong to no swatch.
            const juce::Rectangle<float> swatch (16.0f + 24.0f * (float) (i % 6), e + 84.0f + 24.0f * (float) (i / 6),
                                                 20.0f, 20.0f);
            g.setColour (juce::Colour (autoColourPalette[(size_t) i]));
            g.fillRoundedRectangle (swatch, 3.0f);
            // Pushed in palette order, because mouseDown uses the position in this list as the
            // palette index.
            hits.swatches.push_back (swatch);

            // The match is on the exact ARGB value; a row colour that is not in the palette leaves
            // every swatch unmarked.
            if (autoColourPalette[(size_t) i] == colour)
            {
                g.setColour (juce::Colours::white);
                g.drawRoundedRectangle (swatch.getX() - 1.0f, swatch.getY() - 1.0f, 22.0f, 22.0f, 4.0f, 2.0f);
                drawNoteSettingsText (g, noteSettingsCheckMark, labelFont, juce::Colours::white, swatch,
                                      juce::Justification::centred);
            }
        }
    }

    // Clear, Apply and Cancel along the bottom
    const float y = h - 42.0f;
    // The buttons hang from the bottom edge, so they follow the card's height: y is 218 at height
    // 260 and 148 at height 190, with 14 pixels left below.
    hits.clear = { 16.0f, y, 60.0f, 28.0f };
    // Cancel is placed from the right edge and Apply from Cancel, so this order matters. At width
    // 300 Cancel starts at 219 and Apply at 143, ending 6 pixels before it.
    hits.cancel = { w - 16.0f - 65.0f, y, 65.0f, 28.0f };
    hits.apply = { hits.cancel.getX() - 6.0f - 70.0f, y, 70.0f, 28.0f };

    fillNoteSettingsButton (g, hits.clear, juce::Colour (0xff1a0a0a), juce::Colour (0xff100808),
                            juce::Colour (0x66ef4444));
    drawNoteSettingsText (g, "Clear", labelFont, juce::Colour (0xfffca5a5), hits.clear, juce::Justification::centred);

    fillNoteSettingsButton (g, hits.cancel, juce::Colour (0xff0a0e18), juce::Colour (0xff050810),
                            juce::Colour (0xff475569));
    drawNoteSettingsText (g, "Cancel", labelFont, juce::Colour (0xff94a3b8), hits.cancel, juce::Justification::centred);

    fillNoteSettingsButton (g, hits.apply, noteSettingsDarker (accent, 0.1f), noteSettingsDarker (accent, 0.4f),
                            noteSettingsDarker (accent, 0.5f));
    g.setColour (juce::Colour (0x2effffff));
    g.fillRect (hits.apply.getX() + 4.0f, y, 62.0f, 1.0f);
    drawNoteSettingsText (g, noteSettingsCheckMark + " Apply", labelFont, juce::Colours::white, hits.apply,
                          juce::Justification::centred);

    // Where the paint put the controls, for a test to press them: [x, y, w, h] each, the swatches in their order
    const auto area = [] (juce::Rectangle<float> r) {
        return juce::var (juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() });
    };
    juce::Array<juce::var> swatches;

    for (const auto& swatch : hits.swatches)
        swatches.add (area (swatch));

    // DynamicObject is reference counted; the juce::var made from it below takes over its
    // lifetime, so there is no delete.
    auto* placed = new juce::DynamicObject();
    placed->setProperty ("toggle", area (hits.toggle));
    placed->setProperty ("apply", area (hits.apply));
    placed->setProperty ("swatches", swatches);
    placed->setProperty ("auto_colour", autoColour);
    // Each paint replaces the former object, so the property describes the latest paint and not a
    // toggle still waiting for its repaint.
    getProperties().set ("state", juce::var (placed));
}

// The colour is reported as it stands even with Auto Color off: pick a swatch, toggle off, and the
// result carries that swatch's colour with autoColour false. A name of nothing but white space
// comes out empty.
CustomNoteSettingsDialog::Result CustomNoteSettingsDialog::applyResult() const
{
    Result result;
    result.name = nameField.getText().trim();
    result.autoColour = autoColour;
    result.colour = colour;
    return result;
}

// Acts on the press, whichever mouse button it is, and handles at most one control. The swatches
// come before the buttons and return once one matches.
void CustomNoteSettingsDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (insideNoteSettingsRect (hits.toggle, p))
    {
        // Flipped before the callback so that a handler asking isAutoColourOn gets the new state.
        // The card is still used after the callback, so the handler must not delete it during the
        // call.
        autoColour = ! autoColour;

        if (onAutoColourChanged)
            onAutoColourChanged (autoColour);

        resized();
        repaint();
        return;
    }

    // After a switch to off, hits still holds the old swatches until the next paint; this test
    // keeps them from being picked meanwhile.
    if (autoColour)
    {
        // Just after a switch to on the list is still empty, so the loop is bounded by what was
        // painted as well as by the palette.
        for (size_t i = 0; i < hits.swatches.size() && i < autoColourPalette.size(); ++i)
        {
            if (insideNoteSettingsRect (hits.swatches[i], p))
            {
                // Only stored and shown; the owner hears of it when Apply is pressed.
                colour = autoColourPalette[i];
                repaint();
                return;
            }
        }
    }

    if (insideNoteSettingsRect (hits.apply, p))
    {
        if (onApply)
            onApply (applyResult());
    }
    else if (insideNoteSettingsRect (hits.clear, p))
    {
        if (onApply)
        {
            // The other fields keep their defaults, so the typed name and the chosen colour are
            // dropped.
            Result cleared;
            cleared.clear = true;
            onApply (cleared);
        }
    }
    else if (insideNoteSettingsRect (hits.cancel, p))
    {
        if (onCancel)
            onCancel();
    }
}

// Covers the same areas as mouseDown, including the Auto Color condition on the swatches; a new
// control has to be added to both.
bool CustomNoteSettingsDialog::isOverControl (juce::Point<float> p) const noexcept
{
    for (const auto& r : { hits.toggle, hits.clear, hits.cancel, hits.apply })
        if (insideNoteSettingsRect (r, p))
            return true;

    return autoColour
           && std::any_of (hits.swatches.begin(), hits.swatches.end(),
                           [p] (const juce::Rectangle<float>& r) { return insideNoteSettingsRect (r, p); });
}

void CustomNoteSettingsDialog::mouseMove (const juce::MouseEvent& e)
{
    const auto wanted =
        isOverControl (e.position) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;

    // The cursor is set only when it differs, as this runs on every pointer movement.
    if (getMouseCursor() != juce::MouseCursor (wanted))
        setMouseCursor (wanted);
}

} // namespace velmora::ui
