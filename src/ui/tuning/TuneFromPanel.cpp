/*
 * Shows a card with one row per note, where the user picks the note it is tuned from and types a
 * ratio, and hands the result to the owner as a list of edits. The rows vector is the state: the
 * editors and boxes write into it through their callbacks, and the cents column, the Apply button
 * and apply() read it back. Row i, ratioFields[i] and fromBoxes[i] belong together, so rows must
 * keep its order and size after construction. The card, Apply and Cancel are painted and
 * hit-tested by hand from shared bounds functions, while the list sits in a viewport. The panel
 * ends through apply() or cancel(), whichever comes first.
 */
#include "ui/tuning/TuneFromPanel.h"
#include "ui/widgets/DialogKeys.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/Theme.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeAccent.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
bool light() { return getThemeManager().isLightTheme(); }
juce::Colour shaded() { return juce::Colour (getThemeManager().getCurrentTheme().getShadedBackground()); }

// Multiplies the colour channels and keeps the alpha. The limit stops a factor above 1 from
// wrapping round: 200 times 1.5 is 300 and becomes 255.
juce::Colour scaled (juce::Colour c, float k)
{
    return juce::Colour::fromRGBA ((juce::uint8) juce::jlimit (0.0f, 255.0f, c.getRed() * k),
                                   (juce::uint8) juce::jlimit (0.0f, 255.0f, c.getGreen() * k),
                                   (juce::uint8) juce::jlimit (0.0f, 255.0f, c.getBlue() * k), c.getAlpha());
}

juce::Colour lifted (juce::Colour c, float k)
{
    const auto lift = [k] (juce::uint8 v) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - v) * k); };
    return juce::Colour::fromRGBA (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

juce::Colour textColour() { return light() ? juce::Colour (getThemeManager().getTextColour()) : juce::Colours::white; }
// The argument is used in a dark theme only; a light theme supplies its own secondary text colour.
juce::Colour secondary (std::uint32_t dark)
{
    return light() ? juce::Colour (getThemeManager().getSecondaryTextColour()) : juce::Colour (dark);
}
juce::Colour outline()
{
    return light() ? juce::Colour (getThemeManager().getRaisedColour()) : juce::Colour (0xff334155u);
}
juce::Colour fieldBackground() { return light() ? scaled (shaded(), 0.9433963f) : juce::Colour (0xff070b13u); }

const char* const helpText = "Tune each note from another by a ratio (6/5, 7/4...) or ratio math ((8/7)*(19/16), "
                             "(6/5)^5, 2^(1/3)). It follows its root: move or retune the root and it moves too. A note "
                             "with no \"from\" is a root.";
} // namespace

//==============================================================================
TuneFromPanel::List::List (TuneFromPanel& owner)
    : dialog (owner)
{
}

// Left edges of the name, ratio, source and cents columns in the list's coordinates. The panel's
// headings and the child controls use them too, so the columns line up. A list 500 wide gives 0,
// 100, 220 and 400; below 300 the columns stop shrinking.
std::array<float, 4> TuneFromPanel::List::getColumnPositions() const
{
    const float lw = std::max (300.0f, (float) getWidth());
    return { 0.0f, 0.2f * lw, 0.44f * lw, 0.8f * lw };
}

// The height of the rows, but at least that of the visible area, the same rule resized() applies
// to the list.
int TuneFromPanel::List::getContentHeight() const
{
    return std::max (dialog.getListHeight(), (int) dialog.rows.size() * dialog.getRowHeight());
}

