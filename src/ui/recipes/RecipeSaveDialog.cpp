/*
 * Lays out, paints and runs the card on which a recorded recipe is named and its changes ticked.
 * All geometry derives from getCardBounds, so resized, paint and the mouse tests agree without
 * storing rectangles. The List child reads the dialog's lines, ticks and scale through a pointer
 * and sends presses back to toggleTick, which keeps the ticks in one place. The fields' Return and
 * Escape callbacks, the drawn buttons and keyPressed all lead to trySave or cancel, where the
 * finished flag lets one request through. A change of scale must go through setUiScale, which
 * refreshes the field fonts and the layout together.
 */
#include "ui/recipes/RecipeSaveDialog.h"

#include "engine/settings/Theme.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui
{

namespace
{
// Logical height, multiplied by the scale where it is used. The two lengths below are used as they
// stand.
constexpr float recipeSaveRowHeight = 26.0f;
constexpr float recipeSaveTickBox = 14.0f;
constexpr float recipeSaveTextIndent = 26.0f;

juce::Colour recipeSaveColour (std::uint32_t argb) { return juce::Colour (argb); }

/** Light-theme greys and their dark-theme counterparts. */
juce::Colour recipeSavePick (bool light, std::uint32_t lightArgb, std::uint32_t darkArgb)
{
    return juce::Colour (light ? lightArgb : darkArgb);
}
} // namespace

//==============================================================================
RecipeSaveDialog::List::List (RecipeSaveDialog& owner)
    : dialog (&owner)
{
}

// Rounding happens once, here, so painting, hit testing and the content height share the same
// whole-pixel rows. At scale 1.5 a row is 39 pixels, and ten rows are exactly 390.
int RecipeSaveDialog::List::getRowHeight() const { return juce::roundToInt (recipeSaveRowHeight * dialog->uiScale); }

int RecipeSaveDialog::List::getContentHeight() const { return getRowHeight() * dialog->lines.size(); }

// The max keeps the divisor from being zero. With 26-pixel rows, y = 51 gives row 1 and y = 52
// gives row 2. A y below the last line gives an index past the end, which toggleTick ignores and
// paint never matches.
int RecipeSaveDialog::List::rowAt (int y) const { return y / std::max (1, getRowHeight()); }

juce::Rectangle<float> RecipeSaveDialog::List::getTickBoxBounds (int row) const
{
    const float rh = (float) getRowHeight();
    // Centres the box in its row: for row 2 at 26 pixels a row, the top is 52 + 13 - 7 = 58.
    return { 4.0f, (float) row * rh + rh * 0.5f - recipeSaveTickBox * 0.5f, recipeSaveTickBox, recipeSaveTickBox };
}

void RecipeSaveDialog::List::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition().y);

    // Mouse moves arrive for every few pixels, so the list is repainted only when the pointer
    // enters another row.
    if (row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void RecipeSaveDialog::List::mouseExit (const juce::MouseEvent&)
{
    hoveredRow = -1;
    repaint();
}

void RecipeSaveDialog::List::mouseDown (const juce::MouseEvent& e) { dialog->toggleTick (rowAt (e.getPosition().y)); }

void RecipeSaveDialog::List::paint (juce::Graphics& g)
{
    auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();
    const juce::Colour accent (themes.getAccentColour());
    const int rh = getRowHeight();
    // lines and ticks must stay the same length, since one index reads both below. The constructor
    // sizes ticks from the lines, and toggleTick flips values without adding or removing any.
    const auto& rows = dialog->lines;
    g.setFont (makeUiFont (13.0f * dialog->uiScale));

    for (int i = 0; i < rows.size(); ++i)
    {
        const int top = i * rh;

        if (i == hoveredRow)
        {
            // An alpha of 13 out of 255 is about 5 percent, enough to tint the row while the card
            // shows through.
            g.setColour ((light ? juce::Colours::black : juce::Colours::white).withAlpha ((juce::uint8) 13));
            g.fillRect (0, top, getWidth(), rh);
        }

        const auto box = getTickBoxBounds (i);
        const bool ticked = dialog->ticks[(size_t) i];

        if (ticked)
        {
            g.setColour (accent);
            g.fillRoundedRectangle (box, 2.5f);
            juce::Path tick;
            // The x values are list coordinates that assume the box starts at x = 4 and is 14
            // wide, while the y values follow the box. Moving the box sideways in getTickBoxBounds
            // means shifting 7, 10 and 15 as well.
            tick.startNewSubPath (7.0f, box.getY() + 7.0f);
            tick.lineTo (10.0f, box.getY() + 10.5f);
            tick.lineTo (15.0f, box.getY() + 3.5f);
            g.setColour (recipeSaveColour (0xff0a0e16));
            g.strokePath (tick, juce::PathStrokeType (2.0f));
        }
        else
        {
            g.setColour (recipeSaveColour (0xff475569));
            g.drawRoundedRectangle (box, 2.5f, 1.2f);
        }

        g.setColour (ticked ? recipeSavePick (light, 0xff111111, 0xffe2e8f0) : recipeSaveColour (0xff64748b));
        // The max keeps the text width from going negative when the list is narrower than the
        // indent. The final true shortens a long line with an ellipsis.
        g.drawText (rows[i],
                    juce::Rectangle<float> (recipeSaveTextIndent, (float) top,
                                            std::max (0.0f, (float) getWidth() - recipeSaveTextIndent), (float) rh),
                    juce::Justification::centredLeft, true);
    }
}

//==============================================================================
RecipeSaveDialog::RecipeSaveDialog (const juce::String& synth, const juce::StringArray& changeLines,
                                    const juce::String& suggestedName, const juce::StringArray& folders)
    : synthName (synth)
    , lines (changeLines)
    , ticks ((size_t) changeLines.size(), true)
    , list (*this)
{
    nameField.setComponentID ("recipe.name");
    setWantsKeyboardFocus (true);

    // The scale is still 1 here, so the fields start with unscaled fonts until setUiScale replaces
    // them.
    styleField (nameField, suggestedName);
    styleField (descriptionField, {});
    descriptionField.setTextToShowWhenEmpty ("Optional: what it does, for you or whoever you share it with",
                                             recipeSaveColour (0xff64748b));
    // The Save button is drawn by paint from canSave, so typing or clearing the name must repaint
    // the dialog for the button to change its look.
    nameField.onTextChange = [this] { repaint(); };

    auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();
    const std::uint32_t shaded = themes.getCurrentTheme().getShadedBackground();
    folderBox.setColour (juce::ComboBox::backgroundColourId,
                         light ? recipeSaveColour (colourmath::scaled (shaded, 0.9433963f))
                               : recipeSaveColour (0xff070b13));
    folderBox.setColour (juce::ComboBox::outlineColourId,
                         light ? recipeSaveColour (themes.getRaisedColour()) : recipeSaveColour (0xff334155));
    folderBox.setColour (juce::ComboBox::textColourId, recipeSavePick (light, 0xff111111, 0xffffffff));
    folderBox.setColour (juce::ComboBox::arrowColourId, recipeSaveColour (0xff94a3b8));
    folderBox.setEditableText (true);
    folderBox.setTextWhenNothingSelected ("None - the top of Recipes");

    // Item ids start at 1 because a ComboBox uses 0 for no selection. A skipped empty text leaves
    // a gap: { "", "Bass" } gives "Bass" the id 2.
    for (int i = 0; i < folders.size(); ++i)
        if (folders[i].isNotEmpty())
            folderBox.addItem (folders[i], i + 1);

    // Id 0 selects nothing, so the box starts empty and shows the "None" text set above.
    folderBox.setSelectedId (0, juce::dontSendNotification);

    listView.setScrollBarsShown (true, false);
    listView.setScrollBarThickness (8);
    // The false says the viewport doesn't own the list, which is a member and would otherwise be
    // deleted twice.
    listView.setViewedComponent (&list, false);

    addAndMakeVisible (folderBox);
    addAndMakeVisible (listView);
}

// list is declared after listView and so is destroyed before it. Detaching it here happens while
// both still exist.
RecipeSaveDialog::~RecipeSaveDialog() { listView.setViewedComponent (nullptr, false); }

void RecipeSaveDialog::styleField (juce::TextEditor& field, const juce::String& initialText)
{
    auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();
    const juce::Colour accent (themes.getAccentColour());
    const std::uint32_t shaded = themes.getCurrentTheme().getShadedBackground();

    // A single-line field hands Return to onReturnKey instead of starting a new line.
    field.setMultiLine (false);
    field.setFont (makeUiFont (14.0f * uiScale));
    field.setColour (juce::TextEditor::backgroundColourId,
                     light ? recipeSaveColour (colourmath::scaled (shaded, 0.9433963f))
                           : recipeSaveColour (0xff070b13));
    field.setColour (juce::TextEditor::outlineColourId,
                     light ? recipeSaveColour (themes.getRaisedColour()) : recipeSaveColour (0xff334155));
    field.setColour (juce::TextEditor::focusedOutlineColourId, accent.withAlpha ((juce::uint8) 204));
    field.setColour (juce::TextEditor::textColourId, recipeSavePick (light, 0xff111111, 0xffffffff));
    field.setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 89));
    field.setColour (juce::CaretComponent::caretColourId, accent);
    field.setIndents (8, 6);
    // The text goes in after the font and colours because a TextEditor applies those to text as it
    // is inserted. The false suppresses the change notification.
    field.setText (initialText, false);
    field.onReturnKey = [this] { trySave(); };
    field.onEscapeKey = [this] { cancel(); };
    addAndMakeVisible (field);
}

