// The MIDI Settings dialog's value entry card: a custom bend range (1 to 96 semitones) from the fifth chip of a
// range row, or the playback offset (-250 to 250 ms) from its value box, typed with the keys. While it is open it
// takes every click and key of the dialog.

#include "ui/midi/RoutingDialog.h"

#include "ui/midi/RoutingDialogPaint.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace routingpaint;

namespace
{
/** What the card shows and accepts for one kind of value. */
struct ValueEntryKind
{
    const char* title;
    const char* description;
    const char* unit;
    // The most digits entryCardKey lets in. A minus sign is not counted, so 3 still leaves room
    // for -250.
    int digits;
};

// The open kind's number indexes this table directly, so the rows must stay in the order of the
// dialog's entry kinds, with the offset after the three ranges.
constexpr std::array<ValueEntryKind, 4> valueEntryKinds { {
    { "Pitch Wheel Range", "How far the wheel bends. Match your synth's setting.", " st", 2 },
    { "MPE Per-Note Range", "How far a single note can slide on its own channel.", " st", 2 },
    { "Global Wheel Range", "How far the wheel bends every sounding note at once.", " st", 2 },
    { "Playback Offset", "Milliseconds. Negative sends the scrivet early, positive late.", " ms", 3 },
} };

// paintEntryCard spells these limits out again in its warning text, so a change here needs the
// same change there.
constexpr int valueEntryMaxRange = 96, valueEntryMaxOffset = 250;

/** The typed text's value as the C library reads a decimal integer: an optional sign, then digits; none give 0. */
int valueEntryNumber (const juce::String& text) { return text.getIntValue(); }

// Decides only whether the warning shows. Empty text never warns, so a cleared field stays quiet;
// 0 or 97 warns for a range, and 251 or -251 for the offset. A lone minus reads as 0, which is
// within the offset's limits.
bool valueEntryOutOfRange (int kind, const juce::String& text)
{
    if (text.isEmpty())
        return false;

    const auto value = valueEntryNumber (text);
    return kind == RoutingDialog::offsetEntry ? std::abs (value) > valueEntryMaxOffset
                                              : (value < 1 || value > valueEntryMaxRange);
}
} // namespace

//==============================================================================
void RoutingDialog::openRangeEdit (int kind)
{
    // A kind without a table row is ignored, and a card that is already open stays as it is.
    if (! juce::isPositiveAndBelow (kind, (int) valueEntryKinds.size()))
        return;

    editKind = kind;
    const int stored =
        kind == offsetEntry
            ? playOffsetMs
            : (kind == perNoteEntry ? mpePitchBendRange : (kind == globalEntry ? mpeManagerBendRange : monoBendRange));
    // An offset of 0 opens as an empty field, because a shown 0 would use up one of the three
    // digits. Other stored values are prefilled and typing appends to them: a range of 2 followed
    // by the key 4 becomes 24.
    editText = kind == offsetEntry && stored == 0 ? juce::String() : juce::String (stored);

    // A component that is not on screen cannot take the keyboard focus, so it is asked for only
    // while the dialog shows.
    if (isShowing())
        grabKeyboardFocus();

    repaint();
}

void RoutingDialog::cancelEdit()
{
    // -1 lies outside the table, which is how paintEntryCard knows that no card is open.
    editKind = -1;
    editText.clear();
    repaint();
}

// Stores the typed value within its limits and closes the card in every case, even when nothing
// was stored.
void RoutingDialog::commitEdit()
{
    const int value = valueEntryNumber (editText);

    if (editKind == offsetEntry)
    {
        // Empty text or a lone minus reads as 0, so applying a cleared field sets the offset to 0.
        // A typed 300 is stored as 250.
        playOffsetMs = juce::jlimit (-valueEntryMaxOffset, valueEntryMaxOffset, value);

        if (onPlaybackOffsetChanged)
            onPlaybackOffsetChanged (playOffsetMs);
    }
    else if (juce::isPositiveAndBelow (editKind, (int) offsetEntry) && editText.isNotEmpty() && value > 0)
    {
        // Reached only with a typed value of 1 or more. Empty text or 0 leaves the stored range
        // alone and the card just closes.
        auto& range = editKind == perNoteEntry ? mpePitchBendRange
                                               : (editKind == globalEntry ? mpeManagerBendRange : monoBendRange);
        // Only the upper limit is left to enforce here: 99 becomes 96.
        range = juce::jmin (value, valueEntryMaxRange);
        settingsChanged();
    }

    cancelEdit();
}