void TuneFromPanel::List::paint (juce::Graphics& g)
{
    const int R = dialog.getRowHeight();
    const auto cols = getColumnPositions();

    // Paints only the stripes, names and cents; the ratio editors and source boxes are children
    // placed over the two middle columns.
    for (int i = 0; i < (int) dialog.rows.size(); ++i)
    {
        const float top = (float) (R * i);

        if (i % 2 == 1)
        {
            g.setColour (light() ? juce::Colours::black.withAlpha (0.03f) : juce::Colours::white.withAlpha (0.03f));
            g.fillRect (0.0f, top, (float) getWidth(), (float) R);
        }

        g.setFont (makeUiFont (13.0f));
        g.setColour (light() ? textColour() : juce::Colour (0xffe2e8f0u));
        g.drawText (dialog.rows[(size_t) i].name,
                    juce::Rectangle<float> (0.0f, top, std::max (0.0f, cols[1] - 6.0f), (float) R),
                    juce::Justification::centredLeft, true);

        const auto text = dialog.centsText (i);
        juce::Colour colour = secondary (0xff94a3b8u);

        // Compares with the exact words centsText() returns, so changing them there means changing
        // them here too.
        if (text == "root")
            colour = juce::Colour (0xff64748bu);
        else if (text == "not a ratio")
            colour = juce::Colour (0xfff87171u);

        g.setFont (makeUiFont (12.5f));
        g.setColour (colour);
        g.drawText (text, juce::Rectangle<float> (cols[3], top, (float) getWidth() - cols[3], (float) R),
                    juce::Justification::centredLeft, true);
    }
}

//==============================================================================
TuneFromPanel::TuneFromPanel (std::vector<Row> initialRows)
    : rows (std::move (initialRows))
{
    // Lets the panel itself take the keyboard, so Escape and Return reach keyPressed() when no
    // editor has the focus.
    setWantsKeyboardFocus (true);
    const auto a = themeAccent();

    for (int i = 0; i < (int) rows.size(); ++i)
    {
        auto* field = ratioFields.add (new juce::TextEditor());
        field->setFont (makeUiFont (14.0f));
        field->setIndents (8, 4);
        field->setTextToShowWhenEmpty ("-", juce::Colour (0xff64748bu));
        field->setColour (juce::TextEditor::backgroundColourId, fieldBackground());
        field->setColour (juce::TextEditor::outlineColourId, outline());
        field->setColour (juce::TextEditor::textColourId, textColour());
        field->setColour (juce::TextEditor::focusedOutlineColourId, a.withAlpha ((juce::uint8) 0xcc));
        field->setColour (juce::TextEditor::highlightColourId, a.withAlpha ((juce::uint8) 0x59));
        field->setColour (juce::CaretComponent::caretColourId, a);
        // Filling in the starting text is not an edit, so no change notice is sent.
        field->setText (rows[(size_t) i].ratioText, juce::dontSendNotification);
        // The callback finds its row by the captured index. The list is repainted for the cents
        // text and the panel for the Apply button, which depends on whether the ratios are valid.
        field->onTextChange = [this, i]
        {
            rows[(size_t) i].ratioText = ratioFields[i]->getText();
            list.repaint();
            repaint();
        };
        // An editor with the focus handles Return and Escape itself, so both are routed to the
        // same two methods keyPressed() uses.
        field->onReturnKey = [this] { apply(); };
        field->onEscapeKey = [this] { cancel(); };
        list.addAndMakeVisible (field);

        auto* box = fromBoxes.add (new juce::ComboBox());
        // Ids start at 1 because JUCE uses 0 for "nothing selected". 1 stands for a root and j + 2
        // for row j, so row 3 has id 5; fromChanged() does the reverse.
        box->addItem (juce::String::fromUTF8 ("\xe2\x80\x94  (a root)"), 1);

        for (int j = 0; j < (int) rows.size(); ++j)
            if (j != i && rows[(size_t) j].name.isNotEmpty())
                box->addItem (rows[(size_t) j].name, j + 2);

        box->setColour (juce::ComboBox::backgroundColourId, fieldBackground());
        box->setColour (juce::ComboBox::outlineColourId, outline());
        box->setColour (juce::ComboBox::textColourId, textColour());
        box->setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff94a3b8u));
        box->setSelectedId (rows[(size_t) i].fromRow >= 0 ? rows[(size_t) i].fromRow + 2 : 1,
                            juce::dontSendNotification);
        box->onChange = [this, i] { fromChanged (i); };
        list.addAndMakeVisible (box);
    }

    // false keeps the ownership here: the list is a member and the viewport must not delete it.
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (8);
    addAndMakeVisible (viewport);
}

