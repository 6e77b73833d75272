// The rack canvas's editing of card values: the copies box and steppers (minus, plus, a typed number), the rows
// (toggles and chips clicked, the DRY/WET slider set or typed, knobs and value boxes dragged, a double-click
// resetting) and the one number editor that may be open over a card.

#include "ui/rack/canvas/LoomworkCanvasParts.h"

#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Turns mouse presses, drags and typed numbers on card values into calls of the canvas's
// callbacks; the card data itself is not changed here. pressRow stores the row in rowPress,
// dragRow acts on it, and releaseRow clears it; likewise updateHover stores the row that
// hoverCursor reads later. A typed number goes through openNumberEditor, which keeps a commit
// action until commitInlineEditor or cancelInlineEditor ends the edit. Cards can be rebuilt
// between events, so remembered indices are checked against the present lists and commit actions
// hold card ids instead of references.
constexpr float valueEditFarZoom = 0.35f, valueEditClickSlop = 4.0f;

/** The top of a DRY/WET slider row where its number shows (and is typed), in units of the zoom. */
constexpr float valueEditMixNumberHeight = 18.0f;

// Keeps the digits and nothing else, so a value shown as "16 x" is edited as "16"; a sign or a
// decimal point is dropped as well.
juce::String valueEditDigitsOf (const juce::String& text) { return text.retainCharacters ("0123456789"); }

/** Allowed characters up to a length; a key that brings none of them leaves the text as it was (the plain
    restriction would still delete the selected text). */
struct ValueEditNumberFilter final : juce::TextEditor::InputFilter
{
    ValueEditNumberFilter (int maximum, const juce::String& characters)
        : maxLength (maximum)
        , allowed (characters)
    {
    }

    juce::String filterNewText (juce::TextEditor& ed, const juce::String& typed) override
    {
        const auto kept = typed.retainCharacters (allowed);

        // The returned text replaces the selection, so handing back the selected text leaves
        // everything as it was. Empty input is let through, since it is not a rejected key.
        if (kept.isEmpty() && typed.isNotEmpty())
            return ed.getHighlightedText();

        // Selected characters are about to be replaced and so do not count. With a maximum of 3
        // and "128" fully selected the room is 3; with "12" and no selection it is 1, and a pasted
        // "345" is cut to "3".
        const int room = maxLength - (ed.getTotalNumChars() - ed.getHighlightedRegion().getLength());
        return kept.substring (0, juce::jmax (0, room));
    }

    const int maxLength;
    const juce::String allowed;
};
} // namespace

LoomworkCanvas::ValueEdit::ValueEdit (LoomworkCanvas& owner)
    : canvas (owner)
{
}

LoomworkCanvas::ValueEdit::~ValueEdit() = default;

// Takes a point in screen coordinates and returns a hit whose card is negative when no row is
// there, as the callers test. The card is found in canvas coordinates, its rows in screen
// coordinates.
LoomworkCanvas::Hit LoomworkCanvas::ValueEdit::rowAt (juce::Point<float> p) const
{
    if (canvas.viewState.zoom < valueEditFarZoom)
        return {};

    const auto c = canvas.toCanvas (p);

    // Goes from the last card to the first, so a later card wins where two overlap.
    for (int i = (int) canvas.cards.size() - 1; i >= 0; --i)
    {
        const auto& card = canvas.cards[(size_t) i];

        if (! LoomworkCardGeometry::getCardRect (card).contains (c))
            continue;

        for (int r = 0; r < (int) card.rows.size(); ++r)
            if (canvas.rowBounds (card, r).contains (p))
                return { i, r, false };

        // Stops at the first card under the point even if none of its rows is hit; otherwise a
        // press on its bare face would reach a row of a card beneath.
        return {};
    }

    return {};
}

