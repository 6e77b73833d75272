/*
 * Draws a modal-looking card of status rows and buttons over a dimmed backdrop and reports the
 * user's choice through callbacks. setContent swaps in the title, rows and labels and runs a timer
 * while a row is still in progress. Card size and position are computed afresh from the rows and
 * the component's size, while button rectangles are recorded by paint and read by the mouse
 * handlers, so a button can be hit only after it has been painted. Close, Escape and a click
 * outside the card all end in dismiss, which calls onClose at most once.
 */
#include "ui/midi/MpeCheckDialog.h"
#include "ui/widgets/DialogKeys.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/Theme.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Darkening by a multiplies each channel by 1 / (1 + a); brightening by a moves it to 255 - (255 - c) / (1 + a). */
juce::Colour brightened (juce::Colour c, float a)
{
    return juce::Colour (colourmath::lifted (c.getARGB(), 1.0f / (1.0f + a)));
}
juce::Colour darkened (juce::Colour c, float a)
{
    return juce::Colour (colourmath::scaled (c.getARGB(), 1.0f / (1.0f + a)));
}

} // namespace

//==============================================================================
MpeCheckDialog::MpeCheckDialog() { setWantsKeyboardFocus (true); }

MpeCheckDialog::~MpeCheckDialog() { stopTimer(); }

// Replaces the whole content at once. The timer follows the new rows: a single running row keeps
// it at 33 ms, about 30 ticks a second, and a list without one, including an empty list, stops it.
void MpeCheckDialog::setContent (juce::String newTitle, std::vector<MpeCheckLine> newRows,
                                 juce::StringArray buttonLabels)
{
    title = std::move (newTitle);
    rows = std::move (newRows);
    buttons = std::move (buttonLabels);

    if (std::any_of (rows.begin(), rows.end(), [] (const MpeCheckLine& r) { return r.kind == MpeCheckLine::running; }))
        startTimer (33);
    else
        stopTimer();

    repaint();
}

void MpeCheckDialog::dismiss()
{
    // A second request, such as Escape after a click on Close, ends here, so onClose is not called
    // twice.
    if (closed)
        return;

    // Set before the callback, so a call to dismiss from inside onClose returns at once. Keep
    // onClose as the last step: nothing here reads a member after it, which matters if the owner
    // deletes the dialog there.
    closed = true;
    stopTimer();

    if (onClose)
        onClose();
}

//==============================================================================
float MpeCheckDialog::cardWidth() const { return std::min ((float) getWidth() - 40.0f, 480.0f); }

// Estimates the wrapped line count from the text's unwrapped width. On a 480-pixel card the usable
// width is 0.95 x 422 = 400.9, so a 900-pixel text gives 2.24, rounded up to 3. The 5 percent held
// back allows for lines that break early at a word.
int MpeCheckDialog::linesOfRow (size_t row) const
{
    const auto& text = rows[row].text;
    const float available = std::max (1.0f, 0.95f * (cardWidth() - 36.0f - 22.0f));
    int lines = (int) std::ceil (makeUiFont (13.0f).getStringWidthFloat (text) / available);

    // Adds one line in total, however many line breaks the text holds.
    if (text.containsAnyOf ("\r\n"))
        ++lines;

    // Empty text measures 0 and still takes one line. The upper limit matches the four lines paint
    // allows drawFittedText.
    return juce::jlimit (1, 4, lines);
}

juce::Rectangle<float> MpeCheckDialog::getCardArea() const
{
    // The fixed 116 pixels: top margin, title band, bottom margin, button height and the gap
    // between rows and buttons. Paint places its parts with the same numbers, so change both
    // together.
    float height = (14.0f + 34.0f + 16.0f + 32.0f + 20.0f);

    for (size_t i = 0; i < rows.size(); ++i)
        height += (float) linesOfRow (i) * 18.0f + 6.0f;

    const float width = cardWidth();
    // Sits slightly above centre. Two one-line rows make the height 116 + 2 x 24 = 164, so in a
    // 600-pixel component the card starts at 436 x 0.42, about 183.
    return { ((float) getWidth() - width) / 2.0f, ((float) getHeight() - height) * 0.42f, width, height };
}

