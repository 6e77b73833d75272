/*
 * Asks how to open a Scrivet, on a card painted by hand over the dimmed window, and builds the
 * separate confirmation for a new workspace. The area methods hold the layout for both paint and
 * itemAt, so what is drawn and what can be clicked stay in step. itemAt turns a point into an item
 * number, which mouseMove keeps in hover for painting and mouseDown turns into an answer or a
 * flipped toggle. Answers from mouse and keyboard go through report, which calls onResult at most
 * once. The toggles are not part of that number; they stay in addToRoll and keepLook.
 */
#include "ui/editor/files/ScrivetOpenDialog.h"
#include "ui/widgets/DialogKeys.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/ConfirmDialog.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
struct Choice
{
    const char* title;
    const char* description;
    // Starts at 1 because report uses 0 for a cancel.
    int result;
};

// The array order is the row order on the card. Painting and hit testing both count three rows, so
// a new entry needs those loops, the item numbers and the layout changed too.
const Choice choices[] { { "Everything", "Notes, expression, and the scrivet's synth", 1 },
                         { "MIDI only", "Notes and expression \xe2\x80\x94 keeps your current synth", 2 },
                         { "Synth only", "Synth and its settings \xe2\x80\x94 keeps your current notes", 3 } };

// Row 0 belongs to addToRoll and row 1 to keepLook; mouseDown and paint both rely on that order.
const char* const toggleTitles[] { "Add to what's on the roll", "Keep my colours & theme" };
const char* const toggleDescriptions[] { "your notes and tempo stay; the scrivet's notes land on top",
                                         "ignore the scrivet's theme, designs, note colours and look" };

// Item numbers share one range: 0 to 2 are the choices, 3 is Cancel, 4 and 5 are the toggles, and
// -1 is nothing.
constexpr int cancelItem = 3;
constexpr int firstToggleItem = 4;

void drawText (juce::Graphics& g, const juce::String& text, juce::Font font, juce::Colour colour,
               juce::Rectangle<float> area, juce::Justification justification = juce::Justification::centredLeft)
{
    g.setFont (font);
    g.setColour (colour);
    // The last argument lets text too long for its area, such as a long file name, end in an
    // ellipsis.
    g.drawText (text, area, justification, true);
}
} // namespace

//==============================================================================
ScrivetOpenDialog::ScrivetOpenDialog (juce::String fileNameWithoutExtension)
    : fileName (std::move (fileNameWithoutExtension))
{
    setComponentID ("dialog.open_scrivet");
    // Without this the dialog could not take the focus in visibilityChanged, and Enter and Escape
    // would not reach it.
    setWantsKeyboardFocus (true);
}

ScrivetOpenDialog::~ScrivetOpenDialog() = default;

juce::Rectangle<float> ScrivetOpenDialog::getCardArea() const
{
    // The card sits slightly above the middle, with 45% of the spare height over it: a 1000 by 767
    // window puts it at x 305, y 180. In a window smaller than the card the position turns
    // negative and the card runs over the edges.
    return { ((float) getWidth() - 390.0f) / 2.0f, ((float) getHeight() - 367.0f) * 0.45f, 390.0f, 367.0f };
}

juce::Rectangle<float> ScrivetOpenDialog::getChoiceArea (int row) const
{
    const auto card = getCardArea();
    // Rows are 48 high and 56 apart, so the 8 pixel gaps hit nothing. The last row ends at 225,
    // above the first toggle at 237.
    return { card.getX() + 18.0f, card.getY() + 65.0f + 56.0f * (float) row, 354.0f, 48.0f };
}

juce::Rectangle<float> ScrivetOpenDialog::getToggleArea (int row) const
{
    const auto card = getCardArea();
    // The second toggle ends at 305, which leaves 12 pixels before Cancel at 317.
    return { card.getX() + 18.0f, card.getY() + 237.0f + 36.0f * (float) row, 354.0f, 32.0f };
}

juce::Rectangle<float> ScrivetOpenDialog::getCancelArea() const
{
    const auto card = getCardArea();
    return { card.getX() + 150.0f, card.getY() + 317.0f, 90.0f, 30.0f };
}