// Takes the list out of the viewport while both members still exist.
TuneFromPanel::~TuneFromPanel() { viewport.setViewedComponent (nullptr, false); }

void TuneFromPanel::fromChanged (int i)
{
    auto& row = rows[(size_t) i];
    const int id = fromBoxes[i]->getSelectedId();
    // Id 5 gives row 3; id 1 and the empty selection 0 both give -1, a root.
    row.fromRow = id > 1 ? id - 2 : -1;

    // A ratio is suggested only when the field is blank, so text the user typed survives a change
    // of source. The suggestion comes from the interval between the two sounding pitches, which is
    // negative when this note is the lower one.
    if (row.fromRow >= 0 && row.fromRow < (int) rows.size() && row.ratioText.trim().isEmpty())
    {
        row.ratioText = suggestJustRatio (row.soundingPitch - rows[(size_t) row.fromRow].soundingPitch);
        // The row already holds the text and the repaints follow below, so onTextChange is not
        // needed.
        ratioFields[i]->setText (row.ratioText, juce::dontSendNotification);
    }

    list.repaint();
    repaint();
}

// True when each row with a source has a ratio that parses. Text left in a root's field is
// ignored, so it does not block Apply. paint() calls this as well, which keeps the button's look
// in step with what apply() accepts.
bool TuneFromPanel::allRatiosValid() const
{
    for (const auto& row : rows)
    {
        ParsedRatio parsed;

        if (row.fromRow >= 0 && ! parseRatioText (row.ratioText, parsed))
            return false;
    }

    return true;
}

void TuneFromPanel::apply()
{
    // With an invalid ratio this returns before closing is set, so the user can correct the text
    // and apply again.
    if (closing || ! allRatiosValid())
        return;

    // Set before the callback, so a second click or key press, or a cancel() during it, does not
    // report twice.
    closing = true;
    std::vector<jilink::Edit> edits;
    edits.reserve (rows.size());

    // Roots get an edit too, with only the note's id filled in, so the owner receives one edit per
    // row in row order.
    for (const auto& row : rows)
    {
        jilink::Edit edit;
        edit.noteId = row.noteId;
        ParsedRatio parsed;

        // Turns the row number into the source note's id, since row numbers mean nothing outside
        // the panel.
        if (row.fromRow >= 0 && row.fromRow < (int) rows.size() && parseRatioText (row.ratioText, parsed))
        {
            edit.fromId = rows[(size_t) row.fromRow].noteId;
            edit.num = parsed.numerator;
            edit.den = parsed.denominator;
            edit.value = parsed.value;
            edit.text = parsed.expression;
        }

        edits.push_back (edit);
    }

    if (onApply)
        onApply (std::move (edits));
}

void TuneFromPanel::cancel()
{
    // Shares the flag with apply(), so cancelling after a successful Apply does nothing.
    if (closing)
        return;

    closing = true;

    if (onCancel)
        onCancel();
}

// The text of the cents column: "root", "not a ratio", or the interval in cents with one decimal.
// When the parser returns an expression, its result is appended.
juce::String TuneFromPanel::centsText (int i) const
{
    const auto& row = rows[(size_t) i];

    if (row.fromRow < 0)
        return "root";

    ParsedRatio parsed;

    if (! parseRatioText (row.ratioText, parsed))
        return "not a ratio";

    // A positive value takes precedence over the fraction. Cents are 1200 times the base-2
    // logarithm: 3/2 gives 702.0, 7/4 gives 968.8, and a ratio below 1 gives a negative number.
    const double r = parsed.value > 0.0 ? parsed.value : (double) parsed.numerator / (double) parsed.denominator;
    auto text = juce::String (1200.0 * std::log2 (r), 1) + juce::String::fromUTF8 ("\xc2\xa2");

    if (parsed.expression.isNotEmpty())
        text << "  = "
             << (parsed.value > 0.0 ? juce::String (parsed.value, 6)
                                    : juce::String (parsed.numerator) + "/" + juce::String (parsed.denominator));

    return text;
}