//==============================================================================
bool LoomworkCanvas::ValueEdit::pressStepper (const juce::MouseEvent& e)
{
    const auto hit = canvas.hitAreas->stepperAt (e.position);

    if (hit.card < 0)
        return false;

    canvas.gesture.panAtPress = canvas.viewState.pan; // a drag from here pans from where the view is now
    const auto& card = canvas.cards[(size_t) hit.card];
    const auto id = card.id;
    // A hit with a valid card but a negative stepper index means the copies box, which shares the
    // code below with the steppers.
    const bool copies = hit.stepper < 0;

    // Part 0 is minus, part 1 the number and anything else plus. The press counts as handled even
    // when no callback is set.
    if (hit.part != 1)
    {
        const int delta = hit.part == 0 ? -1 : 1;

        if (copies && canvas.callbacks.onCopiesStep)
            canvas.callbacks.onCopiesStep (id, delta);
        else if (! copies && canvas.callbacks.onStepperStep)
            canvas.callbacks.onStepperStep (id, hit.stepper, delta);

        return true;
    }

    if (! copies && ! card.steppers[(size_t) hit.stepper].typeable)
        return true;

    const auto box =
        copies ? LoomworkCardGeometry::copiesBoxBounds (card) : LoomworkCardGeometry::stepperBounds (card, hit.stepper);
    // The number takes the middle 60 of 112 parts, with 26 on each side for the buttons: a box 56
    // wide has its number from 13 to 43.
    const juce::Rectangle<float> number (box.getX() + box.getWidth() * 26.0f / 112.0f, box.getY(),
                                         box.getWidth() * 60.0f / 112.0f, box.getHeight());
    const auto screen =
        juce::Rectangle<float> (canvas.toScreen (number.getPosition()), canvas.toScreen (number.getBottomRight()))
            .reduced (1.0f)
            .toNearestInt();
    const int stepper = hit.stepper;
    juce::Component::SafePointer<LoomworkCanvas> safe (&canvas);

    // The copies box takes two digits, a stepper three. The action captures the card's id and a
    // safe pointer, because cards or canvas may be gone by the time the number is committed.
    openNumberEditor (screen, (copies ? 17.0f : 13.0f) * canvas.viewState.zoom, "0123456789", copies ? 2 : 3,
                      copies ? juce::String (card.copies) : valueEditDigitsOf (card.steppers[(size_t) stepper].value),
                      card.colour,
                      [safe, id, copies, stepper] (const juce::String& text)
                      {
                          auto* c = safe.getComponent();

                          if (c == nullptr)
                              return;

                          if (copies && c->callbacks.onCopiesTyped)
                              c->callbacks.onCopiesTyped (id, text);
                          else if (! copies && c->callbacks.onStepperTyped)
                              c->callbacks.onStepperTyped (id, stepper, text);
                      });
    return true;
}

bool LoomworkCanvas::ValueEdit::pressRow (const juce::MouseEvent& e)
{
    const auto hit = rowAt (e.position);

    if (hit.card < 0)
        return false;

    // The press is stored before the kind of row is looked at. For a chip, knob or value box
    // nothing is called yet: the drag or the release decides what it was.
    rowPress = hit;
    rowLastY = e.position.y;
    rowPressPoint = e.position;
    const auto& card = canvas.cards[(size_t) hit.card];
    const auto& row = card.rows[(size_t) hit.index];

    if (! row.mix || ! canvas.callbacks.onRowValueSet)
        return true;

    const float z = canvas.viewState.zoom;
    const auto r = canvas.rowBounds (card, hit.index);

    // The top 18 units of a mix row, scaled by the zoom, open the number editor; below that the
    // press works the slider.
    if (e.position.y < r.getY() + valueEditMixNumberHeight * z)
    {
        // Forgets the press, so moving the mouse with the button still down does not drag the
        // slider behind the editor.
        rowPress = {};
        const auto id = card.id;
        const int index = hit.index;
        juce::Component::SafePointer<LoomworkCanvas> safe (&canvas);
        const juce::Rectangle<float> area (r.getCentreX() - 34.0f * z, r.getY(), 68.0f * z, 18.0f * z);

        openNumberEditor (area.toNearestInt(), 11.0f * z, "0123456789.", 5,
                          juce::String ((int) std::lround (row.level * 100.0f)), card.colour,
                          [safe, id, index] (const juce::String& text)
                          {
                              auto* c = safe.getComponent();
                              const auto trimmed = text.trim();

                              // An empty text is dropped rather than read as 0, so clearing the
                              // box and leaving it keeps the old level.
                              if (c == nullptr || trimmed.isEmpty() || ! c->callbacks.onRowValueSet)
                                  return;

                              // Typed percent becomes a fraction: "37.5" gives 0.375, and "250" is
                              // held to 100 and gives 1.
                              c->callbacks.onRowValueSet (
                                  id, index, juce::jlimit (0.0f, 100.0f, trimmed.getFloatValue()) / 100.0f);
                          });
        return true;
    }

    setRowMix (card, hit.index, e.position.x);
    return true;
}