//==============================================================================
void RoutingDialog::paintEntryCard (Column& c)
{
    // Guards the table lookup below and makes this a no-op while no card is open.
    if (! juce::isPositiveAndBelow (editKind, (int) valueEntryKinds.size()))
        return;

    auto& g = c.g;
    const auto& kind = valueEntryKinds[(size_t) editKind];
    const auto panel = hit.panel;

    // Dims the whole dialog panel behind the card.
    g.setColour (juce::Colour (0xb0000000));
    g.fillRect (panel);

    // The card is 320 wide unless the panel is too narrow to leave 24 on either side: a 300 wide
    // panel gives 252.
    const float width = juce::jmin (panel.getWidth() - 48.0f, 320.0f), height = 176.0f;
    const Area card = Area (width, height).withCentre (panel.getCentre());
    // clickEntryCard tests against this rectangle and the two button rectangles set further down,
    // so clicks follow the last painted card.
    hit.card = card;
    const float x = card.getX(), top = card.getY();

    g.setColour (juce::Colour (0xf51a1a20));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (c.accent.withAlpha ((juce::uint8) 0x61));
    g.drawRoundedRectangle (card.reduced (0.5f), 6.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
    g.fillRect (Area (x + 6.0f, top + 1.0f, width - 12.0f, 1.0f));

    g.setColour (label);
    g.setFont (makeUiFontSemiBold (13.0f));
    text (g, kind.title, { x, top + 16.0f, width, 18.0f }, juce::Justification::centred);
    g.setColour (hint);
    g.setFont (makeUiFont (10.5f));
    text (g, kind.description, { x + 14.0f, top + 36.0f, width - 28.0f, 14.0f }, juce::Justification::centred);

    // The input box: the typed text, the caret and the unit as one group across its middle
    const Area box (x + 40.0f, top + 60.0f, width - 80.0f, 44.0f);
    g.setColour (juce::Colour (0xff0d0d11));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (c.accent.withAlpha ((juce::uint8) 0x8c));
    g.drawRoundedRectangle (box.reduced (0.5f), 4.0f, 1.0f);

    const auto valueFont = makeUiFontSemiBold (24.0f), unitFont = makeUiFont (12.0f);
    const float textWidth = valueFont.getStringWidthFloat (editText);
    const float unitWidth = unitFont.getStringWidthFloat (kind.unit);
    // Centres text, a 2 pixel gap and unit as one group. With text 30 wide and a unit 14 wide the
    // group is 46 wide and starts 23 left of the middle, so it shifts as digits are typed.
    const float groupX = box.getCentreX() - (textWidth + 2.0f + unitWidth) / 2.0f;

    g.setColour (bright);
    g.setFont (valueFont);
    text (g, editText, { groupX, box.getY(), textWidth + 4.0f, box.getHeight() }, juce::Justification::centredLeft);

    // The caret blinks with the refresh timer's repaints
    if ((juce::Time::getMillisecondCounter() / 500) % 2 == 0)
    {
        g.setColour (c.accent);
        g.fillRect (Area (groupX + textWidth + 1.0f, box.getY() + 12.0f, 2.0f, 20.0f));
    }

    g.setColour (hint);
    g.setFont (unitFont);
    text (g, kind.unit, { groupX + textWidth + 2.0f, box.getY(), unitWidth + 4.0f, box.getHeight() },
          juce::Justification::centredLeft);

    // The warning does not block Apply. commitEdit limits the value, or keeps the old range when 0
    // was typed.
    if (valueEntryOutOfRange (editKind, editText))
    {
        g.setColour (warningAmber);
        g.setFont (makeUiFont (10.0f));
        text (g, editKind == offsetEntry ? "-250 to 250 ms" : "1-96 semitones", { x, top + 98.0f, width, 12.0f },
              juce::Justification::centred);
    }

    // Cancel at the left, Apply ending as far in from the right
    const float buttonWidth = (width - 40.0f) / 2.0f;
    // On a 320 wide card each button is 140 wide: Cancel spans 14 to 154 and Apply 166 to 306,
    // leaving 12 between them.
    hit.cardCancel = { x + 14.0f, top + 114.0f, buttonWidth, 28.0f };
    hit.cardApply = { card.getRight() - 14.0f - buttonWidth, top + 114.0f, buttonWidth, 28.0f };

    g.setColour (juce::Colour (0x18ffffff));
    g.fillRoundedRectangle (hit.cardCancel, 4.0f);
    g.setColour (juce::Colour (c.hovered (hit.cardCancel) ? 0xffe2e8f0 : 0xff94a3b8));
    g.setFont (makeUiFontSemiBold (12.0f));
    text (g, "Cancel", hit.cardCancel, juce::Justification::centred);

    const auto apply = hit.cardApply;
    g.setGradientFill (juce::ColourGradient::vertical (c.hovered (apply) ? c.accent : c.accent.darker (0.1f),
                                                       apply.getY(), c.accent.darker (0.4f), apply.getBottom()));
    g.fillRoundedRectangle (apply, 4.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
    g.fillRect (Area (apply.getX() + 4.0f, apply.getY(), apply.getWidth() - 8.0f, 1.2f));
    g.setColour (bright);
    text (g, "Apply", apply, juce::Justification::centred);
}

// A click outside the card cancels like the Cancel button does. A click on the card but off both
// buttons changes nothing.
void RoutingDialog::clickEntryCard (juce::Point<float> p)
{
    if (hit.cardApply.contains (p))
        commitEdit();
    else if (hit.cardCancel.contains (p) || ! hit.card.contains (p))
        cancelEdit();
}

void RoutingDialog::entryCardKey (const juce::KeyPress& key)
{
    const auto character = key.getTextCharacter();

    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        cancelEdit();
    }
    else if (isPlainKey (key, juce::KeyPress::returnKey))
    {
        commitEdit();
    }
    else if (isPlainKey (key, juce::KeyPress::backspaceKey))
    {
        // Works from the end of the text, so the minus goes last: -5 becomes a lone minus, then
        // empty.
        editText = editText.dropLastCharacters (1);
    }
    else if (character >= '0' && character <= '9')
    {
        // The limit keeps the index inside the four table rows even if the kind is -1.
        const int digits = valueEntryKinds[(size_t) juce::jlimit (0, 3, editKind)].digits;

        // The sign is left out of the count, and a digit beyond the limit is dropped without a
        // message.
        if (editText.removeCharacters ("-").length() < digits)
            editText << juce::String::charToString (character);
    }
    else if (editKind == offsetEntry && (character == '-' || character == '+'))
    {
        // Minus toggles the sign and plus only removes it, wherever typing has got to: 50 and
        // minus give -50, another minus or a plus gives 50 again, and plus on 50 does nothing.
        if (editText.startsWithChar ('-'))
            editText = editText.substring (1);
        else if (character == '-')
            editText = "-" + editText;
    }

    repaint();
}

} // namespace velmora::ui