//==============================================================================
int RecipeSaveDialog::countTicked() const { return (int) std::count (ticks.begin(), ticks.end(), true); }

// trySave and paintSaveButton both ask this, so the button's look and what a press does can't
// drift apart.
bool RecipeSaveDialog::canSave() const { return countTicked() > 0 && nameField.getText().trim().isNotEmpty(); }

void RecipeSaveDialog::trySave()
{
    if (finished || ! canSave())
        return;

    // Set before the callback, so a save or cancel triggered from inside onSave is already
    // refused.
    finished = true;

    if (onSave)
    {
        // Copies: the owner may delete the dialog once the call returns
        const auto ticksNow = ticks;
        onSave (nameField.getText().trim(), descriptionField.getText().trim(), getFolderText().trim(), ticksNow);
    }
}

void RecipeSaveDialog::cancel()
{
    if (finished)
        return;

    // This is the same flag trySave sets, so once either callback has had its turn the other can
    // no longer be called.
    finished = true;

    if (onCancel)
        onCancel();
}

void RecipeSaveDialog::toggleTick (int line)
{
    if (line < 0 || line >= (int) ticks.size())
        return;

    ticks[(size_t) line] = ! ticks[(size_t) line];
    // The list repaints for the tick itself, the dialog for the count in the list header and for
    // the Save button, which changes when the last tick goes or the first one returns.
    list.repaint();
    repaint();
}