// Calls onRowValueSet without testing it, so callers must have checked that it is set; pressRow
// and dragRow both do.
void LoomworkCanvas::ValueEdit::setRowMix (const Card& card, int row, float x)
{
    const float z = canvas.viewState.zoom;
    const auto r = canvas.rowBounds (card, row);
    // The track is inset by 4 units at each end. At zoom 1 a row at x 100, 108 wide, runs from 104
    // to 204, so x 154 gives 0.5. The divisor is at least 1, which avoids dividing by zero on a
    // very narrow row.
    const float value =
        juce::jlimit (0.0f, 1.0f, (x - (r.getX() + 4.0f * z)) / juce::jmax (1.0f, r.getWidth() - 8.0f * z));
    canvas.callbacks.onRowValueSet (card.id, row, value);
}

bool LoomworkCanvas::ValueEdit::dragRow (const juce::MouseEvent& e)
{
    if (rowPress.card < 0)
        return false;

    const auto press = rowPress;

    // The page may have rebuilt the cards since the press: a row that went away ends the step
    if (press.card >= (int) canvas.cards.size() || press.index >= (int) canvas.cards[(size_t) press.card].rows.size())
        return true;

    const auto& card = canvas.cards[(size_t) press.card];
    const auto& row = card.rows[(size_t) press.index];
    const float y = e.position.y;

    if (row.mix && canvas.callbacks.onRowValueSet)
    {
        canvas.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        setRowMix (card, press.index, e.position.x);
    }
    else if (! row.chip && ! row.mix && canvas.callbacks.onRowDragged)
    {
        canvas.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        // Upward movement is positive: going from y 100 to 97 gives 3. The step is in screen
        // pixels since the last event, not from the press, and is not corrected for zoom.
        const float delta = rowLastY - y;
        rowLastY = y;
        canvas.callbacks.onRowDragged (card.id, press.index, delta, e.mods.isShiftDown());
        return true;
    }

    rowLastY = y;
    return true;
}

bool LoomworkCanvas::ValueEdit::releaseRow (const juce::MouseEvent& e)
{
    if (rowPress.card < 0)
        return false;

    // Clears the stored press before any callback runs, so the press is over whichever way this
    // returns.
    const auto press = std::exchange (rowPress, {});

    if (press.card >= (int) canvas.cards.size() || press.index >= (int) canvas.cards[(size_t) press.card].rows.size())
        return true;

    const auto& card = canvas.cards[(size_t) press.card];

    // A chip acts on release, and only if the pointer ended less than 4 screen pixels from the
    // press; a longer move counts as a drag and does nothing.
    if (card.rows[(size_t) press.index].chip && e.position.getDistanceFrom (rowPressPoint) < valueEditClickSlop
        && canvas.callbacks.onRowClicked)
        canvas.callbacks.onRowClicked (card.id, press.index);

    return true;
}

bool LoomworkCanvas::ValueEdit::doubleClickRow (juce::Point<float> p)
{
    const auto hit = rowAt (p);

    if (hit.card < 0)
        return false;

    const auto& card = canvas.cards[(size_t) hit.card];

    // Chips have no reset, but a double-click on one is still reported as handled.
    if (! card.rows[(size_t) hit.index].chip && canvas.callbacks.onRowReset)
        canvas.callbacks.onRowReset (card.id, hit.index);

    return true;
}

void LoomworkCanvas::ValueEdit::updateHover (juce::Point<float> p)
{
    const auto hit = rowAt (p);

    if (hit == hoveredRow)
        return;

    // Both the card left and the card entered need repainting. The old index may date from before
    // a rebuild, hence the range check, and hoveredRow is replaced only after the loop has used
    // it.
    for (const int index : { hoveredRow.card, hit.card })
        if (index >= 0 && index < (int) canvas.cards.size())
            canvas.markCardChanged (canvas.cards[(size_t) index]);

    hoveredRow = hit;
}