int ScrivetOpenDialog::itemAt (juce::Point<float> p) const
{
    for (int row = 0; row < 3; ++row)
        if (getChoiceArea (row).contains (p))
            return row;

    if (getCancelArea().contains (p))
        return cancelItem;

    for (int row = 0; row < 2; ++row)
        if (getToggleArea (row).contains (p))
            return firstToggleItem + row;

    // Covers both the card's blank parts and the area outside it; mouseDown tells the two apart.
    return -1;
}

//==============================================================================
void ScrivetOpenDialog::report (int result)
{
    if (done)
        return;

    // Set before the call, so a click or key that arrives during or after the callback is ignored.
    // The callback comes last because it may lead to the dialog's removal.
    done = true;

    if (onResult)
        onResult (result);
}

void ScrivetOpenDialog::mouseMove (const juce::MouseEvent& e)
{
    const int item = itemAt (e.position);

    // Movement within one item changes nothing, so it costs no repaint.
    if (item == hover)
        return;

    hover = item;
    setMouseCursor (item >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void ScrivetOpenDialog::mouseExit (const juce::MouseEvent&)
{
    hover = -1;
    repaint();
}

void ScrivetOpenDialog::mouseDown (const juce::MouseEvent& e)
{
    const int item = itemAt (e.position);

    if (item >= 0 && item < 3)
    {
        report (choices[item].result);
    }
    else if (item == cancelItem)
    {
        report (0);
    }
    else if (item >= firstToggleItem)
    {
        // Item 4 flips addToRoll and item 5 flips keepLook. A flip does not answer the question;
        // the dialog stays open.
        auto& toggle = item == firstToggleItem ? addToRoll : keepLook;
        toggle = ! toggle;
        repaint();
    }
    else if (! getCardArea().contains (e.position))
    {
        // A press on the dimmed area cancels, while one on a blank part of the card does nothing.
        report (0);
    }
}

bool ScrivetOpenDialog::keyPressed (const juce::KeyPress& key)
{
    if (isPlainKey (key, juce::KeyPress::escapeKey))
        report (0);
    else if (isPlainKey (key, juce::KeyPress::returnKey))
        report (1);

    // Keys without a meaning here are swallowed too, so they do not trigger shortcuts in the
    // window behind. Enter gives 1, the "Everything" choice, wherever the mouse is.
    return true;
}

void ScrivetOpenDialog::visibilityChanged()
{
    // Becoming visible is not enough: the focus can only be taken once the parents are on screen
    // as well.
    if (isVisible() && isShowing())
        grabKeyboardFocus();
}

//==============================================================================
void ScrivetOpenDialog::paint (juce::Graphics& g)
{
    const auto& themes = getThemeManager();
    const juce::Colour accent (themes.getAccentColour()), play (themes.getPlayColour());

    // The leading byte is the alpha, about 72%, so the window stays faintly visible behind the
    // card.
    g.fillAll (juce::Colour (0xb8060a12));

    const auto card = getCardArea();
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xf20e1220), card.getY(),
                                                       juce::Colour (0xf2060a12), card.getBottom()));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (card, 6.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    // The highlight is inset by the corner radius, so it does not stick out past the rounded
    // corners.
    g.drawHorizontalLine ((int) card.getY(), card.getX() + 6.0f, card.getRight() - 6.0f);

    drawText (g, "Open Scrivet", makeUiFontSemiBold (19.0f), juce::Colours::white,
              { card.getX() + 18.0f, card.getY() + 14.0f, card.getWidth() - 36.0f, 24.0f });
    // The constructor receives the name without its extension, so it is put back for display.
    drawText (g, fileName + ".vl", makeUiFont (12.5f), accent,
              { card.getX() + 18.0f, card.getY() + 38.0f, card.getWidth() - 36.0f, 17.0f });

    for (int row = 0; row < 3; ++row)
    {
        const auto r = getChoiceArea (row);
        const bool hovered = hover == row;
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (hovered ? 0xf00a1120 : 0xf0040810), r.getY(),
                                                           juce::Colour (hovered ? 0xe8141c2c : 0xe0080c14),
                                                           r.getBottom()));
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (hovered ? accent.withMultipliedAlpha (0.85f) : juce::Colour (0xff475569));
        g.drawRoundedRectangle (r, 5.0f, hovered ? 1.2f : 0.8f);
        g.setColour (juce::Colour (hovered ? 0x20ffffff : 0x12ffffff));
        g.drawHorizontalLine ((int) r.getY(), r.getX() + 5.0f, r.getRight() - 5.0f);

        drawText (g, choices[row].title, makeUiFontSemiBold (14.0f),
                  hovered ? juce::Colours::white : juce::Colour (0xffe2e8f0),
                  { r.getX() + 14.0f, r.getY() + 7.0f, r.getWidth() - 28.0f, 18.0f });
        // The descriptions hold a dash as UTF-8 bytes, which a plain conversion from a char
        // pointer would not read correctly. The titles are plain ASCII and need no such step.
        drawText (g, juce::String::fromUTF8 (choices[row].description), makeUiFont (11.0f),
                  juce::Colour (hovered ? 0xffa8b6c8 : 0xff7c8a9c),
                  { r.getX() + 14.0f, r.getY() + 25.0f, r.getWidth() - 28.0f, 15.0f });

        // The hint stands on the first row because Enter reports that row's result.
        if (row == 0)
            drawText (g, "Enter", makeUiFont (10.0f), juce::Colour (hovered ? 0xff94a3b8 : 0xff64748b),
                      r.withTrimmedRight (12.0f), juce::Justification::centredRight);
    }

    for (int row = 0; row < 2; ++row)
    {
        const auto r = getToggleArea (row);
        const bool on = row == 0 ? addToRoll : keepLook;
        const bool hovered = hover == firstToggleItem + row;
        const float e = 16.0f;
        // The 16 pixel box is centred in the 32 pixel row, level with the middle of the two text
        // lines.
        const juce::Rectangle<float> box (r.getX(), r.getCentreY() - e / 2.0f, e, e);

        g.setColour (on ? play.withMultipliedAlpha (0.25f) : juce::Colour (0xff0f1522));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (on ? play : juce::Colour (hovered ? 0xff94a3b8 : 0xff475569));
        g.drawRoundedRectangle (box, 3.0f, 1.0f);

        if (on)
        {
            juce::Path tick;
            // A short stroke down and a longer one up: with the box at the origin the points are
            // (4, 8), (7, 11.5) and (12.5, 4).
            tick.startNewSubPath (box.getX() + 4.0f, box.getCentreY());
            tick.lineTo (box.getX() + 7.0f, box.getBottom() - 4.5f);
            tick.lineTo (box.getRight() - 3.5f, box.getY() + 4.0f);
            g.setColour (play);
            g.strokePath (tick,
                          juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        const float textX = box.getRight() + 10.0f;
        const float textW = r.getRight() - textX;
        drawText (g, toggleTitles[row], makeUiFont (12.5f),
                  on || hovered ? juce::Colours::white : juce::Colour (0xffcbd5e1), { textX, r.getY(), textW, 16.0f });
        drawText (g, toggleDescriptions[row], makeUiFont (10.5f), juce::Colour (0xff64748b),
                  { textX, r.getY() + 16.0f, textW, 14.0f });
    }

    drawText (g, "Cancel", makeUiFont (12.5f), hover == cancelItem ? juce::Colours::white : juce::Colour (0xff64748b),
              getCancelArea(), juce::Justification::centred);
}

//==============================================================================
std::unique_ptr<ConfirmDialog> makeNewWorkspaceConfirm()
{
    // Only the question is built here; the caller owns it, and showing it and acting on the answer
    // are left to the caller.
    return std::make_unique<ConfirmDialog> (
        "New Workspace?",
        "Clears all notes, curves, expression lanes and trigger cues, and unloads the hosted synth. Cannot be undone.",
        "New Workspace", true, "Cancel");
}

} // namespace velmora::ui