// An editable ComboBox shows its text in a child Label, and getText (true) on that label returns
// the contents of its open editor. The box's own text is the fallback when no label is found.
juce::String RecipeSaveDialog::getFolderText() const
{
    // A folder typed into the box and not yet entered still counts: Save may be pressed before the box lets go
    for (auto* child : folderBox.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label->getText (true);

    return folderBox.getText();
}

juce::String RecipeSaveDialog::getListHeaderText() const
{
    // With five lines and two unticked this gives "WHAT IT DOES (3 OF 5)".
    return "WHAT IT DOES (" + juce::String (countTicked()) + " OF " + juce::String (lines.size()) + ")";
}

void RecipeSaveDialog::setUiScale (float newScale)
{
    // A NaN or infinite scale becomes 1 instead of spreading through every rectangle. Finite
    // values are clamped, so 0.1 gives 0.5 and 9 gives 4.
    uiScale = std::isfinite (newScale) ? juce::jlimit (0.5f, 4.0f, newScale) : 1.0f;
    const auto fieldFont = makeUiFont (14.0f * uiScale);

    for (auto* field : { &nameField, &descriptionField })
    {
        field->setFont (fieldFont);
        // setFont alone affects text inserted later, so what is already in the field has to be
        // changed separately.
        field->applyFontToAllText (fieldFont);
    }

    // The component's size hasn't changed, so the framework won't call this by itself. It must
    // follow the new uiScale, from which all positions are computed.
    resized();
    repaint();
}

//==============================================================================
int RecipeSaveDialog::getListViewHeight() const
{
    const float row = px (recipeSaveRowHeight);
    // The view is at least one row high and at most 260 logical pixels. At scale 1, no lines give
    // 26, four give 104 and twenty give 260, with the rest reached by scrolling.
    return juce::roundToInt (std::max (row, std::min (px (260.0f), (float) lines.size() * row)));
}

juce::Rectangle<float> RecipeSaveDialog::getCardBounds() const
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float cw = std::min (W - 40.0f, px (560.0f));
    // 248 is the space above the list, matching the list's top in resized, and 74 is the space
    // below it for the buttons. Change either together with the positions that rely on it.
    const float ch = (float) getListViewHeight() + px (248.0f) + px (74.0f);
    // The factor 0.45 sets the card slightly above the middle. In a 1000 x 700 dialog at scale 1
    // with ten lines, the card is 560 x 582 and stands at x = 220, y = 118 * 0.45 = 53.1.
    return { (W - cw) * 0.5f, std::max (10.0f, (H - ch) * 0.45f), cw, ch };
}