juce::MouseCursor LoomworkCanvas::ValueEdit::hoverCursor (juce::Point<float> p) const
{
    // The row comes from the last updateHover, so that has to run first for a new position; p only
    // tells the number part of a mix row from its slider.
    const auto hit = hoveredRow;

    if (hit.card < 0 || hit.card >= (int) canvas.cards.size()
        || hit.index >= (int) canvas.cards[(size_t) hit.card].rows.size())
        return juce::MouseCursor::NormalCursor;

    const auto& card = canvas.cards[(size_t) hit.card];
    const auto& row = card.rows[(size_t) hit.index];

    if (row.chip)
        return juce::MouseCursor::PointingHandCursor;

    if (row.mix)
        return p.y < canvas.rowBounds (card, hit.index).getY() + valueEditMixNumberHeight * canvas.viewState.zoom
                   ? juce::MouseCursor::IBeamCursor
                   : juce::MouseCursor::LeftRightResizeCursor;

    return juce::MouseCursor::UpDownResizeCursor;
}

//==============================================================================
void LoomworkCanvas::ValueEdit::openNumberEditor (juce::Rectangle<int> area, float fontSize,
                                                  const juce::String& allowed, int maxLength, const juce::String& text,
                                                  juce::Colour accent,
                                                  std::function<void (const juce::String&)> onCommit)
{
    const auto& style = getRackStyle();
    inlineEditor = std::make_unique<juce::TextEditor>();
    auto& ed = *inlineEditor;
    ed.setComponentID ("rack.number_editor");
    // Has to be reset for each new editor, or the flag left by the last one would make commit and
    // cancel return at once.
    inlineEditorDone = false;
    commitAction = std::move (onCommit);

    ed.setFont (makeLabelFontSemiBold (fontSize));
    ed.setJustification (juce::Justification::centred);
    // Passing true hands the filter over to the editor, which deletes it.
    ed.setInputFilter (new ValueEditNumberFilter (maxLength, allowed), true);
    ed.setColour (juce::TextEditor::backgroundColourId, style.faceFill);
    ed.setColour (juce::TextEditor::textColourId, style.textPrimary);
    ed.setColour (juce::TextEditor::outlineColourId, accent);
    ed.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    ed.setText (text, false);
    ed.setBounds (area);
    ed.onReturnKey = [this] { commitInlineEditor(); };
    // Clicking elsewhere therefore commits the number, just as Return does; only Escape discards
    // it.
    ed.onFocusLost = [this] { commitInlineEditor(); };
    ed.onEscapeKey = [this] { cancelInlineEditor(); };
    canvas.addAndMakeVisible (ed);
    // With everything selected, the first typed digit replaces the old number, even one already at
    // full length.
    ed.selectAll();
    ed.grabKeyboardFocus();
}

void LoomworkCanvas::ValueEdit::commitInlineEditor()
{
    // Hiding the editor can take its focus and so call this again. The flag lets only the first
    // commit or cancel through.
    if (inlineEditor == nullptr || std::exchange (inlineEditorDone, true))
        return;

    const auto text = inlineEditor->getText();
    // The action is moved into a local variable so that it stays alive while it runs, even if it
    // deletes this object.
    const auto action = std::move (commitAction);
    commitAction = nullptr;
    deleteRowEditorLater();

    if (action)
        action (text); // may rebuild the cards, or delete the canvas: nothing of this is used after it
}

void LoomworkCanvas::ValueEdit::cancelInlineEditor()
{
    if (inlineEditor == nullptr || std::exchange (inlineEditorDone, true))
        return;

    commitAction = nullptr;
    deleteRowEditorLater();
}

void LoomworkCanvas::ValueEdit::deleteRowEditorLater()
{
    if (inlineEditor == nullptr)
        return;

    // The editor is inside its own callback: it goes once the current event is over
    std::shared_ptr<juce::TextEditor> closing (inlineEditor.release());
    closing->setVisible (false);
    // The lambda holds the editor itself and not this object, so it works even if the canvas goes
    // first. A shared pointer is used because callAsync needs a copyable function. inlineEditor is
    // already null, so a new editor can be opened meanwhile.
    juce::MessageManager::callAsync ([closing]() mutable { closing.reset(); });
}

} // namespace velmora::ui
