/*
 * Draws the key chart and controls of a fixed-size window and turns clicks into a settings write
 * or a callback. Painting is also the layout pass: paint stores the rectangles of the layout
 * pills, close box, octave buttons and ON/OFF bar, and mouseDown tests the click against those, so
 * they do not react before the first paint. The layout is read back from the settings on each
 * paint, while switch, octave and held keys are read through pointers that may be null. A change
 * therefore shows only after a repaint, which the mouse handlers request themselves.
 */
#include "ui/midi/KeyboardMidiDialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "model/tuning/ComputerKeyLayouts.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// With the base width of 380, ten cells and nine gaps leave (380 - 24 - 27) / 10 = 32.9 units per
// key. headerBottom equals the y at which paint places the layout pills, so the drag band ends
// where they begin.
constexpr float margin = 12.0f, keyGap = 3.0f, headerBottom = 46.0f;
// Paired by index with rowHeights: 94 + 32 + 3 = 129 and 202 + 32 + 3 = 237, so the rows of a
// block sit one keyGap apart. The space from 171 to 202 holds the separator lines and the lower
// caption that paint draws at fixed positions; moving a row means moving those too.
constexpr float rowTops[] = { 94.0f, 129.0f, 202.0f, 237.0f };
constexpr float rowHeights[] = { 32.0f, 42.0f, 32.0f, 42.0f };

// The semitones of the drawn cells, row by row (upper black, upper white, lower black, lower white); -1 is empty
constexpr int cellSemitones[4][10] = {
    { -1, 13, 15, -1, 18, 20, 22, -1, 25, 27 },
    { 12, 14, 16, 17, 19, 21, 23, 24, 26, 28 },
    { 1, 3, -1, 6, 8, 10, -1, 13, 15, -1 },
    { 0, 2, 4, 5, 7, 9, 11, 12, 14, 16 },
};

// The position in this array is the number stored in the setting, so reordering the names would
// change what a saved choice means.
const char* const layoutNames[] = { "QWERTY", "AZERTY", "QWERTZ" };

// Clamped because the result indexes three-entry tables; a stored 7, for example, is shown as
// layout 2.
int currentLayout() { return std::clamp (getAppSettings().getInt ("keyboardLayout"), 0, 2); }

/** Each channel moved towards white: 255 - (255 - c) x keep. */
juce::Colour lightened (juce::Colour c, float keep)
{
    // A channel of 0 with keep 0.7692308 becomes 255 - 196.15, rounded to 59, while 255 stays 255.
    const auto channel = [keep] (juce::uint8 v)
    { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - v) * keep); };
    // Built from three channels, so the result is opaque whatever alpha came in.
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()));
}

void fillVertical (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom, float corner)
{
    // Both gradient points share the same x, which makes the blend purely vertical; false selects
    // a linear gradient rather than a radial one.
    g.setGradientFill (juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, corner);
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, const juce::Font& font,
               juce::Colour colour, juce::Justification justification)
{
    g.setColour (colour);
    g.setFont (font);
    // The last argument turns off ellipses for text that is too wide.
    g.drawText (text, r, justification, false);
}
} // namespace

KeyboardMidiDialog::KeyboardMidiDialog()
{
    setWantsKeyboardFocus (false);
    // Refusing focus is not enough on its own: a click could still move focus to a parent. This
    // keeps clicks from touching focus at all.
    setMouseClickGrabsKeyboardFocus (false);
    setSize (baseWidth, baseHeight);
}

KeyboardMidiDialog::~KeyboardMidiDialog() = default;

// Combines the semitone grid, which is the same for every layout, with the key codes of the chosen
// one. Only codes and labels differ between layouts; the notes stay in place.
KeyboardMidiDialog::KeyRows KeyboardMidiDialog::cellsForLayout (int layout)
{
    const auto& rows = computerKeyLayoutRows[(size_t) std::clamp (layout, 0, 2)];
    KeyRows cells;

    for (size_t row = 0; row < 4; ++row)
    {
        for (size_t column = 0; column < 10; ++column)
        {
            const int semitone = cellSemitones[row][column];
            auto& cell = cells[row][column];

            // The cell keeps its defaults, and the semitone of -1 is what tells paintKeyRow to
            // leave the place blank.
            if (semitone < 0)
                continue;

            // The upper rows hold semitones 12..28 of the table's upper row, the lower ones 0..16 of its lower row
            const bool upper = row < 2;
            // Semitone 13 occurs twice: in the upper block it takes rows[1][1], in the lower block
            // rows[0][13]. Semitones 12 to 16 are thus reachable from two different keys.
            cell.keyCode = upper ? rows[1][(size_t) (semitone - 12)] : rows[0][(size_t) semitone];
            cell.label = (juce::juce_wchar) cell.keyCode;
            cell.semitone = semitone;
            // Taken from the row, not from the semitone, so the grid table has to keep black notes
            // in rows 0 and 2.
            cell.black = row == 0 || row == 2;
        }
    }

    return cells;
}