//==============================================================================
int TuneFromPanel::getRowHeight() const { return 32; }

int TuneFromPanel::getListHeight() const
{
    const int R = getRowHeight();
    // Between one row and 320 pixels: no rows give 32, four give 128, and more than ten stay at
    // 320 and scroll.
    return std::max (R, std::min (320, (int) rows.size() * R));
}

juce::Rectangle<float> TuneFromPanel::getCardBounds() const
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float w = std::min (W - 40.0f, 520.0f);
    // 104 pixels above the list hold the title, help and headings, and 70 below it hold the
    // buttons. resized() and paint() rely on the same 104.
    const float h = (float) getListHeight() + 104.0f + 70.0f;
    // Centred across and slightly above the middle. With four rows in an 800 by 600 panel the card
    // is 520 by 302 at x 140 and y 134.1. If it is taller than the panel, its top stays at 10.
    return { (W - w) * 0.5f, std::max (10.0f, (H - h) * 0.45f), w, h };
}

juce::Rectangle<float> TuneFromPanel::getApplyButtonBounds() const
{
    const auto card = getCardBounds();
    return { card.getRight() - 18.0f - 108.0f, card.getBottom() - 50.0f, 108.0f, 32.0f };
}

juce::Rectangle<float> TuneFromPanel::getCancelButtonBounds() const
{
    const auto apply = getApplyButtonBounds();
    // Placed from the Apply button: 86 wide and starting 96 to its left, which leaves a gap of 10.
    return { apply.getX() - 96.0f, apply.getY(), 86.0f, apply.getHeight() };
}

void TuneFromPanel::resized()
{
    const auto card = getCardBounds();
    const int L = getListHeight();
    // The viewport must be sized first, because the list takes its width from it.
    viewport.setBounds (
        juce::Rectangle<float> (card.getX() + 18.0f, card.getY() + 104.0f, card.getWidth() - 36.0f, (float) L)
            .toNearestInt());

    const int R = getRowHeight();
    const int contentRows = (int) rows.size() * R;
    // When the rows are higher than the viewport the list gives up 10 pixels, 8 for the scroll bar
    // and 2 as a gap. Eleven rows, 352 pixels, are the first to need it.
    list.setSize (viewport.getWidth() - (contentRows > L ? 10 : 0), std::max (L, contentRows));
    // Read after setSize(), since the columns depend on the list's new width.
    const auto cols = list.getColumnPositions();

    for (int i = 0; i < (int) rows.size(); ++i)
    {
        // The controls keep 3 pixels free above and below in a 32-pixel row, so they are 26 high;
        // row 2 starts at 67.
        const float top = (float) (R * i + 3);
        ratioFields[i]->setBounds (
            juce::Rectangle<float> (cols[1], top, cols[2] - cols[1] - 10.0f, (float) (R - 6)).toNearestInt());
        fromBoxes[i]->setBounds (
            juce::Rectangle<float> (cols[2], top, cols[3] - cols[2] - 10.0f, (float) (R - 6)).toNearestInt());
    }
}