juce::Rectangle<float> RecipeSaveDialog::getSaveButtonBounds() const
{
    const auto card = getCardBounds();
    const float w = px (108.0f);
    // Starting 50 above the card's bottom with a height of 32 leaves 18 below the button, the same
    // as the margin at its right.
    return { card.getRight() - px (18.0f) - w, card.getBottom() - px (50.0f), w, px (32.0f) };
}

juce::Rectangle<float> RecipeSaveDialog::getCancelButtonBounds() const
{
    const auto save = getSaveButtonBounds();
    // Measured from the Save button, so the two move together: 98 to the left with a width of 90
    // leaves a gap of 8.
    return { save.getX() - px (98.0f), save.getY(), px (90.0f), save.getHeight() };
}

juce::Rectangle<float> RecipeSaveDialog::getTitleBounds() const
{
    const auto card = getCardBounds();
    return { card.getX() + px (18.0f), card.getY() + px (14.0f), card.getWidth() - px (36.0f), px (24.0f) };
}

juce::Rectangle<float> RecipeSaveDialog::getSubtitleBounds() const
{
    const auto card = getCardBounds();
    return { card.getX() + px (18.0f), card.getY() + px (42.0f), card.getWidth() - px (36.0f), px (30.0f) };
}

juce::Rectangle<float> RecipeSaveDialog::getLabelBounds (int index) const
{
    // Each top must fit between the controls that resized places. The name label runs from 72 to
    // 86 with its field at 88, and that field ends at 118, before the next label at 124.
    static constexpr float tops[] = { 72.0f, 124.0f, 176.0f, 232.0f };
    const auto card = getCardBounds();
    return { card.getX() + px (18.0f), card.getY() + px (tops[juce::jlimit (0, 3, index)]),
             card.getWidth() - px (36.0f), px (14.0f) };
}

//==============================================================================
void RecipeSaveDialog::resized()
{
    const auto card = getCardBounds();
    const float cx = card.getX() + px (18.0f), cww = card.getWidth() - px (36.0f);
    // top and height arrive already scaled, so the helper must not apply px again.
    const auto place = [&] (juce::Component& c, float top, float height)
    {
        c.setBounds (juce::roundToInt (cx), juce::roundToInt (card.getY() + top), juce::roundToInt (cww),
                     juce::roundToInt (height));
    };

    place (nameField, px (88.0f), px (30.0f));
    place (descriptionField, px (140.0f), px (30.0f));
    place (folderBox, px (192.0f), px (30.0f));
    place (listView, px (248.0f), (float) getListViewHeight());

    // This must come after listView is placed, because its new size is read here.
    const int content = list.getContentHeight();
    const int viewHeight = listView.getHeight();
    // When the lines overflow, 10 pixels are kept free for the 8-pixel scroll bar. At scale 1 with
    // a 560-wide card and twenty lines, the view is 524 x 260 and the list 514 x 520. Fewer lines
    // use the full width.
    list.setSize (std::max (0, listView.getWidth() - (content > viewHeight ? 10 : 0)), std::max (viewHeight, content));
}

void RecipeSaveDialog::paint (juce::Graphics& g)
{
    auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();
    const std::uint32_t shaded = themes.getCurrentTheme().getShadedBackground();

    // The backdrop fills the whole component first, and the card is then drawn over it.
    g.fillAll (recipeSavePick (light, 0x66000000, 0xb8060a12));

    const auto card = getCardBounds();
    g.setGradientFill (juce::ColourGradient::vertical (
        light ? recipeSaveColour (colourmath::lifted (shaded, 0.9259259f)) : recipeSaveColour (0xf20e1220), card.getY(),
        light ? recipeSaveColour (colourmath::scaled (shaded, 0.9615385f)) : recipeSaveColour (0xf2060a12),
        card.getBottom()));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (light ? recipeSaveColour (themes.getRaisedColour()) : recipeSaveColour (0xff334155));
    // Pulling the rectangle in by half the line width keeps the one-pixel outline inside the
    // card's edge.
    g.drawRoundedRectangle (card.reduced (0.5f), 6.0f, 1.0f);

    g.setColour (recipeSavePick (light, 0xff111111, 0xffffffff));
    g.setFont (makeUiFontSemiBold (18.0f * uiScale));
    g.drawText ("Save Recipe", getTitleBounds(), juce::Justification::centredLeft, true);

    g.setColour (recipeSavePick (light, 0xff555555, 0xff94a3b8));
    g.setFont (makeUiFont (13.0f * uiScale));
    g.drawFittedText ("What changed in " + synthName + " while recording. Untick anything you didn't mean to keep.",
                      getSubtitleBounds().toNearestInt(), juce::Justification::topLeft, 2);

    g.setColour (recipeSavePick (light, 0xff555555, 0xff64748b));
    g.setFont (makeUiFontSemiBold (10.5f * uiScale));
    // The order must match the tops in getLabelBounds, since one index picks both the text and its
    // box.
    const juce::String labels[] = { "NAME", "DESCRIPTION", "FOLDER", getListHeaderText() };

    for (int i = 0; i < 4; ++i)
        g.drawText (labels[i], getLabelBounds (i), juce::Justification::centredLeft, true);

    g.setColour (hoveredButton == 1 ? recipeSavePick (light, 0xff111111, 0xffffffff)
                                    : recipeSavePick (light, 0xff555555, 0xff64748b));
    g.setFont (makeUiFont (12.5f * uiScale));
    g.drawText ("Cancel", getCancelButtonBounds(), juce::Justification::centred, false);

    paintSaveButton (g);
}