juce::Rectangle<float> KeyboardMidiDialog::getLayoutPillBounds (int layout) const noexcept
{
    // An index outside 0..2 gives an empty rectangle instead of reading past the array.
    return layout >= 0 && layout < 3 ? layoutPillBounds[(size_t) layout] : juce::Rectangle<float>();
}

// Calculated on demand, so unlike the stored hit rectangles it is valid before the first paint. It
// also returns a rectangle for places that hold no key.
juce::Rectangle<float> KeyboardMidiDialog::getKeyCellBounds (int row, int column) const noexcept
{
    if (row < 0 || row > 3 || column < 0 || column > 9)
        return {};

    // Must stay the same formula as in paintKeyRow. At width 380, column 9 starts at 12 + 9 x 35.9
    // = 335.1 and ends at 368, exactly one margin from the right edge.
    const float keyWidth = ((float) getWidth() - 2.0f * margin - 9.0f * keyGap) / 10.0f;
    return { margin + (float) column * (keyWidth + keyGap), rowTops[row], keyWidth, rowHeights[row] };
}

//==============================================================================
void KeyboardMidiDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;

    // At most one branch of this method handles a press, since each returns or is the last one.
    for (int layout = 0; layout < 3; ++layout)
    {
        if (layoutPillBounds[(size_t) layout].contains (p))
        {
            auto& settings = getAppSettings();
            // No copy of the layout is kept in the window: currentLayout reads this value back
            // during the repaint requested below.
            settings.setInt ("keyboardLayout", layout, false);
            settings.save();
            repaint();
            return;
        }
    }

    // The close box spans y 18 to 38, inside the drag band, so it must be excluded here or
    // pressing it would start a drag and never reach its own branch.
    if (p.y < headerBottom && ! onOffBounds.contains (p) && ! closeBounds.contains (p))
    {
        dragging = true;
        dragger.startDraggingComponent (this, e);
        return;
    }

    if (onOffBounds.contains (p))
    {
        // Asks for the opposite of the current state; a null pointer counts as off and so requests
        // true. The window does not flip anything itself, and the repaint shows whatever the
        // pointer then holds.
        if (onToggle)
            onToggle (keyboardMidiOn == nullptr || ! *keyboardMidiOn);

        repaint();
        return;
    }

    if (closeBounds.contains (p))
    {
        // The window does not hide itself; without a callback the press has no effect.
        if (onClose)
            onClose();

        return;
    }

    if (octaveDownBounds.contains (p))
    {
        // At octave 0, or without an octave pointer, nothing is requested, even though the display
        // falls back to 3 in the latter case.
        if (onOctaveChange && octave != nullptr && *octave > 0)
            onOctaveChange (*octave - 1);

        repaint();
        return;
    }

    if (octaveUpBounds.contains (p))
    {
        // The step from 7 to 8 is the last one requested.
        if (onOctaveChange && octave != nullptr && *octave < 8)
            onOctaveChange (*octave + 1);

        repaint();
    }
}

void KeyboardMidiDialog::mouseDrag (const juce::MouseEvent& e)
{
    // Only a drag that began in the header may move the window; a press elsewhere never gave the
    // dragger a starting point.
    if (dragging)
        dragger.dragComponent (this, e, nullptr);
}

void KeyboardMidiDialog::mouseUp (const juce::MouseEvent&) { dragging = false; }