//==============================================================================
void MpeCheckDialog::paint (juce::Graphics& g)
{
    const auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();
    const juce::Colour accent (themes.getAccentColour()), text (themes.getTextColour());
    const auto rowText = light ? text : juce::Colour (0xffe2e8f0);

    g.fillAll (juce::Colour (light ? 0x66000000u : 0xb8060a12u));

    const auto card = getCardArea();

    if (light)
    {
        const juce::Colour bg (themes.getCurrentTheme().bg);
        g.setGradientFill (juce::ColourGradient::vertical (brightened (bg, 0.08f), card.getY(), darkened (bg, 0.04f),
                                                           card.getBottom()));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xf20e1220), card.getY(),
                                                           juce::Colour (0xf2060a12), card.getBottom()));
    }

    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (light ? juce::Colour (themes.getRaisedColour()) : juce::Colour (0xff334155));
    // Inset by half the stroke width, so the 1-pixel outline stays inside the card's edge.
    g.drawRoundedRectangle (card.reduced (0.5f), 6.0f, 1.0f);

    g.setColour (light ? text : juce::Colours::white);
    g.setFont (makeUiFontSemiBold (18.0f));
    g.drawFittedText (
        title,
        juce::Rectangle<float> (card.getX() + 18.0f, card.getY() + 14.0f, card.getWidth() - 36.0f - 24.0f, 24.0f)
            .toNearestInt(),
        juce::Justification::centredLeft, 1);

    float y = card.getY() + 14.0f + 34.0f;

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const float rowHeight = (float) linesOfRow (i) * 18.0f;
        const juce::Rectangle<float> mark (card.getX() + 18.0f, y + 2.0f, 14.0f, 14.0f);

        switch (row.kind)
        {
            case MpeCheckLine::passed:
            {
                // Drawn, not a glyph: the UI fonts have no check mark
                juce::Path tick;
                tick.startNewSubPath (mark.getX() + 2.5f, mark.getCentreY() + 0.5f);
                tick.lineTo (mark.getX() + 5.75f, mark.getBottom() - 3.0f);
                tick.lineTo (mark.getRight() - 2.0f, mark.getY() + 3.0f);
                g.setColour (juce::Colour (0xff4ade80));
                g.strokePath (tick,
                              juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                break;
            }
            case MpeCheckLine::problem:
                g.setColour (juce::Colour (0xfff59e0b));
                g.fillEllipse (mark.reduced (3.0f));
                break;
            case MpeCheckLine::running:
            {
                // The angle comes from the clock, not from a frame count, so late repaints don't
                // slow the spinner: one turn takes 700 ms, and 350 ms into it the arc starts at
                // half a turn.
                const double turn = std::fmod (juce::Time::getMillisecondCounterHiRes() / 700.0, 1.0);
                const float a = (float) (juce::MathConstants<double>::twoPi * turn);
                juce::Path arc;
                arc.addCentredArc (mark.getCentreX(), mark.getCentreY(), 5.0f, 5.0f, 0.0f, a, a + 4.2f, true);
                g.setColour (accent);
                g.strokePath (arc, juce::PathStrokeType (1.6f));
                break;
            }
            default:
                g.setColour (juce::Colour (0xff64748b));
                g.fillEllipse (mark.reduced (5.0f));
                break;
        }

        g.setColour (row.kind == MpeCheckLine::information ? rowText.withMultipliedAlpha (0.7f) : rowText);
        g.setFont (makeUiFont (13.0f));
        // The 58 pixels taken off are the same 36 + 22 that linesOfRow subtracts; if they differ,
        // the reserved height no longer fits the text.
        g.drawFittedText (
            row.text,
            juce::Rectangle<float> (card.getX() + 40.0f, y, card.getWidth() - 58.0f, rowHeight).toNearestInt(),
            juce::Justification::topLeft, 4, 0.9f);
        y += rowHeight + 6.0f;
    }

    // Buttons from the right: the action buttons last to first, then Close
    buttonAreas.clear();
    const float top = card.getBottom() - 16.0f - 32.0f;
    float right = card.getRight() - 18.0f;
    const auto labelFont = juce::Font (getEmbeddedTypeface (EmbeddedTypeface::sairaSemiBold))
                               .withHeight (13.0f)
                               .withExtraKerningFactor (uiFontKerning);

    // Running backwards puts button 0 leftmost of the actions. With right at 482, an 80-pixel
    // button spans 402 to 482 and the next one ends at 394, after the 8-pixel gap.
    for (int i = buttons.size(); --i >= 0;)
    {
        const float width = makeUiFont (13.0f).getStringWidthFloat (buttons[i]) + 28.0f;
        const juce::Rectangle<float> r (right - width, top, width, 32.0f);
        const bool hovered = hoverIndex == i;

        if (i == 0)
        {
            g.setGradientFill (juce::ColourGradient::vertical (hovered ? accent : darkened (accent, 0.15f), r.getY(),
                                                               darkened (accent, 0.5f), r.getBottom()));
            g.fillRoundedRectangle (r, 5.0f);
            g.setColour (juce::Colours::white);
        }
        else
        {
            g.setColour (juce::Colour (hovered ? 0xff94a3b8 : 0xff475569));
            g.drawRoundedRectangle (r.reduced (0.5f), 5.0f, 1.0f);
            g.setColour (hovered ? juce::Colours::white : rowText);
        }

        g.setFont (labelFont);
        g.drawText (buttons[i], r, juce::Justification::centred, false);
        // Stores the label's index with its area, because the areas are listed in drawing order,
        // last button first.
        buttonAreas.emplace_back (r, i);
        right = r.getX() - 8.0f;
    }

    const juce::Rectangle<float> closeArea (right - 72.0f, top, 72.0f, 32.0f);
    g.setColour (hoverIndex == closeIndex ? (light ? text : juce::Colours::white) : juce::Colour (0xff64748b));
    g.setFont (makeUiFont (13.0f));
    g.drawText ("Close", closeArea, juce::Justification::centred, false);
    buttonAreas.emplace_back (closeArea, closeIndex);
}

//==============================================================================
int MpeCheckDialog::buttonAt (juce::Point<float> p) const
{
    int found = -1;

    for (auto& [area, index] : buttonAreas)
        if (area.contains (p))
            found = index;

    return found;
}

void MpeCheckDialog::mouseMove (const juce::MouseEvent& e)
{
    const int index = buttonAt (e.position);

    // Repaints only when the hovered button changes, not on every mouse movement.
    if (index == hoverIndex)
        return;

    hoverIndex = index;
    setMouseCursor (index >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void MpeCheckDialog::mouseDown (const juce::MouseEvent& e)
{
    const int index = buttonAt (e.position);

    // Close is tested first, as the next branch passes any index from 0 up to onButton. A click on
    // the card beside the buttons does nothing.
    if (index == closeIndex)
        dismiss();
    else if (index >= 0)
    {
        if (onButton)
            onButton (index);
    }
    else if (! getCardArea().contains (e.position))
        dismiss();
}

bool MpeCheckDialog::keyPressed (const juce::KeyPress& key)
{
    if (isPlainKey (key, juce::KeyPress::escapeKey))
        dismiss();

    // Reports every key as handled, so none travels on to the parent components while the dialog
    // has the focus.
    return true;
}

} // namespace velmora::ui