void TuneFromPanel::paint (juce::Graphics& g)
{
    const bool lightTheme = light();
    const auto card = getCardBounds();
    const float x = card.getX(), y = card.getY(), w = card.getWidth();

    // Dims the whole panel first; the card is then drawn over it.
    g.fillAll (juce::Colour (lightTheme ? 0x66000000u : 0xb8060a12u));
    const auto top = lightTheme ? lifted (shaded(), 0.9259259f) : juce::Colour (0xf20e1220u);
    const auto bottom = lightTheme ? scaled (shaded(), 0.9615385f) : juce::Colour (0xf2060a12u);
    g.setGradientFill (juce::ColourGradient::vertical (top, card.getY(), bottom, card.getBottom()));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (outline());
    g.drawRoundedRectangle (card.reduced (0.5f), 6.0f, 1.0f);

    g.setFont (makeUiFontSemiBold (18.0f));
    g.setColour (textColour());
    g.drawText ("Tune from... (just ratios)", juce::Rectangle<float> (x + 18.0f, y + 14.0f, w - 36.0f, 24.0f),
                juce::Justification::centredLeft, true);

    g.setFont (makeUiFont (13.0f));
    g.setColour (secondary (0xff94a3b8u));
    g.drawFittedText (helpText, juce::Rectangle<float> (x + 18.0f, y + 42.0f, w - 36.0f, 34.0f).toNearestInt(),
                      juce::Justification::topLeft, 2);

    const auto cols = list.getColumnPositions();
    const char* const heads[] = { "NOTE", "RATIO", "FROM", "CENTS" };
    g.setFont (makeUiFontSemiBold (10.5f));
    g.setColour (secondary (0xff64748bu));

    for (int c = 0; c < 4; ++c)
    {
        // A heading ends where the next column begins, and the last one at the viewport's width,
        // which is the card less 18 on both sides. The same 18 is added to x because the columns
        // are in list coordinates.
        const float right = c < 3 ? cols[(size_t) c + 1] : w - 36.0f;
        g.drawText (heads[c],
                    juce::Rectangle<float> (x + 18.0f + cols[(size_t) c], y + 84.0f, right - cols[(size_t) c], 14.0f),
                    juce::Justification::centredLeft, true);
    }

    g.setFont (makeUiFont (12.5f));
    g.setColour (hovered == 1 ? textColour() : secondary (0xff64748bu));
    g.drawText ("Cancel", getCancelButtonBounds(), juce::Justification::centred);

    const bool valid = allRatiosValid();
    const auto base = valid ? themeAccent() : juce::Colour (0xff334155u);
    // The top of the button is darkened to base / 1.15 at rest and shows the full colour under the
    // mouse. An invalid state gets the grey base and no hover effect.
    const float u = hovered == 2 && valid ? 0.0f : 0.15f;
    const auto applyArea = getApplyButtonBounds();
    g.setGradientFill (juce::ColourGradient::vertical (scaled (base, 1.0f / (1.0f + u)), applyArea.getY(),
                                                       scaled (base, 2.0f / 3.0f), applyArea.getBottom()));
    g.fillRoundedRectangle (applyArea, 5.0f);
    g.setColour (scaled (base, 0.64516133f));
    g.drawRoundedRectangle (applyArea.reduced (0.5f), 5.0f, 0.8f);
    g.setFont (makeUiFontSemiBold (13.0f));
    g.setColour (valid ? juce::Colours::white : juce::Colour (0xff94a3b8u));
    g.drawText ("Apply", applyArea, juce::Justification::centred);
}

// Takes 0 for none, 1 for Cancel and 2 for Apply, the numbers paint() tests. Mouse moves within
// one area return early, so they cause no repaint.
void TuneFromPanel::setHovered (int button)
{
    if (hovered == button)
        return;

    hovered = button;
    setMouseCursor (button != 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void TuneFromPanel::mouseMove (const juce::MouseEvent& e)
{
    setHovered (getCancelButtonBounds().contains (e.position)  ? 1
                : getApplyButtonBounds().contains (e.position) ? 2
                                                               : 0);
}

void TuneFromPanel::mouseExit (const juce::MouseEvent&) { setHovered (0); }

void TuneFromPanel::mouseDown (const juce::MouseEvent& e)
{
    if (getApplyButtonBounds().contains (e.position))
        apply();
    else if (getCancelButtonBounds().contains (e.position) || ! getCardBounds().contains (e.position))
        cancel();
}

bool TuneFromPanel::keyPressed (const juce::KeyPress& key)
{
    if (isPlainKey (key, juce::KeyPress::escapeKey))
        cancel();
    else if (isPlainKey (key, juce::KeyPress::returnKey))
        apply();

    // Reports other keys as used too, so they do not travel on to the parent components while the
    // panel has the focus.
    return true;
}

} // namespace velmora::ui