//==============================================================================
void KeyboardMidiDialog::paintKeyRow (juce::Graphics& g, const std::array<KeyCell, 10>& cells, float y, float height,
                                      juce::Colour accent)
{
    const bool on = isOn();
    // Repeats the width calculation of getKeyCellBounds, so cells are drawn where that method
    // reports them.
    const float keyWidth = ((float) getWidth() - 2.0f * margin - 9.0f * keyGap) / 10.0f;

    for (size_t i = 0; i < cells.size(); ++i)
    {
        const auto& cell = cells[i];

        if (cell.semitone < 0)
            continue;

        const juce::Rectangle<float> r { margin + (float) i * (keyWidth + keyGap), y, keyWidth, height };
        // Octave 3 puts semitone 0 at note 36; octave 8 with the highest semitone, 28, gives 96 +
        // 28 = 124.
        const int note = currentOctave() * 12 + cell.semitone;
        // Looked up by key code rather than by note, so when two keys share a semitone only the
        // one being held lights up. Entries in the map are ignored while the switch is off.
        const bool held = on && heldKeys != nullptr && heldKeys->count (cell.keyCode) != 0;

        // Held comes first, so black and white keys share one highlight.
        if (held)
            fillVertical (g, r, accent.withAlpha (0.6f), accent.withAlpha (0.35f), 5.0f);
        else if (cell.black)
            fillVertical (g, r, juce::Colour (0xff1a1a2e), juce::Colour (0xff141422), 5.0f);
        else
            fillVertical (g, r, juce::Colour (0xff2a2a48), juce::Colour (0xff1e1e36), 5.0f);

        g.setColour (held ? accent.withAlpha (0.8f) : juce::Colour (0xff3a3a5a));
        g.drawRoundedRectangle (r, 5.0f, held ? 1.5f : 0.7f);

        if (held)
        {
            g.setColour (accent.withAlpha (0.12f));
            g.fillRoundedRectangle (r.reduced (2.0f), 3.0f);
        }

        // A note outside 0..127 leaves the cell without a name but still draws the key.
        const auto name = note >= 0 && note <= 127 ? midiNoteName (note, true) : juce::String();
        drawText (g, name, r, makeUiFontSemiBold (cell.black ? 9.5f : 12.0f),
                  held ? juce::Colours::white : juce::Colour (0xffbbbbdd), juce::Justification::centred);

        // Empty places were skipped above, so this only suppresses the label of a key whose code
        // is a space.
        if (cell.label != ' ')
            drawText (g, juce::String::charToString (cell.label), r.reduced (4.0f, 3.0f).withHeight (11.0f),
                      makeUiFont (8.5f), held ? juce::Colours::white.withAlpha (0.75f) : juce::Colour (0xff555577),
                      juce::Justification::topLeft);
    }
}