void RecipeSaveDialog::paintSaveButton (juce::Graphics& g) const
{
    const bool enabled = canSave();
    const std::uint32_t base = enabled ? getThemeManager().getAccentColour() : 0xff334155;
    const auto save = getSaveButtonBounds();
    // A Save button that can't save doesn't light up under the pointer, even though hoveredButton
    // is still 2.
    const bool lit = enabled && hoveredButton == 2;

    g.setGradientFill (juce::ColourGradient::vertical (
        recipeSaveColour (lit ? base : colourmath::scaled (base, 1.0f / 1.15f)), save.getY(),
        recipeSaveColour (colourmath::scaled (base, 0.6666667f)), save.getBottom()));
    g.fillRoundedRectangle (save, 5.0f);
    g.setColour (recipeSaveColour (colourmath::scaled (base, 0.6451613f)));
    g.drawRoundedRectangle (save.reduced (0.5f), 5.0f, 0.8f);

    g.setColour (enabled ? juce::Colours::white : recipeSaveColour (0xff94a3b8));
    g.setFont (makeUiFontSemiBold (13.0f * uiScale));
    g.drawText ("Save", save, juce::Justification::centred, false);
}

//==============================================================================
int RecipeSaveDialog::buttonAt (juce::Point<float> p) const
{
    // The two buttons lie 8 logical pixels apart and never overlap, so the order of the tests
    // doesn't affect the result.
    if (getCancelButtonBounds().contains (p))
        return 1;

    return getSaveButtonBounds().contains (p) ? 2 : 0;
}

void RecipeSaveDialog::mouseMove (const juce::MouseEvent& e)
{
    const int now = buttonAt (e.position);

    // The cursor and the painting change only when the pointer crosses a button's edge, not on
    // every move.
    if (now == hoveredButton)
        return;

    hoveredButton = now;
    setMouseCursor (now != 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void RecipeSaveDialog::mouseExit (const juce::MouseEvent&)
{
    if (hoveredButton != 0)
    {
        hoveredButton = 0;
        repaint();
    }
}

void RecipeSaveDialog::mouseDown (const juce::MouseEvent& e)
{
    // A press on Save while canSave is false does nothing and doesn't fall through to cancel. A
    // press elsewhere on the card matches none of the tests and is ignored too.
    if (getSaveButtonBounds().contains (e.position))
        trySave();
    else if (getCancelButtonBounds().contains (e.position))
        cancel();
    else if (! getCardBounds().contains (e.position))
        cancel();
}

bool RecipeSaveDialog::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // With Shift, Ctrl or Alt held, Escape and Return neither cancel nor save, but they are still
    // consumed. The text fields handle these two keys through their own callbacks, so this serves
    // the times when the focus is elsewhere.
    const bool plain = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();

    if (plain && key.getKeyCode() == juce::KeyPress::escapeKey)
        cancel();
    else if (plain && key.getKeyCode() == juce::KeyPress::returnKey)
        trySave();

    // Every key stops here: nothing passes through the card to the editor behind it
    return true;
}

void RecipeSaveDialog::visibilityChanged()
{
    if (! isVisible())
        return;

    // A component can be visible while a parent is hidden, and focus can be taken only when it is
    // really on screen, hence the separate isShowing test.
    if (nameField.isShowing())
        nameField.grabKeyboardFocus();

    // With the suggested name selected, the first key typed replaces it, while Return accepts it
    // unchanged.
    nameField.selectAll();
}

} // namespace velmora::ui