void KeyboardMidiDialog::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const int layout = currentLayout();

    // Body, solid: the notes under the window do not show through
    const juce::Rectangle<float> body { 0.0f, 0.0f, w, h };
    fillVertical (g, body, juce::Colour (0xff0e1220), juce::Colour (0xff060a12), 6.0f);
    g.setColour (juce::Colour (0xff2a2a3e));
    // Pulled in by half a unit so that less of the outline is cut off at the window's edge.
    g.drawRoundedRectangle (body.reduced (0.5f), 6.0f, 1.2f);
    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (6.0f, 0.0f, w - 12.0f, 1.0f);

    // Grip
    g.setColour (juce::Colour (0x28ffffff));

    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            g.fillEllipse (w / 2.0f - 10.0f + 8.0f * (float) column, 6.0f + 5.0f * (float) row, 2.5f, 2.5f);

    drawText (g, "Computer Keyboard", { 12.0f, 18.0f, 200.0f, 22.0f }, makeUiFontSemiBold (16.0f), juce::Colours::white,
              juce::Justification::centredLeft);

    // Close box
    const juce::Point<float> closeCentre { w - 22.0f, 28.0f };
    // Stored for mouseDown; the cross is drawn around the same centre and covers only the middle
    // of the 20 x 20 target.
    closeBounds = juce::Rectangle<float> (20.0f, 20.0f).withCentre (closeCentre);
    g.setColour (juce::Colour (0xff94a3b8));
    g.drawLine (closeCentre.x - 4.0f, closeCentre.y - 4.0f, closeCentre.x + 4.0f, closeCentre.y + 4.0f, 1.5f);
    g.drawLine (closeCentre.x + 4.0f, closeCentre.y - 4.0f, closeCentre.x - 4.0f, closeCentre.y + 4.0f, 1.5f);

    // Layout pills, centred as a group
    std::array<float, 3> pillWidths {};
    float groupWidth = 0.0f;

    for (size_t i = 0; i < 3; ++i)
    {
        // Measured in semibold for all pills, though only the chosen one is drawn that way, so
        // pills do not shift or resize when the choice changes.
        pillWidths[i] = makeUiFontSemiBold (10.0f).getStringWidthFloat (layoutNames[i]) + 18.0f;
        // The gap is added only before the second and third pill: widths of 60 each give 188, and
        // the group then starts at 190 - 94 = 96.
        groupWidth += pillWidths[i] + (i > 0 ? 4.0f : 0.0f);
    }

    float x = w / 2.0f - groupWidth / 2.0f;

    for (size_t i = 0; i < 3; ++i)
    {
        const juce::Rectangle<float> pill { x, 46.0f, pillWidths[i], 22.0f };
        // The index matches the layout number that mouseDown writes to the setting.
        layoutPillBounds[i] = pill;
        x += pillWidths[i] + 4.0f;
        const bool chosen = (int) i == layout;

        g.setColour (chosen ? accent.withAlpha (0.22f) : juce::Colour (0xff0f0f14));
        g.fillRoundedRectangle (pill, 4.0f);
        g.setColour (chosen ? accent : juce::Colour (0xff252530));
        g.drawRoundedRectangle (pill, 4.0f, chosen ? 1.2f : 0.6f);
        drawText (g, layoutNames[i], pill, chosen ? makeUiFontSemiBold (10.0f) : makeUiFont (10.0f),
                  chosen ? lightened (accent, 0.7692308f) : juce::Colour (0xff94a3b8), juce::Justification::centred);
    }

    // The two key blocks
    const auto cells = cellsForLayout (layout);
    // The cast picks the overload that takes alpha as 0..255; a plain integer would be ambiguous
    // between that one and the 0..1 float version.
    const auto labelColour = accent.withAlpha ((juce::uint8) 0xb2);
    drawText (g, layout == 1 ? "UPPER  (1-0 / A-P)" : "UPPER  (1-0 / Q-P)", { margin, 78.0f, w - 2.0f * margin, 14.0f },
              makeUiFontSemiBold (9.5f), labelColour, juce::Justification::centredLeft);

    for (int row = 0; row < 4; ++row)
    {
        // The separator and the lower caption belong between the second and third row, hence the
        // check inside the loop.
        if (row == 2)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 0x26));
            g.fillRect (margin, 179.0f, w - 2.0f * margin, 1.0f);
            g.setColour (accent.withAlpha ((juce::uint8) 0x14));
            g.fillRect (margin, 181.0f, w - 2.0f * margin, 1.0f);

            const char* lowerLabel = layout == 1   ? "LOWER  (S-M / W-!)"
                                     : layout == 2 ? "LOWER  (S-; / Y-/)"
                                                   : "LOWER  (S-; / Z-/)";
            drawText (g, lowerLabel, { margin, 186.0f, w - 2.0f * margin, 14.0f }, makeUiFontSemiBold (9.5f),
                      labelColour, juce::Justification::centredLeft);
        }

        paintKeyRow (g, cells[(size_t) row], rowTops[row], rowHeights[row], accent);
    }

    g.setColour (accent.withAlpha ((juce::uint8) 0x1f));
    g.fillRect (margin, 286.0f, w - 2.0f * margin, 1.0f);

    // Octave
    drawText (g, "Octave: C" + juce::String (currentOctave()), { margin, 293.0f, 100.0f, 24.0f }, makeUiFont (13.0f),
              juce::Colours::white.withAlpha ((juce::uint8) 0xe6), juce::Justification::centredLeft);

    // These two are stored before the loop below, which copies them to draw the buttons, so the
    // drawn and clickable areas coincide.
    octaveDownBounds = { 112.0f, 293.0f, 34.0f, 24.0f };
    octaveUpBounds = { 152.0f, 293.0f, 34.0f, 24.0f };

    // CharPointer_UTF8 is needed for the first label because juce::String expects plain ASCII from
    // an ordinary char pointer.
    for (const auto& [button, label] :
         { std::pair { octaveDownBounds, juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) },
           std::pair { octaveUpBounds, juce::String ("+") } })
    {
        fillVertical (g, button, juce::Colour (0xff1e2235), juce::Colour (0xff141828), 5.0f);
        g.setColour (juce::Colour (0xff3a3a5a));
        g.drawRoundedRectangle (button, 5.0f, 0.7f);
        drawText (g, label, button, makeUiFontSemiBold (14.0f), juce::Colours::white, juce::Justification::centred);
    }

    drawText (g, juce::String (juce::CharPointer_UTF8 ("( \xe2\x88\x92 / = keys )")), { 196.0f, 293.0f, 120.0f, 24.0f },
              makeUiFont (10.5f), juce::Colour (0xff64748b), juce::Justification::centredLeft);

    // The ON/OFF bar
    onOffBounds = { margin, 331.0f, w - 2.0f * margin, 32.0f };

    if (isOn())
    {
        fillVertical (g, onOffBounds, accent.withAlpha (0.2f), accent.withAlpha (0.08f), 6.0f);
        g.setColour (accent.withAlpha (0.7f));
        g.drawRoundedRectangle (onOffBounds, 6.0f, 1.2f);
        drawText (g, "Keyboard MIDI: ON", onOffBounds, makeUiFontSemiBold (13.0f), lightened (accent, 0.8333333f),
                  juce::Justification::centred);
    }
    else
    {
        fillVertical (g, onOffBounds, juce::Colour (0xff1a1a28), juce::Colour (0xff12121e), 6.0f);
        g.setColour (juce::Colour (0xff3a3a50));
        g.drawRoundedRectangle (onOffBounds, 6.0f, 0.7f);
        drawText (g, "Keyboard MIDI: OFF", onOffBounds, makeUiFontSemiBold (13.0f), juce::Colour (0xff7a7a9a),
                  juce::Justification::centred);
    }
}

} // namespace velmora::ui
